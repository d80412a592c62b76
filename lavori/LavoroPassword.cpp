#include "lavori/LavoroPassword.h"

#include "data/Password.h"

bool TLavoroPassword::Verifica(const TCartella &cartella, const QString &digitata)
{
    // Corretta or Errata; a store that cannot be read is a failure, with why.
    return Avvia<TEsito<TEsitoPassword>>(
        [cartella, digitata]() -> TEsito<TEsitoPassword> {
            // Read anew at every attempt: a change made at another
            // workstation holds from the next attempt on.
            const TEsito<QString> memorizzata = Password::Leggi(cartella);
            if (!memorizzata)
                return memorizzata.Errore();
            const bool corretta = !digitata.isEmpty() && digitata == *memorizzata;
            return corretta ? TEsitoPassword::Corretta : TEsitoPassword::Errata;
        },
        [this](TEsito<TEsitoPassword> esito) {
            if (esito)
                emit verificata(*esito, TMotivo::Nessuno);
            else
                emit verificata(TEsitoPassword::Illeggibile, esito.Motivo());
        });
}

bool TLavoroPassword::Scrivi(const TCartella &cartella, const QString &preparata)
{
    return Avvia<TRiuscita>(
        [cartella, preparata] { return Password::Scrivi(cartella, preparata); },
        [this](TRiuscita esito) {
            if (esito)
                emit scritta();
            else
                emit nonScritta(esito.Errore());
        });
}
