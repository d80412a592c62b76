#pragma once
// Issuing a ticket: counted and appended under the archive's lock; and the
// archive's reset.

#include "data/Archivio.h"
#include "data/Errori.h"
#include "lavori/Lavoro.h"

class TLavoroBiglietto : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // `modello` is the record without its number; the number is the office's
    // letter followed by the new counter. The result also says how many of
    // the office's tickets wait before it and, when today's journal allows,
    // the estimated wait.
    bool Assegna(const QString &percorso, const TScheda &modello, QChar lettera);
    // Deletes the archive; true when no file of that path remains.
    bool Azzera(const QString &percorso);

signals:
    void assegnato(const TAssegnazione &assegnazione);
    void nonAssegnato(TMotivo motivo);
    void azzerato(bool eliminato);
};
