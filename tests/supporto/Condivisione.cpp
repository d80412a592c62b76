#include "supporto/Condivisione.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString NomeCondivisione = QStringLiteral("turni");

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
    const int si = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(445);
    ::inet_pton(AF_INET, indirizzo.constData(), &a.sin_addr);
    const bool libera = ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return libera;
}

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

bool Montata(const QString &puntoDiMontaggio)
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray cercato = ' ' + QFile::encodeName(QDir::cleanPath(puntoDiMontaggio)) + ' ';
    return f.readAll().contains(cercato);
}

// A server and its clients get this long to end on SIGTERM.
constexpr int AttesaFine = 5000;

} // namespace

QString TCondivisione::MotivoSalto()
{
    if (::geteuid() != 0)
        return QStringLiteral("a real SMB share needs root (Samba server and FUSE mounts)");
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return QStringLiteral("a real SMB share needs /dev/fuse for the smbnetfs clients");
    return {};
}

TCondivisione::TCondivisione()
{
    m_errore = MotivoSalto();
    if (!m_errore.isEmpty())
        return;
    for (const QString &programma : {QStringLiteral("smbd"), QStringLiteral("smbnetfs"),
                                     QStringLiteral("fusermount3"), QStringLiteral("unshare")}) {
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
    return m_cartella->path() + QStringLiteral("/client%1/mnt/").arg(n) + m_indirizzo + QLatin1Char('/')
           + NomeCondivisione + QLatin1Char('/');
}

QString TCondivisione::CodaRegistro() const
{
    if (!m_cartella)
        return {};
    QFile f(m_cartella->path() + QStringLiteral("/stato/smbd.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll().right(2000));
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
    for (int tentativo = 0; tentativo < 8; ++tentativo) {
        auto *caso = QRandomGenerator::global();
        m_indirizzo = QStringLiteral("127.%1.%2.%3")
                          .arg(caso->bounded(100, 200))
                          .arg(caso->bounded(0, 256))
                          .arg(caso->bounded(1, 255));
        const QByteArray indirizzo = m_indirizzo.toLatin1();
        if (!PortaLibera(indirizzo))
            continue;
        const QByteArray s = QFile::encodeName(stato);
        const QByteArray conf =
            "[global]\n"
            "server role = standalone server\n"
            "interfaces = " + indirizzo + "/8\n"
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
        if (!m_server.Avvia(QStringLiteral("smbd"),
                            {QStringLiteral("--foreground"), QStringLiteral("-s"), percorsoConf},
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

bool TCondivisione::Monta(int n)
{
    const QString casa = m_cartella->path() + QStringLiteral("/client%1").arg(n);
    const QString punto = casa + QStringLiteral("/mnt");
    QDir().mkpath(casa + QStringLiteral("/.smb"));
    QDir().mkpath(punto);
    const auto soloProprietario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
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
        if (!client->Avvia(QStringLiteral("smbnetfs"),
                           {punto, QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("allow_other")}, ambiente,
                           casa + QStringLiteral("/smbnetfs.out"))) {
            m_errore = QStringLiteral("smbnetfs did not start: ") + client->Errore();
            return false;
        }
        QDeadlineTimer scadenza(8000);
        while (!scadenza.hasExpired() && client->Attivo()) {
            if (Montata(punto) && QFileInfo(cartella).isDir())
                return true;
            QThread::msleep(200);
        }
        Smonta(n);
    }
    m_errore = QStringLiteral("client %1 does not show the share at %2").arg(n).arg(cartella);
    return false;
}

void TCondivisione::Smonta(int n)
{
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
bool Segnala(const TServizio &server, int segnale)
{
    if (!server.Attivo())
        return false;
    bool tutti = true;
    for (qint64 pid : QList<qint64>{server.Pid()} + TServizio::Discendenti(server.Pid()))
        tutti = ::kill(pid_t(pid), segnale) == 0 && tutti;
    return tutti;
}
} // namespace

bool TCondivisione::Sospendi() { return Segnala(m_server, SIGSTOP); }

bool TCondivisione::Riprendi() { return Segnala(m_server, SIGCONT); }

void TCondivisione::FermaServer()
{
    // A stopped server would not hear the end.
    Riprendi();
    m_server.Ferma(AttesaFine);
}

QString TCondivisione::NuovaCartella(const QString &nome)
{
    if (!Pronta() || !QDir().mkpath(Server() + nome))
        return {};
    QDeadlineTimer scadenza(10000);
    while (!scadenza.hasExpired()) {
        if (QFileInfo(Postazione(0) + nome).isDir() && QFileInfo(Postazione(1) + nome).isDir())
            return nome;
        QThread::msleep(100);
    }
    return {};
}

QStringList TCondivisione::AltraMacchina(const QString &nome, const QString &programma,
                                         const QStringList &argomenti)
{
    // Host name and machine id of its own: to a lock, a process of another workstation.
    const QString id = m_cartella->path() + QStringLiteral("/macchina-") + nome;
    ScriviFile(id, QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Md5).toHex() + '\n',
               QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString script = QStringLiteral(
        "hostname \"$SM_NOME\" || exit 97; "
        "for f in /etc/machine-id /var/lib/dbus/machine-id; do "
        "[ -f \"$f\" ] && { mount --bind \"$SM_ID\" \"$f\" || exit 98; }; done; "
        "exec \"$0\" \"$@\"");
    return QStringList{QStringLiteral("env"), QStringLiteral("SM_NOME=") + nome, QStringLiteral("SM_ID=") + id,
                       TServizio::Trova(QStringLiteral("unshare")), QStringLiteral("--uts"), QStringLiteral("--mount"),
                       QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("--"),
                       QStringLiteral("sh"), QStringLiteral("-c"), script, programma}
           + argomenti;
}
