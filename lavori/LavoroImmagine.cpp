#include "lavori/LavoroImmagine.h"

#include "data/FileCondiviso.h"

bool TLavoroImmagine::LeggiImmagine(const QString &percorso)
{
    return Avvia<TFileLetto>(
        [percorso] { return FileLetto(FileCondiviso::LeggiProvato(percorso, FileCondiviso::LimiteImmagine)); },
        [this, percorso](TFileLetto letto) { emit immagineLetta(percorso, letto); });
}
