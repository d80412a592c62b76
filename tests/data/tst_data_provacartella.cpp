// The start-up probe of the folder's file client, on this machine's own
// disk: everything the desks need works here, nothing is left behind, and
// the server's time it reads (here this machine's) is learnt as the shared
// folder's clock; a folder that is not there (or not a folder) is not probed
// at all, as the windows that write say that themselves. And the notices of
// what is missing and of a desk's clock off the server's.

#include "supporto/CartellaTemporanea.h"

#include "data/Orologio.h"
#include "data/ProvaCartella.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

class TestProvaCartella : public QObject {
    Q_OBJECT
private slots:
    void prova_data()
    {
        QTest::addColumn<QString>("dove"); // inside the temporary folder
        QTest::addColumn<bool>("provata");
        QTest::newRow("a local folder") << QStringLiteral("cartella") << true;
        QTest::newRow("a folder with a trailing slash") << QStringLiteral("cartella/") << true;
        QTest::newRow("a missing folder") << QStringLiteral("manca") << false;
        QTest::newRow("a file, not a folder") << QStringLiteral("file") << false;
    }
    void prova()
    {
        QFETCH(QString, dove);
        QFETCH(bool, provata);
        TCartellaTemporanea base;
        QVERIFY(base.isValid());
        QVERIFY(QDir(base.path()).mkdir(QStringLiteral("cartella")));
        QFile file(base.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QStringList prima = QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        Orologio::DimenticaOraCondivisa();
        const auto dimentica = qScopeGuard([] { Orologio::DimenticaOraCondivisa(); });
        const TProvaCartella esito = ProvaCartella::Prova(base.filePath(dove));
        const qint64 dopo = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(esito.Provata, provata);
        QCOMPARE(esito.Mancanti, QList<TCapacita>{});
        QCOMPARE(esito.Ora.has_value(), provata);
        if (esito.Ora) {
            // The folder's time is of its making, in milliseconds, within a
            // second of what this desk's clock read around it (some file
            // systems keep whole seconds).
            QVERIFY2(esito.Ora->ServerMs >= esito.Ora->LocaleMs - 1000 && esito.Ora->ServerMs <= dopo + 1000,
                     qPrintable(QStringLiteral("server %1, this desk %2 to %3")
                                    .arg(esito.Ora->ServerMs)
                                    .arg(esito.Ora->LocaleMs)
                                    .arg(dopo)));
            QCOMPARE(Orologio::ScartoCondivisoMs(), std::optional<qint64>(esito.Ora->ServerMs - esito.Ora->LocaleMs));
        } else {
            QVERIFY(!Orologio::ScartoCondivisoMs());
        }
        QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), prima);
        QCOMPARE(QDir(base.filePath(QStringLiteral("cartella")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    // Nothing missing, nothing to say; otherwise one notice naming each
    // missing step once.
    void messaggio()
    {
        QCOMPARE(ProvaCartella::Messaggio({}), QString());
        const QString tutto = ProvaCartella::Messaggio({TCapacita::CartellaEsclusiva, TCapacita::TempoCheSiMuove,
                                                        TCapacita::Accodamento, TCapacita::Sostituzione});
        for (const QString &parola : {QStringLiteral("in modo esclusivo"), QStringLiteral("l'ora di una cartella"),
                                      QStringLiteral("alla fine di un file"), QStringLiteral("sostituire un file")})
            QCOMPARE(tutto.count(parola), 1);
        // What to do about it, in the words of this system's own network client.
#ifdef Q_OS_WIN
        QVERIFY(tutto.contains(QStringLiteral("client di rete di Windows")));
        QVERIFY(!tutto.contains(QStringLiteral("smbnetfs")));
#else
        QVERIFY(tutto.contains(QStringLiteral("(cifs) oppure con smbnetfs")));
#endif
    }

    // A desk's clock off the server's (the server's time less this desk's):
    // nothing within a minute, else by how much, rounded to the minute (to
    // the hour past a day), ahead or behind; in the notice and the start
    // menu's line alike.
    void messaggioOrologio_data()
    {
        QTest::addColumn<qint64>("scarto");
        QTest::addColumn<QString>("quanto"); // empty: nothing said
        QTest::newRow("same clock") << qint64(0) << QString();
        QTest::newRow("a minute ahead") << qint64(-60'000) << QString();
        QTest::newRow("a minute behind") << qint64(60'000) << QString();
        QTest::newRow("just past a minute") << qint64(60'001) << QStringLiteral("indietro di 1 minuto");
        QTest::newRow("10 minutes ahead") << qint64(-600'000) << QStringLiteral("avanti di 10 minuti");
        QTest::newRow("10 and a half less a second") << qint64(-629'000) << QStringLiteral("avanti di 10 minuti");
        QTest::newRow("10 and a half") << qint64(-630'000) << QStringLiteral("avanti di 11 minuti");
        QTest::newRow("59 minutes 40 behind") << qint64(3'580'000) << QStringLiteral("indietro di 1 ora");
        QTest::newRow("an hour and a minute") << qint64(3'660'000) << QStringLiteral("indietro di 1 ora e 1 minuto");
        QTest::newRow("2 hours 5 minutes") << qint64(-7'500'000) << QStringLiteral("avanti di 2 ore e 5 minuti");
        QTest::newRow("23 hours 59 minutes 40") << qint64(86'380'000) << QStringLiteral("indietro di 1 giorno");
        QTest::newRow("25 hours 20 minutes") << qint64(-91'200'000) << QStringLiteral("avanti di 1 giorno e 1 ora");
        QTest::newRow("3 days 2 hours 40") << qint64(268'800'000) << QStringLiteral("indietro di 3 giorni e 3 ore");
    }
    void messaggioOrologio()
    {
        QFETCH(qint64, scarto);
        QFETCH(QString, quanto);
        const QString messaggio = ProvaCartella::MessaggioOrologio(scarto);
        const QString riga = ProvaCartella::RigaOrologio(scarto);
        if (quanto.isEmpty()) {
            QCOMPARE(messaggio, QString());
            QCOMPARE(riga, QString());
            return;
        }
        const QString frase = QStringLiteral("l'orologio di questo computer è ") + quanto
                              + QStringLiteral(" rispetto a quello della cartella condivisa");
        QVERIFY2(messaggio.contains(frase), qPrintable(messaggio));
        QVERIFY2(riga.startsWith(QStringLiteral("L") + frase.mid(1)), qPrintable(riga));
        // What the journal does about it, and what the user is to do.
        QVERIFY(messaggio.contains(QStringLiteral("diario dei biglietti seguono l'orologio della cartella condivisa")));
        QVERIFY(messaggio.contains(QStringLiteral("Correggere la data e l'ora di questo computer.")));
        QVERIFY(riga.endsWith(QStringLiteral("correggere la data e l'ora.")));
    }
};

QTEST_GUILESS_MAIN(TestProvaCartella)
#include "tst_data_provacartella.moc"
