#include "data/Blocco.h"

#include "data/FileCondiviso.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// What tells one lock from the next, or a live lock from a dead one, without
// opening it: its time, asked of the file server itself (a client's cached
// view could make a fresh lock look like the dead one it replaced).
using TImpronta = std::optional<FileCondiviso::TStato>;

TImpronta Impronta(const QString &percorso)
{
    return FileCondiviso::StatoAggiornato(percorso);
}

std::optional<qint64> Tempo(const TImpronta &impronta)
{
    if (!impronta)
        return std::nullopt;
    return impronta->Secondi * 1000000000 + impronta->Nanosecondi;
}

// The same lock (or turn) seen unchanged, by this desk's own watch.
class TOsservazione {
public:
    // True once `adesso` has been seen unchanged for `limiteMs`.
    bool Ferma(const TImpronta &adesso, int limiteMs)
    {
        if (adesso != m_vista || !m_dal.isValid()) {
            m_vista = adesso;
            m_dal.start();
            return false;
        }
        return m_dal.hasExpired(limiteMs);
    }

private:
    TImpronta m_vista;
    QElapsedTimer m_dal;
};

constexpr int IntervalloCampioniMs = 250;
constexpr int PausaDopoRilascioMs = 20;

// Whether this desk had to wait for its last lock: only then are others
// likely to be waiting for the next one.
bool &Conteso()
{
    static thread_local bool conteso = false;
    return conteso;
}

QElapsedTimer &UltimoRilascio()
{
    static thread_local QElapsedTimer rilascio;
    return rilascio;
}

bool CreaCartella(const QString &percorso)
{
    return ::mkdir(QFile::encodeName(percorso).constData(), 0777) == 0;
}

// Removes the lock seen as `vista`, only if it is still that one. One waiter
// at a time does it, under "<lock>.rompi"; a breaker that itself crashed is
// outlived the same way.
void Rompi(const QString &percorsoFile, const TImpronta &vista)
{
    const QString blocco = TBlocco::PercorsoBlocco(percorsoFile);
    const QString rottura = TBlocco::PercorsoRottura(percorsoFile);
    if (!CreaCartella(rottura)) {
        static thread_local TOsservazione rotturaVista;
        const TImpronta adesso = Impronta(rottura);
        if (adesso && rotturaVista.Ferma(adesso, 2 * TBlocco::TempoScadenzaMs)) {
            FileCondiviso::Rimuovi(rottura, 0);
            rotturaVista = {};
        }
        return;
    }
    // On a share a live holder's handle would refuse the removal anyway:
    // keep trying only briefly.
    if (Impronta(blocco) == vista)
        FileCondiviso::Rimuovi(blocco, 200);
    FileCondiviso::Rimuovi(rottura);
}

} // namespace

TBlocco::TBlocco(const QString &percorsoFile)
    : m_percorso(QFileInfo(PercorsoBlocco(percorsoFile)).absoluteFilePath())
{
    const QString cartella = QFileInfo(percorsoFile).absolutePath();
    if (!Scrivibile(cartella))
        return;
    // A desk that has just released the lock gives the waiting ones a fair
    // chance before it takes it again.
    if (Conteso() && UltimoRilascio().isValid() && !UltimoRilascio().hasExpired(PausaDopoRilascioMs))
        QThread::usleep(1000 * PausaDopoRilascioMs + QRandomGenerator::global()->bounded(1000 * PausaDopoRilascioMs));
    const QDeadlineTimer scadenza(AttesaMassimaMs);
    QElapsedTimer irraggiungibile; // since when the folder answers nothing but errors
    TOsservazione bloccoVisto;
    QElapsedTimer campione;
    campione.start();
    FileCondiviso::TPausa pausa;
    for (bool atteso = false;; atteso = true) {
        if (CreaCartella(m_percorso)) {
            Conteso() = atteso;
            Acquisisci();
            return;
        }
        // Some share clients answer an existing lock with an I/O error, and
        // the same error when the share is gone: the server still showing
        // the lock, or the folder, tells one from the other.
        if (errno == EEXIST || Impronta(m_percorso) || FileCondiviso::CartellaRaggiungibile(cartella)) {
            irraggiungibile.invalidate();
            // The lock's time is asked a few times a second only: on a
            // share every question opens it for a moment, and an open lock
            // is one its holder cannot remove.
            if (campione.hasExpired(IntervalloCampioniMs)) {
                campione.start();
                const TImpronta adesso = Impronta(m_percorso);
                if (adesso && bloccoVisto.Ferma(adesso, TempoScadenzaMs)) {
                    Rompi(percorsoFile, adesso);
                    bloccoVisto = {};
                    continue;
                }
            }
        } else if (!irraggiungibile.isValid()) {
            irraggiungibile.start();
        } else if (irraggiungibile.hasExpired(AttesaIrraggiungibileMs)) {
            return; // the share is gone: say so rather than wait on
        }
        if (scadenza.hasExpired())
            return;
        // Any other refusal (a share that is busy removing the lock, or
        // away for a moment) is waited out for a while. The locked work
        // takes milliseconds: poll briefly, with jitter.
        pausa();
    }
}

void TBlocco::Acquisisci()
{
    m_acquisito = true;
    m_ultimoBattito = Tempo(Impronta(m_percorso));
    m_battito = std::thread(&TBlocco::Battito, this);
}

void TBlocco::Battito()
{
    const QByteArray nome = QFile::encodeName(m_percorso);
    std::unique_lock<std::mutex> attesa(m_mutex);
    while (!m_sveglia.wait_for(attesa, std::chrono::milliseconds(BattitoMs), [this] { return m_fine; })) {
        // This machine's clock: beats a second apart always differ, even on
        // a share that keeps whole seconds.
        if (::utimensat(AT_FDCWD, nome.constData(), nullptr, 0) == 0)
            m_ultimoBattito = Tempo(Impronta(m_percorso));
    }
}

TBlocco::~TBlocco()
{
    if (!m_acquisito)
        return;
    {
        const std::lock_guard<std::mutex> guardia(m_mutex);
        m_fine = true;
    }
    m_sveglia.notify_one();
    m_battito.join();

    // Still ours? Only a holder that stood still past the stale limit could
    // have lost it, and then the lock there now is another desk's.
    const std::optional<qint64> adesso = Tempo(Impronta(m_percorso));
    if (adesso && m_ultimoBattito && *adesso != *m_ultimoBattito)
        return;
    FileCondiviso::Rimuovi(m_percorso);
    UltimoRilascio().start();
}

bool Scrivibile(const QString &percorso)
{
    const QFileInfo info(percorso);
    if (!info.exists() || !info.isWritable())
        return false;
    return (info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)) != 0;
}
