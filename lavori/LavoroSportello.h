#pragma once
// Calling a ticket on the display and marking it served.

#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Errori.h"
#include "data/Tabellone.h"
#include "lavori/Lavoro.h"

class TLavoroSportello : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // Reads the board as it is (what the call moves), then publishes the call.
    bool Chiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                const QString &servizi, const QString &numero);
    // The same, and the call goes to the journal of the archive `percorso`
    // for the record at `posizione`.
    bool Chiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                const QString &servizi, const QString &numero, const QString &percorso, qint64 posizione);
    // The same call again (RichiamaChiamata), journaled as another call.
    bool Richiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                  const QString &servizi, const QString &numero, const QString &percorso, qint64 posizione);
    bool Servi(const QString &percorso, qint64 posizione, const TScheda &scelta, const QString &data,
               const QString &ora);
    // Opens the archive and closes it: a missing one is created empty.
    bool ApriArchivio(const QString &percorso);

signals:
    void chiamato(const TTabellone &prima);
    // The board's write failed: its own text and reason.
    void nonChiamato(const TFallimento &fallimento);
    void servito(TEsitoServito esito, TMotivo motivo);

private:
    // What a call is to publish, and where it is journaled (when NelDiario).
    struct TChiamata {
        TCartella Cartella;
        QString Ufficio;
        QString Operatore;
        QString Servizi;
        QString Numero;
        QString Percorso;
        qint64 Posizione = 0;
        bool Richiamo = false;
        bool NelDiario = true;
    };
    bool ChiamaVolta(const TChiamata &chiamata);
};
