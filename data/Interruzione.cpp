/*
 * Keeps a per-thread cancel signal that scopes install and Richiesta polls.
 */
#include "data/Interruzione.h"

namespace Interruzione {
namespace {
thread_local TSegnale Corrente;
}

TAmbito::TAmbito(TSegnale segnale) : m_precedente(std::move(Corrente))
{
    Corrente = std::move(segnale);
}

TAmbito::~TAmbito()
{
    // Puts the outer scope's signal back, so scopes nest.
    Corrente = std::move(m_precedente);
}

bool Richiesta()
{
    return Corrente && Corrente->load(std::memory_order_relaxed);
}
} // namespace Interruzione
