// The shared-folder door's Windows words: a device is never read as a file,
// a file marked read-only is never replaced, and paths past Windows' old
// 260-character limit work for every step (lock, replacement, append, read).
// The names Win32 is given for UNC folders, which Wine cannot reach here, are
// checked as names.
#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/FileCondiviso.h"
#include "data/Sistema.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

class TestPorta : public QObject {
    Q_OBJECT

    TCartellaTemporanea m_cartella;

private slots:
    void nonUnFile_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::newRow("dispositivo NUL") << QStringLiteral("\\\\.\\NUL");
        QTest::newRow("cartella") << QStringLiteral("cartella");
    }
    void nonUnFile()
    {
        QFETCH(QString, percorso);
        if (percorso == QLatin1String("cartella")) {
            percorso = m_cartella.filePath(QStringLiteral("Smistaturni.ini"));
            QVERIFY(QDir().mkpath(percorso));
        }
        const TEsito<FileCondiviso::TLetto> letta = FileCondiviso::LeggiProvato(percorso);
        QVERIFY(!letta);
        QCOMPARE(letta.Motivo(), TMotivo::NonValido);
        QCOMPARE(FileCondiviso::ApriRegolare(percorso, O_RDONLY), -1);
    }

    void fileInSolaLettura()
    {
        const QString file = m_cartella.filePath(QStringLiteral("protetto.ini"));
        QVERIFY(FileProva::Scrivi(file, "vecchio"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        QVERIFY(FileCondiviso::InSolaLettura(file));
        const TRiuscita sostituito = FileCondiviso::Sostituisci(file, "nuovo");
        QVERIFY(!sostituito);
        QCOMPARE(sostituito.Motivo(), TMotivo::SolaLettura);
        QCOMPARE(FileProva::Leggi(file), QByteArray("vecchio"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void nomeLungo_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("atteso");
        const QString unc = QStringLiteral("\\\\?\\UNC\\server\\studio\\Smistaturni\\");
        QTest::newRow("lettera") << QStringLiteral("S:\\Smistaturni\\Smistaturni.ini")
                                 << QStringLiteral("\\\\?\\S:\\Smistaturni\\Smistaturni.ini");
        QTest::newRow("lettera, barre e punti") << QStringLiteral("S:/Smistaturni/./archivi/../2026.A")
                                                << QStringLiteral("\\\\?\\S:\\Smistaturni\\2026.A");
        QTest::newRow("UNC") << QStringLiteral("\\\\server\\studio\\Smistaturni\\Smistaturni.ini")
                             << unc + QStringLiteral("Smistaturni.ini");
        QTest::newRow("UNC con barre") << QStringLiteral("//server/studio/Smistaturni/2026.A")
                                       << unc + QStringLiteral("2026.A");
        QTest::newRow("UNC con punti") << QStringLiteral("\\\\server\\studio\\Smistaturni\\x\\..\\.\\2026.A")
                                       << unc + QStringLiteral("2026.A");
        QTest::newRow("UNC doppia barra interna")
            << QStringLiteral("\\\\server\\studio\\\\Smistaturni\\2026.A") << unc + QStringLiteral("2026.A");
        QTest::newRow("UNC già lungo") << unc + QStringLiteral("2026.A") << unc + QStringLiteral("2026.A");
        QTest::newRow("UNC già lungo con barre")
            << QStringLiteral("//?/UNC/server/studio/Smistaturni/2026.A") << unc + QStringLiteral("2026.A");
        QTest::newRow("lettera già lunga") << QStringLiteral("\\\\?\\S:\\Smistaturni\\2026.A")
                                           << QStringLiteral("\\\\?\\S:\\Smistaturni\\2026.A");
        QTest::newRow("dispositivo") << QStringLiteral("\\\\.\\NUL") << QStringLiteral("\\\\.\\NUL");
        QString lunga = QStringLiteral("\\\\server\\studio\\Smistaturni");
        while (lunga.size() < 400)
            lunga += QStringLiteral("\\cartella-del-programma-sulla-condivisione");
        QTest::newRow("UNC oltre 260 caratteri")
            << lunga + QStringLiteral("\\2026.A") << QStringLiteral("\\\\?\\UNC\\") + lunga.mid(2) + QStringLiteral("\\2026.A");
    }
    void nomeLungo()
    {
        QFETCH(QString, percorso);
        QFETCH(QString, atteso);
        QCOMPARE(Sistema::NomeLungo(percorso), atteso);
    }

    // A relative name is the current folder's, on whatever drive it is.
    void nomeLungoRelativo()
    {
        const QString atteso = QStringLiteral("\\\\?\\")
                               + QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("Smistaturni.ini")));
        QCOMPARE(Sistema::NomeLungo(QStringLiteral("Smistaturni.ini")), atteso);
    }

    void percorsoLungo()
    {
        QString cartella = m_cartella.path();
        while (cartella.size() < 300)
            cartella += QStringLiteral("/cartella-del-programma-sulla-condivisione");
        QVERIFY(QDir().mkpath(cartella));
        const QString impostazioni = cartella + QStringLiteral("/Smistaturni.ini");
        const TRiuscita sostituito = SostituisciSottoBlocco(impostazioni, "[S]\r\nK=1\r\n");
        QCOMPARE(sostituito.Motivo(), TMotivo::Nessuno);
        QVERIFY(sostituito);
        const TEsito<FileCondiviso::TLetto> letta = FileCondiviso::LeggiProvato(impostazioni);
        QVERIFY(letta);
        QCOMPARE(letta->Dati, QByteArray("[S]\r\nK=1\r\n"));

        const QString archivio = cartella + QStringLiteral("/2026.A");
        for (int i = 1; i <= 3; ++i) {
            const auto assegnato = TArchivio::AssegnaNumero(archivio, [](qint64 contatore) {
                return TScheda{QStringLiteral("Operatore"), QStringLiteral("Servizi"),
                               QStringLiteral("A") + QString::number(contatore), QStringLiteral("UFFICIO A"),
                               QStringLiteral("01/01/2026"), QStringLiteral("09:00:00"), StatoPrenotato};
            });
            QVERIFY(assegnato);
        }
        const std::optional<Sistema::TInfo> info = Sistema::Info(archivio);
        QVERIFY(info);
        QVERIFY(info->Regolare);
        QCOMPARE(info->Dimensione, 3 * DimensioneScheda);
        const std::optional<QStringList> voci = Sistema::Elenca(cartella);
        QVERIFY(voci);
        QVERIFY(voci->contains(QStringLiteral("2026.A")));
        QVERIFY(!voci->contains(QStringLiteral("2026.A.lock")));
    }
};

QTEST_GUILESS_MAIN(TestPorta)
#include "tst_windows_porta.moc"
