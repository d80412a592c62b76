#include "lavori/LavoroUffici.h"

#include "data/Uffici.h"

bool TLavoroUffici::LeggiUffici(const TCartella &cartella)
{
    return Avvia<QList<TDatiUfficio>>([cartella] { return TImpostazioni(cartella).LeggiUffici(); },
                                      [this](QList<TDatiUfficio> uffici) { emit ufficiLetti(uffici); });
}

bool TLavoroUffici::LeggiUfficio(const TCartella &cartella, const TUfficio &ufficio)
{
    const TUfficio copia = ufficio;
    return Avvia<TDatiUfficio>([cartella, copia] { return TImpostazioni(cartella).LeggiUfficio(copia); },
                               [this](TDatiUfficio dati) { emit ufficioLetto(dati); });
}

bool TLavoroUffici::SalvaUfficio(const TCartella &cartella, const TUfficio &ufficio, const TDatiUfficio &dati)
{
    const TUfficio copia = ufficio;
    return Avvia<TRiuscita>(
        [cartella, copia, dati] { return TImpostazioni(cartella).ScriviUfficio(copia, dati); },
        [this](TRiuscita salvato) {
            if (salvato)
                emit ufficioSalvato();
            else
                emit nonSalvato(salvato.Errore());
        });
}
