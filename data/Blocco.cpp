#include "data/Blocco.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace {

// What tells one lock file from the next: its holder and its creation time.
QByteArray Impronta(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll() + QByteArray::number(QFileInfo(percorso).lastModified().toMSecsSinceEpoch());
}

} // namespace

TBlocco::TBlocco(const QString &percorsoFile)
    : m_blocco(std::make_unique<QLockFile>(PercorsoBlocco(percorsoFile)))
{
    // Qt's own age test compares the file server's time with this
    // workstation's clock, and workstations' clocks may differ by more than
    // a few seconds: judge age by our own watch instead (below). Qt still
    // clears at once a lock whose holder died on this machine.
    m_blocco->setStaleLockTime(0);
    const QString percorsoBlocco = PercorsoBlocco(percorsoFile);
    QDeadlineTimer scadenza(AttesaMassimaMs);
    QByteArray impronta;
    QElapsedTimer osservata;
    int pausaMs = 1;
    for (;;) {
        if (m_blocco->tryLock(0)) {
            m_acquisito = true;
            return;
        }
        if (m_blocco->error() != QLockFile::LockFailedError || scadenza.hasExpired())
            return;

        // The same lock file seen for longer than any real holder keeps it:
        // its holder crashed. One waiter at a time removes it.
        const QByteArray adesso = Impronta(percorsoBlocco);
        if (adesso.isEmpty() || adesso != impronta) {
            impronta = adesso;
            osservata.start();
        } else if (osservata.hasExpired(TempoScadenzaMs)) {
            QLockFile rimozione(percorsoBlocco + QStringLiteral(".rmlock"));
            if (rimozione.tryLock(0) && Impronta(percorsoBlocco) == impronta)
                m_blocco->removeStaleLockFile();
            impronta.clear();
            continue;
        }

        // QLockFile's own waiting starts at 100 ms and doubles; the locked
        // work takes milliseconds, so poll briefly, with jitter.
        QThread::msleep(pausaMs + QRandomGenerator::global()->bounded(pausaMs + 1));
        pausaMs = qMin(pausaMs * 2, 20);
    }
}

TBlocco::~TBlocco()
{
    if (m_acquisito)
        m_blocco->unlock();
}

bool Scrivibile(const QString &percorso)
{
    const QFileInfo info(percorso);
    if (!info.exists() || !info.isWritable())
        return false;
    return (info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)) != 0;
}
