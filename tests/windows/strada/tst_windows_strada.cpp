// The customer's road through the real windows of the Windows build, under
// Wine on a private X server with a window manager, printing to a private
// CUPS queue that Wine offers as the machine's default printer: a ticket
// issued and printed through Windows' own print dialog, its default button
// pressed here as a person would, called and served (strada_windows checks
// the windows and the archive), and the printed page read back as text. Wine's
// PostScript driver prints text in TrueType fonts (it crashed on a CFF one).
#include "supporto/Postazione.h"
#include "supporto/PrefissoWine.h"
#include "supporto/ServerStampa.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestStradaWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TServerStampa> m_server;
    std::unique_ptr<TPostazione> m_postazione;
    QTemporaryDir m_locale;
    std::unique_ptr<TPrefissoWine> m_wine;

    bool Xdotool(const QStringList &argomenti, QString *uscita = nullptr) const
    {
        QProcess xdotool;
        xdotool.setProcessEnvironment(m_postazione->Ambiente());
        xdotool.start(QStringLiteral("xdotool"), argomenti);
        if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
            return false;
        if (uscita)
            *uscita = QString::fromUtf8(xdotool.readAllStandardOutput());
        return true;
    }

    // The first visible window whose title matches, while `programma` runs.
    QString FinestraMostrata(const QString &titolo, const QProcess &programma) const
    {
        QDeadlineTimer limite(120000);
        while (!limite.hasExpired() && programma.state() == QProcess::Running) {
            QString trovate;
            if (Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titolo},
                        &trovate)
                && !trovate.trimmed().isEmpty())
                return trovate.section(QLatin1Char('\n'), 0, 0).trimmed();
            QTest::qWait(300);
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<TServerStampa>(QStringLiteral("ricezione"));
        QVERIFY2(m_server->Avviato(), qPrintable(m_server->Errore()));
        m_postazione = std::make_unique<TPostazione>(QSize(1280, 800));
        QVERIFY2(m_postazione->Avviata(), qPrintable(m_postazione->Errore()));
        m_wine = std::make_unique<TPrefissoWine>(m_locale.filePath(QStringLiteral("prefisso")),
                                                 m_server->Ambiente(m_postazione->Ambiente()));
        QVERIFY(m_wine->Prepara());
        // Windows' own TrueType faces, as the program asks for them, stand
        // in for by TrueType faces of this machine: Wine would otherwise
        // pick a CFF one, on which its PostScript driver crashes.
        const QList<QPair<QString, QString>> facce = {{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
                                                      {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")},
                                                      {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")},
                                                      {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}};
        for (const auto &faccia : facce)
            QVERIFY(m_wine->Esegui(QStringLiteral("wine"),
                                   {QStringLiteral("reg"), QStringLiteral("add"),
                                    QStringLiteral("HKCU\\Software\\Wine\\Fonts\\Replacements"),
                                    QStringLiteral("/v"), faccia.first, QStringLiteral("/d"), faccia.second,
                                    QStringLiteral("/f")}));
        m_wine->Esegui(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    }

    void cleanupTestCase()
    {
        m_wine.reset();
        m_postazione.reset();
        m_server.reset();
    }

    void bigliettoStampatoChiamatoServito()
    {
        const QString esito = m_locale.filePath(QStringLiteral("esito.txt"));
        QProcess windows;
        windows.setProcessEnvironment(m_wine->Ambiente());
        windows.setProcessChannelMode(QProcess::ForwardedChannels);
        windows.start(QStringLiteral("wine"), {QStringLiteral(SM_STRADA_WINDOWS), QStringLiteral("-o"),
                                               TPrefissoWine::DaWine(esito) + QStringLiteral(",txt")});
        QVERIFY(windows.waitForStarted());
        const QString dialogo = FinestraMostrata(QStringLiteral("^(Print|Stampa)$"), windows);
        QVERIFY2(!dialogo.isEmpty(), "Windows' print dialog was not shown");
        QVERIFY(Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialogo}));
        QVERIFY(m_postazione->Tasto(QStringLiteral("Return")));
        QVERIFY2(windows.waitForFinished(240000), "the Windows side did not end");
        QFile f(esito);
        QVERIFY2(f.open(QIODevice::ReadOnly), "the Windows side did not run to its end");
        const QByteArray testo = f.readAll();
        QVERIFY2(testo.contains("\nTotals: ") && testo.contains(" passed, 0 failed"), testo.constData());

        const QStringList pdf = m_server->NuoviPdf();
        QVERIFY2(pdf.size() == 1, qPrintable(QStringLiteral("%1 PDFs\n").arg(pdf.size()) + m_server->Registri()));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf.first(), QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString pagina = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        for (const QString &parola : {QStringLiteral("B1"), QStringLiteral("UFFICIO B")})
            QVERIFY2(pagina.contains(parola), qPrintable(pagina));
    }
};

QTEST_GUILESS_MAIN(TestStradaWindows)
#include "tst_windows_strada.moc"
