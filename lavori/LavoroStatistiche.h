#pragma once
// The statistics of a period, read beside the windows.

#include "data/Cartella.h"
#include "data/Statistiche.h"
#include "lavori/Lavoro.h"

#include <QDate>
#include <QList>

class TLavoroStatistiche : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool Calcola(const TCartella &cartella, const QDate &dal, const QDate &al, const QList<int> &posizioni);

signals:
    void calcolate(const TStatistiche &statistiche);
};
