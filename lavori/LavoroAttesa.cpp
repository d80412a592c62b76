#include "lavori/LavoroAttesa.h"

#include "data/Orologio.h"
#include "data/Uffici.h"

bool TLavoroAttesa::Conta(const QString &percorso, const QDate &oggi)
{
    return Avvia<TEsito<TConteggioAttesa>>(
        [percorso, oggi]() -> TEsito<TConteggioAttesa> {
            TArchivio archivio(percorso);
            if (TRiuscita aperto = archivio.ApriInLettura(); !aperto)
                return aperto.Errore();
            TConteggioAttesa conteggio;
            const TEsitoLettura esito = archivio.ScorriInAttesa([&conteggio, oggi](const TSchedaPosizionata &scheda) {
                ++conteggio.InAttesa;
                const QDate giorno = DataDaTesto(Trim(scheda.Scheda.Data));
                conteggio.GiorniPassati += giorno.isValid() && giorno < oggi;
                return true;
            });
            if (esito == TEsitoLettura::TroppoGrande)
                return Fallimento(TMotivo::NonValido);
            if (esito != TEsitoLettura::Letto)
                return Fallimento(TMotivo::Irraggiungibile);
            return conteggio;
        },
        [this](TEsito<TConteggioAttesa> conteggio) {
            if (conteggio)
                emit contati(*conteggio, TMotivo::Nessuno);
            else
                emit contati(std::nullopt, conteggio.Motivo());
        });
}

bool TLavoroAttesa::Prossimo(const QString &percorso, const QDate &oggi)
{
    // Nothing in Scheda when none of today waits.
    using TProssimo = TEsito<std::optional<TSchedaPosizionata>>;
    return Avvia<TProssimo>(
        [percorso, oggi]() -> TProssimo {
            TArchivio archivio(percorso);
            if (TRiuscita aperto = archivio.ApriInLettura(); !aperto)
                return aperto.Errore();
            std::optional<TSchedaPosizionata> trovata;
            const TEsitoLettura esito = archivio.ScorriInAttesa([&trovata, oggi](const TSchedaPosizionata &scheda) {
                if (DataDaTesto(Trim(scheda.Scheda.Data)) != oggi)
                    return true;
                trovata = scheda;
                return false;
            });
            // Stopped at the ticket found, or read to the end.
            if (!trovata && esito != TEsitoLettura::Letto)
                return Fallimento(esito == TEsitoLettura::TroppoGrande ? TMotivo::NonValido
                                                                       : TMotivo::Irraggiungibile);
            return trovata;
        },
        [this](TProssimo trovata) {
            if (trovata)
                emit prossimo(*trovata, true, TMotivo::Nessuno);
            else
                emit prossimo(std::nullopt, false, trovata.Motivo());
        });
}
