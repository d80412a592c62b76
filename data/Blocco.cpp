#include "data/Blocco.h"

#include "data/FileCondiviso.h"
#include "data/Interruzione.h"
#include "data/Orologio.h"
#include "data/PuntiDiProva.h"
#include "data/Sistema.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <chrono>

namespace {

// What tells one lock from the next, or a live lock from a dead one, without
// opening it: its time, asked of the file server itself (a client's cached
// view could make a fresh lock look like the dead one it replaced).
using TImpronta = std::optional<FileCondiviso::TStato>;

TImpronta Impronta(const QString &percorso)
{
    return FileCondiviso::StatoAggiornato(percorso);
}

// The lock's time as its holder asks for it: a share client busy with other
// desks may fail one question, which is no sign that the lock was lost.
TImpronta ImprontaDelTitolare(const QString &percorso)
{
    const QDeadlineTimer scadenza(FileCondiviso::AttesaLetturaMs);
    FileCondiviso::TPausa pausa;
    for (;;) {
        TImpronta impronta = Impronta(percorso);
        if (impronta || !FileCondiviso::Passeggero(errno) || scadenza.hasExpired())
            return impronta;
        pausa();
    }
}

// The lock's time right after this desk created it, as the share client
// learnt it from that creation (a client that knows nothing asks the server).
TImpronta ImprontaDopoCreazione(const QString &percorso)
{
    if (const std::optional<Sistema::TInfo> info = Sistema::Info(percorso, false))
        return FileCondiviso::TStato{info->Dimensione, info->Secondi, info->Nanosecondi};
    return ImprontaDelTitolare(percorso);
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
    // True once `adesso` has been seen unchanged for `limiteMs` at `ora`.
    bool Ferma(const TImpronta &adesso, qint64 ora, int limiteMs)
    {
        if (adesso != m_vista || !m_dal) {
            m_vista = adesso;
            m_dal = ora;
            return false;
        }
        return ora - *m_dal >= limiteMs;
    }

private:
    TImpronta m_vista;
    std::optional<qint64> m_dal;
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
    return Sistema::CreaCartella(percorso);
}

// A lock is a folder, but what stands at its name may be anything a crash
// or a hand left there: a folder holding files, a plain file. All of it goes.
void RimuoviBlocco(const QString &percorso, int attesaMs)
{
    const QFileInfo info(percorso);
    if (info.isDir() && !info.isSymLink()) {
        const QFileInfoList voci =
            QDir(percorso).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &voce : voci)
            RimuoviBlocco(voce.absoluteFilePath(), attesaMs);
    }
    FileCondiviso::Rimuovi(percorso, attesaMs);
}

// Removes the lock seen as `vista`, only if it is still that one. One waiter
// at a time does it, under "<lock>.rompi"; a breaker that itself crashed is
// outlived the same way. Its holder may be only standing still: what it may
// still write is fenced first, while its lock still stands (so no live
// holder's work is touched).
void Rompi(const QString &percorsoFile, const TImpronta &vista, qint64 ora, TBlocco::TRecinto recinto)
{
    const QString blocco = TBlocco::PercorsoBlocco(percorsoFile);
    const QString rottura = TBlocco::PercorsoRottura(percorsoFile);
    if (!CreaCartella(rottura)) {
        static thread_local TOsservazione rotturaVista;
        const TImpronta adesso = Impronta(rottura);
        if (adesso && rotturaVista.Ferma(adesso, ora, 2 * TBlocco::TempoScadenzaMs)) {
            RimuoviBlocco(rottura, 0);
            rotturaVista = {};
        }
        return;
    }
    if (Impronta(blocco) == vista) {
        FileCondiviso::RecintaSostituzioni(percorsoFile);
        if (recinto)
            recinto(percorsoFile);
        // On a share a live holder's handle would refuse the removal anyway:
        // keep trying only briefly.
        if (Impronta(blocco) == vista)
            RimuoviBlocco(blocco, 200);
    }
    FileCondiviso::Rimuovi(rottura);
}

} // namespace

qint64 TBlocco::Nanosecondi()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 TBlocco::OrologioDiSistema()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TBlocco::TBlocco(const QString &percorsoFile, TOrologio orologio)
    : TBlocco(percorsoFile, TCartella::DaProvare, std::move(orologio))
{
}

TBlocco::TBlocco(const QString &percorsoFile, TCartella provata, TOrologio orologio)
    : TBlocco(percorsoFile, TRecinto(nullptr), provata, std::move(orologio))
{
}

TBlocco::TBlocco(const QString &percorsoFile, TRecinto recinto, TCartella provata, TOrologio orologio)
    : m_file(QFileInfo(percorsoFile).absoluteFilePath()), m_percorso(PercorsoBlocco(m_file)),
      m_orologio(std::move(orologio)), m_recinto(recinto)
{
    const QString cartella = QFileInfo(percorsoFile).absolutePath();
    // A read-only folder fails at once; one that does not answer for the
    // moment (a busy share client's I/O error) is waited for below. Only a
    // privileged user's creation would pass a folder's permissions: anyone
    // else learns it from a refused creation, asked about it only then.
    const bool daProvare = provata == TCartella::DaProvare;
    const bool primaDiCreare = daProvare && Sistema::ScriveOltreIPermessi();
    if (primaDiCreare && FileCondiviso::InSolaLettura(cartella)) {
        m_motivo = TMotivo::SolaLettura;
        return;
    }
    bool domandaFatta = !daProvare || primaDiCreare;
    // A desk that has just released the lock gives the waiting ones a fair
    // chance before it takes it again.
    if (Conteso() && UltimoRilascio().isValid() && !UltimoRilascio().hasExpired(PausaDopoRilascioMs))
        QThread::usleep(1000 * PausaDopoRilascioMs + QRandomGenerator::global()->bounded(1000 * PausaDopoRilascioMs));
    const qint64 inizio = m_orologio();
    // Since when the folder answers nothing but errors.
    bool irraggiungibile = false;
    qint64 irraggiungibileDa = 0;
    TOsservazione bloccoVisto;
    std::optional<qint64> campione;
    FileCondiviso::TPausa pausa;
    // This desk's watch before each attempt (read once per look: a test's
    // watch moves at every reading).
    m_cambiatoAlle = inizio;
    for (bool atteso = false;; atteso = true) {
        m_cambiatoAlleSospensione = Sistema::OrologioConSospensioneMs();
        const qint64 localeMs = QDateTime::currentMSecsSinceEpoch();
        if (CreaCartella(m_percorso)) {
            Conteso() = atteso;
            Acquisisci(localeMs);
            return;
        }
        const int errore = errno;
        const qint64 ora = m_orologio();
        m_cambiatoAlle = ora;
        // Refusals that waiting cannot mend.
        if (errore == EACCES || errore == EPERM || errore == EROFS) {
            m_motivo = TMotivo::SolaLettura;
            return;
        }
        if (errore == ENOSPC || errore == EDQUOT) {
            m_motivo = TMotivo::DiscoPieno;
            return;
        }
        // The folder itself is not there (a share that lost its server
        // answers with I/O errors instead).
        if (errore == ENOENT || errore == ENOTDIR) {
            m_motivo = TMotivo::Irraggiungibile;
            return;
        }
        // A client may hide a read-only folder behind another error, or a
        // lock left there: asked once.
        if (!domandaFatta) {
            domandaFatta = true;
            if (FileCondiviso::InSolaLettura(cartella)) {
                m_motivo = TMotivo::SolaLettura;
                return;
            }
        }
        // Some share clients answer an existing lock with an I/O error, and
        // the same error when the share is gone: the server still showing
        // the lock, or the folder, tells one from the other.
        if (errore == EEXIST || Impronta(m_percorso) || FileCondiviso::CartellaRaggiungibile(cartella)) {
            irraggiungibile = false;
            // The lock's time is asked a few times a second only: on a
            // share every question opens it for a moment, and an open lock
            // is one its holder cannot remove.
            if (!campione || ora - *campione >= IntervalloCampioniMs) {
                campione = ora;
                const TImpronta adesso = Impronta(m_percorso);
                if (adesso && bloccoVisto.Ferma(adesso, ora, TempoScadenzaMs)) {
                    Rompi(percorsoFile, adesso, ora, m_recinto);
                    bloccoVisto = {};
                    continue;
                }
            }
        } else if (!irraggiungibile) {
            irraggiungibile = true;
            irraggiungibileDa = ora;
        } else if (ora - irraggiungibileDa >= AttesaIrraggiungibileMs) {
            m_motivo = TMotivo::Irraggiungibile; // the share is gone: say so rather than wait on
            return;
        }
        if (ora - inizio >= AttesaMassimaMs) {
            m_motivo = TMotivo::Occupato; // another desk really holds it
            return;
        }
        if (Interruzione::Richiesta()) {
            m_motivo = TMotivo::Annullato;
            return;
        }
        // Any other refusal (a share that is busy removing the lock, or
        // away for a moment) is waited out for a while. The locked work
        // takes milliseconds: poll briefly, with jitter.
        pausa();
    }
}

void TBlocco::Acquisisci(qint64 orologioLocaleMs)
{
    m_acquisito = true;
    // The folder just made: the client's view of it is the server's answer
    // to the creation itself, so it need not be asked again.
    m_ultimoBattito = Tempo(ImprontaDopoCreazione(m_percorso));
    m_presaAlle = Nanosecondi();
    // Its time is the server's clock at the creation: what the journal's
    // times follow.
    if (m_ultimoBattito)
        Orologio::ImparaOraCondivisa(*m_ultimoBattito / 1000000, orologioLocaleMs);
    // Without the server's answer, this machine's clock is the best guess.
    m_tempoPresa = m_ultimoBattito ? *m_ultimoBattito : QDateTime::currentMSecsSinceEpoch() * 1000000;
    m_battito = std::thread(&TBlocco::Battito, this);
    PuntiDiProva::Punto("preso", m_file);
}

bool TBlocco::AncoraMioSottoMutex()
{
    if (m_perso)
        return false;
    const std::optional<qint64> adesso = Tempo(ImprontaDelTitolare(m_percorso));
    if (!adesso || !m_ultimoBattito || *adesso != *m_ultimoBattito)
        m_perso = true;
    m_confermato = !m_perso;
    return !m_perso;
}

bool TBlocco::RecenteEConfermato()
{
    constexpr qint64 Margine = TempoScadenzaMs / 2;
    return m_confermato && m_orologio() - m_cambiatoAlle < Margine
           && Sistema::OrologioConSospensioneMs() - m_cambiatoAlleSospensione < Margine;
}

bool TBlocco::Verifica()
{
    // A holder whose work was given up commits nothing either.
    if (!m_acquisito || Interruzione::Richiesta())
        return false;
    // Never between a beat's touch and its reading of the new time.
    const std::lock_guard<std::mutex> guardia(m_mutex);
    return AncoraMioSottoMutex();
}

bool TBlocco::AncoraMio()
{
    const bool mio = Verifica();
    PuntiDiProva::Punto("controllato", m_file);
    return mio;
}

bool TBlocco::RimastoMio()
{
    // Proved this desk's after its last change, and that change so recent by
    // this desk's own watches that no waiter can have seen it stand for the
    // stale limit: the write that has just returned (on the device, so at
    // the server) landed while the lock was this desk's. Nothing to ask.
    {
        const std::lock_guard<std::mutex> guardia(m_mutex);
        if (m_perso)
            return false;
        if (m_acquisito && RecenteEConfermato())
            return true;
    }
    // This desk may have stood still since its look at the watch: asked.
    return Verifica();
}

bool TBlocco::DaRiprovare()
{
    const std::lock_guard<std::mutex> guardia(m_mutex);
    return m_perso || !m_acquisito || !RecenteEConfermato();
}

bool TBlocco::PrimaDiScrivere()
{
    // A beat comes every second: one late by more than this is a share
    // that stopped answering, which the write would not reach either.
    const QDeadlineTimer scadenza(4 * BattitoMs);
    for (;;) {
        if (!m_acquisito || Interruzione::Richiesta())
            return false;
        {
            const std::lock_guard<std::mutex> guardia(m_mutex);
            if (m_perso)
                return false;
            if (RecenteEConfermato())
                return true;
        }
        // Not proved since the last change, or changed too long ago: this
        // desk may have stood still. Asked of the server.
        if (!AncoraMio())
            return false;
        {
            const std::lock_guard<std::mutex> guardia(m_mutex);
            if (RecenteEConfermato())
                return true;
        }
        if (scadenza.hasExpired())
            return false;
        // Ours, but the last beat is too old to bet a write on: the next one.
        QThread::msleep(50);
    }
}

const struct timespec *TBlocco::TempoBattito()
{
    // Never "now": a share client (gvfs) sets that as 1970, the same time at
    // every beat. The server's clock, as the lock's time at the take showed
    // it, moved on by this desk's own watch, so the lock keeps the server's
    // time of day for anything that compares with it; and at least a whole
    // second past the last beat, so that a share keeping whole seconds still
    // sees every beat change it.
    constexpr qint64 Secondo = 1000000000;
    qint64 ns = m_tempoPresa + (Nanosecondi() - m_presaAlle);
    if (m_ultimoBattito)
        ns = qMax(ns, (*m_ultimoBattito / Secondo + 1) * Secondo);
    m_tempi[0].tv_sec = m_tempi[1].tv_sec = time_t(ns / Secondo);
    m_tempi[0].tv_nsec = m_tempi[1].tv_nsec = 0;
    return m_tempi;
}

void TBlocco::Battito()
{
    std::unique_lock<std::mutex> attesa(m_mutex);
    while (!m_sveglia.wait_for(attesa, std::chrono::milliseconds(BattitoMs), [this] { return m_fine; })) {
        // A lock that is no longer ours is never touched: that would keep
        // another desk's lock, or a stranger's, looking alive.
        const qint64 controlloSospensione = Sistema::OrologioConSospensioneMs();
        if (!AncoraMioSottoMutex())
            return;
        const qint64 prima = m_orologio();
        const qint64 primaSospensione = Sistema::OrologioConSospensioneMs();
        // The beat is a write too: a thread that stood still since its check
        // (the desk stopped there) would set the time of the lock another desk
        // has taken meanwhile, which that desk then takes for lost. Checked
        // again at the next turn instead.
        if (primaSospensione - controlloSospensione > BattitoMs)
            continue;
        if (Sistema::ImpostaTempo(m_percorso, qint64(TempoBattito()->tv_sec))) {
            m_ultimoBattito = Tempo(ImprontaDelTitolare(m_percorso));
            m_cambiatoAlle = prima;
            m_cambiatoAlleSospensione = primaSospensione;
            // Its reading of the new time, asked of the server, proves it
            // ours as a check would: a write right after needs no other.
            m_confermato = m_ultimoBattito.has_value();
        }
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
    // have lost it, and then the lock there now is another desk's. A time
    // that cannot be asked for (a share away for a moment) is no proof of
    // that: the removal is tried, as it fails harmlessly when nothing is there.
    if (m_perso)
        return;
    // Shown ours a moment ago, and changed by us too recently for any
    // waiter to have found it stale: removed without asking again.
    if (!RecenteEConfermato()) {
        const std::optional<qint64> adesso = Tempo(ImprontaDelTitolare(m_percorso));
        if (adesso && m_ultimoBattito && *adesso != *m_ultimoBattito)
            return;
    }
    FileCondiviso::RimuoviCartella(m_percorso);
    UltimoRilascio().start();
}

TRiuscita SostituisciSottoBlocco(const QString &percorso, const QByteArray &dati)
{
    // A writer that stood still and lost its lock replaced nothing: once more
    // under a new lock.
    for (int giro = 0; giro < 4; ++giro) {
        TBlocco blocco(percorso);
        if (!blocco.Acquisito())
            return Fallimento(blocco.Motivo() == TMotivo::Nessuno ? TMotivo::Irraggiungibile : blocco.Motivo());
        const TRiuscita sostituito =
            FileCondiviso::Sostituisci(percorso, dati, [&] { return blocco.PrimaDiScrivere(); });
        if (sostituito || sostituito.Motivo() != TMotivo::Fermato)
            return sostituito;
    }
    return Fallimento(TMotivo::Fermato);
}
