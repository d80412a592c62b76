// Under Wine, on a private X server with a window manager: from the start of
// the Windows build's program until its login window is shown, against a
// bare Qt dialog built the same way. One wineserver kept running for the
// prefix, as on a desk where Windows itself is up. Run by hand:
//   build/bench/bench_windows_avvio -iterations 5
#include "supporto/Postazione.h"
#include "supporto/PrefissoWine.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class BenchAvvio : public QObject {
    Q_OBJECT

    std::unique_ptr<TPostazione> m_postazione;
    QTemporaryDir m_locale;
    std::unique_ptr<TPrefissoWine> m_wine;

    // Starts `exe`, returns once a window titled `titolo` is shown, then
    // ends it and waits for the window to go.
    void Apri(const QString &exe, const QString &titolo)
    {
        QProcess programma;
        programma.setProcessEnvironment(m_wine->Ambiente());
        programma.start(QStringLiteral("wine"), {exe});
        QVERIFY(programma.waitForStarted());
        QVERIFY(m_wine->Esegui(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), titolo},
                               60000));
        programma.kill();
        programma.waitForFinished(5000);
        m_wine->Esegui(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("while xdotool search --onlyvisible --name '%1' >/dev/null; do sleep 0.05; done")
                            .arg(titolo)},
                       20000);
    }

private slots:
    void initTestCase()
    {
        m_postazione = std::make_unique<TPostazione>(QSize(1280, 800));
        QVERIFY2(m_postazione->Avviata(), qPrintable(m_postazione->Errore()));
        m_wine = std::make_unique<TPrefissoWine>(m_locale.filePath(QStringLiteral("prefisso")),
                                                 m_postazione->Ambiente());
        QVERIFY(m_wine->Prepara());
        // The prefix's wineserver stays up between the runs.
        m_wine->Esegui(QStringLiteral("wineserver"), {QStringLiteral("-p")}, 10000);
    }

    void cleanupTestCase()
    {
        m_wine.reset();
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
