/*
 * Runs a private CUPS scheduler out of a temporary folder, with cups-pdf queues whose jobs end as
 * PDF files in that folder. The constructor writes the configuration, starts cupsd, points the
 * CUPS variables of this process at its socket and waits for an answer; a failure leaves its text
 * in m_errore. Queues are then added through lpadmin, and NuoviPdf() collects what they print,
 * remembering the names already handed out. The destructor stops the scheduler before it deletes
 * the queues' settings.
 */
#include "ServerCups.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
// cups-pdf reads its settings only from here, one file per queue.
const QString CartellaCupsPdf = QStringLiteral("/etc/cups");

// Compares bytes with the UTF-8 size, not with the length of the string: "è" is one character but
// two bytes.
bool Scrivi(const QString &percorso, const QString &testo)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(testo.toUtf8()) == testo.toUtf8().size();
}

// An unreadable file gives an empty string, the same as an empty file.
QString Leggi(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

TServerCups::TServerCups()
{
    if (::geteuid() != 0) {
        m_errore = QStringLiteral("cupsd and the cups-pdf backend need root");
        return;
    }
    if (!m_cartella.isValid()) {
        m_errore = QStringLiteral("no temporary folder");
        return;
    }
    const QString d = m_cartella.path();
    // The filters run as user lp: they must get through to the spool.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char *sotto : {"etc", "spool", "spool/tmp", "cache", "state", "log", "pdf", "pdf-spool"})
        QDir(d).mkpath(QLatin1String(sotto));
    const QString file = d + QStringLiteral("/etc/cups-files.conf");
    const QString conf = d + QStringLiteral("/etc/cupsd.conf");
    // One arg(d) fills every %1 in the text. The second file is written only if the first one
    // succeeded.
    const bool scritti =
            Scrivi(file, QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                        "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                                        "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                        "Printcap %1/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                        "User lp\nGroup lp\nSystemGroup root\nFileDevice No\n")
                                 .arg(d))
            && Scrivi(conf, QStringLiteral("Listen %1/cups.sock\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                           "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                           "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                           "  </Limit>\n</Policy>\n")
                                    .arg(d));
    if (!scritti) {
        m_errore = QStringLiteral("cannot write the scheduler's configuration in %1").arg(d);
        return;
    }
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before cupsd is executed: the kernel then sends it SIGTERM when the thread
    // that started it ends, so a crashed test leaves no scheduler behind. That thread must
    // therefore live as long as the scheduler is needed.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -f cupsd stays in the foreground, so the process held by m_cupsd is the scheduler
    // itself and Ferma() can signal it.
    m_cupsd.start(QStringLiteral("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), file});
    if (!m_cupsd.waitForStarted(10000)) {
        m_errore = QStringLiteral("cupsd did not start (%1): scripts/prepara.sh installs it").arg(m_cupsd.errorString());
        return;
    }

    // This process and the commands it runs ask this scheduler only, and read
    // no client settings or default printer of the machine or of the user.
    m_vecchioServer = qgetenv("CUPS_SERVER");
    m_vecchiaRadice = qgetenv("CUPS_SERVERROOT");
    m_vecchiaHome = qgetenv("HOME");
    qputenv("CUPS_SERVER", QFile::encodeName(d + QStringLiteral("/cups.sock")));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(d + QStringLiteral("/etc")));
    qputenv("HOME", QFile::encodeName(d));
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    const QDeadlineTimer scadenza(20000);
    while (!scadenza.hasExpired()) {
        if (m_cupsd.state() != QProcess::Running) {
            m_errore = QStringLiteral("cupsd stopped at start:\n%1").arg(QString::fromUtf8(m_cupsd.readAll()) + Registri());
            return;
        }
        QString uscita;
        // The socket is checked first, so lpstat is not run before there is something to ask. This
        // return is the successful end of the constructor, with no error text set.
        if (QFileInfo::exists(d + QStringLiteral("/cups.sock")) && Esegui(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &uscita)
            && uscita.contains(QLatin1String("is running")))
            return;
        QThread::msleep(100);
    }
    m_errore = QStringLiteral("cupsd did not answer on its socket:\n%1").arg(Registri());
}

TServerCups::~TServerCups()
{
    Ferma();
    // These files are in /etc/cups, outside the temporary folder, so they do not go away with it.
    for (const QString &impostazioni : std::as_const(m_impostazioniPdf))
        QFile::remove(impostazioni);
    const auto ripristina = [](const char *nome, const QByteArray &valore) {
        // qgetenv() gives a null value for a variable that was not set, which is different from
        // one set to an empty text.
        if (valore.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valore);
    };
    ripristina("CUPS_SERVER", m_vecchioServer);
    ripristina("CUPS_SERVERROOT", m_vecchiaRadice);
    ripristina("HOME", m_vecchiaHome);
}

// Does nothing if the scheduler is not running, so it can be called more than once. It waits up to
// 15 seconds for an orderly end, then kills.
void TServerCups::Ferma()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate(); // SIGTERM to its pid
    if (!m_cupsd.waitForFinished(15000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
}

// Blocks for up to 30 seconds and succeeds only on a normal exit with code 0. The output is handed
// over on failure too, and uscita may be null. The command inherits this process's environment,
// which is how it finds the private scheduler.
bool TServerCups::Esegui(const QString &programma, const QStringList &argomenti, QString *uscita)
{
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(programma, argomenti);
    const bool finito = processo.waitForFinished(30000);
    if (!finito)
        processo.kill();
    const QString testo = QString::fromUtf8(processo.readAll());
    if (uscita)
        *uscita = testo;
    if (!finito || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
        qWarning("%s %s: %s", qPrintable(programma), qPrintable(argomenti.join(QLatin1Char(' '))), qPrintable(testo));
        return false;
    }
    return true;
}

QString TServerCups::AggiungiCoda(const QString &nome, const QString &carta)
{
    if (!Avviato())
        return QString();
    // The process id keeps runs at the same time apart in the shared /etc/cups: process 4321 and
    // name "a4" give the queue sm4321_a4 and the file cups-pdf-sm4321_a4.conf.
    const QString coda = QStringLiteral("sm%1_%2").arg(QCoreApplication::applicationPid()).arg(nome);
    const QString d = m_cartella.path();
    const QString impostazioni = CartellaCupsPdf + QStringLiteral("/cups-pdf-%1.conf").arg(coda);
    // Noted before the write, so that a partly written file is deleted as well.
    m_impostazioniPdf << impostazioni;
    if (!Scrivi(impostazioni, QStringLiteral("Out %1/pdf\nAnonDirName %1/pdf\nSpool %1/pdf-spool\nLog %1/log\n"
                                              "Grp root\nLogType 3\n")
                                      .arg(d)))
        return QString();
    // -E must follow -p: there it enables the queue and lets it accept jobs, while before it would
    // ask for encryption. The queue name in the device address makes cups-pdf read the settings
    // file written above.
    QStringList argomenti{QStringLiteral("-p"), coda, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("cups-pdf:/") + coda, QStringLiteral("-P"),
                          QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")};
    if (!carta.isEmpty())
        argomenti << QStringLiteral("-o") << QStringLiteral("media-default=") + carta;
    return Esegui(QStringLiteral("lpadmin"), argomenti) ? coda : QString();
}

bool TServerCups::ImpostaPredefinita(const QString &coda)
{
    return Esegui(QStringLiteral("lpadmin"), {QStringLiteral("-d"), coda});
}

// Waits until the scheduler has no jobs left and at least one new PDF exists. When the time runs
// out it returns the last listing, which may be empty; with ms at 0 it does not look at all.
QStringList TServerCups::NuoviPdf(int ms)
{
    const QDeadlineTimer scadenza(ms);
    QStringList nuovi;
    while (!scadenza.hasExpired()) {
        QString lavori;
        const bool finiti = Esegui(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &lavori) && lavori.trimmed().isEmpty();
        // The list is rebuilt on each round, so a file seen twice is not listed twice.
        nuovi.clear();
        const QDir cartella(m_cartella.path() + QStringLiteral("/pdf"));
        // Time alone sorts newest first; Reversed makes it oldest first. Empty files are skipped,
        // as their content has yet to come.
        for (const QFileInfo &info : cartella.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            if (!m_visti.contains(info.fileName()) && info.size() > 0)
                nuovi << info.filePath();
        // Both conditions are needed: an empty queue may mean that the job has not arrived yet,
        // and a file alone may still be growing.
        if (finiti && !nuovi.isEmpty())
            break;
        QThread::msleep(200);
    }
    // Only returned files are marked, and by name: a later PDF with the same name would not be
    // reported again.
    for (const QString &pdf : std::as_const(nuovi))
        m_visti.insert(QFileInfo(pdf).fileName());
    return nuovi;
}

// Keeps the last 4000 characters of each log, where the latest messages are, so that error texts
// stay readable.
QString TServerCups::Registri() const
{
    QString testo;
    const QDir log(m_cartella.path() + QStringLiteral("/log"));
    for (const QFileInfo &info : log.entryInfoList(QDir::Files))
        testo += QStringLiteral("--- %1\n%2\n").arg(info.fileName(), Leggi(info.filePath()).right(4000));
    return testo;
}
