/*
 * Sets up a virtual X screen with its own window manager, then clicks, types and takes pictures on
 * it through command-line tools. The constructor's steps depend on each other: the server's
 * display number is needed before openbox or any tool can connect. A step that fails leaves its
 * reason in m_errore and returns before m_avviata is set. Later actions all go through Esegui(),
 * which points the tool at m_display and replaces m_errore when it fails.
 */
#include "supporto/Postazione.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

QString TPostazione::Mancante()
{
    // Collects all the missing programs, so that one message names them together.
    QStringList mancanti;
    for (const char *programma : {"Xvfb", "openbox", "xdotool", "import"})
        if (TServizio::Trova(QString::fromLatin1(programma)).isEmpty())
            mancanti << QString::fromLatin1(programma);
    return mancanti.isEmpty() ? QString()
                              : mancanti.join(QStringLiteral(", ")) +
                                    QStringLiteral(" not installed (xvfb, openbox, xdotool, imagemagick)");
}

TPostazione::TPostazione(const QSize &schermo)
{
    m_errore = Mancante();
    if (!m_errore.isEmpty())
        return;
    // -displayfd: the server picks a free display and writes its number on
    // standard output once it accepts clients.
    m_server.LeggiUscita();
    const QStringList argomenti = {
        QStringLiteral("-displayfd"),
        QStringLiteral("1"),
        QStringLiteral("-screen"),
        QStringLiteral("0"),
        QStringLiteral("%1x%2x24").arg(schermo.width()).arg(schermo.height()),
        QStringLiteral("-nolisten"),
        QStringLiteral("tcp"),
        QStringLiteral("-noreset"),
    };
    if (!m_server.Avvia(QStringLiteral("Xvfb"), argomenti, QProcessEnvironment::systemEnvironment(),
                        m_cartella.filePath(QStringLiteral("Xvfb.log")))) {
        m_errore = m_server.Errore();
        return;
    }
    QByteArray numero;
    QDeadlineTimer scadenza(15000);
    // The number can arrive in pieces, and only the newline shows it is complete: a lone "9" may
    // be the start of "99". The short wait lets the loop notice a server that has died.
    while (!numero.contains('\n') && m_server.Attivo() && !scadenza.hasExpired()) {
        m_server.Processo().waitForReadyRead(200);
        numero += m_server.Processo().readAllStandardOutput();
    }
    if (!numero.contains('\n')) {
        m_errore = QStringLiteral("the X server did not start. ") + m_server.Registro();
        m_server.Ferma();
        return;
    }
    // "99\n" becomes ":99". Ambiente() reads this, so nothing can be run on the screen before it
    // is set.
    m_display = QLatin1Char(':') + QString::fromLatin1(numero.trimmed());

    QProcessEnvironment ambiente = Ambiente();
    // The window manager's own files stay in the temporary folder.
    ambiente.insert(QStringLiteral("HOME"), m_cartella.path());
    // Otherwise openbox would inherit the session bus of whoever runs the tests.
    ambiente.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!m_gestore.Avvia(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, ambiente,
                         m_cartella.filePath(QStringLiteral("openbox.log")))) {
        m_errore = m_gestore.Errore();
        return;
    }
    // Ready once it has taken the screen: only then can xdotool ask it for
    // its desktops.
    QDeadlineTimer pronto(10000);
    // A failure here is expected while openbox is still starting, so it is retried until the
    // deadline or until openbox exits.
    while (!Esegui(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")})) {
        if (!m_gestore.Attivo() || pronto.hasExpired()) {
            m_errore = QStringLiteral("the window manager did not start. ") + m_gestore.Registro();
            return;
        }
        QThread::msleep(100);
    }
    // Failed tries above left their message in m_errore.
    m_errore.clear();
    m_avviata = true;
}

TPostazione::~TPostazione()
{
    // The window manager is a client of the server, so it goes first; the other way round it would
    // lose its display while running.
    m_gestore.Ferma();
    m_server.Ferma();
}

QProcessEnvironment TPostazione::Ambiente(QProcessEnvironment base) const
{
    // A program that can use both systems might prefer Wayland and open on the real desktop, so
    // that variable is taken out.
    base.insert(QStringLiteral("DISPLAY"), m_display);
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return base;
}

bool TPostazione::Esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess processo;
    processo.setProcessEnvironment(Ambiente());
    // Tools may complain on either stream; merged, both end up in the message below.
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(TServizio::Trova(programma), argomenti);
    if (!processo.waitForFinished(20000)) {
        // The second wait lets the killed process end before the QProcess is destroyed.
        processo.kill();
        processo.waitForFinished();
        m_errore = programma + QStringLiteral(" did not finish");
        return false;
    }
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
        m_errore = programma + QLatin1Char(' ') + argomenti.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                   QString::fromLocal8Bit(processo.readAll()).trimmed();
        return false;
    }
    return true;
}

bool TPostazione::Clic(const QPoint &punto, int volte)
{
    // One xdotool call does both steps; --sync holds the click back until the pointer has moved,
    // or it could land on the old spot. Repeated clicks come 80 ms apart, with button 1, the left
    // one.
    return Esegui(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(punto.x()),
                   QString::number(punto.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                   QString::number(volte), QStringLiteral("--delay"), QStringLiteral("80"),
                   QStringLiteral("1")});
}

bool TPostazione::Scrivi(const QString &testo)
{
    return Esegui(QStringLiteral("xdotool"),
                  {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), testo});
}

bool TPostazione::Tasto(const QString &tasto)
{
    // Takes xdotool's key names, alone or combined, such as "Return" or "ctrl+s".
    return Esegui(QStringLiteral("xdotool"), {QStringLiteral("key"), tasto});
}

bool TPostazione::Schermata(const QString &png)
{
    // A picture from an earlier call must not pass for the new one if import fails.
    QFile::remove(png);
    // The root window covers the whole screen, so every visible window is in the picture.
    return Esegui(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), png});
}
