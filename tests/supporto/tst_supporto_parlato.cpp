// Which phrase a recording says, as the voice test decides it: a phrase said
// by espeak-ng at another speed and pitch, after a pause, is nearer the
// plain rendering of the same phrase than of the same phrase with another
// number or voice. The speeds are chosen so that the length alone would
// point at the wrong phrase.

#include "supporto/Parlato.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestParlato : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void frasePiuVicina_data();
    void frasePiuVicina();
    void silenzioNonEParlato();
};

void TestParlato::initTestCase()
{
    if (!TParlato::Mancante().isEmpty())
        QSKIP(qPrintable(TParlato::Mancante()));
}

void TestParlato::frasePiuVicina_data()
{
    QTest::addColumn<QString>("detta");      // what the "recording" says
    QTest::addColumn<QStringList>("opzioni"); // how espeak-ng says it
    QTest::addColumn<QString>("altra");      // a phrase it does not say
    QTest::addColumn<QString>("voceAltra");

    const QStringList lenta = {QStringLiteral("-s"), QStringLiteral("130"), QStringLiteral("-p"),
                               QStringLiteral("70")};
    const QStringList svelta = {QStringLiteral("-s"), QStringLiteral("210"), QStringLiteral("-p"),
                                QStringLiteral("30")};
    QTest::newRow("another number, said slower")
        << QStringLiteral("Numero B 7, Ufficio B") << lenta
        << QStringLiteral("Numero B 4, Ufficio B") << QStringLiteral("it");
    QTest::newRow("a number holding the right one, said slower")
        << QStringLiteral("Numero B 7, Ufficio B") << lenta
        << QStringLiteral("Numero B 17, Ufficio B") << QStringLiteral("it");
    QTest::newRow("the right one holding the other, said faster")
        << QStringLiteral("Numero A 12, Ufficio A") << svelta
        << QStringLiteral("Numero A 2, Ufficio A") << QStringLiteral("it");
    QTest::newRow("an English voice")
        << QStringLiteral("Numero C 3, Ufficio C") << svelta
        << QStringLiteral("Numero C 3, Ufficio C") << QStringLiteral("en");
}

void TestParlato::frasePiuVicina()
{
    QFETCH(QString, detta);
    QFETCH(QStringList, opzioni);
    QFETCH(QString, altra);
    QFETCH(QString, voceAltra);

    QTemporaryDir cartella;
    const QString wav = cartella.filePath(QStringLiteral("registrata.wav"));
    QProcess espeak;
    espeak.start(TServizio::Trova(QStringLiteral("espeak-ng")),
                 QStringList{QStringLiteral("-v"), QStringLiteral("it"), QStringLiteral("-w"), wav}
                     + opzioni + QStringList{detta});
    QVERIFY(espeak.waitForFinished(30000));
    QCOMPARE(espeak.exitCode(), 0);
    const auto segnale = TServerAudio::Segnale(wav);
    QVERIFY(segnale);
    // Half a second of silence before it, as after the chime: not part of the phrase.
    TSegnale preceduto{segnale->Frequenza, QList<float>(qsizetype(segnale->Frequenza / 2), 0.0f)};
    preceduto.Campioni += segnale->Campioni;
    const auto sentito = TParlato::Da(preceduto);
    QVERIFY(sentito);

    QString errore;
    const auto giusta = TParlato::Sintetizza(detta, QStringLiteral("it"), &errore);
    QVERIFY2(giusta, qPrintable(errore));
    const auto sbagliata = TParlato::Sintetizza(altra, voceAltra, &errore);
    QVERIFY2(sbagliata, qPrintable(errore));
    const double dGiusta = sentito->Distanza(*giusta), dSbagliata = sentito->Distanza(*sbagliata);
    QVERIFY2(dGiusta < 0.9 * dSbagliata,
             qPrintable(QStringLiteral("%1 vs %2").arg(dGiusta).arg(dSbagliata)));
    // The same phrase rendered the same way is the same sound.
    QCOMPARE(giusta->Distanza(*giusta), 0.0);
}

void TestParlato::silenzioNonEParlato()
{
    const TSegnale silenzio{22050, QList<float>(22050, 0.0f)};
    QVERIFY(!TParlato::Da(silenzio));
}

QTEST_GUILESS_MAIN(TestParlato)
#include "tst_supporto_parlato.moc"
