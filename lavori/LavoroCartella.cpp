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
    return Avvia<QString>([cartella] { return ProvaCartella::Messaggio(ProvaCartella::Prova(cartella.Percorso()).Mancanti); },
                          [this](QString messaggio) { emit cartellaProvata(messaggio); });
}
