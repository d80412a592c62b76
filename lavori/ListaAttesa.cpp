#include "lavori/ListaAttesa.h"

#include "data/Orologio.h"
#include "data/Uffici.h"
#include "lavori/AvvisoDiario.h"
#include "lavori/EsitoSegnato.h"
#include "lavori/Lavoro.h"
#include "lavori/RigaAttesa.h"

// Avvia is protected in TLavoro; made public here, it lets the model start works directly.
class TListaAttesa::TLavoroLista : public TLavoro {
public:
    using TLavoro::TLavoro;
    using TLavoro::Avvia;
};

// The job is a child of the model, and a destroyed job drops its result, so lambdas holding `this`
// never run on a model that is gone.
TListaAttesa::TListaAttesa(QObject *padre) : QAbstractListModel(padre), m_lavoro(new TLavoroLista(this)) {}

TLavoro *TListaAttesa::Lavoro() const { return m_lavoro; }

int TListaAttesa::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_righe.size());
}

QVariant TListaAttesa::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= m_righe.size())
        return {};
    if (ruolo == RuoloGiornoPassato)
        return m_passati.value(indice.row());
    if (ruolo != Qt::DisplayRole)
        return {};
    return m_righe.at(indice.row());
}

void TListaAttesa::Svuota()
{
    beginResetModel();
    m_righe.clear();
    m_passati.clear();
    endResetModel();
}

bool TListaAttesa::Carica(const QString &percorso)
{
    struct TRisultato {
        TEsitoLettura Esito;
        QStringList Righe;
        QList<bool> Passati;
        TMotivo Motivo = TMotivo::Nessuno;
    };
    const QDate oggi = Orologio::Adesso().date();
    return m_lavoro->Avvia<TRisultato>(
        [percorso, oggi] {
            // Read-only: the list of a read-only archive is shown all the same.
            TArchivio archivio(percorso);
            if (const TRiuscita aperto = archivio.ApriInLettura(); !aperto)
                return TRisultato{TEsitoLettura::Errore, {}, {}, aperto.Motivo()};
            // Only the waiting tickets' lines are kept, whatever the archive's size.
            TRisultato r;
            r.Esito = archivio.ScorriInAttesa([&r, oggi](const TSchedaPosizionata &scheda) {
                r.Righe.append(RigaAttesa(scheda.Scheda));
                const QDate giorno = DataDaTesto(Trim(scheda.Scheda.Data));
                r.Passati.append(giorno.isValid() && giorno < oggi);
                return true;
            });
            if (r.Esito != TEsitoLettura::Letto) {
                r.Righe.clear();
                r.Passati.clear();
                r.Motivo = r.Esito == TEsitoLettura::TroppoGrande ? TMotivo::NonValido : TMotivo::Irraggiungibile;
            }
            return r;
        },
        [this](TRisultato risultato) {
            beginResetModel();
            m_righe = std::move(risultato.Righe);
            m_passati = std::move(risultato.Passati);
            endResetModel();
            emit caricata(risultato.Esito, risultato.Motivo);
        });
}

bool TListaAttesa::SegnaAssente(const QString &percorso, const QString &riga)
{
    // A line no longer found among the waiting is a changed archive.
    using TRisultato = TEsitoSegnato;
    const QString cercata = Trim(riga);
    return m_lavoro->Avvia<TRisultato>(
        [percorso, cercata] {
            TRisultato r{TEsitoServito::Cambiato, TMotivo::Nessuno, true};
            std::optional<TSchedaPosizionata> trovata;
            {
                TArchivio archivio(percorso);
                if (const TRiuscita aperto = archivio.ApriInLettura(); !aperto) {
                    r.Esito = TEsitoServito::Errore;
                    r.Motivo = aperto.Motivo();
                    return r;
                }
                // Of equal lines of waiting tickets the last, as a choice takes it.
                if (archivio.ScorriInAttesa([&trovata, &cercata](const TSchedaPosizionata &scheda) {
                        if (Trim(RigaAttesa(scheda.Scheda)) == cercata)
                            trovata = scheda;
                        return true;
                    }) != TEsitoLettura::Letto) {
                    r.Esito = TEsitoServito::Errore;
                    r.Motivo = TMotivo::Irraggiungibile;
                    return r;
                }
            }
            if (!trovata)
                return r;
            return EsitoSegnato(TArchivio::SegnaAssente(percorso, trovata->Posizione, trovata->Scheda));
        },
        [this](TRisultato risultato) {
            if (!risultato.DiarioScritto)
                TAvvisoDiario::Istanza().Segnala();
            emit assenteSegnato(risultato.Esito, risultato.Motivo);
        });
}

bool TListaAttesa::Scegli(const QString &percorso, const QString &riga)
{
    const QString cercata = Trim(riga);
    return m_lavoro->Avvia<std::optional<TSchedaPosizionata>>(
        [percorso, cercata]() -> std::optional<TSchedaPosizionata> {
            TArchivio archivio(percorso);
            if (!archivio.ApriInLettura())
                return std::nullopt;
            std::optional<TSchedaPosizionata> trovata;
            // Only a waiting ticket can be chosen: read from where waiting begins.
            const TEsitoLettura esito = archivio.ScorriInAttesa([&trovata, &cercata](const TSchedaPosizionata &scheda) {
                if (Trim(RigaAttesa(scheda.Scheda)) == cercata)
                    trovata = scheda;
                return true;
            });
            if (esito != TEsitoLettura::Letto)
                return std::nullopt;
            return trovata;
        },
        [this](std::optional<TSchedaPosizionata> trovata) { emit scelta(trovata); });
}
