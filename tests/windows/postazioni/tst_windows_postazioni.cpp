// Two Windows desks on one real SMB share: each its own Wine prefix (its own
// wineserver, so no share modes or locks are shared between them but the
// file server's), its drive S: on its own client of the private Samba share.
// Each issues 25 tickets at once with the other, through the Windows build
// of the data layer: 50 records with 50 distinct numbers, each ticket's
// journal line once.
#include "supporto/Condivisione.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/supporto/FileProva.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

const QString Lavoratore = QStringLiteral(SM_LAVORATORE_WINDOWS);
const QString DllQt = QStringLiteral(SM_DLL_QT_WINDOWS);

// A path of this machine as every Wine prefix sees it (drive Z: is "/").
QString DaWine(const QString &percorso)
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(percorso);
}

} // namespace

class TestPostazioniWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TCondivisione> m_condivisione;
    QTemporaryDir m_locale;
    QProcessEnvironment m_ambiente[2];

    // A desk's environment: its prefix, its DLL path, no crash dialog.
    QProcessEnvironment Ambiente(int n) const
    {
        QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        a.insert(QStringLiteral("WINEPREFIX"), m_locale.filePath(QStringLiteral("prefisso-%1").arg(n)));
        a.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        a.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        a.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
        a.remove(QStringLiteral("DISPLAY"));
        a.insert(QStringLiteral("WINEPATH"), DaWine(DllQt) + QLatin1Char(';')
                                                 + DaWine(QStringLiteral(SM_RUNTIME_MINGW)) + QLatin1Char(';')
                                                 + DaWine(QStringLiteral("/usr/x86_64-w64-mingw32/lib")));
        return a;
    }

    bool Esegui(int n, const QString &programma, const QStringList &argomenti, int ms = 120000)
    {
        QProcess p;
        p.setProcessEnvironment(m_ambiente[n]);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(programma, argomenti);
        return p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit;
    }

private slots:
    void initTestCase()
    {
        const QString salto = TCondivisione::MotivoSalto();
        if (!salto.isEmpty())
            QSKIP(qPrintable(salto));
        QVERIFY(m_locale.isValid());
        m_condivisione = std::make_unique<TCondivisione>(TClientSmb::Smbnetfs);
        QVERIFY2(m_condivisione->Pronta(), qPrintable(m_condivisione->Errore()));
        // Both prefixes made at once (~11 s each), then drive S: of each on
        // its own client of the share.
        std::vector<std::unique_ptr<QProcess>> preparazioni;
        for (int n = 0; n < 2; ++n) {
            m_ambiente[n] = Ambiente(n);
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(m_ambiente[n]);
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                           QStringLiteral("wineboot -i >/dev/null 2>&1; wine reg add "
                                                          "'HKCU\\Software\\Wine\\WineDbg' /v ShowCrashDialog "
                                                          "/t REG_DWORD /d 0 /f >/dev/null 2>&1; wineserver -w")});
            preparazioni.push_back(std::move(p));
        }
        for (int n = 0; n < 2; ++n) {
            QVERIFY(preparazioni[n]->waitForFinished(180000));
            const QString unita = m_locale.filePath(QStringLiteral("prefisso-%1/dosdevices/s:").arg(n));
            QVERIFY(QFileInfo(QFileInfo(unita).absolutePath()).isDir());
            QVERIFY(QFile::link(m_condivisione->Postazione(n), unita));
        }
    }

    void cleanupTestCase()
    {
        for (int n = 0; n < 2; ++n)
            if (!m_ambiente[n].isEmpty())
                Esegui(n, QStringLiteral("wineserver"), {QStringLiteral("-k")}, 20000);
        m_condivisione.reset();
    }

    void bigliettiDaDuePostazioni()
    {
        const QString caso = m_condivisione->NuovaCartella(QStringLiteral("windows"));
        QVERIFY(!caso.isEmpty());
        const QString via = m_locale.filePath(QStringLiteral("via"));
        const QString archivio = QStringLiteral("S:\\") + caso + QStringLiteral("\\2026.ufw");
        std::vector<std::unique_ptr<QProcess>> desk;
        for (int n = 0; n < 2; ++n) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(m_ambiente[n]);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral("wine"), {Lavoratore, QStringLiteral("biglietti"), archivio,
                                              QStringLiteral("25"), DaWine(via)});
            QVERIFY(p->waitForStarted());
            desk.push_back(std::move(p));
        }
        QVERIFY(FileProva::Scrivi(via, "1"));
        for (auto &p : desk)
            QVERIFY2(p->waitForFinished(300000), "a Windows desk did not end");

        // What landed on the server's disk is what counts, whatever Wine's
        // exit codes say.
        const QString server = m_condivisione->Server() + caso + QLatin1Char('/');
        QCOMPARE(QFileInfo(server + QStringLiteral("2026.ufw")).size(), 50 * DimensioneScheda);
        TArchivio a(server + QStringLiteral("2026.ufw"));
        QVERIFY(a.Apri());
        const auto schede = a.LeggiTutte();
        a.Chiudi();
        QVERIFY(schede);
        QCOMPARE(schede->size(), 50);
        QSet<QString> numeri;
        for (const TSchedaPosizionata &s : *schede) {
            QCOMPARE(s.Scheda.Numero, QStringLiteral("A") + QString::number(s.Posizione));
            numeri.insert(s.Scheda.Numero);
        }
        QCOMPARE(numeri.size(), 50);

        const QByteArray diario = FileProva::Leggi(server + QStringLiteral("Diario2026.csv"));
        QVERIFY(diario.startsWith(Diario::Intestazione()));
        QMap<QByteArray, int> eventi;
        for (const QByteArray &riga : diario.mid(Diario::Intestazione().size()).split('\n')) {
            if (riga.isEmpty())
                continue;
            const QList<QByteArray> campi = Diario::Campi(riga.chopped(riga.endsWith('\r') ? 1 : 0));
            QCOMPARE(campi.size(), 8);
            ++eventi[campi.at(0) + ' ' + campi.at(2)];
        }
        QCOMPARE(eventi.size(), 50);
        for (auto e = eventi.cbegin(); e != eventi.cend(); ++e)
            QVERIFY2(e.value() == 1 && e.key().startsWith("EMESSO A"), e.key().constData());
        QCOMPARE(FileProva::Contenuto(server),
                 (QStringList{QStringLiteral("2026.ufw"), QStringLiteral("Diario2026.csv")}));
        for (auto &p : desk) {
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestPostazioniWindows)
#include "tst_windows_postazioni.moc"
