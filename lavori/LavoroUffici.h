#pragma once
// The offices' operators and services: all ten for the ticket chooser, one
// for a counter's heading and its editor.

#include "data/Cartella.h"
#include "data/Esito.h"
#include "data/Impostazioni.h"
#include "lavori/Lavoro.h"

#include <QList>

struct TUfficio;

class TLavoroUffici : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // The ten offices' data from one reading, in position order.
    bool LeggiUffici(const TCartella &cartella);
    bool LeggiUfficio(const TCartella &cartella, const TUfficio &ufficio);
    bool SalvaUfficio(const TCartella &cartella, const TUfficio &ufficio, const TDatiUfficio &dati);

signals:
    void ufficiLetti(const QList<TDatiUfficio> &uffici);
    void ufficioLetto(const TDatiUfficio &dati);
    void ufficioSalvato();
    // Not written: the error's own text and reason.
    void nonSalvato(const TFallimento &fallimento);
};
