#include "lavori/LavoroPreferenze.h"

#include "data/Impostazioni.h"
#include "lavori/Scrittura.h"

bool TLavoroPreferenze::LeggiAttesaSuA4(const TCartella &cartella)
{
    return Avvia<bool>(
        [cartella] {
            try {
                return TImpostazioni(cartella).LeggiAttesaSuA4();
            } catch (const std::exception &) {
                return false; // unreadable: the ticket as it always was
            }
        },
        [this](bool stampa) { emit attesaSuA4Letta(stampa); });
}

bool TLavoroPreferenze::SalvaAttesaSuA4(const TCartella &cartella, bool stampa)
{
    return Salva([cartella, stampa] { TImpostazioni(cartella).ScriviAttesaSuA4(stampa); },
                 &TLavoroPreferenze::attesaSuA4Salvata);
}

bool TLavoroPreferenze::LeggiIndirizzoWeb(const TCartella &cartella)
{
    return Avvia<QString>([cartella] { return TImpostazioni(cartella).LeggiIndirizzoWeb(); },
                          [this](QString indirizzo) { emit indirizzoWebLetto(indirizzo); });
}

bool TLavoroPreferenze::SalvaIndirizzoWeb(const TCartella &cartella, const QString &indirizzo)
{
    return Salva([cartella, indirizzo] { TImpostazioni(cartella).ScriviIndirizzoWeb(indirizzo); },
                 &TLavoroPreferenze::indirizzoWebSalvato);
}

bool TLavoroPreferenze::Salva(std::function<void()> scrittura, void (TLavoroPreferenze::*salvato)())
{
    return Avvia<TRiuscita>([scrittura = std::move(scrittura)] { return Scrivendo(scrittura); },
                            [this, salvato](TRiuscita esito) {
                                if (esito)
                                    emit(this->*salvato)();
                                else
                                    emit nonSalvato(esito.Errore());
                            });
}
