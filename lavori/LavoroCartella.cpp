#include "lavori/LavoroCartella.h"

#include "data/FileCondiviso.h"
#include "data/ProvaCartella.h"

bool TLavoroCartella::Verifica(const TCartella &cartella)
{
    return Avvia<bool>(
        [cartella] { return FileCondiviso::NonValido(cartella.Impostazioni(), FileCondiviso::LimiteTesto); },
        [this](bool nonValida) { emit verificata(nonValida); });
}

bool TLavoroCartella::ProvaCartella(const TCartella &cartella)
{
    struct TAvvisi {
        QString Cartella;
        QString Orologio;
    };
    return Avvia<TAvvisi>(
        [cartella] {
            const TProvaCartella esito = ProvaCartella::Prova(cartella.Percorso());
            return TAvvisi{ProvaCartella::Messaggio(esito.Mancanti),
                           esito.Ora ? ProvaCartella::MessaggioOrologio(esito.Ora->ServerMs - esito.Ora->LocaleMs)
                                     : QString()};
        },
        [this](TAvvisi avvisi) { emit cartellaProvata(avvisi.Cartella, avvisi.Orologio); });
}
