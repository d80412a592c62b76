#pragma once
// A picture file the user chose, read whole beside the window.

#include "lavori/FileLetto.h"
#include "lavori/Lavoro.h"

class TLavoroImmagine : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // Bounded, regular files only.
    bool LeggiImmagine(const QString &percorso);

signals:
    void immagineLetta(const QString &percorso, const TFileLetto &letto);
};
