#pragma once
// Exclusive lock shared by processes and machines on one file of the program
// folder, held through a companion lock file beside it ("<file>.lock").
//
// Made for a folder shared over SMB, where (as on Windows) a file that anyone
// holds open cannot be deleted or replaced, while an exclusive create is
// honoured across clients:
// - taking the lock is one exclusive create; waiters never open the lock file
//   of another desk on another machine, they only look at its size and time,
//   so its holder can always delete it (it retries while the share still
//   sees a handle of its own, closed a moment late);
// - while the lock is held, a background beat appends one byte to the lock
//   file every BattitoMs, so a live holder's lock keeps changing;
// - a lock file seen unchanged for TempoScadenzaMs of the waiter's own watch
//   belongs to a desk that crashed or lost power (no comparison between
//   machines' clocks); one waiter at a time, holding "<file>.lock.rompi",
//   removes it, and only if it is still the very lock file it watched. A lock
//   whose holder died on this same machine is removed without waiting.

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

class TBlocco {
public:
    // Waits at most AttesaMassimaMs; Acquisito() tells whether it got it. A
    // folder that cannot be written fails at once.
    explicit TBlocco(const QString &percorsoFile);
    ~TBlocco(); // releases
    TBlocco(const TBlocco &) = delete;
    TBlocco &operator=(const TBlocco &) = delete;

    bool Acquisito() const { return m_descrittore >= 0; }

    static QString PercorsoBlocco(const QString &percorsoFile) { return percorsoFile + QStringLiteral(".lock"); }
    static QString PercorsoRottura(const QString &percorsoFile)
    {
        return PercorsoBlocco(percorsoFile) + QStringLiteral(".rompi");
    }
    static constexpr int BattitoMs = 1000;
    static constexpr int TempoScadenzaMs = 5000;
    static constexpr int AttesaMassimaMs = 10000;

private:
    void Battito();

    QByteArray m_percorso; // of the lock file, in the file system's encoding
    int m_descrittore = -1;
    std::thread m_battito;
    std::mutex m_mutex;
    std::condition_variable m_sveglia;
    bool m_fine = false;
};

// Whether a file (or folder) may be written. Permission bits count even for a
// privileged user: a file marked read-only stays untouched, as on the
// workstations' own systems. A missing path gives false.
bool Scrivibile(const QString &percorso);
