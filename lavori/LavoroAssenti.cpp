#include "lavori/LavoroAssenti.h"

#include "data/Orologio.h"
#include "data/Uffici.h"
#include "lavori/AvvisoDiario.h"
#include "lavori/EsitoSegnato.h"

#include <QFileInfo>

namespace {
// The tickets of past days marked in several archives: how many, the first
// archive's failure, and whether the journal has them all.
struct TEsitoAssenti {
    qint64 Segnati = 0;
    TMotivo Motivo = TMotivo::Nessuno;
    bool DiarioScritto = true;
};
} // namespace

bool TLavoroAssenti::SegnaAssente(const QString &percorso, qint64 posizione, const TScheda &scelta)
{
    return Avvia<TEsitoSegnato>(
        [percorso, posizione, scelta] {
            return EsitoSegnato(TArchivio::SegnaAssente(percorso, posizione, scelta));
        },
        [this](TEsitoSegnato esito) {
            if (!esito.DiarioScritto)
                TAvvisoDiario::Istanza().Segnala();
            emit segnato(esito.Esito, esito.Motivo);
        });
}

bool TLavoroAssenti::SegnaAssentiPrima(const TCartella &cartella, const QDate &oggi, const QList<int> &posizioni)
{
    return Avvia<TEsitoAssenti>(
        [cartella, oggi, posizioni] {
            TEsitoAssenti esito;
            const QString anno = TestoAnno(oggi);
            for (const int posizione : posizioni) {
                const TUfficio *ufficio = Uffici::PerPosizione(posizione);
                if (!ufficio)
                    continue;
                const QString percorso = cartella.File(anno + ufficio->Estensione);
                // An office that never issued a ticket this year has nothing to mark.
                if (!QFileInfo::exists(percorso))
                    continue;
                const TEsito<TAssentiSegnati> segnati = TArchivio::SegnaAssentiPrima(percorso, oggi);
                if (segnati) {
                    esito.Segnati += segnati->Segnati;
                    esito.DiarioScritto = esito.DiarioScritto && segnati->DiarioScritto;
                } else if (esito.Motivo == TMotivo::Nessuno) {
                    esito.Motivo = segnati.Motivo();
                }
            }
            return esito;
        },
        [this](TEsitoAssenti esito) {
            if (!esito.DiarioScritto)
                TAvvisoDiario::Istanza().Segnala();
            emit assentiSegnati(esito.Segnati, esito.Motivo);
        });
}
