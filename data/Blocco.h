#pragma once
// Exclusive lock shared by processes and machines on one file of the program
// folder, held through a companion lock file beside it ("<file>.lock").

#include <QLockFile>
#include <QString>
#include <memory>

class TBlocco {
public:
    // Waits at most AttesaMassimaMs. A holder that crashed blocks the others
    // only until its lock is seen as stale: at once when it died on this
    // machine, after TempoScadenzaMs of watching the same lock file when it
    // was on another machine (no comparison between machines' clocks).
    explicit TBlocco(const QString &percorsoFile);
    ~TBlocco();
    TBlocco(const TBlocco &) = delete;
    TBlocco &operator=(const TBlocco &) = delete;

    bool Acquisito() const { return m_acquisito; }

    static QString PercorsoBlocco(const QString &percorsoFile) { return percorsoFile + QStringLiteral(".lock"); }
    static constexpr int TempoScadenzaMs = 5000;
    static constexpr int AttesaMassimaMs = 10000;

private:
    std::unique_ptr<QLockFile> m_blocco;
    bool m_acquisito = false;
};

// Whether a file (or folder) may be written. Permission bits count even for a
// privileged user: a file marked read-only stays untouched, as on the
// workstations' own systems. A missing path gives false.
bool Scrivibile(const QString &percorso);
