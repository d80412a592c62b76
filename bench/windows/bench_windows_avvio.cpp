// Under Wine, on a private X server with a window manager: from the start of
// the Windows build's program until its login window is shown, against a
// bare Qt dialog built the same way. One wineserver kept running for the
// prefix, as on a desk where Windows itself is up. Run by hand:
//   build/bench/bench_windows_avvio -iterations 5
#include "supporto/Postazione.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString DaWine(const QString &percorso)
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(percorso);
}

} // namespace

class BenchAvvio : public QObject {
    Q_OBJECT

    std::unique_ptr<TPostazione> m_postazione;
    QTemporaryDir m_locale;
    QProcessEnvironment m_ambiente;

    int Esegui(const QString &programma, const QStringList &argomenti, int ms = 120000)
    {
        QProcess p;
        p.setProcessEnvironment(m_ambiente);
        p.start(programma, argomenti);
        p.waitForFinished(ms);
        return p.exitCode();
    }

    // Starts `exe`, returns once a window titled `titolo` is shown, then ends it.
    void Apri(const QString &exe, const QString &titolo)
    {
        QProcess programma;
        programma.setProcessEnvironment(m_ambiente);
        programma.start(QStringLiteral("wine"), {exe});
        QVERIFY(programma.waitForStarted());
        QVERIFY(Esegui(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                    QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                    titolo}, 60000) == 0);
        programma.kill();
        programma.waitForFinished(5000);
        Esegui(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while xdotool search --onlyvisible --name '%1' >/dev/null; do sleep 0.05; done").arg(titolo)}, 20000);
    }

private slots:
    void initTestCase()
    {
        m_postazione = std::make_unique<TPostazione>(QSize(1280, 800));
        QVERIFY2(m_postazione->Avviata(), qPrintable(m_postazione->Errore()));
        m_ambiente = m_postazione->Ambiente();
        m_ambiente.insert(QStringLiteral("WINEPREFIX"), m_locale.filePath(QStringLiteral("prefisso")));
        m_ambiente.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        m_ambiente.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        m_ambiente.insert(QStringLiteral("WINEPATH"), DaWine(QStringLiteral(SM_DLL_QT_WINDOWS)) + QLatin1Char(';')
                                                          + DaWine(QStringLiteral(SM_RUNTIME_MINGW)) + QLatin1Char(';')
                                                          + DaWine(QStringLiteral("/usr/x86_64-w64-mingw32/lib")));
        m_ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
        Esegui(QStringLiteral("wineboot"), {QStringLiteral("-i")});
        // The prefix's wineserver stays up between the runs.
        QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("WINEPREFIX='%1' wineserver -p").arg(m_ambiente.value(QStringLiteral("WINEPREFIX")))});
    }

    void cleanupTestCase()
    {
        Esegui(QStringLiteral("wineserver"), {QStringLiteral("-k")}, 20000);
        m_postazione.reset();
    }

    void login()
    {
        QBENCHMARK {
            Apri(QStringLiteral(SM_PROGRAMMA_WINDOWS), QStringLiteral("^ Smistaturni Pro 3.0 - Autenticazione$"));
        }
    }

    void dialogoNudo()
    {
        QBENCHMARK {
            Apri(QStringLiteral(SM_DIALOGO_NUDO), QStringLiteral("^Dialogo nudo$"));
        }
    }
};

QTEST_GUILESS_MAIN(BenchAvvio)
#include "bench_windows_avvio.moc"
