#include "data/PuntiDiProva.h"

#include <atomic>

namespace PuntiDiProva {
namespace {
std::atomic<TRichiamo> &Richiamo()
{
    static std::atomic<TRichiamo> richiamo{nullptr};
    return richiamo;
}
} // namespace

void Imposta(TRichiamo richiamo)
{
    Richiamo().store(richiamo);
}

void Punto(const char *punto, const QString &percorso)
{
    if (const TRichiamo richiamo = Richiamo().load(std::memory_order_relaxed))
        richiamo(punto, percorso);
}

} // namespace PuntiDiProva
