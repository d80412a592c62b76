#include "supporto/ServerStampa.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <unistd.h>

namespace {
const QString CartellaCupsPdf = QStringLiteral("/etc/cups");
const QString BackendCupsPdf = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString PpdCupsPdf = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

bool Scrivi(const QString &percorso, const QByteArray &testo)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(testo) == testo.size();
}
} // namespace

QString TServerStampa::Mancante()
{
    QStringList mancanti;
    for (const char *programma : {"cupsd", "lpadmin"})
        if (TServizio::Trova(QString::fromLatin1(programma)).isEmpty())
            mancanti << QString::fromLatin1(programma) + QStringLiteral(" (cups)");
    if (!QFileInfo::exists(BackendCupsPdf) || !QFileInfo::exists(PpdCupsPdf))
        mancanti << QStringLiteral("printer-driver-cups-pdf");
    if (!mancanti.isEmpty())
        return mancanti.join(QStringLiteral(", ")) + QStringLiteral(" not installed");
    if (::geteuid() != 0)
        return QStringLiteral("a private print spooler with cups-pdf needs root");
    return QString();
}

TServerStampa::TServerStampa()
{
    m_errore = Mancante();
    if (!m_errore.isEmpty())
        return;
    // Filters run as the spooler's unprivileged user: they must reach the
    // spool and write temporary files.
    const auto tutti = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                       QFileDevice::ExeOther;
    QFile::setPermissions(m_cartella.path(), tutti);
    QDir radice(m_cartella.path());
    for (const char *cartella : {"etc/ppd", "spool", "tmp", "cache", "stato", "log", "pdf"})
        radice.mkpath(QString::fromLatin1(cartella));
    QFile::setPermissions(radice.filePath(QStringLiteral("tmp")),
                          tutti | QFileDevice::WriteGroup | QFileDevice::WriteOther);

    m_coda = QStringLiteral("Prove_%1").arg(QCoreApplication::applicationPid());
    const QByteArray r = m_cartella.path().toLocal8Bit();
    const bool scritti =
        Scrivi(radice.filePath(QStringLiteral("etc/cupsd.conf")),
               "Listen " + Indirizzo().toLocal8Bit() +
                   "\n"
                   "LogLevel warn\n"
                   "Browsing No\n"
                   "WebInterface No\n"
                   "DefaultAuthType None\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n") &&
        Scrivi(radice.filePath(QStringLiteral("etc/cups-files.conf")),
               "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nTempDir " + r + "/tmp\nCacheDir " + r +
                   "/cache\nStateDir " + r + "/stato\nAccessLog " + r + "/log/access_log\nErrorLog " + r +
                   "/log/error_log\nPageLog " + r + "/log/page_log\n");
    // The queue's own cups-pdf settings: output into the test's folder.
    m_configurazioneCoda = CartellaCupsPdf + QStringLiteral("/cups-pdf-") + m_coda + QStringLiteral(".conf");
    if (!scritti || !Scrivi(m_configurazioneCoda, "Out " + CartellaPdf().toLocal8Bit() + "\nAnonDirName " +
                                                      CartellaPdf().toLocal8Bit() + "\nLabel 0\n")) {
        m_errore = QStringLiteral("cannot write the spooler's configuration");
        return;
    }

    if (!m_cupsd.Avvia(QStringLiteral("cupsd"),
                       {QStringLiteral("-f"), QStringLiteral("-c"), radice.filePath(QStringLiteral("etc/cupsd.conf")),
                        QStringLiteral("-s"), radice.filePath(QStringLiteral("etc/cups-files.conf"))},
                       QProcessEnvironment::systemEnvironment(), radice.filePath(QStringLiteral("log/cupsd.log")))) {
        m_errore = m_cupsd.Errore();
        return;
    }
    bool pronto = false;
    for (QDeadlineTimer attesa(15000); !pronto && m_cupsd.Attivo() && !attesa.hasExpired();) {
        pronto = Comando(QStringLiteral("lpstat"), {QStringLiteral("-r")});
        if (!pronto)
            QThread::msleep(100);
    }
    if (!pronto) {
        m_errore = QStringLiteral("the print spooler did not start. ") + m_cupsd.Registro();
        return;
    }
    // The device URI names the settings file cups-pdf reads.
    if (!Comando(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_coda, QStringLiteral("-E"), QStringLiteral("-v"),
                                             QStringLiteral("cups-pdf:/") + m_coda, QStringLiteral("-P"), PpdCupsPdf}) ||
        !Comando(QStringLiteral("lpadmin"), {QStringLiteral("-d"), m_coda}))
        return;
    m_avviato = true;
}

TServerStampa::~TServerStampa()
{
    m_cupsd.Ferma();
    if (!m_configurazioneCoda.isEmpty())
        QFile::remove(m_configurazioneCoda);
}

QString TServerStampa::Indirizzo() const { return m_cartella.filePath(QStringLiteral("cups.sock")); }

QString TServerStampa::CartellaPdf() const { return m_cartella.filePath(QStringLiteral("pdf")); }

QProcessEnvironment TServerStampa::Ambiente(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("CUPS_SERVER"), Indirizzo());
    return base;
}

bool TServerStampa::Comando(const QString &programma, const QStringList &argomenti)
{
    QProcess processo;
    processo.setProcessEnvironment(Ambiente());
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(TServizio::Trova(programma), argomenti);
    const bool finito = processo.waitForFinished(20000);
    if (!finito) {
        processo.kill();
        processo.waitForFinished();
    }
    if (!finito || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
        m_errore = programma + QLatin1Char(' ') + argomenti.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                   QString::fromLocal8Bit(processo.readAll()).trimmed();
        return false;
    }
    return true;
}

QString TServerStampa::AttendiPdf(int ms)
{
    QDeadlineTimer scadenza(ms);
    QString nuovo;
    qint64 dimensione = -1;
    int stabile = 0;
    while (!scadenza.hasExpired()) {
        if (nuovo.isEmpty()) {
            const QStringList pdf = QDir(CartellaPdf()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            for (const QString &nome : pdf)
                if (!m_visti.contains(nome)) {
                    nuovo = nome;
                    break;
                }
        }
        if (!nuovo.isEmpty()) {
            const qint64 adesso = QFileInfo(QDir(CartellaPdf()).filePath(nuovo)).size();
            stabile = (adesso > 0 && adesso == dimensione) ? stabile + 1 : 0;
            dimensione = adesso;
            if (stabile >= 5) {
                m_visti.insert(nuovo);
                return QDir(CartellaPdf()).filePath(nuovo);
            }
        }
        QThread::msleep(100);
    }
    m_errore = QStringLiteral("no PDF from the queue. ") + m_cupsd.Registro();
    QFile log(m_cartella.filePath(QStringLiteral("log/error_log")));
    if (log.open(QIODevice::ReadOnly))
        m_errore += QString::fromLocal8Bit(log.readAll().right(1500));
    return QString();
}
