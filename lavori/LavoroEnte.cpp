#include "lavori/LavoroEnte.h"

#include "data/Blocco.h"
#include "data/FileCondiviso.h"

namespace {
// The organisation's data as read, with the logo's file when asked for.
struct TEnteLetto {
    TDatiEnte Dati;
    TFileLetto Logo;
};
} // namespace

bool TLavoroEnte::LeggiEnte(const TCartella &cartella, bool conLogo)
{
    return Avvia<TEnteLetto>(
        [cartella, conLogo] {
            TEnteLetto letto{TImpostazioni(cartella).LeggiDatiEnte(), {}};
            if (conLogo) {
                // Read whole first: another desk may be replacing it at this moment.
                letto.Logo = FileLetto(FileCondiviso::LeggiProvato(cartella.Logo(), FileCondiviso::LimiteImmagine));
            }
            return letto;
        },
        [this](TEnteLetto letto) { emit enteLetto(letto.Dati, letto.Logo); });
}

bool TLavoroEnte::SalvaEnte(const TCartella &cartella, const std::optional<TDatiEnte> &dati,
                            const std::optional<QByteArray> &logo)
{
    // Whether the logo was written, once the data were.
    return Avvia<TEsito<bool>>(
        [cartella, dati, logo]() -> TEsito<bool> {
            if (dati)
                if (TRiuscita scritti = TImpostazioni(cartella).ScriviDatiEnte(*dati); !scritti)
                    return scritti.Errore();
            // The old logo stays whole when the new one cannot be written.
            return !logo || SostituisciSottoBlocco(cartella.Logo(), *logo);
        },
        [this](TEsito<bool> logoSalvato) {
            if (logoSalvato)
                emit enteSalvato(*logoSalvato);
            else
                emit nonSalvato(logoSalvato.Errore());
        });
}
