#include "supporto/Servizio.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>

bool TServizio::Avvia(const QString &programma, const QStringList &argomenti,
                      const QProcessEnvironment &ambiente, const QString &registro)
{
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
    if (!m_leggiUscita)
        m_processo.setStandardOutputFile(destinazione, QIODevice::Append);
    if (!m_ingresso)
        m_processo.setStandardInputFile(QProcess::nullDevice());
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
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (!m_processo.waitForFinished(attesaMs)) {
        m_processo.kill();
        m_processo.waitForFinished(3000);
    }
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
    if (programma.contains(QLatin1Char('/')))
        return QFileInfo(programma).isExecutable() ? programma : QString();
    QString percorso = QStandardPaths::findExecutable(programma);
    if (percorso.isEmpty())
        percorso = QStandardPaths::findExecutable(
            programma,
            {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
             QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core")});
    return percorso;
}
