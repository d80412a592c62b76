#include "lavori/LavoroStatistiche.h"

bool TLavoroStatistiche::Calcola(const TCartella &cartella, const QDate &dal, const QDate &al,
                                 const QList<int> &posizioni)
{
    const QString percorso = cartella.Percorso();
    return Avvia<TStatistiche>([percorso, dal, al, posizioni] { return Statistiche::Calcola(percorso, dal, al, posizioni); },
                               [this](TStatistiche statistiche) { emit calcolate(statistiche); });
}
