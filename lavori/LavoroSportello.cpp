#include "lavori/LavoroSportello.h"

#include "data/Diario.h"
#include "data/Orologio.h"
#include "data/Uffici.h"
#include "lavori/AvvisoDiario.h"
#include "lavori/EsitoSegnato.h"

namespace {
// A call's outcome: the board as it was before it, or why the call did not
// reach the board; and whether the journal has it.
struct TEsitoChiamata {
    TEsito<TTabellone> Prima = TTabellone{};
    bool DiarioScritto = true;
};
} // namespace

bool TLavoroSportello::Chiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                              const QString &servizi, const QString &numero)
{
    return ChiamaVolta(TChiamata{cartella, ufficio, operatore, servizi, numero, QString(), 0, false, false});
}

bool TLavoroSportello::Chiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                              const QString &servizi, const QString &numero, const QString &percorso,
                              qint64 posizione)
{
    return ChiamaVolta(TChiamata{cartella, ufficio, operatore, servizi, numero, percorso, posizione, false});
}

bool TLavoroSportello::Richiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                                const QString &servizi, const QString &numero, const QString &percorso,
                                qint64 posizione)
{
    return ChiamaVolta(TChiamata{cartella, ufficio, operatore, servizi, numero, percorso, posizione, true});
}

bool TLavoroSportello::ChiamaVolta(const TChiamata &chiamata)
{
    return Avvia<TEsitoChiamata>(
        [chiamata] {
            TEsitoChiamata esito;
            // Scratch copies of what the publication moved, as it found the
            // board under its lock.
            esito.Prima = chiamata.Richiamo ? RichiamaChiamata(chiamata.Cartella, chiamata.Ufficio, chiamata.Operatore,
                                                               chiamata.Servizi, chiamata.Numero)
                                            : PubblicaChiamata(chiamata.Cartella, chiamata.Ufficio, chiamata.Operatore,
                                                               chiamata.Servizi, chiamata.Numero);
            // Only a call that reached the board is one. Its line is on the
            // shared folder's clock, as every desk's lines are: a desk whose
            // own clock is off would otherwise put calls before their issue.
            if (esito.Prima && chiamata.NelDiario) {
                const QDateTime adesso = Orologio::AdessoCondiviso();
                esito.DiarioScritto = Diario::Scrivi(
                    Diario::PercorsoPerArchivio(chiamata.Percorso),
                    TVoceDiario{TEvento::Chiamato, Trim(chiamata.Ufficio), Trim(chiamata.Numero), chiamata.Posizione,
                                Trim(chiamata.Operatore), Diario::Postazione(), TestoData(adesso.date()),
                                TestoOra(adesso.time())});
            }
            return esito;
        },
        [this](TEsitoChiamata esito) {
            if (!esito.DiarioScritto)
                TAvvisoDiario::Istanza().Segnala();
            if (!esito.Prima)
                emit nonChiamato(esito.Prima.Errore());
            else
                emit chiamato(*esito.Prima);
        });
}

bool TLavoroSportello::Servi(const QString &percorso, qint64 posizione, const TScheda &scelta,
                             const QString &data, const QString &ora)
{
    return Avvia<TEsitoSegnato>(
        [percorso, posizione, scelta, data, ora] {
            return EsitoSegnato(TArchivio::SegnaServito(percorso, posizione, scelta, data, ora));
        },
        [this](TEsitoSegnato segnato) {
            if (!segnato.DiarioScritto)
                TAvvisoDiario::Istanza().Segnala();
            emit servito(segnato.Esito, segnato.Motivo);
        });
}

bool TLavoroSportello::ApriArchivio(const QString &percorso)
{
    return Avvia<bool>(
        [percorso] {
            TArchivio archivio(percorso);
            return archivio.Apri().Riuscito();
        },
        [](bool) {});
}
