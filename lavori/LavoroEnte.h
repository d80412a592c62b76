#pragma once
// The organisation's data with its logo: read for a heading, saved by the
// set-up menu.

#include "data/Cartella.h"
#include "data/Esito.h"
#include "data/Impostazioni.h"
#include "lavori/FileLetto.h"
#include "lavori/Lavoro.h"

#include <optional>

class TLavoroEnte : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // The organisation's data, and the logo's bytes when `conLogo`.
    bool LeggiEnte(const TCartella &cartella, bool conLogo = false);
    // The organisation's data (when given), then the logo's new bytes (when given).
    bool SalvaEnte(const TCartella &cartella, const std::optional<TDatiEnte> &dati,
                   const std::optional<QByteArray> &logo);

signals:
    void enteLetto(const TDatiEnte &dati, const TFileLetto &logo);
    // `logoSalvato` is false only when a logo was given and not written.
    void enteSalvato(bool logoSalvato);
    // The data were not written: the error's own text and reason.
    void nonSalvato(const TFallimento &fallimento);
};
