// The whole-file read of the shared folder: what it gives for each kind of
// file it may meet there, how soon, and what it never does (block on a pipe,
// fill memory from a device, take a dead writer's leftover for a file).

#include "data/supporto/FileProva.h"

#include "data/FileCondiviso.h"
#include "data/Ini.h"
#include "data/Errori.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using FileCondiviso::TContesto;
using FileCondiviso::TMotivo;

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

    std::unique_ptr<QTemporaryDir> m_cartella;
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
        m_cartella = std::make_unique<QTemporaryDir>();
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
            const FileCondiviso::TLettura esito =
                FileCondiviso::LeggiProvato(m_file, FileCondiviso::LimiteTesto, contesto);
            QVERIFY2(durata.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
            QCOMPARE(esito.Dati.has_value(), letto);
            QCOMPARE(esito.Mancante, mancante);
            QCOMPARE(int(esito.Motivo), motivo);
            if (letto)
                QCOMPARE(*esito.Dati, dati);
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
        bool rifiutata = false;
        try {
            TIniFile(m_file).WriteString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione"),
                                         QStringLiteral("Nuovo"));
        } catch (const EErrore &) {
            rifiutata = true;
        }
        QVERIFY(rifiutata);
        QVERIFY2(durata.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
        const QFileInfo dopo(m_file);
        QCOMPARE(dopo.isSymLink(), prima.isSymLink());
        QCOMPARE(dopo.isDir(), prima.isDir());
        QCOMPARE(dopo.size(), prima.size());
        QCOMPARE(QDir(m_cartella->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Smistaturni.ini")});
    }

    // No settings file yet but a dead first save's temporary file beside it:
    // a write lands at once, as on a new installation.
    void primaScritturaDopoUnAvanzo()
    {
        QVERIFY(Prepara(QStringLiteral("leftover only")));
        QElapsedTimer durata;
        durata.start();
        TIniFile(m_file).WriteString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione"),
                                     QStringLiteral("Studio"));
        QVERIFY2(durata.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
        QCOMPARE(TIniFile(m_file).ReadString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione")),
                 QStringLiteral("Studio"));
    }
};

QTEST_GUILESS_MAIN(TestCondivisa)
#include "tst_data_condivisa.moc"
