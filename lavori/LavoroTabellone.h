#pragma once
// The board as the display reads it every second; nothing when it cannot be
// read at the moment. With it, whether the alert sound is there to play.

#include "data/Cartella.h"
#include "data/Tabellone.h"
#include "lavori/Lavoro.h"

#include <optional>

class TLavoroTabellone : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool Leggi(const TCartella &cartella);

signals:
    void letto(const std::optional<TTabellone> &tabellone, const TAvvisoSonoro &avviso);
};
