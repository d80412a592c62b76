#include "supporto/Collegamento.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr int AttesaAvvio = 10000;

QString Uscita(const QStringList &comando)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(comando.first(), comando.mid(1));
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAll());
}
} // namespace

QString TCollegamentoLento::MotivoSalto()
{
    if (::geteuid() != 0)
        return QStringLiteral("a delaying link needs root (network namespace, tap devices)");
    if (::access("/dev/net/tun", R_OK | W_OK) != 0)
        return QStringLiteral("a delaying link needs /dev/net/tun for its tap devices");
    return {};
}

TCollegamentoLento::TCollegamentoLento(int ritardoMs) : m_ritardo(ritardoMs)
{
    m_errore = MotivoSalto();
    // A machine that could but lacks the programs fails: it was set up wrong.
    for (const char *programma : {"vde_switch", "wirefilter", "ip"})
        if (m_errore.isEmpty() && TServizio::Trova(QString::fromLatin1(programma)).isEmpty())
            m_errore = QString::fromLatin1(programma) + QStringLiteral(" is not installed (scripts/prepara.sh installs vde2)");
    if (m_errore.isEmpty())
        Costruisci();
}

TCollegamentoLento::~TCollegamentoLento()
{
    // The filter first, then the switches: each removes its tap device as it ends.
    m_filtro.Ferma();
    m_switchLocale.Ferma();
    m_switchServer.Ferma();
    if (m_spazioCreato)
        QProcess::execute(TServizio::Trova(QStringLiteral("ip")), {QStringLiteral("netns"), QStringLiteral("delete"), m_spazio});
    if (!m_tapLocale.isEmpty() && QFileInfo::exists(QStringLiteral("/sys/class/net/") + m_tapLocale))
        QProcess::execute(TServizio::Trova(QStringLiteral("ip")), {QStringLiteral("link"), QStringLiteral("delete"), m_tapLocale});
}

bool TCollegamentoLento::Esegui(const QStringList &comando)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TServizio::Trova(comando.first()), comando.mid(1));
    if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    m_errore = comando.join(QLatin1Char(' ')) + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
    return false;
}

QStringList TCollegamentoLento::Dentro(const QString &programma, const QStringList &argomenti) const
{
    // "ip netns exec" enters the namespace and executes the program in place.
    return QStringList{TServizio::Trova(QStringLiteral("ip")), QStringLiteral("netns"), QStringLiteral("exec"), m_spazio,
                       programma}
           + argomenti;
}

bool TCollegamentoLento::AttendiInterfaccia(const QString &nome, bool dentro)
{
    QDeadlineTimer scadenza(AttesaAvvio);
    const QStringList domanda = {QStringLiteral("link"), QStringLiteral("show"), nome};
    while (!scadenza.hasExpired()) {
        if (dentro ? Uscita(Dentro(TServizio::Trova(QStringLiteral("ip")), domanda)).contains(nome + QLatin1Char(':'))
                   : QFileInfo::exists(QStringLiteral("/sys/class/net/") + nome))
            return true;
        QThread::msleep(50);
    }
    m_errore = QStringLiteral("tap device ") + nome + QStringLiteral(" did not appear");
    return false;
}

bool TCollegamentoLento::Costruisci()
{
    m_cartella = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/link-XXXXXX"));
    if (!m_cartella->isValid()) {
        m_errore = QStringLiteral("no temporary folder");
        return false;
    }
    const QString base = m_cartella->path();
    auto *caso = QRandomGenerator::global();
    const QString sigla = QString::number(caso->bounded(0x100000, 0xffffff), 16);
    m_spazio = QStringLiteral("smlink-") + sigla;
    m_tapLocale = QStringLiteral("sml") + sigla + QLatin1Char('c');
    m_tapServer = QStringLiteral("sml") + sigla + QLatin1Char('s');
    // A /30 of 10.200.0.0/13 of this run's own.
    const quint32 rete = (10u << 24) | (200u << 16) | (quint32(caso->bounded(0, 1 << 17)) << 2);
    const auto testo = [](quint32 a) {
        return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 255).arg((a >> 8) & 255).arg(a & 255);
    };
    m_locale = testo(rete + 1);
    m_server = testo(rete + 2);

    if (!Esegui({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("add"), m_spazio}))
        return false;
    m_spazioCreato = true;
    if (!Esegui(Dentro(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                                              QStringLiteral("up")})))
        return false;
    // Each switch reads commands on its standard input and ends when it
    // closes: kept open.
    const QString presaLocale = base + QStringLiteral("/locale");
    const QString presaServer = base + QStringLiteral("/server");
    m_switchLocale.ApriIngresso();
    m_switchServer.ApriIngresso();
    m_filtro.ApriIngresso();
    if (!m_switchLocale.Avvia(QStringLiteral("vde_switch"),
                              {QStringLiteral("-s"), presaLocale, QStringLiteral("-t"), m_tapLocale},
                              QProcessEnvironment::systemEnvironment(), base + QStringLiteral("/switch-locale.out"))) {
        m_errore = m_switchLocale.Errore();
        return false;
    }
    const QStringList switchServer =
        Dentro(TServizio::Trova(QStringLiteral("vde_switch")),
               {QStringLiteral("-s"), presaServer, QStringLiteral("-t"), m_tapServer});
    if (!m_switchServer.Avvia(switchServer.first(), switchServer.mid(1), QProcessEnvironment::systemEnvironment(),
                              base + QStringLiteral("/switch-server.out"))) {
        m_errore = m_switchServer.Errore();
        return false;
    }
    if (!AttendiInterfaccia(m_tapLocale, false) || !AttendiInterfaccia(m_tapServer, true))
        return false;
    QDeadlineTimer scadenza(AttesaAvvio);
    while (!(QFileInfo::exists(presaLocale + QStringLiteral("/ctl")) && QFileInfo::exists(presaServer + QStringLiteral("/ctl")))
           && !scadenza.hasExpired())
        QThread::msleep(50);
    if (!m_filtro.Avvia(QStringLiteral("wirefilter"),
                        {QStringLiteral("-v"), presaLocale + QLatin1Char(':') + presaServer, QStringLiteral("-d"),
                         QString::number(m_ritardo), QStringLiteral("-M"), base + QStringLiteral("/filtro")},
                        QProcessEnvironment::systemEnvironment(), base + QStringLiteral("/filtro.out"))) {
        m_errore = m_filtro.Errore();
        return false;
    }
    const QString ip = QStringLiteral("ip");
    if (!Esegui({ip, QStringLiteral("addr"), QStringLiteral("add"), m_locale + QStringLiteral("/30"), QStringLiteral("dev"),
                 m_tapLocale})
        || !Esegui({ip, QStringLiteral("link"), QStringLiteral("set"), m_tapLocale, QStringLiteral("up")})
        || !Esegui(Dentro(ip, {QStringLiteral("addr"), QStringLiteral("add"), m_server + QStringLiteral("/30"),
                               QStringLiteral("dev"), m_tapServer}))
        || !Esegui(Dentro(ip, {QStringLiteral("link"), QStringLiteral("set"), m_tapServer, QStringLiteral("up")})))
        return false;
    QDeadlineTimer scadenzaFiltro(AttesaAvvio);
    while (!QFileInfo::exists(base + QStringLiteral("/filtro")) && m_filtro.Attivo() && !scadenzaFiltro.hasExpired())
        QThread::msleep(50);
    if (!m_filtro.Attivo() || !m_switchLocale.Attivo() || !m_switchServer.Attivo()) {
        m_errore = QStringLiteral("the link's programs ended: ") + m_filtro.Registro() + m_switchLocale.Registro()
                   + m_switchServer.Registro();
        return false;
    }
    // The first frames wait for the neighbours' addresses to be learnt.
    QDeadlineTimer scadenzaRete(AttesaAvvio);
    while (ViaggioMs(9, 1) < 0 && !scadenzaRete.hasExpired())
        QThread::msleep(100);
    if (ViaggioMs(9, 1) < 0) {
        m_errore = QStringLiteral("the server's side does not answer over the link");
        return false;
    }
    return true;
}

bool TCollegamentoLento::ImpostaRitardo(int ritardoMs)
{
    if (!Pronto())
        return false;
    const QByteArray presa = QFile::encodeName(m_cartella->path() + QStringLiteral("/filtro"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, presa.constData(), sizeof a.sun_path - 1);
    timeval attesa{5, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &attesa, sizeof attesa);
    bool fatto = false;
    if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
        const QByteArray comando = "delay " + QByteArray::number(ritardoMs) + '\n';
        QByteArray risposta;
        if (::write(s, comando.constData(), size_t(comando.size())) == comando.size()) {
            // After its banner the filter answers with a code, "1000 Success"
            // once the new delay holds.
            const QRegularExpression codice(QStringLiteral("1\\d{3} \\S"));
            char buffer[512];
            ssize_t n = 0;
            while (!codice.match(QString::fromLatin1(risposta)).hasMatch()
                   && (n = ::read(s, buffer, sizeof buffer)) > 0)
                risposta.append(buffer, qsizetype(n));
        }
        fatto = risposta.contains("1000 Success");
    }
    ::close(s);
    if (fatto)
        m_ritardo = ritardoMs;
    return fatto;
}

double TCollegamentoLento::ViaggioMs(int porta, int volte) const
{
    double minimo = -1;
    for (int i = 0; i < volte; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            continue;
        timeval attesa{3, 0};
        ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &attesa, sizeof attesa);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(porta));
        ::inet_pton(AF_INET, m_server.toLatin1().constData(), &a.sin_addr);
        QElapsedTimer tempo;
        tempo.start();
        // Accepted or refused, the answer came from the far side.
        const bool risposta = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 || errno == ECONNREFUSED;
        const double ms = double(tempo.nsecsElapsed()) / 1e6;
        ::close(s);
        if (risposta && (minimo < 0 || ms < minimo))
            minimo = ms;
    }
    return minimo;
}
