#include "lavori/LavoroTabellone.h"

bool TLavoroTabellone::Leggi(const TCartella &cartella)
{
    return Avvia<std::optional<TTabellone>>([cartella] { return ProvaLeggiTabellone(cartella); },
                                            [this](std::optional<TTabellone> tabellone) { emit letto(tabellone); });
}
