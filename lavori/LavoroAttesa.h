#pragma once
// The office's waiting tickets as the counter needs them: their count, and
// the oldest of today's.

#include "data/Archivio.h"
#include "data/Errori.h"
#include "lavori/Lavoro.h"

#include <QDate>
#include <optional>

// How many tickets of an office wait, and how many of them since an earlier day.
struct TConteggioAttesa {
    qint64 InAttesa = 0;
    qint64 GiorniPassati = 0;
};

class TLavoroAttesa : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // Every ticket still "PRENOTATO" in the archive, as the waiting list has
    // them; those issued before `oggi` counted apart.
    bool Conta(const QString &percorso, const QDate &oggi);
    // The first waiting ticket issued on `oggi`, in archive order.
    bool Prossimo(const QString &percorso, const QDate &oggi);

signals:
    // Nothing when the archive could not be read; `motivo` says why.
    void contati(const std::optional<TConteggioAttesa> &conteggio, TMotivo motivo);
    // `letto` false when the archive could not be read; else the ticket, or
    // nothing when none of today waits.
    void prossimo(const std::optional<TSchedaPosizionata> &scheda, bool letto, TMotivo motivo);
};
