#include "lavori/ListaAttesa.h"

#include "data/Uffici.h"
#include "lavori/RigaAttesa.h"

class TListaAttesa::TLavoroLista : public TLavoro {
public:
    using TLavoro::TLavoro;
    using TLavoro::Avvia;
};

TListaAttesa::TListaAttesa(QObject *padre) : QAbstractListModel(padre), m_lavoro(new TLavoroLista(this)) {}

TLavoro *TListaAttesa::Lavoro() const { return m_lavoro; }

int TListaAttesa::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_righe.size());
}

QVariant TListaAttesa::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= m_righe.size() || ruolo != Qt::DisplayRole)
        return {};
    return m_righe.at(indice.row());
}

void TListaAttesa::Svuota()
{
    beginResetModel();
    m_righe.clear();
    endResetModel();
}

bool TListaAttesa::Carica(const QString &percorso)
{
    using TRisultato = std::pair<TEsitoLettura, QStringList>;
    return m_lavoro->Avvia<TRisultato>(
        [percorso] {
            // Read-only: the list of a read-only archive is shown all the same.
            TArchivio archivio(percorso);
            if (!archivio.ApriInLettura())
                return TRisultato{TEsitoLettura::Errore, {}};
            // Only the waiting tickets' lines are kept, whatever the archive's size.
            QStringList righe;
            const TEsitoLettura esito = archivio.ScorriInAttesa([&](const TSchedaPosizionata &scheda) {
                righe.append(RigaAttesa(scheda.Scheda));
                return true;
            });
            if (esito == TEsitoLettura::TroppoGrande)
                righe.clear();
            return TRisultato{esito, righe};
        },
        [this](TRisultato risultato) {
            beginResetModel();
            m_righe = std::move(risultato.second);
            endResetModel();
            emit caricata(risultato.first);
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
            const TEsitoLettura esito = archivio.Scorri([&](const TSchedaPosizionata &scheda) {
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
