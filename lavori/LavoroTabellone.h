#pragma once
// The board as the display reads it every second; nothing when it cannot be
// read at the moment. With it, when the board changed since the last read
// (a new call, a recall), whether the alert sound is there to play: the
// share is asked for it once per call, not at every tick.

#include "data/Cartella.h"
#include "data/Tabellone.h"
#include "lavori/Lavoro.h"

#include <memory>
#include <mutex>
#include <optional>

class TLavoroTabellone : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool Leggi(const TCartella &cartella);

signals:
    // `avviso` only when the board changed since the last read.
    void letto(const std::optional<TTabellone> &tabellone, const std::optional<TAvvisoSonoro> &avviso);

private:
    // The last board read, kept between the works.
    struct TUltimo {
        std::mutex Mutex;
        std::optional<TTabellone> Tabellone;
    };
    std::shared_ptr<TUltimo> m_ultimo = std::make_shared<TUltimo>();
};
