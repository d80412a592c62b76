#pragma once
// A record marked served or not present: the archive's answer, why not, and
// whether the journal has it. Handed from a job's work to its delivery.

#include "data/Archivio.h"
#include "data/Errori.h"

struct TEsitoSegnato {
    TEsitoServito Esito = TEsitoServito::Servito;
    TMotivo Motivo = TMotivo::Nessuno;
    bool DiarioScritto = true;
};
