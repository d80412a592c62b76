#pragma once
// The waiting list of one office as a model the list view binds to: one line
// per ticket still "PRENOTATO", read from the archive beside the windows in
// blocks. Choosing a line finds its ticket again in the archive by the line,
// so tickets appended or served meanwhile do not disturb.

#include "data/Archivio.h"
#include "lavori/Lavoro.h"

#include <QAbstractListModel>
#include <QStringList>
#include <optional>

class TListaAttesa : public QAbstractListModel {
    Q_OBJECT
public:
    // True for a ticket issued before today (by the date of its line): the
    // view greys it; its text stays as it is.
    static constexpr int RuoloGiornoPassato = Qt::UserRole + 1;

    explicit TListaAttesa(QObject *padre = nullptr);

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;

    const QStringList &Righe() const { return m_righe; }
    void Svuota();

    // Reads the list beside the windows; caricata() when the lines are in.
    bool Carica(const QString &percorso);
    // Finds the ticket of line `riga` (compared trimmed); of equal lines the
    // last wins. scelta() with nothing when it is no longer waiting there.
    bool Scegli(const QString &percorso, const QString &riga);

    // Finds the ticket of line `riga` as Scegli does and marks it not present
    // ("ASSENTE") under the archive's lock, journaled: assenteSegnato().
    bool SegnaAssente(const QString &percorso, const QString &riga);

    // The work in progress, for the window's waiting notice.
    TLavoro *Lavoro() const;

signals:
    // Letto; or Errore or TroppoGrande with no lines at all (a part of the
    // list would pass for the whole of it), `motivo` saying why.
    void caricata(TEsitoLettura esito, TMotivo motivo);
    void scelta(const std::optional<TSchedaPosizionata> &scheda);
    // Servito when marked; Cambiato when the line's ticket no longer waits.
    void assenteSegnato(TEsitoServito esito, TMotivo motivo);

private:
    class TLavoroLista;
    TLavoroLista *m_lavoro;
    QStringList m_righe;
    QList<bool> m_passati;
};
