#pragma once
// Workers as real processes, for the tests of several workstations at once:
// started, watched while the test looks at the files, and judged at the end
// (each must have ended by itself with code 0). Those still running when the
// object goes, or at Ferma(), are killed and waited for.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TLavoratori {
public:
    // `programma`: the worker every Avvia() starts.
    explicit TLavoratori(QString programma);
    ~TLavoratori();
    TLavoratori(const TLavoratori &) = delete;
    TLavoratori &operator=(const TLavoratori &) = delete;

    // A worker of `programma` with these arguments. Null when it did not
    // start: then AttendiTutti() fails too.
    QProcess *Avvia(const QStringList &argomenti);
    // A worker started by this full command line (program first), e.g. the
    // same worker seen from another machine.
    QProcess *AvviaRiga(const QStringList &riga);
    const QString &Programma() const { return m_programma; }
    // The last one started.
    QProcess *Ultimo() const { return m_processi.empty() ? nullptr : m_processi.back().get(); }

    // Waits at most `massimoMs` for every worker to end, calling `intanto`
    // between looks; then judges them. What went wrong, empty when nothing:
    // a worker that did not start, did not end in time, crashed or ended
    // with another code than 0.
    QString Difetto(int massimoMs, const std::function<void()> &intanto = {});
    // The same, failing the running test with that text.
    void AttendiTutti(const std::function<void()> &intanto = {}, int massimoMs = 300000);

    // Kills those still running and forgets them all.
    void Ferma();

private:
    QString m_programma;
    std::vector<std::unique_ptr<QProcess>> m_processi;
    QStringList m_nonPartiti;
};
