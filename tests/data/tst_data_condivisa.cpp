// The whole-file read of the shared folder: what it gives for each kind of
// file it may meet there, how soon, and what it never does (block on a pipe,
// fill memory from a device, take a dead writer's leftover for a file).

#include "lavori/EsitoSegnato.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include "data/Archivio.h"
#include "data/FileCondiviso.h"
#include "data/Ini.h"
#include "data/Cartella.h"
#include "data/Password.h"
#include "data/Errori.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using FileCondiviso::TContesto;

namespace {

// Peak memory of this process so far, in MiB.
long PiccoMemoriaMiB()
{
    struct rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

} // namespace

class TestCondivisa : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_cartella;
    QString m_file;

    // Makes the settings file of the case's kind; returns false when the
    // kind cannot be made here.
    bool Prepara(const QString &tipo)
    {
        const QByteArray nome = QFile::encodeName(m_file);
        if (tipo == QLatin1String("pipe"))
            return ::mkfifo(nome.constData(), 0666) == 0;
        if (tipo == QLatin1String("dev-zero"))
            return ::symlink("/dev/zero", nome.constData()) == 0;
        if (tipo == QLatin1String("folder"))
            return QDir().mkdir(m_file);
        if (tipo == QLatin1String("oversize")) {
            QFile f(m_file);
            return f.open(QIODevice::WriteOnly) && f.resize(FileCondiviso::LimiteTesto + 1);
        }
        if (tipo == QLatin1String("missing"))
            return true;
        if (tipo == QLatin1String("leftover only"))
            return FileProva::Scrivi(m_file + QStringLiteral(".1a2b3c.tmp"), "[Dati Ente]\r\nDenom");
        return FileProva::Scrivi(m_file, "[Dati Ente]\r\nDenominazione=Studio\r\n");
    }

private slots:
    void init()
    {
        m_cartella = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_cartella->isValid());
        m_file = m_cartella->filePath(QStringLiteral("Smistaturni.ini"));
    }
    void cleanup() { m_cartella.reset(); }

    void letturaProvata_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("letto");
        QTest::addColumn<bool>("mancante");
        QTest::addColumn<int>("motivo");
        QTest::addColumn<QByteArray>("dati");
        const QByteArray intero("[Dati Ente]\r\nDenominazione=Studio\r\n");
        QTest::newRow("regular file") << QStringLiteral("regular") << true << false << int(TMotivo::Nessuno) << intero;
        QTest::newRow("missing") << QStringLiteral("missing") << true << true << int(TMotivo::Nessuno) << QByteArray();
        QTest::newRow("only a dead writer's temporary file")
            << QStringLiteral("leftover only") << true << true << int(TMotivo::Nessuno) << QByteArray();
        QTest::newRow("named pipe") << QStringLiteral("pipe") << false << false << int(TMotivo::NonValido)
                                    << QByteArray();
        QTest::newRow("link to /dev/zero") << QStringLiteral("dev-zero") << false << false
                                           << int(TMotivo::NonValido) << QByteArray();
        QTest::newRow("folder") << QStringLiteral("folder") << false << false << int(TMotivo::NonValido)
                                << QByteArray();
        QTest::newRow("over the bound") << QStringLiteral("oversize") << false << false << int(TMotivo::NonValido)
                                        << QByteArray();
    }
    // Each kind answers at once (well within a second), in either context,
    // and memory stays flat.
    void letturaProvata()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, letto);
        QFETCH(bool, mancante);
        QFETCH(int, motivo);
        QFETCH(QByteArray, dati);
        QVERIFY(Prepara(tipo));
        const long memoriaPrima = PiccoMemoriaMiB();
        for (const TContesto contesto : {TContesto::Libero, TContesto::SottoBlocco}) {
            QElapsedTimer durata;
            durata.start();
            const TEsito<FileCondiviso::TLetto> esito =
                FileCondiviso::LeggiProvato(m_file, FileCondiviso::LimiteTesto, contesto);
            QVERIFY2(durata.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
            QCOMPARE(esito.Riuscito(), letto);
            QCOMPARE(esito && esito->Mancante, mancante);
            QCOMPARE(int(esito.Motivo()), motivo);
            if (letto)
                QCOMPARE(esito->Dati, dati);
        }
        QVERIFY(PiccoMemoriaMiB() - memoriaPrima < 16);
    }

    // The settings file's own reader and writer over the same odd files:
    // reads give the default at once, a write refuses and changes nothing.
    void impostazioniSuFileStrani_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("link to /dev/zero") << QStringLiteral("dev-zero");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("over the bound") << QStringLiteral("oversize");
    }
    void impostazioniSuFileStrani()
    {
        QFETCH(QString, tipo);
        QVERIFY(Prepara(tipo));
        const QFileInfo prima(m_file);
        const TIniFile ini(m_file);
        QElapsedTimer durata;
        durata.start();
        QCOMPARE(ini.ReadString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione"), QStringLiteral("x")),
                 QStringLiteral("x"));
        QVERIFY(!ini.ProvaInstantanea());
        QVERIFY(!TIniFile(m_file).WriteString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione"),
                                              QStringLiteral("Nuovo")));
        QVERIFY2(durata.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
        const QFileInfo dopo(m_file);
        QCOMPARE(dopo.isSymLink(), prima.isSymLink());
        QCOMPARE(dopo.isDir(), prima.isDir());
        QCOMPARE(dopo.size(), prima.size());
        QCOMPARE(QDir(m_cartella->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Smistaturni.ini")});
    }

    // An archive name taken by a pipe, a device link or a folder: issuing,
    // listing and serving answer at once that it cannot be used, and leave
    // it as it is.
    void archivioStrano_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("link to /dev/zero") << QStringLiteral("dev-zero");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void archivioStrano()
    {
        QFETCH(QString, tipo);
        m_file = m_cartella->filePath(QStringLiteral("2026.ufa"));
        QVERIFY(Prepara(tipo));
        QElapsedTimer durata;
        durata.start();
        QVERIFY(!TArchivio::AssegnaNumero(m_file, [](qint64) { return TScheda{}; }));
        QVERIFY(!TArchivio(m_file).ApriInLettura());
        QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(m_file, 1, QStringLiteral("A1"), QStringLiteral("UFFICIO A"),
                                                      QStringLiteral("01/01/2026"), QStringLiteral("09:00:00"))).Esito,
                 TEsitoServito::Errore);
        QVERIFY2(durata.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
        QCOMPARE(QDir(m_cartella->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("2026.ufa")});
        QCOMPARE(QFileInfo(m_file).isSymLink(), tipo == QLatin1String("dev-zero"));
        QCOMPARE(QFileInfo(m_file).isDir(), tipo == QLatin1String("folder"));
    }

    // The password store as an odd file: the login's read and a change both
    // answer at once that the store is not valid (the one case where the
    // advice is to reinstall), and the file stays as it is.
    void passwordSuFileStrani_data() { impostazioniSuFileStrani_data(); }
    void passwordSuFileStrani()
    {
        QFETCH(QString, tipo);
        m_file = m_cartella->filePath(QStringLiteral("unins000.dll"));
        QVERIFY(Prepara(tipo));
        const TCartella cartella(m_cartella->path());
        QElapsedTimer durata;
        durata.start();
        const TEsito<QString> letta = Password::Leggi(cartella);
        QVERIFY(!letta);
        QCOMPARE(int(letta.Motivo()), int(TMotivo::NonValido));
        const TRiuscita scritta = Password::Scrivi(cartella, QStringLiteral("NUOVA"));
        QVERIFY2(!scritta, "a password was written over an odd file");
        QCOMPARE(int(scritta.Motivo()), int(TMotivo::NonValido));
        QVERIFY2(durata.elapsed() < 2000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
        QCOMPARE(QDir(m_cartella->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("unins000.dll")});
    }

    // No settings file yet but a dead first save's temporary file beside it:
    // a write lands at once, as on a new installation, and clears the
    // leftovers older than the stale limit (a fresh one may be a live
    // writer's and stays).
    void primaScritturaDopoUnAvanzo()
    {
        QVERIFY(Prepara(QStringLiteral("leftover only")));
        const QString fresco = m_file + QStringLiteral(".77ff.tmp");
        QVERIFY(FileProva::Scrivi(fresco, "[Dati"));
        struct timespec vecchio[2];
        vecchio[0].tv_sec = vecchio[1].tv_sec = QDateTime::currentSecsSinceEpoch() - 60;
        vecchio[0].tv_nsec = vecchio[1].tv_nsec = 0;
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(m_file + QStringLiteral(".1a2b3c.tmp")).constData(), vecchio,
                            0) == 0);
        QElapsedTimer durata;
        durata.start();
        QVERIFY(TIniFile(m_file).WriteString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione"),
                                             QStringLiteral("Studio")));
        QVERIFY2(durata.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
        QCOMPARE(TIniFile(m_file).ReadString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione")),
                 QStringLiteral("Studio"));
        QCOMPARE(QDir(m_cartella->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Smistaturni.ini"), QStringLiteral("Smistaturni.ini.77ff.tmp")}));
    }
};

QTEST_GUILESS_MAIN(TestCondivisa)
#include "tst_data_condivisa.moc"
