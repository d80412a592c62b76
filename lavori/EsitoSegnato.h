#pragma once
// A record marked served or not present: the archive's answer, why not, and
// whether the journal has it. Handed from a job's work to its delivery.

#include "data/Archivio.h"
#include "data/Errori.h"
#include "data/Esito.h"

struct TEsitoSegnato {
    TEsitoServito Esito = TEsitoServito::Servito;
    TMotivo Motivo = TMotivo::Nessuno;
    bool DiarioScritto = true;
};

// The archive's answer as the windows take it: a failure is Errore with its
// reason, and a failed change has nothing missing from the journal.
inline TEsitoSegnato EsitoSegnato(const TEsito<TSegnato> &esito)
{
    if (!esito)
        return TEsitoSegnato{TEsitoServito::Errore, esito.Motivo(), true};
    return TEsitoSegnato{esito->Esito, TMotivo::Nessuno, esito->DiarioScritto};
}
