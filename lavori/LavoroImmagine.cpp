#include "lavori/LavoroImmagine.h"

#include "data/FileCondiviso.h"

bool TLavoroImmagine::LeggiImmagine(const QString &percorso)
{
    return Avvia<TFileLetto>(
        [percorso] {
            FileCondiviso::TLettura lettura = FileCondiviso::LeggiProvato(percorso, FileCondiviso::LimiteImmagine);
            return TFileLetto{std::move(lettura.Dati), lettura.Mancante};
        },
        [this, percorso](TFileLetto letto) { emit immagineLetta(percorso, letto); });
}
