#include "lavori/Scrittura.h"

#include "lavori/Lavoro.h"

TRiuscita Scrivendo(const std::function<void()> &scrittura)
{
    try {
        scrittura();
    } catch (const std::exception &errore) {
        return TLavoro::FallimentoDa(errore);
    }
    return {};
}
