#include "data/Blocco.h"

#include "data/FileCondiviso.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What tells one lock file from the next, or a live lock from a dead one,
// without opening it: a beat changes the size, a new lock file the time.
struct TImpronta {
    bool Esiste = false;
    qint64 Dimensione = 0;
    qint64 Secondi = 0;
    qint64 Nanosecondi = 0;
    quint64 Inode = 0;

    bool operator==(const TImpronta &a) const
    {
        return Esiste == a.Esiste && Dimensione == a.Dimensione && Secondi == a.Secondi
               && Nanosecondi == a.Nanosecondi && Inode == a.Inode;
    }
    bool operator!=(const TImpronta &a) const { return !(*this == a); }
};

TImpronta Impronta(const struct stat &s)
{
    return TImpronta{true, qint64(s.st_size), qint64(s.st_mtim.tv_sec), qint64(s.st_mtim.tv_nsec),
                     quint64(s.st_ino)};
}

TImpronta Impronta(const QByteArray &percorso)
{
    struct stat s {};
    if (::stat(percorso.constData(), &s) != 0)
        return {};
    return Impronta(s);
}

QByteArray NomeMacchina()
{
    return QSysInfo::machineHostName().toUtf8();
}

// The first line of a lock file: "<pid> <machine>".
QByteArray Intestazione()
{
    return QByteArray::number(qint64(::getpid())) + ' ' + NomeMacchina() + '\n';
}

// Whether the lock file was left by a process of this machine that no longer
// runs. Read once a lock has stood still for a while: a waiter that opens the
// lock file delays its holder's delete on a share.
bool MortoQui(const QByteArray &percorso)
{
    QFile file(QFile::decodeName(percorso));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riga = file.readLine(256).trimmed();
    file.close();
    const qsizetype spazio = riga.indexOf(' ');
    if (spazio <= 0 || riga.mid(spazio + 1) != NomeMacchina())
        return false;
    bool ok = false;
    const qint64 pid = riga.left(spazio).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == qint64(::getpid()))
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Removes the lock file seen as `vista`, only if it is still that one. One
// waiter at a time does it, under "<lock>.rompi"; a breaker that itself
// crashed is outlived the same way.
void Rompi(const QString &percorsoFile, const QByteArray &blocco, const TImpronta &vista)
{
    const QString rottura = TBlocco::PercorsoRottura(percorsoFile);
    const QByteArray nomeRottura = QFile::encodeName(rottura);
    const int d = ::open(nomeRottura.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (d < 0) {
        static thread_local TImpronta rotturaVista;
        static thread_local QElapsedTimer rotturaOsservata;
        const TImpronta adesso = Impronta(nomeRottura);
        if (!adesso.Esiste)
            return;
        if (adesso != rotturaVista || !rotturaOsservata.isValid()) {
            rotturaVista = adesso;
            rotturaOsservata.start();
        } else if (rotturaOsservata.hasExpired(2 * TBlocco::TempoScadenzaMs)) {
            FileCondiviso::Rimuovi(rottura, 0);
            rotturaOsservata.invalidate();
        }
        return;
    }
    ::close(d);
    // On a share a live holder keeps its lock file open, so the delete is
    // refused there: keep trying only briefly.
    if (Impronta(blocco) == vista)
        FileCondiviso::Rimuovi(QFile::decodeName(blocco), 200);
    FileCondiviso::Rimuovi(rottura);
}

} // namespace

TBlocco::TBlocco(const QString &percorsoFile)
    : m_percorso(QFile::encodeName(QFileInfo(PercorsoBlocco(percorsoFile)).absoluteFilePath()))
{
    if (!Scrivibile(QFileInfo(percorsoFile).absolutePath()))
        return;
    const QDeadlineTimer scadenza(AttesaMassimaMs);
    TImpronta vista;
    QElapsedTimer osservata;
    bool letta = false;
    int pausaMs = 1;
    for (;;) {
        const int d = ::open(m_percorso.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (d >= 0) {
            const QByteArray intestazione = Intestazione();
            // Who holds it is only a help to the waiters of this machine:
            // the lock is the file itself, even if this write fails.
            FileCondiviso::ScriviTutto(d, intestazione.constData(), intestazione.size());
            m_descrittore = d;
            m_battito = std::thread(&TBlocco::Battito, this);
            return;
        }
        if (scadenza.hasExpired())
            return;
        if (errno == EEXIST) {
            const TImpronta adesso = Impronta(m_percorso);
            if (!adesso.Esiste) {
                continue; // released meanwhile
            } else if (adesso != vista) {
                vista = adesso;
                osservata.start();
                letta = false;
            } else if (osservata.hasExpired(TempoScadenzaMs)) {
                Rompi(percorsoFile, m_percorso, vista);
                vista = {};
                continue;
            } else if (!letta && osservata.hasExpired(3 * BattitoMs / 2)) {
                letta = true;
                if (MortoQui(m_percorso)) {
                    Rompi(percorsoFile, m_percorso, vista);
                    vista = {};
                    continue;
                }
            }
        }
        // Any other refusal (a share that is busy replacing or deleting the
        // lock file, or briefly away) is waited out until the deadline.
        // The locked work takes milliseconds: poll briefly, with jitter.
        QThread::usleep(1000 * pausaMs + QRandomGenerator::global()->bounded(1000 * pausaMs));
        pausaMs = qMin(pausaMs * 2, 20);
    }
}

void TBlocco::Battito()
{
    std::unique_lock<std::mutex> attesa(m_mutex);
    while (!m_sveglia.wait_for(attesa, std::chrono::milliseconds(BattitoMs), [this] { return m_fine; }))
        FileCondiviso::ScriviTutto(m_descrittore, ".", 1);
}

TBlocco::~TBlocco()
{
    if (m_descrittore < 0)
        return;
    {
        const std::lock_guard<std::mutex> guardia(m_mutex);
        m_fine = true;
    }
    m_sveglia.notify_one();
    m_battito.join();

    // Still ours? Only a holder that stood still past the stale limit could
    // have lost it, and then the file there now is another desk's.
    struct stat nostro {};
    const bool conosciuto = ::fstat(m_descrittore, &nostro) == 0;
    ::close(m_descrittore);
    m_descrittore = -1;
    if (conosciuto && Impronta(m_percorso) != Impronta(nostro))
        return;
    // The share may still see our handle for a moment after close(): retry.
    FileCondiviso::Rimuovi(QFile::decodeName(m_percorso));
}

bool Scrivibile(const QString &percorso)
{
    const QFileInfo info(percorso);
    if (!info.exists() || !info.isWritable())
        return false;
    return (info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)) != 0;
}
