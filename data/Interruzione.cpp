#include "data/Interruzione.h"

namespace Interruzione {
namespace {
// A plain pointer, so the thread-local needs no destructor: the jobs' threads
// are detached, and a thread-local with one is run at each thread's end by
// the C runtime (MinGW's has been seen to crash in it).
thread_local std::atomic<bool> *Corrente = nullptr;
} // namespace

TAmbito::TAmbito(TSegnale segnale) : m_segnale(std::move(segnale)), m_precedente(Corrente)
{
    Corrente = m_segnale.get();
}

TAmbito::~TAmbito()
{
    Corrente = m_precedente;
}

bool Richiesta()
{
    return Corrente && Corrente->load(std::memory_order_relaxed);
}
} // namespace Interruzione
