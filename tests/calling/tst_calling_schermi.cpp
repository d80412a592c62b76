// The waiting-room display on real screens: an X server of each size with a
// window manager, the display opened as the program opens it with full screen
// remembered from the last time, several starts and openings each. Every
// opening must fill the screen, and the screen must show what the window
// draws, with the number as large as the layout promises, "SERVIAMO IL N."
// over it, a long operator and services whole on two lines, a long name on
// two lines, and the header, date, clock and hours read across the room.

#include "supporto/Postazione.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "supporto/Inchiostro.h"
#include "supporto/Servizio.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QRect Rettangolo(const QJsonValue &valore)
{
    const QJsonArray a = valore.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

// Share of pixels that differ clearly between the screen and the window's
// own drawing, outside the clock (which may tick between the two pictures).
double Differenza(const QImage &schermo, const QImage &finestra, const QRect &orologio)
{
    if (schermo.size() != finestra.size())
        return 1;
    qint64 diversi = 0;
    for (int y = 0; y < schermo.height(); y += 2)
        for (int x = 0; x < schermo.width(); x += 2) {
            if (orologio.contains(x, y))
                continue;
            const QRgb a = schermo.pixel(x, y), b = finestra.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 48)
                ++diversi;
        }
    return double(diversi) / (qint64(schermo.width() / 2) * (schermo.height() / 2));
}
} // namespace

class TestSchermi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ogniApertura_data();
    void ogniApertura();
};

void TestSchermi::initTestCase()
{
    const QString mancante = TPostazione::Mancante();
    if (!mancante.isEmpty())
        QSKIP(qPrintable(mancante));
    QVERIFY(QFile::exists(QStringLiteral(SM_BANCO_DISPLAY)));
}

void TestSchermi::ogniApertura_data()
{
    QTest::addColumn<QSize>("schermo");
    QTest::addColumn<int>("avvii");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 2;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << 4;
    QTest::newRow("3840x2160") << QSize(3840, 2160) << 2;
    QTest::newRow("1080x1920") << QSize(1080, 1920) << 2;
}

void TestSchermi::ogniApertura()
{
    QFETCH(QSize, schermo);
    QFETCH(int, avvii);
    TPostazione postazione(schermo);
    QVERIFY2(postazione.Avviata(), qPrintable(postazione.Errore()));
    QTemporaryDir cartella, utente;
    QVERIFY(cartella.isValid() && utente.isValid());
    QVERIFY(QFile::copy(QStringLiteral(SM_CARTELLA_PROGRAMMA "/Avviso.mp3"),
                        cartella.filePath(QStringLiteral("Avviso.mp3"))));
    // A practice with a long name; an operator of 54 characters.
    const QString nome = QStringLiteral("STUDIO ASSOCIATO ROSSI, BIANCHI & PARTNERS");
    QVERIFY(TImpostazioni(TCartella(cartella.path()))
                .ScriviDatiEnte({nome, QStringLiteral("Via Giuseppe Verdi 12 - 20121 Milano"),
                                 QStringLiteral("Tel. 02 1234567"), QStringLiteral("dal lunedì al venerdì 9:00-13:00")}));
    const QString operatore = QStringLiteral("Dott.ssa Maria Antonietta Bianchi-Pellegrini De Santis");
    const QString servizi = QStringLiteral("Dichiarazioni dei redditi e consulenza fiscale per le famiglie");
    QCOMPARE(operatore.size(), 54);

    QProcessEnvironment ambiente = postazione.Ambiente();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), utente.path());
    const int aperture = 2;
    for (int avvio = 0; avvio < avvii; ++avvio) {
        const QString foto = cartella.filePath(QStringLiteral("avvio%1-").arg(avvio));
        QProcess banco;
        banco.setProcessEnvironment(ambiente);
        banco.start(QStringLiteral(SM_BANCO_DISPLAY),
                    {QStringLiteral("--cartella"), cartella.path(), QStringLiteral("--volte"),
                     QString::number(aperture), QStringLiteral("--foto"), foto,
                     QStringLiteral("--schermo-intero"), QStringLiteral("--operatore"), operatore,
                     QStringLiteral("--servizi"), servizi});
        const bool finito = banco.waitForFinished(120000);
        if (!finito)
            banco.kill();
        QVERIFY2(finito && banco.exitCode() == 0,
                 banco.readAllStandardError().right(2000).constData());
        QList<QByteArray> righe;
        for (const QByteArray &riga : banco.readAllStandardOutput().trimmed().split('\n')) {
            // Left full screen for the maximised window: the panel follows
            // the window's new size, whatever the window manager made it.
            const QJsonObject oggetto = QJsonDocument::fromJson(riga).object();
            if (!oggetto.value(QStringLiteral("massimizzata")).toBool()) {
                righe << riga;
                continue;
            }
            const QRect finestra = Rettangolo(oggetto.value(QStringLiteral("finestra")));
            QVERIFY2(!oggetto.value(QStringLiteral("schermoIntero")).toBool(), riga.constData());
            QVERIFY2(finestra.width() >= schermo.width() * 0.9, riga.constData());
            QVERIFY2(Rettangolo(oggetto.value(QStringLiteral("pannello"))) == finestra, riga.constData());
        }
        QCOMPARE(righe.size(), aperture);
        for (int i = 0; i < aperture; ++i) {
            const QJsonObject riga = QJsonDocument::fromJson(righe.at(i)).object();
            const QByteArray cosa = QByteArray("start ") + QByteArray::number(avvio) + ", opening "
                                    + QByteArray::number(i) + ": " + righe.at(i);
            const QRect tutto(QPoint(0, 0), schermo);
            // The window and its panel take the whole screen.
            QVERIFY2(riga.value(QStringLiteral("schermoIntero")).toBool(), cosa.constData());
            QVERIFY2(Rettangolo(riga.value(QStringLiteral("finestra"))) == tutto, cosa.constData());
            QVERIFY2(Rettangolo(riga.value(QStringLiteral("pannello"))) == tutto, cosa.constData());
            const QRect chiamata = Rettangolo(riga.value(QStringLiteral("chiamata")));
            QVERIFY2(chiamata.left() <= schermo.width() * 0.05
                         && chiamata.right() >= schermo.width() * 0.95,
                     cosa.constData());
            // The right-click menu in the screen's scale.
            const qreal fattore = qMin(schermo.width() / 995.0, schermo.height() / 692.0);
            QVERIFY2(riga.value(QStringLiteral("fontMenu")).toInt()
                         == qRound(riga.value(QStringLiteral("fontApplicazione")).toInt() * fattore),
                     cosa.constData());

            // What the screen shows is what the window draws, and the
            // number on it is at least a fifth of the screen's height.
            const QString prefisso = foto + QString::number(i);
            const QImage visto(prefisso + QStringLiteral(".png"));
            const QImage disegnato(prefisso + QStringLiteral("-finestra.png"));
            QCOMPARE(visto.size(), schermo);
            const QRect data(0, 0, schermo.width(), chiamata.top());
            const double diversi = Differenza(visto.convertToFormat(QImage::Format_RGB32),
                                              disegnato.convertToFormat(QImage::Format_RGB32), data);
            const QByteArray quanto = cosa + " differs on " + QByteArray::number(diversi * 100)
                                      + "% of the screen";
            QVERIFY2(diversi < 0.01, quanto.constData());
            const int numero =
                AltezzaInchiostro(visto, Rettangolo(riga.value(QStringLiteral("numero"))));
            const QByteArray alto = cosa + " number " + QByteArray::number(numero) + " px";
            if (avvio == 0 && i == 0)
                qInfo("%dx%d: the number's glyphs are %d px tall", schermo.width(), schermo.height(), numero);
            QVERIFY2(numero >= schermo.height() / 5, alto.constData());

            // "SERVIAMO IL N." over the number.
            const QJsonObject serviamo = riga.value(QStringLiteral("serviamo")).toObject();
            QCOMPARE(riga.value(QStringLiteral("serviamoTesto")).toString(), QStringLiteral("SERVIAMO IL N."));
            QVERIFY2(serviamo.value(QStringLiteral("visibile")).toBool(), cosa.constData());
            QVERIFY2(Rettangolo(serviamo.value(QStringLiteral("posto"))).bottom()
                         <= Rettangolo(riga.value(QStringLiteral("numero"))).top(),
                     cosa.constData());
            // Operator and services whole, broken after whole words on two lines.
            for (const auto &[chiave, testo] : {std::pair{"operatore", operatore}, std::pair{"servizi", servizi}}) {
                const QJsonArray righe =
                    riga.value(QString::fromLatin1(chiave)).toObject().value(QStringLiteral("righe")).toArray();
                QStringList lette;
                for (const QJsonValue &r : righe)
                    lette << r.toString();
                QVERIFY2(lette.size() == 2 && lette.join(QLatin1Char(' ')) == testo,
                         QByteArray(cosa + " " + chiave + ": " + lette.join(QLatin1Char('|')).toUtf8()).constData());
            }
            // Header, date, clock and hours at least 1/40 of the screen's
            // height; the long name on two lines rather than smaller.
            for (const char *chiave : {"denominazione", "indirizzo", "recapiti", "data", "ora", "orari"}) {
                const QJsonObject scritta = riga.value(QString::fromLatin1(chiave)).toObject();
                const int pixel = scritta.value(QStringLiteral("pixel")).toInt();
                QVERIFY2(pixel * 40 >= schermo.height(),
                         QByteArray(cosa + " " + chiave + " " + QByteArray::number(pixel) + " px").constData());
            }
            const QJsonArray nomeRighe =
                riga.value(QStringLiteral("denominazione")).toObject().value(QStringLiteral("righe")).toArray();
            QStringList nomeLetto;
            for (const QJsonValue &r : nomeRighe)
                nomeLetto << r.toString();
            QVERIFY2(nomeLetto.join(QLatin1Char(' ')) == nome && nomeLetto.size() <= 2
                         && (schermo.width() > schermo.height() || nomeLetto.size() == 2),
                     QByteArray(cosa + " name: " + nomeLetto.join(QLatin1Char('|')).toUtf8()).constData());
            // The frame fills the screen.
            QVERIFY2(Rettangolo(riga.value(QStringLiteral("cornice"))) == tutto, cosa.constData());
        }
    }
}

QTEST_GUILESS_MAIN(TestSchermi)
#include "tst_calling_schermi.moc"
