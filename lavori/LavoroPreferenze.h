#pragma once
// The set-up menu's two choices kept in the settings: whether the A4 ticket
// prints the people waiting, and the address of the waiting-room pages that
// the tickets' QR code carries.

#include "data/Cartella.h"
#include "data/Esito.h"
#include "lavori/Lavoro.h"

class TLavoroPreferenze : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool LeggiAttesaSuA4(const TCartella &cartella);
    bool SalvaAttesaSuA4(const TCartella &cartella, bool stampa);
    bool LeggiIndirizzoWeb(const TCartella &cartella);
    bool SalvaIndirizzoWeb(const TCartella &cartella, const QString &indirizzo);

signals:
    void attesaSuA4Letta(bool stampa);
    void attesaSuA4Salvata();
    void indirizzoWebLetto(const QString &indirizzo);
    void indirizzoWebSalvato();
    // Not written: the error's own text and reason.
    void nonSalvato(const TFallimento &fallimento);

private:
    // Runs `scrittura` beside the window: `salvato` after it, or nonSalvato().
    bool Salva(std::function<TRiuscita()> scrittura, void (TLavoroPreferenze::*salvato)());
};
