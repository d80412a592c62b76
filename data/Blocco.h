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
//   so a live holder's lock keeps changing.
// - A lock seen unchanged for TempoScadenzaMs of the waiter's own watch
//   belongs to a desk that crashed or lost power (no comparison between
//   machines' clocks); one waiter at a time, holding "<file>.lock.rompi",
//   removes it, and only if it is still the very lock it watched.

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class TBlocco {
public:
    // Acquisito() tells whether it got it. A folder that cannot be written
    // fails at once.
    explicit TBlocco(const QString &percorsoFile);
    ~TBlocco(); // releases
    TBlocco(const TBlocco &) = delete;
    TBlocco &operator=(const TBlocco &) = delete;

    bool Acquisito() const { return m_acquisito; }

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
    void Acquisisci();
    void Battito();

    QString m_percorso; // of the lock
    bool m_acquisito = false;
    // The lock's time as the server gave it after our last beat: what tells
    // at release that the lock there is still ours.
    std::optional<qint64> m_ultimoBattito;
    std::thread m_battito;
    std::mutex m_mutex;
    std::condition_variable m_sveglia;
    bool m_fine = false;
};

// Whether a file (or folder) may be written. Permission bits count even for a
// privileged user: a file marked read-only stays untouched, as on the
// workstations' own systems. A missing path gives false.
bool Scrivibile(const QString &percorso);
