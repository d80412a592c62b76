// The start-up probe of the folder's file client, on this machine's own
// disk: everything the desks need works here, nothing is left behind; a
// folder that is not there (or not a folder) is not probed at all, as the
// windows that write say that themselves.

#include "supporto/CartellaTemporanea.h"

#include "data/ProvaCartella.h"

#include <QDir>
#include <QFile>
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

        const TProvaCartella esito = ProvaCartella::Prova(base.filePath(dove));
        QCOMPARE(esito.Provata, provata);
        QCOMPARE(esito.Mancanti, QList<TCapacita>{});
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
};

QTEST_GUILESS_MAIN(TestProvaCartella)
#include "tst_data_provacartella.moc"
