#pragma once
// Work on a thread may be given up by whoever started it (a window's
// "Annulla"). The data layer's waits ask between their pauses, and a lock's
// holder asks right before it commits: given up, nothing more is written.
// A system call already under way (a share that stopped answering) cannot be
// stopped; what follows it then writes nothing.

#include <atomic>
#include <memory>

namespace Interruzione {
using TSegnale = std::shared_ptr<std::atomic<bool>>;

// Binds `segnale` to the calling thread while the scope lasts.
class TAmbito {
public:
    explicit TAmbito(TSegnale segnale);
    ~TAmbito();
    TAmbito(const TAmbito &) = delete;
    TAmbito &operator=(const TAmbito &) = delete;

private:
    TSegnale m_segnale;                 // kept alive while bound
    std::atomic<bool> *m_precedente;    // what was bound before
};

// Whether the work of the calling thread has been given up.
bool Richiesta();
} // namespace Interruzione
