#include "lavori/LavoroTabellone.h"

bool TLavoroTabellone::Leggi(const TCartella &cartella)
{
    struct TRisultato {
        std::optional<TTabellone> Tabellone;
        TAvvisoSonoro Avviso;
    };
    return Avvia<TRisultato>(
        [cartella] {
            TRisultato risultato{ProvaLeggiTabellone(cartella), {}};
            // Only a board that was read can bring an alert.
            if (risultato.Tabellone)
                risultato.Avviso = CercaAvvisoSonoro(cartella);
            return risultato;
        },
        [this](TRisultato risultato) { emit letto(risultato.Tabellone, risultato.Avviso); });
}
