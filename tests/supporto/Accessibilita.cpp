/*
 * Starts a private session bus, the accessibility launcher and a Python agent, in that order,
 * because each needs the one before it. Questions then go to the agent as one line of JSON each,
 * and its one-line answers become controls, flags or names. A failed start leaves m_avviata false
 * and the reason in m_errore, which Trova and Assente also use for their failures. A program under
 * test joins the same bus through the environment built by Ambiente. Teardown runs backwards and
 * ends the processes started on demand while the bus can still give their pids.
 */
#include "supporto/Accessibilita.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QThread>

#include <csignal>

namespace {
// An absolute path, so that another interpreter found earlier in PATH, such as one of a virtual
// environment, is not used instead.
const QString Python = QStringLiteral("/usr/bin/python3");
// The same string is used as service name and as interface name when FermaRegistro asks for the
// bus address.
const QString ServizioBus = QStringLiteral("org.a11y.Bus");

// True while the process still runs. A zombie counts as ended, otherwise FermaRegistro would wait
// out its deadline for a process that no signal can change.
bool Vivo(qint64 pid)
{
    // A child of someone else that ended stays a zombie until reaped: gone.
    QFile stato(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stato.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riga = stato.readAll();
    // The program name stands in parentheses and may itself contain spaces or a parenthesis, so
    // the last one is searched. In "812 (nome) S 1" the state letter is two places after it.
    const int fine = riga.lastIndexOf(')');
    return fine < 0 || riga.mid(fine + 2, 1) != "Z";
}

// The pids of every peer on a bus, the bus itself apart.
QSet<qint64> Pari(const QString &indirizzo, const QString &nome)
{
    // The inner block drops the connection handle before disconnectFromBus: Qt closes a connection
    // only when its last copy is gone.
    QSet<qint64> pid;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(indirizzo, nome);
        if (bus.isConnected()) {
            const QStringList nomi = bus.interface()->registeredServiceNames().value();
            // Each connection has exactly one unique name beginning with a colon; well-known names
            // would only repeat the same peers. The connection opened here is skipped.
            for (const QString &n : nomi)
                if (n.startsWith(QLatin1Char(':')) && n != bus.baseService()) {
                    const QDBusReply<uint> p = bus.interface()->servicePid(n);
                    // A peer may leave between the listing and this question; its reply is then
                    // invalid and it is passed over.
                    if (p.isValid())
                        pid.insert(p.value());
                }
        }
    }
    // Frees the name: connectToBus with a name still registered would hand back the old connection
    // whatever the address.
    QDBusConnection::disconnectFromBus(nome);
    return pid;
}
} // namespace

// Returns an empty string when everything needed is there, otherwise a message listing what is
// missing. The Python module is tested by importing it.
QString TAccessibilita::Mancante()
{
    QStringList mancanti;
    for (const char *programma : {"dbus-daemon", "at-spi-bus-launcher"})
        if (TServizio::Trova(QString::fromLatin1(programma)).isEmpty())
            mancanti << QString::fromLatin1(programma);
    QProcess prova;
    prova.start(Python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    // The first condition covers both a failed start and a timeout; the exit code means something
    // only after a normal exit.
    if (!prova.waitForFinished(20000) || prova.exitStatus() != QProcess::NormalExit || prova.exitCode() != 0)
        mancanti << QStringLiteral("python3-pyatspi");
    return mancanti.isEmpty() ? QString()
                              : mancanti.join(QStringLiteral(", ")) +
                                    QStringLiteral(" not installed (dbus, at-spi2-core, python3-pyatspi)");
}

TAccessibilita::TAccessibilita(const QProcessEnvironment &ambienteDisplay)
{
    // Each failure below returns with m_avviata still false. The object exists all the same, so
    // its destructor stops whatever had been started.
    m_errore = Mancante();
    if (!m_errore.isEmpty())
        return;
    const QString runtime = m_cartella.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // A runtime directory must be accessible to its owner alone.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_ambiente = ambienteDisplay;
    m_ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    m_ambiente.insert(QStringLiteral("HOME"), m_cartella.path());
    // An inherited address would lead past the private bus to the accessibility bus of the real
    // desktop.
    m_ambiente.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));

    // Standard output is needed here because --print-address=1 writes the bus address to
    // descriptor 1.
    m_bus.LeggiUscita();
    if (!m_bus.Avvia(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                      QStringLiteral("--address=unix:path=") + runtime + QStringLiteral("/bus")},
                     m_ambiente, m_cartella.filePath(QStringLiteral("dbus.log")))) {
        m_errore = m_bus.Errore();
        return;
    }
    QByteArray indirizzo;
    QDeadlineTimer scadenza(10000);
    // The address may arrive in pieces, so they are collected until the line end. Short waits let
    // the loop notice early that the daemon has ended.
    while (!indirizzo.contains('\n') && m_bus.Attivo() && !scadenza.hasExpired()) {
        m_bus.Processo().waitForReadyRead(200);
        indirizzo += m_bus.Processo().readAllStandardOutput();
    }
    if (!indirizzo.contains('\n')) {
        m_errore = QStringLiteral("the session bus did not start. ") + m_bus.Registro();
        return;
    }
    m_indirizzoBus = QString::fromLocal8Bit(indirizzo.trimmed());
    // Set before the launcher and the agent start, as both find the session bus through this
    // variable.
    m_ambiente.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_indirizzoBus);

    if (!m_lanciatore.Avvia(QStringLiteral("at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")},
                            m_ambiente, m_cartella.filePath(QStringLiteral("at-spi.log")))) {
        m_errore = m_lanciatore.Errore();
        return;
    }
    // Ready once it owns its name on the session bus.
    bool pronto = false;
    // Every round opens a new connection and drops its name again; a failed one left registered
    // would be returned at each later try.
    for (QDeadlineTimer attesa(10000); !pronto && m_lanciatore.Attivo() && !attesa.hasExpired();) {
        {
            QDBusConnection bus = QDBusConnection::connectToBus(m_indirizzoBus, QStringLiteral("prova-attesa"));
            pronto = bus.isConnected() && bus.interface()->isServiceRegistered(ServizioBus).value();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("prova-attesa"));
        if (!pronto)
            QThread::msleep(100);
    }
    if (!pronto) {
        m_errore = QStringLiteral("the accessibility bus did not start. ") + m_lanciatore.Registro();
        return;
    }

    m_agente.LeggiUscita();
    m_agente.ApriIngresso();
    if (!m_agente.Avvia(Python, {QStringLiteral(SM_AGENTE_ACCESSIBILITA)}, m_ambiente,
                        m_cartella.filePath(QStringLiteral("agente.log")))) {
        m_errore = m_agente.Errore();
        return;
    }
    // An empty request writes nothing: this only waits for the line the agent sends by itself once
    // ready. An error answer has no "pronto" and so reads as false.
    const QJsonObject saluto = Chiedi(QJsonObject(), 20);
    if (!saluto.value(QStringLiteral("pronto")).toBool()) {
        m_errore = QStringLiteral("the accessibility agent did not start. ") + m_agente.Registro();
        return;
    }
    m_errore.clear();
    m_avviata = true;
}

TAccessibilita::~TAccessibilita()
{
    // The order matters: FermaRegistro needs the session bus alive to learn the pids, so the
    // launcher and the bus are stopped after it.
    m_agente.Ferma();
    FermaRegistro();
    m_lanciatore.Ferma();
    m_bus.Ferma();
}

void TAccessibilita::FermaRegistro()
{
    if (!m_bus.Attivo() || m_indirizzoBus.isEmpty())
        return;
    // What the buses started on demand (the registry daemon above all) is
    // no child of ours: found by the pid the bus knows, and stopped.
    QSet<qint64> pid = Pari(m_indirizzoBus, QStringLiteral("prova-sessione"));
    {
        // The accessibility bus is separate and has peers of its own, so its address is asked from
        // the service on the session bus. Without an answer only the peers of the session bus are
        // stopped.
        QDBusConnection sessione = QDBusConnection::connectToBus(m_indirizzoBus, QStringLiteral("prova-indirizzo"));
        const QDBusMessage domanda = QDBusMessage::createMethodCall(
            ServizioBus, QStringLiteral("/org/a11y/bus"), ServizioBus, QStringLiteral("GetAddress"));
        const QDBusReply<QString> a11y = sessione.call(domanda, QDBus::Block, 3000);
        if (a11y.isValid())
            pid += Pari(a11y.value(), QStringLiteral("prova-a11y"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("prova-indirizzo"));
    // This process may be a peer too and must not signal itself; the launcher and the bus are left
    // to the destructor.
    pid.remove(QCoreApplication::applicationPid());
    pid.remove(m_lanciatore.Pid());
    pid.remove(m_bus.Pid());
    for (qint64 p : pid)
        ::kill(static_cast<pid_t>(p), SIGTERM);
    // All have been signalled already, so one deadline serves them together: about 3 seconds in
    // total, not for each. What still runs after that is killed.
    QDeadlineTimer scadenza(3000);
    for (qint64 p : pid) {
        while (Vivo(p) && !scadenza.hasExpired())
            QThread::msleep(50);
        if (Vivo(p))
            ::kill(static_cast<pid_t>(p), SIGKILL);
    }
}

QProcessEnvironment TAccessibilita::Ambiente(QProcessEnvironment base) const
{
    // The address is filled in by the constructor, so the result is of use only after a successful
    // start.
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_indirizzoBus);
    base.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    base.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    return base;
}

// Writes one question and waits for one line. A dead agent or a timeout gives an object with "ok"
// false and an "errore", which callers handle like a refusal by the agent.
QJsonObject TAccessibilita::Chiedi(const QJsonObject &richiesta, double secondi)
{
    QProcess &agente = m_agente.Processo();
    if (!richiesta.isEmpty())
        agente.write(QJsonDocument(richiesta).toJson(QJsonDocument::Compact) + '\n');
    // Longer than the agent's own wait, so that its "not found" arrives before this limit: 10
    // seconds asked make 25000 ms here.
    QDeadlineTimer scadenza(qint64(secondi * 1000) + 15000);
    // Tested before the state of the agent, so a line already received is still read after it has
    // ended.
    while (!agente.canReadLine()) {
        if (!m_agente.Attivo() || scadenza.hasExpired())
            return {{QStringLiteral("ok"), false},
                    {QStringLiteral("errore"), QString(QStringLiteral("no answer from the agent. ") + m_agente.Registro())}};
        agente.waitForReadyRead(100);
    }
    // A line that is not JSON gives an empty object, whose missing "ok" reads as false.
    return QJsonDocument::fromJson(agente.readLine()).object();
}

QJsonObject TAccessibilita::Richiesta(const QString &cmd, qint64 pid, const TRicerca &ricerca, double secondi)
{
    return {{QStringLiteral("cmd"), cmd},
            {QStringLiteral("pid"), pid},
            {QStringLiteral("nomi"), QJsonArray::fromStringList(ricerca.Nomi)},
            {QStringLiteral("ruoli"), QJsonArray::fromStringList(ricerca.Ruoli)},
            {QStringLiteral("finestra"), ricerca.Finestra},
            {QStringLiteral("prefisso"), ricerca.Prefisso},
            {QStringLiteral("attesa"), secondi}};
}

namespace {
// Builds a message such as: not found OK / Annulla in "Stampa": (error); on screen: (names). The
// window part is left out when no window was given.
QString Spiegazione(const QString &cosa, const TRicerca &ricerca, const QJsonObject &risposta)
{
    QStringList visibili;
    for (const QJsonValue &v : risposta.value(QStringLiteral("visibili")).toArray())
        visibili << v.toString();
    return cosa + QLatin1Char(' ') + ricerca.Nomi.join(QStringLiteral(" / ")) +
           (ricerca.Finestra.isEmpty() ? QString() : QStringLiteral(" in \"") + ricerca.Finestra + QLatin1Char('"')) +
           QStringLiteral(": ") + risposta.value(QStringLiteral("errore")).toString() +
           QStringLiteral("; on screen: ") + visibili.join(QStringLiteral(", "));
}
} // namespace

// The same seconds go to the agent, as its waiting time, and to Chiedi, for its limit. m_errore is
// written only on failure, so a success leaves an older text in place.
std::optional<TControllo> TAccessibilita::Trova(qint64 pid, const TRicerca &ricerca, double secondi)
{
    const QJsonObject r = Chiedi(Richiesta(QStringLiteral("trova"), pid, ricerca, secondi), secondi);
    if (!r.value(QStringLiteral("ok")).toBool()) {
        m_errore = Spiegazione(QStringLiteral("not found"), ricerca, r);
        return std::nullopt;
    }
    return TControllo{r.value(QStringLiteral("nome")).toString(), r.value(QStringLiteral("ruolo")).toString(),
                      r.value(QStringLiteral("finestra")).toString(),
                      QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                            r.value(QStringLiteral("w")).toInt(), r.value(QStringLiteral("h")).toInt())};
}

// False also when the agent gives no answer, so only true says that the control is gone.
bool TAccessibilita::Assente(qint64 pid, const TRicerca &ricerca, double secondi)
{
    const QJsonObject r = Chiedi(Richiesta(QStringLiteral("assente"), pid, ricerca, secondi), secondi);
    if (!r.value(QStringLiteral("ok")).toBool()) {
        m_errore = Spiegazione(QStringLiteral("still there"), ricerca, r);
        return false;
    }
    return true;
}

QStringList TAccessibilita::Visibili(qint64 pid)
{
    QStringList visibili;
    // Built by hand because no search is involved. A failure gives an empty list and leaves
    // m_errore as it was.
    const QJsonObject r = Chiedi({{QStringLiteral("cmd"), QStringLiteral("nomi")}, {QStringLiteral("pid"), pid}}, 5);
    for (const QJsonValue &v : r.value(QStringLiteral("visibili")).toArray())
        visibili << v.toString();
    return visibili;
}
