#pragma once
// The access password: a typed one checked against the store, and the store
// written by a change. The stored password never leaves the job.

#include "data/Cartella.h"
#include "data/Errori.h"
#include "data/Esito.h"
#include "lavori/Lavoro.h"

enum class TEsitoPassword { Corretta, Errata, Illeggibile };

class TLavoroPassword : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // `digitata` as the login compares it (upper-cased A-Z, trimmed); a blank
    // one never matches, not even a missing (empty) store.
    bool Verifica(const TCartella &cartella, const QString &digitata);
    bool Scrivi(const TCartella &cartella, const QString &preparata);

signals:
    // `motivo` says why the store could not be read (Illeggibile).
    void verificata(TEsitoPassword esito, TMotivo motivo);
    void scritta();
    // Not written: the error's own text and reason.
    void nonScritta(const TFallimento &fallimento);
};
