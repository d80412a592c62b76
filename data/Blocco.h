#pragma once
// Exclusive lock shared by processes and machines on one file of the program
// folder, held through a companion folder beside it ("<file>.lock").
//
// Made for a folder shared over SMB, where (as on Windows) a file that anyone
// holds open cannot be deleted or replaced, and where a client may turn an
// exclusive file create into a plain one: the creation of a folder is the
// one step the file server itself decides for exactly one desk.
// - Waiters never open the lock, they only ask the server its time, so its
//   holder can always remove it (it retries while the share still sees a
//   handle, closed a moment late).
// - While the lock is held, a background beat sets its time every BattitoMs,
//   so a live holder's lock keeps changing. The time is given explicitly
//   (a share client asked for "now" may set 1970), the server's own time at
//   the take moved on by this desk's watch, in whole seconds.
// - A lock seen unchanged for TempoScadenzaMs of the waiter's own watch
//   belongs to a desk that crashed or lost power (no comparison between
//   machines' clocks); one waiter at a time, holding "<file>.lock.rompi",
//   removes it, and only if it is still the very lock it watched.
// - Such a holder may not be dead: a laptop asleep, a paused machine, a write
//   held in its SMB client may wake and go on with what it was doing. Before
//   removing the lock the breaker fences what that holder may still write: a
//   replacement's temporary file beside the file is removed (so its late
//   rename finds nothing to rename), and the file's owner may leave room at
//   its end for a late append (TRecinto). The holder itself writes only right
//   after a look at its own watch (PrimaDiScrivere) and checks the lock again
//   right after the write (RimastoMio), repairing what it did where it lost it.

#include "data/Errori.h"
#include "data/Esito.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <time.h>

class TBlocco {
public:
    // A steady clock in milliseconds: the waiter's own watch. Tests pass one
    // that runs faster, so a stale lock needs no seconds of waiting.
    using TOrologio = std::function<qint64()>;
    static qint64 OrologioDiSistema();

    // What a breaker does to the file, besides removing its stale temporary
    // files, before it removes the stale lock: room at its end for the
    // holder's late append. Called only while the stale lock still stands.
    using TRecinto = void (*)(const QString &percorsoFile);

    // Acquisito() tells whether it got it, Motivo() why not. A folder that
    // cannot be written, or a refused permission, fails at once.
    explicit TBlocco(const QString &percorsoFile, TOrologio orologio = OrologioDiSistema);
    // Whether the folder is read-only was already asked in this action (a
    // lock taken inside another lock of the same folder): not asked again.
    enum class TCartella { DaProvare, GiaProvata };
    TBlocco(const QString &percorsoFile, TCartella cartella, TOrologio orologio = OrologioDiSistema);
    TBlocco(const QString &percorsoFile, TRecinto recinto, TCartella cartella = TCartella::DaProvare,
            TOrologio orologio = OrologioDiSistema);
    ~TBlocco(); // releases, if the lock is still this holder's
    TBlocco(const TBlocco &) = delete;
    TBlocco &operator=(const TBlocco &) = delete;

    bool Acquisito() const { return m_acquisito; }
    TMotivo Motivo() const { return m_motivo; }

    // Whether the lock there is still this holder's, asked of the file
    // server: a holder that stood still past the stale limit (a suspended
    // laptop, a frozen virtual machine) may have had it broken by a waiter.
    // Asked immediately before every commit (rename, append, rewrite): a
    // holder whose lock was broken writes nothing.
    bool AncoraMio();

    // Asked immediately before a write (the system call itself comes next,
    // nothing between): whether the lock is this holder's and was changed by
    // it so recently, by this desk's own watches, that no waiter can find it
    // stale before the write reaches the server. Asks the server only when
    // the last proof is not that recent (a desk that stood still since), and
    // waits for the next beat when the proof holds but the beat is late.
    bool PrimaDiScrivere();

    // Asked right after a write has returned: whether the lock stayed this
    // holder's through it. Proved by the watches alone while the lock's last
    // change is recent enough (no request), else asked of the server. False
    // means the write may have landed late, after another desk took the
    // lock: the caller looks at what it did and puts it right.
    bool RimastoMio();
    // Whether RimastoMio would need the server now: this holder may have
    // stood still since its last proof.
    bool DaRiprovare();

    static QString PercorsoBlocco(const QString &percorsoFile) { return percorsoFile + QStringLiteral(".lock"); }
    static QString PercorsoRottura(const QString &percorsoFile)
    {
        return PercorsoBlocco(percorsoFile) + QStringLiteral(".rompi");
    }
    static constexpr int BattitoMs = 1000;
    static constexpr int TempoScadenzaMs = 5000;
    // Behind other desks' locks a desk waits up to AttesaMassimaMs (many
    // desks issuing at once on a slow share take their turns); a folder that
    // answers only errors (the share is gone) is given up sooner.
    static constexpr int AttesaMassimaMs = 30000;
    static constexpr int AttesaIrraggiungibileMs = 10000;

private:
    void Acquisisci(qint64 orologioLocaleMs);
    bool Verifica(); // AncoraMio without its named point
    void Battito();
    const struct timespec *TempoBattito(); // the time the next beat sets
    static qint64 Nanosecondi();           // the steady watch, not a test's clock
    bool AncoraMioSottoMutex();

    QString m_file;     // the file it guards
    QString m_percorso; // of the lock
    TOrologio m_orologio;
    TRecinto m_recinto = nullptr;
    bool m_acquisito = false;
    TMotivo m_motivo = TMotivo::Nessuno;
    bool m_perso = false; // seen to be another desk's (or gone) since we took it
    // The lock's time as the server gave it after our last beat: what tells
    // at release that the lock there is still ours.
    std::optional<qint64> m_ultimoBattito;
    // The lock's time as the server gave it at the take, in nanoseconds,
    // and this desk's steady watch then: what the beats count from.
    qint64 m_tempoPresa = 0;
    qint64 m_presaAlle = 0;
    // When the lock's time last changed by our hand (the take, a beat), by
    // both watches read just before it, and whether the server showed it
    // ours since: a waiter breaks a lock only after watching it unchanged
    // for TempoScadenzaMs, so well inside that the release need not ask.
    qint64 m_cambiatoAlle = 0;
    qint64 m_cambiatoAlleSospensione = 0;
    bool m_confermato = false;
    bool RecenteEConfermato();
    struct timespec m_tempi[2] {};
    std::thread m_battito;
    std::mutex m_mutex;
    std::condition_variable m_sveglia;
    bool m_fine = false;
};

// Replaces the whole file under its lock, proving the lock still this desk's
// just before the rename (see FileCondiviso::Sostituisci). A failure says
// why nothing was replaced.
TRiuscita SostituisciSottoBlocco(const QString &percorso, const QByteArray &dati);
