#include "lavori/LavoroTabellone.h"

bool TLavoroTabellone::Leggi(const TCartella &cartella)
{
    struct TRisultato {
        std::optional<TTabellone> Tabellone;
        std::optional<TAvvisoSonoro> Avviso;
    };
    return Avvia<TRisultato>(
        [cartella, ultimo = m_ultimo] {
            TRisultato risultato{ProvaLeggiTabellone(cartella), std::nullopt};
            // Only a board that was read can bring an alert; a recall changes
            // only the call counter.
            if (!risultato.Tabellone)
                return risultato;
            bool cambiato = false;
            {
                const std::lock_guard<std::mutex> guardia(ultimo->Mutex);
                cambiato = !ultimo->Tabellone || *ultimo->Tabellone != *risultato.Tabellone
                           || ultimo->Tabellone->Progressivo != risultato.Tabellone->Progressivo;
                ultimo->Tabellone = risultato.Tabellone;
            }
            if (cambiato)
                risultato.Avviso = CercaAvvisoSonoro(cartella);
            return risultato;
        },
        [this](TRisultato risultato) { emit letto(risultato.Tabellone, risultato.Avviso); });
}
