#include "data/Blocco.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

TBlocco::TBlocco(const QString &percorsoFile)
    : m_blocco(std::make_unique<QLockFile>(PercorsoBlocco(percorsoFile)))
{
    m_blocco->setStaleLockTime(TempoScadenzaMs);
    // QLockFile's own waiting starts at 100 ms and doubles; the locked work
    // takes about a millisecond, so poll briefly with jitter instead.
    QDeadlineTimer scadenza(AttesaMassimaMs);
    int pausaMs = 1;
    for (;;) {
        if (m_blocco->tryLock(0)) {
            m_acquisito = true;
            return;
        }
        if (m_blocco->error() != QLockFile::LockFailedError || scadenza.hasExpired())
            return;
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
