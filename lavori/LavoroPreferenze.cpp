#include "lavori/LavoroPreferenze.h"

#include "data/Impostazioni.h"

bool TLavoroPreferenze::LeggiAttesaSuA4(const TCartella &cartella)
{
    return Avvia<bool>(
        // Unreadable: the ticket as it always was.
        [cartella] { return TImpostazioni(cartella).LeggiAttesaSuA4(); },
        [this](bool stampa) { emit attesaSuA4Letta(stampa); });
}

bool TLavoroPreferenze::SalvaAttesaSuA4(const TCartella &cartella, bool stampa)
{
    return Salva([cartella, stampa] { return TImpostazioni(cartella).ScriviAttesaSuA4(stampa); },
                 &TLavoroPreferenze::attesaSuA4Salvata);
}

bool TLavoroPreferenze::LeggiIndirizzoWeb(const TCartella &cartella)
{
    return Avvia<QString>([cartella] { return TImpostazioni(cartella).LeggiIndirizzoWeb(); },
                          [this](QString indirizzo) { emit indirizzoWebLetto(indirizzo); });
}

bool TLavoroPreferenze::SalvaIndirizzoWeb(const TCartella &cartella, const QString &indirizzo)
{
    return Salva([cartella, indirizzo] { return TImpostazioni(cartella).ScriviIndirizzoWeb(indirizzo); },
                 &TLavoroPreferenze::indirizzoWebSalvato);
}

bool TLavoroPreferenze::Salva(std::function<TRiuscita()> scrittura, void (TLavoroPreferenze::*salvato)())
{
    return Avvia<TRiuscita>(std::move(scrittura),
                            [this, salvato](TRiuscita esito) {
                                if (esito)
                                    emit(this->*salvato)();
                                else
                                    emit nonSalvato(esito.Errore());
                            });
}
