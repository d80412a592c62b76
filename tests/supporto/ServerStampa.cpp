#include "supporto/ServerStampa.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

namespace {
const QString CartellaCupsPdf = QStringLiteral("/etc/cups");
const QString BackendCupsPdf = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString PpdCupsPdf = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
// Queues are named Prove_<pid>_<name>: a settings file left by a killed test
// tells whose it was.
const QString PrefissoCoda = QStringLiteral("Prove_");

// Replaces the file's content. Comparing the count catches a short write as well as the -1 of an
// error.
bool Scrivi(const QString &percorso, const QByteArray &testo)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(testo) == testo.size();
}

// An unreadable file and an empty one both give an empty string, so a caller that needs content
// tests for that.
QString Leggi(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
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
    // cupsd has to switch to the user its configuration names, and the queues' settings are
    // written under /etc/cups. Rights are checked last, so missing packages are reported first.
    if (::geteuid() != 0)
        return QStringLiteral("a private print spooler with cups-pdf needs root");
    return QString();
}

TServerStampa::TServerStampa(const QString &coda)
{
    m_errore = Mancante();
    if (!m_errore.isEmpty())
        return;
    if (!m_cartella.isValid()) {
        m_errore = QStringLiteral("no temporary folder: ") + m_cartella.errorString();
        return;
    }
    // Filters run as the spooler's unprivileged user: they must get through
    // to the spool.
    QFile::setPermissions(m_cartella.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther);
    QDir radice(m_cartella.path());
    // The same names appear in cups-files.conf and in the queues' settings below; a folder renamed
    // here must be renamed there too.
    for (const char *cartella :
         {"etc/ppd", "spool/tmp", "cache", "stato", "log", "pdf", "pdf-spool"})
        radice.mkpath(QString::fromLatin1(cartella));

    // A queue's settings file left by a test that was killed names a pid
    // that is gone.
    for (const QString &vecchio : QDir(CartellaCupsPdf)
                                      .entryList({QStringLiteral("cups-pdf-") + PrefissoCoda +
                                                  QStringLiteral("*.conf")})) {
        // "cups-pdf-Prove_1234_base.conf" gives 1234. The cut at the dot serves a name that ends
        // after the pid, and text that is no number gives 0, which the next test skips.
        const qint64 pid =
            vecchio.section(QLatin1Char('_'), 1, 1).section(QLatin1Char('.'), 0, 0).toLongLong();
        if (pid > 0 && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            QFile::remove(CartellaCupsPdf + QLatin1Char('/') + vecchio);
    }

    // Every file the spooler writes stays in the folder, the printcap too.
    const QByteArray r = m_cartella.path().toLocal8Bit();
    // cupsd.conf says where to listen and who may do what; cups-files.conf holds the paths and the
    // users. The only Listen line is the socket in the folder, and no authentication is asked, so
    // lpadmin runs without a password prompt.
    if (!Scrivi(radice.filePath(QStringLiteral("etc/cupsd.conf")),
                "Listen " + Indirizzo().toLocal8Bit() +
                    "\n"
                    "LogLevel info\n"
                    "Browsing No\n"
                    "WebInterface No\n"
                    "DefaultAuthType None\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                    "</Policy>\n") ||
        !Scrivi(radice.filePath(QStringLiteral("etc/cups-files.conf")),
                "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nTempDir " + r +
                    "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r +
                    "/stato\nAccessLog " + r + "/log/access_log\nErrorLog " + r +
                    "/log/error_log\nPageLog " + r + "/log/page_log\nPrintcap " + r +
                    "/printcap\n"
                    "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                    "User lp\nGroup lp\nSystemGroup root\nFileDevice No\n")) {
        m_errore = QStringLiteral("cannot write the spooler's configuration");
        return;
    }

    // -f keeps cupsd in the foreground, so the process started here is the spooler itself and can
    // be stopped by its pid.
    if (!m_cupsd.Avvia(QStringLiteral("cupsd"),
                       {QStringLiteral("-f"), QStringLiteral("-c"),
                        radice.filePath(QStringLiteral("etc/cupsd.conf")), QStringLiteral("-s"),
                        radice.filePath(QStringLiteral("etc/cups-files.conf"))},
                       QProcessEnvironment::systemEnvironment(),
                       radice.filePath(QStringLiteral("log/cupsd.log")))) {
        m_errore = m_cupsd.Errore();
        return;
    }
    // lpstat -r ends well also when nothing answers: its words tell.
    bool pronto = false;
    // The socket is looked for first, so lpstat is not launched before there is something to ask.
    // The words can be compared because Comando sets the C locale. A cupsd that exits ends the
    // wait before the 20 s are over.
    for (QDeadlineTimer attesa(20000); !pronto && m_cupsd.Attivo() && !attesa.hasExpired();) {
        QString uscita;
        pronto = QFileInfo::exists(Indirizzo()) &&
                 Comando(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &uscita) &&
                 uscita.contains(QLatin1String("scheduler is running"));
        if (!pronto)
            QThread::msleep(100);
    }
    if (!pronto) {
        m_errore = QStringLiteral("the print spooler did not start.\n") + Registri();
        return;
    }
    // m_coda holds the full name with prefix and pid, not `coda`. When either step fails, m_errore
    // already has the reason.
    m_coda = AggiungiCoda(coda);
    if (m_coda.isEmpty() || !ImpostaPredefinita(m_coda))
        return;
    // An lpstat that failed while the spooler was still starting has left its text here; after a
    // good start it must not be read as an error.
    m_errore.clear();
    m_avviato = true;
}

TServerStampa::~TServerStampa()
{
    // cupsd stops its jobs' filters and backends before it goes.
    m_cupsd.Ferma(15000);
    // Done after the spooler has stopped, since the backend of a running job may still need its
    // settings.
    for (const QString &configurazione : std::as_const(m_configurazioniCode))
        QFile::remove(configurazione);
    // A variable that was unset is unset again rather than set to an empty value. The list is
    // empty when UsaNelProcesso was not called, and then nothing changes.
    for (const TVariabile &variabile : m_ambienteVecchio)
        if (variabile.Impostata)
            qputenv(variabile.Nome, variabile.Valore);
        else
            qunsetenv(variabile.Nome);
}

QString TServerStampa::Indirizzo() const
{
    // A plain path, which serves the Listen line, CUPS_SERVER and the check that the socket
    // exists: CUPS takes a server name that starts with a slash as a local socket.
    return m_cartella.filePath(QStringLiteral("cups.sock"));
}

QString TServerStampa::CartellaPdf() const
{
    return m_cartella.filePath(QStringLiteral("pdf"));
}

QProcessEnvironment TServerStampa::Ambiente(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("CUPS_SERVER"), Indirizzo());
    // No client.conf there: the machine's is not read.
    base.insert(QStringLiteral("CUPS_SERVERROOT"), m_cartella.filePath(QStringLiteral("etc")));
    // Both variables name a default destination and would win over the one set with lpadmin -d.
    base.remove(QStringLiteral("PRINTER"));
    base.remove(QStringLiteral("LPDEST"));
    return base;
}

void TServerStampa::UsaNelProcesso()
{
    // A second call must not save again: it would record the private values as the old ones, and
    // the destructor would put those back.
    if (!m_ambienteVecchio.empty())
        return;
    for (const char *nome : {"CUPS_SERVER", "CUPS_SERVERROOT", "PRINTER", "LPDEST", "HOME"})
        m_ambienteVecchio.push_back({nome, qEnvironmentVariableIsSet(nome), qgetenv(nome)});
    qputenv("CUPS_SERVER", QFile::encodeName(Indirizzo()));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(m_cartella.filePath(QStringLiteral("etc"))));
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    // ~/.cups/lpoptions may name a default printer of its own.
    qputenv("HOME", QFile::encodeName(m_cartella.path()));
}

// Runs a CUPS program to its end, within 30 s. Its error output is merged in, so m_errore carries
// the program's own words. `uscita` is filled on failure too, with whatever had arrived by then.
// Success leaves an earlier m_errore in place.
bool TServerStampa::Comando(const QString &programma, const QStringList &argomenti,
                            QString *uscita)
{
    QProcess processo;
    QProcessEnvironment ambiente = Ambiente();
    ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // words read back
    processo.setProcessEnvironment(ambiente);
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(TServizio::Trova(programma), argomenti);
    const bool finito = processo.waitForFinished(30000);
    if (!finito) {
        processo.kill();
        // Collects the killed process, and the output read below includes what it wrote before.
        processo.waitForFinished();
    }
    const QString testo = QString::fromLocal8Bit(processo.readAll());
    if (uscita)
        *uscita = testo;
    if (!finito || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
        m_errore = programma + QLatin1Char(' ') + argomenti.join(QLatin1Char(' ')) +
                   QStringLiteral(": ") + testo.trimmed();
        return false;
    }
    return true;
}

QString TServerStampa::AggiungiCoda(const QString &nome, const QString &carta)
{
    return Aggiungi(nome, PpdCupsPdf, carta);
}

// Makes a queue from an edited copy of the cups-pdf PPD: grey instead of colour, a paper size and
// margins of its own, or both. The copy lies in the temporary folder and goes with it.
QString TServerStampa::AggiungiCoda(const QString &nome, const TStampanteProva &stampante)
{
    QString ppd = Leggi(PpdCupsPdf);
    if (ppd.isEmpty()) {
        m_errore = QStringLiteral("cannot read ") + PpdCupsPdf;
        return QString();
    }
    if (stampante.BiancoNero) {
        ppd.replace(QRegularExpression(QStringLiteral("\\*ColorDevice:\\s*True")), QStringLiteral("*ColorDevice: False"));
        ppd.replace(QRegularExpression(QStringLiteral("\\*DefaultColorSpace:\\s*RGB")),
                    QStringLiteral("*DefaultColorSpace: Gray"));
    }
    if (!stampante.Carta.isEmpty()) {
        // PPD sizes are in points, the imageable area as left, bottom, right, top.
        const auto pt = [](qreal mm) { return QString::number(mm * 72 / 25.4, 'f', 2); };
        const QSizeF c = stampante.Carta;
        const QMarginsF b = stampante.BordiMm;
        // The key links the default lines to the table entries, so it must be the same in both.
        // Paper of 80 x 200 mm has the key Rotolo80x200, the label "80 x 200 mm" and a size of
        // 226.77 x 566.93 points.
        const QString chiave = QStringLiteral("Rotolo%1x%2").arg(c.width()).arg(c.height());
        const QString nomeCarta = chiave + QStringLiteral("/%1 x %2 mm").arg(c.width()).arg(c.height());
        const QString misura = QStringLiteral("<</PageSize[%1 %2]/ImagingBBox null>>setpagedevice")
                                   .arg(pt(c.width()), pt(c.height()));
        const QStringList righe = ppd.split(QLatin1Char('\n'));
        QStringList nuove;
        // HWMargins takes the margins themselves, ImageableArea the corners of the printable area.
        // With 3 mm all round on 80 x 200 mm, the first is "8.50 8.50 8.50 8.50" and the second
        // "8.50 8.50 218.27 558.43".
        const auto pt4 = [&](qreal sinistra, qreal basso, qreal destra, qreal alto) {
            return QStringLiteral("%1 %2 %3 %4").arg(pt(sinistra), pt(basso), pt(destra), pt(alto));
        };
        for (const QString &riga : righe) {
            // Our paper is the default one, listed before A4 in each of its four tables.
            if (riga.startsWith(QLatin1String("*DefaultPageSize:")))
                nuove << QStringLiteral("*DefaultPageSize: ") + chiave;
            else if (riga.startsWith(QLatin1String("*DefaultPageRegion:")))
                nuove << QStringLiteral("*DefaultPageRegion: ") + chiave;
            else if (riga.startsWith(QLatin1String("*DefaultImageableArea:")))
                nuove << QStringLiteral("*DefaultImageableArea: ") + chiave;
            else if (riga.startsWith(QLatin1String("*DefaultPaperDimension:")))
                nuove << QStringLiteral("*DefaultPaperDimension: ") + chiave;
            else if (riga.startsWith(QLatin1String("*HWMargins:")))
                nuove << QStringLiteral("*HWMargins: ") + pt4(b.left(), b.bottom(), b.right(), b.top());
            else {
                // The A4 lines mark the place to insert and are kept after the new entry. The edit
                // relies on the PPD spelling them this way: without them the defaults would name a
                // paper that no table lists.
                if (riga.startsWith(QLatin1String("*PageSize A4/")))
                    nuove << QStringLiteral("*PageSize %1: \"%2\"").arg(nomeCarta, misura);
                else if (riga.startsWith(QLatin1String("*PageRegion A4/")))
                    nuove << QStringLiteral("*PageRegion %1: \"%2\"").arg(nomeCarta, misura);
                else if (riga.startsWith(QLatin1String("*ImageableArea A4/")))
                    nuove << QStringLiteral("*ImageableArea %1: \"%2\"")
                                 .arg(nomeCarta, pt4(b.left(), b.bottom(), c.width() - b.right(), c.height() - b.top()));
                else if (riga.startsWith(QLatin1String("*PaperDimension A4/")))
                    nuove << QStringLiteral("*PaperDimension %1: \"%2 %3\"").arg(nomeCarta, pt(c.width()), pt(c.height()));
                nuove << riga;
            }
        }
        ppd = nuove.join(QLatin1Char('\n'));
    }
    const QString percorso = m_cartella.filePath(QStringLiteral("etc/") + nome + QStringLiteral(".ppd"));
    if (!Scrivi(percorso, ppd.toLatin1())) {
        m_errore = QStringLiteral("cannot write ") + percorso;
        return QString();
    }
    // No paper is passed, as the edited PPD already names its default.
    return Aggiungi(nome, percorso, QString());
}

QString TServerStampa::Aggiungi(const QString &nome, const QString &ppd, const QString &carta)
{
    if (!m_cupsd.Attivo()) {
        m_errore = QStringLiteral("the print spooler is not running");
        return QString();
    }
    // With pid 1234 and the name "base" the queue is Prove_1234_base. The pid keeps tests running
    // at the same time apart in the shared /etc/cups, and lets a later run recognise leftovers.
    const QString coda =
        PrefissoCoda + QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(nome);
    // The queue's own cups-pdf settings: output, spool and log in the folder.
    const QString configurazione =
        CartellaCupsPdf + QStringLiteral("/cups-pdf-") + coda + QStringLiteral(".conf");
    // Noted before the write, so the destructor also removes a file that was only partly written.
    m_configurazioniCode << configurazione;
    const QByteArray r = m_cartella.path().toLocal8Bit();
    // Named and anonymous users get the same output folder, so CartellaPdf() is the one place to
    // look whoever owns the job.
    if (!Scrivi(configurazione, "Out " + r + "/pdf\nAnonDirName " + r + "/pdf\nSpool " + r +
                                    "/pdf-spool\nLog " + r +
                                    "/log\nGrp root\nLogType 3\nLabel 0\n")) {
        m_errore = QStringLiteral("cannot write ") + configurazione;
        return QString();
    }
    // The device URI names the settings file cups-pdf reads.
    QStringList argomenti{QStringLiteral("-p"), coda,
                          QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("cups-pdf:/") + coda, QStringLiteral("-P"),
                          ppd};
    if (!carta.isEmpty())
        argomenti << QStringLiteral("-o") << QStringLiteral("media-default=") + carta;
    // The job reaches cups-pdf as PostScript: made by Cairo its text stays
    // text (a test reads it back with pdftotext); the default converter turns
    // Qt's embedded fonts into unreadable glyphs.
    argomenti << QStringLiteral("-o") << QStringLiteral("pdftops-renderer-default=pdftocairo");
    return Comando(QStringLiteral("lpadmin"), argomenti) ? coda : QString();
}

bool TServerStampa::ImpostaPredefinita(const QString &coda)
{
    // Takes the full name that AggiungiCoda returned, not the short one given to it.
    return Comando(QStringLiteral("lpadmin"), {QStringLiteral("-d"), coda});
}

bool TServerStampa::RimuoviCoda(const QString &coda)
{
    if (!Comando(QStringLiteral("lpadmin"), {QStringLiteral("-x"), coda}))
        return false;
    const QString configurazione = CartellaCupsPdf + QStringLiteral("/cups-pdf-") + coda + QStringLiteral(".conf");
    m_configurazioniCode.removeAll(configurazione);
    QFile::remove(configurazione);
    return true;
}

QString TServerStampa::AttendiPdf(int ms)
{
    QDeadlineTimer scadenza(ms);
    QString nuovo;
    qint64 dimensione = -1;
    int stabile = 0;
    while (!scadenza.hasExpired()) {
        // Once chosen, the newest unseen file is kept for the rest of the wait, even if another
        // appears.
        if (nuovo.isEmpty()) {
            const QStringList pdf =
                QDir(CartellaPdf()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            for (const QString &nome : pdf)
                if (!m_visti.contains(nome)) {
                    nuovo = nome;
                    break;
                }
        }
        if (!nuovo.isEmpty()) {
            const qint64 adesso = QFileInfo(QDir(CartellaPdf()).filePath(nuovo)).size();
            // The file counts as complete when its size has matched the previous look five times
            // running, about half a second. Sizes 0, 8000, 8000, 8000, 8000, 8000, 8000 give 0, 0,
            // 1, 2, 3, 4, 5, and the last one returns it. Starting from -1, the first look can
            // never match.
            stabile = (adesso > 0 && adesso == dimensione) ? stabile + 1 : 0;
            dimensione = adesso;
            if (stabile >= 5) {
                m_visti.insert(nuovo);
                return QDir(CartellaPdf()).filePath(nuovo);
            }
        }
        QThread::msleep(100);
    }
    // The file is not added to m_visti on this path, so a later call can still return one that was
    // too slow.
    m_errore = QStringLiteral("no PDF from the queue.\n") + Registri();
    return QString();
}

// Waits until the spooler has no jobs left and at least one new PDF is there. Jobs should be
// submitted before the call, as an early one that finishes alone ends the wait. At the deadline it
// returns what it found last, which may be nothing.
QStringList TServerStampa::NuoviPdf(int ms)
{
    const QDeadlineTimer scadenza(ms);
    QStringList nuovi;
    while (!scadenza.hasExpired()) {
        QString lavori;
        // The queue is asked before the folder is listed. The other way round, a PDF finished
        // between the two steps would be missed although the queue reads empty.
        const bool finiti = Comando(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &lavori) &&
                            lavori.trimmed().isEmpty();
        // The list is built anew in each round, or a file would be in it once for every pass.
        // Oldest first gives the order in which the PDFs were written.
        nuovi.clear();
        const QDir cartella(CartellaPdf());
        for (const QFileInfo &info : cartella.entryInfoList(
                 {QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            if (!m_visti.contains(info.fileName()) && info.size() > 0)
                nuovi << info.filePath();
        if (finiti && !nuovi.isEmpty())
            break;
        QThread::msleep(200);
    }
    for (const QString &pdf : std::as_const(nuovi))
        m_visti.insert(QFileInfo(pdf).fileName());
    return nuovi;
}

QString TServerStampa::Registri() const
{
    QString testo;
    const QDir log(m_cartella.filePath(QStringLiteral("log")));
    // Gathers the logs of cupsd and, as the queues' settings send theirs to the same folder, of
    // cups-pdf. The last 4000 characters of each keep an error message readable.
    for (const QFileInfo &info : log.entryInfoList(QDir::Files, QDir::Name))
        testo += QStringLiteral("--- %1\n%2\n")
                     .arg(info.fileName(), Leggi(info.filePath()).right(4000));
    return testo;
}
