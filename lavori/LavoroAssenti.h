#pragma once
// Tickets left from past days: one marked not present ("ASSENTE"), or every
// one still waiting from before today in the offices given.

#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Errori.h"
#include "lavori/Lavoro.h"

#include <QDate>
#include <QList>

class TLavoroAssenti : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool SegnaAssente(const QString &percorso, qint64 posizione, const TScheda &scelta);
    // In the archives of `oggi`'s year, the ones the waiting lists read.
    bool SegnaAssentiPrima(const TCartella &cartella, const QDate &oggi, const QList<int> &posizioni);

signals:
    void segnato(TEsitoServito esito, TMotivo motivo);
    // How many were marked; `motivo` is not Nessuno when an archive failed
    // (the others are marked all the same).
    void assentiSegnati(qint64 quanti, TMotivo motivo);
};
