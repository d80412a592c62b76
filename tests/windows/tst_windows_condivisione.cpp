// Windows' share modes between processes, as two desks meet them on one
// machine (Wine keeps them between the processes of one wineserver): a desk
// reading the settings never stops another's replacement of them, a
// program that opens without FILE_SHARE_DELETE does (and the old file stays
// whole), and a lock held by a live desk is never taken by another, while a
// fallen desk's is.
#include "data/Blocco.h"
#include "data/FileCondiviso.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <memory>

class TestCondivisione : public QObject {
    Q_OBJECT

    // The other desk, holding `percorso` as `modo` says, ready once it said so.
    static std::unique_ptr<QProcess> Tenitore(const QString &modo, const QString &percorso)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/tenitore.exe"),
                 {modo, QDir::toNativeSeparators(percorso)});
        if (!p->waitForStarted(20000) || !Risposta(*p).startsWith("pronto"))
            return nullptr;
        return p;
    }

    static QByteArray Risposta(QProcess &p)
    {
        QElapsedTimer tempo;
        tempo.start();
        while (!p.canReadLine() && tempo.elapsed() < 20000 && p.state() == QProcess::Running)
            p.waitForReadyRead(200);
        return p.readLine().trimmed();
    }

    static QByteArray Chiedi(QProcess &p, const QByteArray &domanda)
    {
        p.write(domanda + '\n');
        p.waitForBytesWritten(5000);
        return Risposta(p);
    }

    static void Congeda(QProcess &p)
    {
        p.closeWriteChannel();
        if (!p.waitForFinished(10000))
            p.kill();
        p.waitForFinished(5000);
    }

    TCartellaTemporanea m_cartella;
    QString File() const { return m_cartella.filePath(QStringLiteral("Smistaturni.ini")); }

private slots:
    void init()
    {
        QVERIFY(m_cartella.isValid());
        QVERIFY(FileProva::Scrivi(File(), "vecchio"));
    }

    void cleanup()
    {
        QFile::remove(File());
    }

    // The door opens with every share mode: the holder keeps reading what it
    // opened, the name shows the new file at once.
    void lettoreDellaPortaNonFermaLaSostituzione()
    {
        const auto lettore = Tenitore(QStringLiteral("porta"), File());
        QVERIFY(lettore);
        const TRiuscita sostituito = FileCondiviso::Sostituisci(File(), "nuovo");
        QCOMPARE(sostituito.Motivo(), TMotivo::Nessuno);
        QVERIFY(sostituito);
        QCOMPARE(FileProva::Leggi(File()), QByteArray("nuovo"));
        QCOMPARE(Chiedi(*lettore, "leggi"), QByteArray("vecchio"));
        Congeda(*lettore);
        QCOMPARE(FileProva::Contenuto(m_cartella.path()), QStringList{QStringLiteral("Smistaturni.ini")});
    }

    // A program holding it as Qt's QFile does (no FILE_SHARE_DELETE) refuses
    // the rename: tried again while busy, then "busy", the old file whole
    // and no temporary file left; once it lets go, the next save lands.
    void lettoreSenzaCondivisioneDellaCancellazione()
    {
        const auto lettore = Tenitore(QStringLiteral("qfile"), File());
        QVERIFY(lettore);
        QElapsedTimer tempo;
        tempo.start();
        const TRiuscita rifiutato = FileCondiviso::Sostituisci(File(), "nuovo");
        QVERIFY(!rifiutato);
        QCOMPARE(rifiutato.Motivo(), TMotivo::Occupato);
        QVERIFY(tempo.elapsed() >= FileCondiviso::AttesaSostituzioneMs);
        QCOMPARE(FileProva::Leggi(File()), QByteArray("vecchio"));
        QCOMPARE(FileProva::Contenuto(m_cartella.path()), QStringList{QStringLiteral("Smistaturni.ini")});
        Congeda(*lettore);
        QVERIFY(FileCondiviso::Sostituisci(File(), "nuovo"));
        QCOMPARE(FileProva::Leggi(File()), QByteArray("nuovo"));
    }

    // A live desk's lock: another desk, whose watch runs three times as fast
    // (so the stale limit passes in well under two seconds), waits its whole
    // time and gives up "busy"; the holder's lock is still its own.
    void bloccoDiUnaPostazioneViva()
    {
        const auto titolare = Tenitore(QStringLiteral("blocco"), File());
        QVERIFY(titolare);
        QElapsedTimer veloce;
        veloce.start();
        TBlocco altro(File(), [&veloce] { return 3 * veloce.elapsed(); });
        QVERIFY(!altro.Acquisito());
        QCOMPARE(altro.Motivo(), TMotivo::Occupato);
        QCOMPARE(Chiedi(*titolare, "mio"), QByteArray("mio"));
        Congeda(*titolare);
        QVERIFY(!QFileInfo::exists(TBlocco::PercorsoBlocco(File())));
    }

    // A desk that falls while holding it: its lock stops changing and the
    // next desk takes it once the stale limit has passed on its own watch.
    void bloccoDiUnaPostazioneCaduta()
    {
        const auto titolare = Tenitore(QStringLiteral("blocco"), File());
        QVERIFY(titolare);
        titolare->kill();
        QVERIFY(titolare->waitForFinished(10000));
        QVERIFY(QFileInfo(TBlocco::PercorsoBlocco(File())).isDir());
        QElapsedTimer veloce;
        veloce.start();
        TBlocco altro(File(), [&veloce] { return 3 * veloce.elapsed(); });
        QVERIFY(altro.Acquisito());
        QVERIFY(altro.AncoraMio());
    }
};

QTEST_GUILESS_MAIN(TestCondivisione)
#include "tst_windows_condivisione.moc"
