#include "supporto/Servizio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

bool TServizio::Avvia(const QString &programma, const QStringList &argomenti,
                      const QProcessEnvironment &ambiente, const QString &registro)
{
    // One QProcess runs one program at a time, so a server left from an earlier call is ended
    // first.
    Ferma();
    m_nome = QFileInfo(programma).fileName();
    m_registro = registro;
    const QString percorso = Trova(programma);
    if (percorso.isEmpty()) {
        m_errore = programma + QStringLiteral(" is not installed");
        return false;
    }
    m_processo.setProcessEnvironment(ambiente);
    // A pipe nobody reads would stop a talkative server once it is full: the
    // output goes to a file.
    const QString destinazione = registro.isEmpty() ? QProcess::nullDevice() : registro;
    m_processo.setStandardErrorFile(destinazione, QIODevice::Append);
    // LeggiUscita() and ApriIngresso() only set flags that are read here, so they must be called
    // before Avvia().
    if (!m_leggiUscita)
        m_processo.setStandardOutputFile(destinazione, QIODevice::Append);
    if (!m_ingresso)
        m_processo.setStandardInputFile(QProcess::nullDevice());
    // Should the test itself die (a crash, a timeout's kill), the kernel
    // stops the server with it.
    m_processo.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_processo.start(percorso, argomenti);
    if (!m_processo.waitForStarted(10000)) {
        m_errore = m_nome + QStringLiteral(": ") + m_processo.errorString();
        return false;
    }
    m_errore.clear();
    return true;
}

void TServizio::Ferma(int attesaMs)
{
    if (m_processo.state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_processo.processId();
    // Taken now: once the server has gone, its children belong to init and
    // are no longer told apart.
    const QList<qint64> discendenti = m_discendenti && pid > 0 ? Discendenti(pid) : QList<qint64>();
    // The test on pid matters: kill() with 0 would signal the test's own process group.
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (!m_processo.waitForFinished(attesaMs)) {
        m_processo.kill();
        m_processo.waitForFinished(3000);
    }
    for (qint64 d : discendenti)
        ::kill(static_cast<pid_t>(d), SIGKILL);
}

QString TServizio::Registro(int caratteri) const
{
    QFile file(m_registro);
    if (m_registro.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    const QString testo = QString::fromLocal8Bit(file.readAll());
    return m_nome + QStringLiteral(": ") + testo.right(caratteri);
}

QString TServizio::Trova(const QString &programma)
{
    // A name with a slash is taken as a path and not searched for; only a bare name goes through
    // PATH, then the system folders.
    if (programma.contains(QLatin1Char('/')))
        return QFileInfo(programma).isExecutable() ? programma : QString();
    QString percorso = QStandardPaths::findExecutable(programma);
    if (percorso.isEmpty())
        percorso = QStandardPaths::findExecutable(
            programma,
            {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
             QStringLiteral("/bin"), QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core")});
    return percorso;
}

QList<qint64> TServizio::Discendenti(qint64 radice)
{
    QMultiHash<qint64, qint64> figli;
    const QStringList voci = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &voce : voci) {
        bool numero = false;
        const qint64 pid = voce.toLongLong(&numero);
        if (!numero)
            continue;
        QFile stat(QStringLiteral("/proc/") + voce + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const QByteArray riga = stat.readAll();
        // Counting from the last bracket keeps the fields in place: "42 (a) b) S 7 ..." leaves "S
        // 7 ...", whose second field is the parent, 7.
        const qsizetype chiusa = riga.lastIndexOf(')');
        const QList<QByteArray> campi = riga.mid(chiusa + 2).split(' ');
        if (campi.size() > 1)
            figli.insert(campi[1].toLongLong(), pid);
    }
    // Breadth first: a process is listed before its own children. With 11 and 12 under 10, and 13
    // under 11, asking for 10 gives 11 and 12 in either order, then 13; 10 itself is left out.
    QList<qint64> tutti;
    QList<qint64> daVedere{radice};
    while (!daVedere.isEmpty()) {
        const qint64 p = daVedere.takeFirst();
        for (qint64 f : figli.values(p)) {
            tutti << f;
            daVedere << f;
        }
    }
    return tutti;
}

bool TServizio::Fermo(qint64 pid)
{
    const QString compiti = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList voci = QDir(compiti).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &voce : voci) {
        QFile stat(compiti + QLatin1Char('/') + voce + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "tid (name) state ...": the name may hold spaces and brackets.
        const QByteArray riga = stat.readAll();
        const qsizetype chiusa = riga.lastIndexOf(')');
        if (chiusa < 0 || riga.mid(chiusa + 2, 1) != "T")
            return false;
    }
    return !voci.isEmpty();
}
