#include "supporto/Condivisione.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The same name goes into the section of smb.conf, the client paths of Postazione() and the
// address given to gio, which have to agree.
const QString NomeCondivisione = QStringLiteral("turni");

// Replaces the whole file. The permissions come after the writing, so a mode without write access,
// as for the machine id, does not get in the way of the data.
bool ScriviFile(const QString &percorso, const QByteArray &dati, QFileDevice::Permissions permessi)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size()
           && f.setPermissions(permessi);
}

// Whether something already listens on (or holds) that address's SMB port.
bool PortaLibera(const QByteArray &indirizzo)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    // With SO_REUSEADDR, connections of an earlier server still in TIME_WAIT do not make the port
    // look taken; a listening socket still does.
    const int si = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(445);
    ::inet_pton(AF_INET, indirizzo.constData(), &a.sin_addr);
    // Binding tells only how things stand now, since the socket is closed at once. AvviaServer()
    // therefore checks again that its own smbd is alive and answering. A bind refused for another
    // reason also counts as not free.
    const bool libera = ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return libera;
}

// True as soon as something accepts a TCP connection on port 445. It does not tell who answers, so
// the caller also checks that its own process is running.
bool Risponde(const QByteArray &indirizzo)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(445);
    ::inet_pton(AF_INET, indirizzo.constData(), &a.sin_addr);
    const bool risponde = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return risponde;
}

// Looks in the kernel's mount list instead of the folder itself, so a FUSE mount whose process
// hangs or has died is never touched by the question. An unreadable list counts as not mounted.
bool Montata(const QString &puntoDiMontaggio)
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The spaces on both sides match the whole field: ".../client0/mnt" is not found inside
    // ".../client0/mnt2". cleanPath drops a trailing '/', which the list does not have.
    const QByteArray cercato = ' ' + QFile::encodeName(QDir::cleanPath(puntoDiMontaggio)) + ' ';
    return f.readAll().contains(cercato);
}

// A server and its clients get this long to end on SIGTERM.
constexpr int AttesaFine = 5000;

} // namespace

// SM_CLIENT_SMB set to "gvfs" gives only Gvfs. Unset, or holding a name that matches neither
// client, it gives both, Smbnetfs first.
QList<TClientSmb> ClientiSmb()
{
    const QByteArray scelto = qgetenv("SM_CLIENT_SMB");
    const QList<TClientSmb> tutti{TClientSmb::Smbnetfs, TClientSmb::Gvfs};
    for (const TClientSmb client : tutti)
        if (scelto == NomeClient(client).toLatin1())
            return {client};
    return tutti;
}

// These names are also the values that SM_CLIENT_SMB is compared with, so changing one changes
// what the variable accepts.
QString NomeClient(TClientSmb client)
{
    return client == TClientSmb::Gvfs ? QStringLiteral("gvfs") : QStringLiteral("smbnetfs");
}

// Only what the machine cannot offer is a reason to skip. A missing program is left to the
// constructor, which reports it in m_errore, so SM_RICHIEDI_CONDIVISIONE fails the test instead of
// skipping it.
QString TCondivisione::MotivoSalto()
{
    if (::geteuid() != 0)
        return QStringLiteral("a real SMB share needs root (Samba server and FUSE mounts)");
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return QStringLiteral("a real SMB share needs /dev/fuse for the smbnetfs clients");
    return {};
}

TCondivisione::TCondivisione(TClientSmb client, std::optional<int> ritardoMs) : m_tipo(client)
{
    m_errore = MotivoSalto();
    if (!m_errore.isEmpty())
        return;
    if (ritardoMs) {
        m_collegamento = std::make_unique<TCollegamentoLento>(*ritardoMs);
        if (!m_collegamento->Pronto()) {
            m_errore = QStringLiteral("delaying link: ") + m_collegamento->Errore();
            return;
        }
    }
    QStringList programmi{QStringLiteral("smbd"), QStringLiteral("fusermount3"), QStringLiteral("unshare")};
    if (client == TClientSmb::Smbnetfs)
        programmi << QStringLiteral("smbnetfs");
    else
        programmi << QStringLiteral("dbus-daemon") << QStringLiteral("gio") << QStringLiteral("gvfsd")
                  << QStringLiteral("gvfsd-fuse") << QStringLiteral("gvfsd-smb");
    for (const QString &programma : programmi) {
        if (TServizio::Trova(programma).isEmpty()) {
            m_errore = programma + QStringLiteral(" is not installed (scripts/prepara.sh installs it)");
            return;
        }
    }
    m_cartella = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/smb-XXXXXX"));
    // Removed by hand, and only once nothing is mounted inside it.
    m_cartella->setAutoRemove(false);
    if (!m_cartella->isValid()) {
        m_errore = QStringLiteral("no temporary folder");
        return;
    }
    if (!AvviaServer())
        return;
    for (int n = 0; n < 2; ++n)
        if (!Monta(n))
            return;
}

TCondivisione::~TCondivisione()
{
    for (int n = 0; n < 2; ++n)
        Smonta(n);
    FermaServer();
    m_collegamento.reset();
    if (m_cartella) {
        const QString base = m_cartella->path();
        if (!Montata(base + QStringLiteral("/client0/mnt")) && !Montata(base + QStringLiteral("/client1/mnt")))
            m_cartella->remove();
        else
            qWarning("share folder %s left in place: still mounted", qPrintable(base));
    }
}

QString TCondivisione::Server() const
{
    return m_cartella ? m_cartella->path() + QStringLiteral("/condivisa/") : QString();
}

QString TCondivisione::Postazione(int n) const
{
    if (!m_cartella)
        return {};
    if (m_tipo == TClientSmb::Gvfs)
        return m_cartella->path() + QStringLiteral("/client%1/mnt/smb-share:server=").arg(n) + m_indirizzo
               + QStringLiteral(",share=") + NomeCondivisione + QLatin1Char('/');
    return m_cartella->path() + QStringLiteral("/client%1/mnt/").arg(n) + m_indirizzo + QLatin1Char('/')
           + NomeCondivisione + QLatin1Char('/');
}

// At most the last 2000 bytes of the log; a shorter one comes whole. Empty when there is no folder
// or no log yet.
QString TCondivisione::CodaRegistro() const
{
    if (!m_cartella)
        return {};
    QFile f(m_cartella->path() + QStringLiteral("/stato/smbd.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll().right(2000));
}

std::optional<TCondivisione::TTraffico> TCondivisione::Traffico() const
{
    if (!m_cartella)
        return std::nullopt;
    // Each smbd process hands its counters over about a second after its
    // last request.
    QThread::msleep(1500);
    QProcess stato;
    stato.start(TServizio::Trova(QStringLiteral("smbstatus")),
                {QStringLiteral("-s"), m_cartella->path() + QStringLiteral("/stato/smb.conf"),
                 QStringLiteral("--profile")});
    if (!stato.waitForFinished(10000) || stato.exitCode() != 0)
        return std::nullopt;
    TTraffico t;
    bool trovato = false;
    // Lines "smb2_<call>_count: N" and "smb2_<call>_outbytes: N".
    for (const QByteArray &riga : stato.readAllStandardOutput().split('\n')) {
        const qsizetype due = riga.indexOf(':');
        if (!riga.startsWith("smb2_") || due < 0)
            continue;
        const QByteArray nome = riga.left(due);
        const qint64 valore = riga.mid(due + 1).trimmed().toLongLong();
        if (nome.endsWith("_count")) {
            t.Richieste += valore;
            trovato = true;
        } else if (nome.endsWith("_outbytes")) {
            t.ByteInviati += valore;
            if (nome == "smb2_read_outbytes")
                t.ByteLetti = valore;
        }
    }
    if (!trovato)
        return std::nullopt;
    // The kernel's view of each connection to this server.
    // Behind a link, the server's sockets are in its namespace.
    QStringList domanda{TServizio::Trova(QStringLiteral("ss")), QStringLiteral("-tinH"), QStringLiteral("state"),
                        QStringLiteral("established"), QStringLiteral("src"), m_indirizzo + QStringLiteral(":445")};
    if (m_collegamento)
        domanda = m_collegamento->Dentro(domanda.first(), domanda.mid(1));
    QProcess prese;
    prese.start(domanda.first(), domanda.mid(1));
    if (!prese.waitForFinished(10000) || prese.exitCode() != 0)
        return std::nullopt;
    const QByteArray testo = prese.readAllStandardOutput();
    for (qsizetype i = 0; (i = testo.indexOf(" data_segs_in:", i)) >= 0;) {
        i += 14;
        qsizetype fine = i;
        while (fine < testo.size() && testo[fine] >= '0' && testo[fine] <= '9')
            ++fine;
        t.Viaggi += testo.mid(i, fine - i).toLongLong();
    }
    return t;
}

bool TCondivisione::AvviaServer()
{
    const QString base = m_cartella->path();
    const QString stato = base + QStringLiteral("/stato");
    for (const char *sotto : {"lock", "state", "cache", "private", "pid", "ncalrpc", "binddns", "usershares",
                              "winbindd"})
        QDir().mkpath(stato + QLatin1Char('/') + QLatin1String(sotto));
    QDir().mkpath(Server());

    // smbd serves each connection in a child of its own: stopped with it.
    m_server.ConDiscendenti();
    // A loopback address of this run's own: Linux routes all of 127/8 to lo.
    // Behind a link, the namespace's own address: nobody else is there.
    for (int tentativo = 0; tentativo < (m_collegamento ? 1 : 8); ++tentativo) {
        auto *caso = QRandomGenerator::global();
        if (m_collegamento)
            m_indirizzo = m_collegamento->IndirizzoServer();
        else
            m_indirizzo = QStringLiteral("127.%1.%2.%3")
                              .arg(caso->bounded(100, 200))
                              .arg(caso->bounded(0, 256))
                              .arg(caso->bounded(1, 255));
        const QByteArray indirizzo = m_indirizzo.toLatin1();
        if (!m_collegamento && !PortaLibera(indirizzo))
            continue;
        const QByteArray s = QFile::encodeName(stato);
        const QByteArray conf =
            "[global]\n"
            "server role = standalone server\n"
            "interfaces = " + indirizzo + (m_collegamento ? "/30" : "/8") + "\n"
            "bind interfaces only = yes\n"
            "smb ports = 445\n"
            "map to guest = Bad User\n"
            "guest account = root\n"
            "disable netbios = yes\n"
            "load printers = no\n"
            "printcap name = /dev/null\n"
            "disable spoolss = yes\n"
            "server min protocol = SMB2\n"
            "lock directory = " + s + "/lock\n"
            "state directory = " + s + "/state\n"
            "cache directory = " + s + "/cache\n"
            "private dir = " + s + "/private\n"
            "pid directory = " + s + "/pid\n"
            "ncalrpc dir = " + s + "/ncalrpc\n"
            "binddns dir = " + s + "/binddns\n"
            "usershare path = " + s + "/usershares\n"
            "winbindd socket directory = " + s + "/winbindd\n"
            "smb passwd file = " + s + "/private/smbpasswd\n"
            "log file = " + s + "/smbd.log\n"
            "max log size = 0\n"
            "log level = " + QByteArray::number(qEnvironmentVariableIntValue("SM_SMBD_LOG_LEVEL")) + "\n"
            // Counters of every request, read back by Traffico().
            "smbd profiling level = on\n"
            "[" + NomeCondivisione.toLatin1() + "]\n"
            "path = " + QFile::encodeName(QDir::cleanPath(Server())) + "\n"
            "read only = no\n"
            "guest ok = yes\n"
            "force user = root\n";
        const QString percorsoConf = stato + QStringLiteral("/smb.conf");
        if (!ScriviFile(percorsoConf, conf, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            m_errore = QStringLiteral("cannot write ") + percorsoConf;
            return false;
        }
        // What smbd says outside its own log file goes to smbd.out.
        QStringList comando{TServizio::Trova(QStringLiteral("smbd")), QStringLiteral("--foreground"),
                            QStringLiteral("-s"), percorsoConf};
        if (m_collegamento)
            comando = m_collegamento->Dentro(comando.first(), comando.mid(1));
        if (!m_server.Avvia(comando.first(), comando.mid(1),
                            QProcessEnvironment::systemEnvironment(), stato + QStringLiteral("/smbd.out"))) {
            m_errore = QStringLiteral("smbd did not start: ") + m_server.Errore();
            return false;
        }
        QDeadlineTimer scadenza(15000);
        while (!scadenza.hasExpired() && m_server.Attivo() && !Risponde(indirizzo))
            m_server.Processo().waitForFinished(50);
        if (m_server.Attivo() && Risponde(indirizzo))
            return true;
        // Another server took the address meanwhile, or this one failed: next address.
        m_errore = QStringLiteral("smbd did not answer on ") + m_indirizzo + QStringLiteral(": ") + CodaRegistro();
        m_server.Ferma(AttesaFine);
    }
    return false;
}

// Returns true only when the share itself can be seen at Postazione(n), not merely when the client
// program is running. What follows the gvfs branch is for smbnetfs.
bool TCondivisione::Monta(int n)
{
    if (m_tipo == TClientSmb::Gvfs)
        return MontaGvfs(n);
    // Each client has a home of its own, passed as HOME below, so the two read separate settings
    // and share no state there.
    const QString casa = m_cartella->path() + QStringLiteral("/client%1").arg(n);
    const QString punto = casa + QStringLiteral("/mnt");
    QDir().mkpath(casa + QStringLiteral("/.smb"));
    QDir().mkpath(punto);
    const auto soloProprietario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The minimum protocol is the one the server's smb.conf asks for; the two should change
    // together.
    if (!ScriviFile(casa + QStringLiteral("/.smb/smbnetfs.conf"),
                    "auth \"guest\" \"\"\nsmb_query_browsers \"false\"\n", soloProprietario)
        || !ScriviFile(casa + QStringLiteral("/.smb/smb.conf"), "[global]\nclient min protocol = SMB2\n",
                       soloProprietario)) {
        m_errore = QStringLiteral("cannot write the client settings in ") + casa;
        return false;
    }
    const QString cartella = Postazione(n);
    // The client caches a failed look-up for a few seconds: a share asked for
    // too early may stay away; a fresh mount then tries again.
    for (int tentativo = 0; tentativo < 3; ++tentativo) {
        auto &client = m_client[n];
        client = std::make_unique<TServizio>();
        client->ConDiscendenti();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("HOME"), casa);
        // With -f smbnetfs stays in the foreground, so the process held in m_client[n] is the
        // mount itself, and Attivo() and the wait in Smonta() speak of it. allow_other opens the
        // mount to users other than the one who mounted it.
        if (!client->Avvia(QStringLiteral("smbnetfs"),
                           {punto, QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("allow_other")}, ambiente,
                           casa + QStringLiteral("/smbnetfs.out"))) {
            m_errore = QStringLiteral("smbnetfs did not start: ") + client->Errore();
            return false;
        }
        QDeadlineTimer scadenza(8000);
        while (!scadenza.hasExpired() && client->Attivo()) {
            // The mount is checked first: until it is there, the look-up would only see the plain
            // folder underneath. isDir() then makes the client reach for the server and the share.
            if (Montata(punto) && QFileInfo(cartella).isDir())
                return true;
            QThread::msleep(200);
        }
        // Unmounts and empties m_client[n], so that the next round starts a new process on a free
        // mount point.
        Smonta(n);
    }
    m_errore = QStringLiteral("client %1 does not show the share at %2").arg(n).arg(cartella);
    return false;
}

// Builds one desktop session step by step: bus, gvfsd, its name on the bus, the FUSE bridge, and
// last the share. Each step needs the one before it. On failure the services already started stay
// in their members, and Smonta() stops them from the destructor.
bool TCondivisione::MontaGvfs(int n)
{
    const QString casa = m_cartella->path() + QStringLiteral("/client%1").arg(n);
    const QString punto = casa + QStringLiteral("/mnt");
    const QString esecuzione = casa + QStringLiteral("/run");
    QDir().mkpath(punto);
    QDir().mkpath(esecuzione);
    // The runtime folder of a session is meant to be reachable by its owner alone.
    QFile::setPermissions(esecuzione, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A desktop of its own: a session bus at a known address, its runtime
    // folder and home; gvfsd without its own FUSE bridge, which is started
    // here on this client's mount point.
    const QString bus = QStringLiteral("unix:path=") + casa + QStringLiteral("/bus");
    // Every process of this client gets this same environment; that is how gvfsd, the bridge,
    // gdbus and gio find each other and not the session of whoever runs the tests.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("HOME"), casa);
    ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), esecuzione);
    ambiente.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    ambiente.remove(QStringLiteral("DISPLAY"));
    // A bus that starts nothing on demand: a service it started would leave
    // its tree (the volume monitors a "gio mount" asks for) and outlive the
    // test. gvfsd is started here; nothing else is needed.
    const QString servizi = casa + QStringLiteral("/servizi");
    QDir().mkpath(servizi);
    const QString configurazione = casa + QStringLiteral("/bus.conf");
    // The paths are escaped because they go into XML, where a '&' in the temporary folder's name
    // would break the file.
    if (!ScriviFile(configurazione,
                    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig>\n<type>session</type>\n<listen>" + bus.toHtmlEscaped().toUtf8() + "</listen>\n"
                    "<servicedir>" + servizi.toHtmlEscaped().toUtf8() + "</servicedir>\n"
                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n</busconfig>\n",
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_errore = QStringLiteral("cannot write ") + configurazione;
        return false;
    }
    m_bus[n] = std::make_unique<TServizio>();
    m_bus[n]->ConDiscendenti();
    if (!m_bus[n]->Avvia(TServizio::Trova(QStringLiteral("dbus-daemon")),
                         {QStringLiteral("--config-file=") + configurazione, QStringLiteral("--nofork")},
                         ambiente, casa + QStringLiteral("/dbus.out"))) {
        m_errore = QStringLiteral("dbus-daemon did not start: ") + m_bus[n]->Errore();
        return false;
    }
    // The socket file shows that the bus is listening; started earlier, gvfsd could find nothing
    // to connect to. The wait ends early if the daemon dies.
    QDeadlineTimer scadenzaBus(10000);
    while (!QFileInfo::exists(casa + QStringLiteral("/bus")) && !scadenzaBus.hasExpired() && m_bus[n]->Attivo())
        QThread::msleep(50);
    // gvfsd serves each mount in a backend process of its own: stopped with it.
    m_gvfsd[n] = std::make_unique<TServizio>();
    m_gvfsd[n]->ConDiscendenti();
    if (!m_gvfsd[n]->Avvia(TServizio::Trova(QStringLiteral("gvfsd")), {QStringLiteral("--no-fuse")}, ambiente,
                           casa + QStringLiteral("/gvfsd.out"))) {
        m_errore = QStringLiteral("gvfsd did not start: ") + m_gvfsd[n]->Errore();
        return false;
    }
    // gvfsd owns its bus name once it can serve.
    QDeadlineTimer scadenzaNome(10000);
    // Asks the bus itself whether the name has an owner. gdbus prints "(true,)" or "(false,)", so
    // looking for "true" is enough, and a query that fails or prints nothing counts as not yet.
    // The deadline is looked at after the question, so at least one is asked.
    for (;;) {
        QProcess domanda;
        domanda.setProcessEnvironment(ambiente);
        domanda.start(TServizio::Trova(QStringLiteral("gdbus")),
                      {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                       QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                       QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("org.gtk.vfs.Daemon")});
        domanda.waitForFinished(5000);
        if (domanda.readAllStandardOutput().contains("true"))
            break;
        if (scadenzaNome.hasExpired() || !m_gvfsd[n]->Attivo()) {
            m_errore = QStringLiteral("gvfsd of client %1 did not come up").arg(n);
            return false;
        }
        QThread::msleep(100);
    }
    m_client[n] = std::make_unique<TServizio>();
    if (!m_client[n]->Avvia(TServizio::Trova(QStringLiteral("gvfsd-fuse")),
                            {punto, QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("allow_other")},
                            ambiente, casa + QStringLiteral("/gvfsd-fuse.out"))) {
        m_errore = QStringLiteral("gvfsd-fuse did not start: ") + m_client[n]->Errore();
        return false;
    }
    QDeadlineTimer scadenzaFuse(10000);
    while (!Montata(punto) && !scadenzaFuse.hasExpired() && m_client[n]->Attivo())
        QThread::msleep(50);
    // As a desktop's file manager opens it: anonymously, as the server maps guests.
    for (int tentativo = 0; tentativo < 3; ++tentativo) {
        QProcess montaggio;
        montaggio.setProcessEnvironment(ambiente);
        montaggio.setProcessChannelMode(QProcess::MergedChannels);
        montaggio.start(TServizio::Trova(QStringLiteral("gio")),
                        {QStringLiteral("mount"), QStringLiteral("-a"),
                         QStringLiteral("smb://") + m_indirizzo + QLatin1Char('/') + NomeCondivisione});
        // With its input closed, gio reads an end of file if it asks something, instead of waiting
        // for an answer nobody will type.
        montaggio.closeWriteChannel();
        // After kill() the second wait collects the process, so that the QProcess is not destroyed
        // while it is still running.
        if (!montaggio.waitForFinished(30000)) {
            montaggio.kill();
            montaggio.waitForFinished();
        }
        // The outcome is judged by the folder becoming visible, not by gio's exit code.
        QDeadlineTimer scadenza(8000);
        while (!scadenza.hasExpired()) {
            if (QFileInfo(Postazione(n)).isDir())
                return true;
            QThread::msleep(200);
        }
        m_errore = QStringLiteral("gio mount: ") + QString::fromLocal8Bit(montaggio.readAll());
    }
    // The old m_errore, holding gio's output, is read before the new text replaces it, and ends up
    // between the brackets. Passing both strings to one arg() keeps a '%' sign followed by a
    // number inside them from being taken for a placeholder.
    m_errore = QStringLiteral("client %1 does not show the share at %2 (%3)").arg(n).arg(Postazione(n), m_errore);
    return false;
}

void TCondivisione::Smonta(int n)
{
    // A stopped client would neither unmount nor hear the end.
    RiprendiClient(n);
    if (m_tipo == TClientSmb::Gvfs) {
        if (!m_cartella)
            return;
        const QString punto = m_cartella->path() + QStringLiteral("/client%1/mnt").arg(n);
        if (Montata(punto)) {
            QProcess::execute(TServizio::Trova(QStringLiteral("fusermount3")), {QStringLiteral("-u"), punto});
            if (Montata(punto))
                QProcess::execute(TServizio::Trova(QStringLiteral("fusermount3")),
                                  {QStringLiteral("-u"), QStringLiteral("-z"), punto});
        }
        // The bridge, the daemon with its backends, then the bus with what it started.
        for (auto *servizio : {&m_client[n], &m_gvfsd[n], &m_bus[n]}) {
            if (*servizio)
                (*servizio)->Ferma(AttesaFine);
            servizio->reset();
        }
        return;
    }
    if (!m_cartella || !m_client[n])
        return;
    const QString punto = m_cartella->path() + QStringLiteral("/client%1/mnt").arg(n);
    if (Montata(punto)) {
        QProcess::execute(TServizio::Trova(QStringLiteral("fusermount3")), {QStringLiteral("-u"), punto});
        if (Montata(punto)) {
            // Busy (a test left a file open): detach it now, it goes when released.
            QProcess::execute(TServizio::Trova(QStringLiteral("fusermount3")), {QStringLiteral("-u"), QStringLiteral("-z"), punto});
        }
    }
    // Unmounted, smbnetfs ends by itself.
    TServizio &client = *m_client[n];
    if (!client.Processo().waitForFinished(AttesaFine))
        client.Ferma(AttesaFine);
    m_client[n].reset();
}

namespace {
// Signals the server and its descendants. False when the server is not running or when one of the
// signals could not be delivered.
bool Segnala(const TServizio &server, int segnale)
{
    if (!server.Attivo())
        return false;
    bool tutti = true;
    // kill() stands to the left of && so that it runs for each process: if the second of three
    // fails, the third still gets the signal and the result is false.
    for (qint64 pid : QList<qint64>{server.Pid()} + TServizio::Discendenti(server.Pid()))
        tutti = ::kill(pid_t(pid), segnale) == 0 && tutti;
    return tutti;
}
} // namespace

// SIGSTOP cannot be caught and leaves the connections open, so the clients are left waiting for an
// answer instead of being told that the server has gone.
bool TCondivisione::Sospendi() { return Segnala(m_server, SIGSTOP); }

bool TCondivisione::FermaClient(int n)
{
    if (n < 0 || n > 1 || !m_client[n])
        return false;
    // The bridge first, so that no request reaches a backend on the way.
    bool fermato = Segnala(*m_client[n], SIGSTOP);
    if (m_tipo == TClientSmb::Gvfs && m_gvfsd[n])
        for (qint64 pid : TServizio::Discendenti(m_gvfsd[n]->Pid()))
            fermato = ::kill(pid_t(pid), SIGSTOP) == 0 && fermato;
    return fermato;
}

bool TCondivisione::RiprendiClient(int n)
{
    if (n < 0 || n > 1 || !m_client[n])
        return false;
    bool ripreso = true;
    if (m_tipo == TClientSmb::Gvfs && m_gvfsd[n])
        for (qint64 pid : TServizio::Discendenti(m_gvfsd[n]->Pid()))
            ripreso = ::kill(pid_t(pid), SIGCONT) == 0 && ripreso;
    return Segnala(*m_client[n], SIGCONT) && ripreso;
}

// Harmless on a server that is running or was never started, which lets FermaServer() call it
// without knowing the state.
bool TCondivisione::Riprendi() { return Segnala(m_server, SIGCONT); }

void TCondivisione::FermaServer()
{
    // A stopped server would not hear the end.
    Riprendi();
    m_server.Ferma(AttesaFine);
}

// The name is relative to the share and should differ from call to call, since mkpath also
// succeeds on a folder that exists.
QString TCondivisione::NuovaCartella(const QString &nome)
{
    if (!Pronta() || !QDir().mkpath(Server() + nome))
        return {};
    QDeadlineTimer scadenza(10000);
    while (!scadenza.hasExpired()) {
        // Each client keeps its own view of the share and may notice the folder at a different
        // moment, so both have to show it. After ten seconds the answer is empty, though the
        // folder stays on the server.
        if (QFileInfo(Postazione(0) + nome).isDir() && QFileInfo(Postazione(1) + nome).isDir())
            return nome;
        QThread::msleep(100);
    }
    return {};
}

// Starts nothing itself: it writes the id file and returns the command line. It needs the
// temporary folder, so call it once Pronta() is true.
QStringList TCondivisione::AltraMacchina(const QString &nome, const QString &programma,
                                         const QStringList &argomenti)
{
    // Host name and machine id of its own: to a lock, a process of another workstation.
    const QString id = m_cartella->path() + QStringLiteral("/macchina-") + nome;
    // An MD5 in hex has the 32 digits of a machine id. The same name gives the same id again, and
    // another name another machine.
    ScriviFile(id, QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Md5).toHex() + '\n',
               QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Codes 97 and 98 tell a failed preparation from an exit of the program itself, and an id file
    // the system does not have is passed over. The bind mounts cover the id files only inside the
    // new mount namespace.
    const QString script = QStringLiteral(
        "hostname \"$SM_NOME\" || exit 97; "
        "for f in /etc/machine-id /var/lib/dbus/machine-id; do "
        "[ -f \"$f\" ] && { mount --bind \"$SM_ID\" \"$f\" || exit 98; }; done; "
        "exec \"$0\" \"$@\"");
    // After "sh -c script" the program becomes $0 and its arguments $@, so they arrive without
    // further quoting. env, unshare and the shell each replace themselves with the next command,
    // so the program keeps the pid that the caller started and can signal.
    return QStringList{QStringLiteral("env"), QStringLiteral("SM_NOME=") + nome, QStringLiteral("SM_ID=") + id,
                       TServizio::Trova(QStringLiteral("unshare")), QStringLiteral("--uts"), QStringLiteral("--mount"),
                       QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("--"),
                       QStringLiteral("sh"), QStringLiteral("-c"), script, programma}
           + argomenti;
}
