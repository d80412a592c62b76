#pragma once
// The queue's jobs: what the windows start and bind to. Each runs its work
// beside the windows (see Lavoro.h) and answers with a signal carrying a typed
// result; none of them touches a widget.

#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Errori.h"
#include "data/Impostazioni.h"
#include "data/Tabellone.h"
#include "lavori/Lavoro.h"

#include <QByteArray>
#include <optional>

struct TUfficio;

// A failure of a write that the error report words: the error's own text and
// its reason.
struct TErroreScrittura {
    QString Messaggio;
    TMotivo Motivo = TMotivo::Nessuno;
    EErrore Errore() const { return EErrore(Messaggio, Motivo); }
};

// Issuing a ticket: counted and appended under the archive's lock.
class TLavoroBiglietto : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // `modello` is the record without its number; the number is the office's
    // letter followed by the new counter.
    bool Assegna(const QString &percorso, const TScheda &modello, QChar lettera);

signals:
    void assegnato(const TAssegnazione &assegnazione);
    void nonAssegnato(TMotivo motivo);
};

// Calling a ticket on the display and marking it served.
class TLavoroSportello : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // Reads the board as it is (what the call moves), then publishes the call.
    bool Chiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                const QString &servizi, const QString &numero);
    bool Servi(const QString &percorso, qint64 posizione, const TScheda &scelta, const QString &data,
               const QString &ora);

signals:
    void chiamato(const TTabellone &prima);
    void nonChiamato(const TErroreScrittura &errore);
    void servito(TEsitoServito esito, TMotivo motivo);
};

// The board as the display reads it every second; nothing when it cannot be
// read at the moment.
class TLavoroTabellone : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool Leggi(const TCartella &cartella);

signals:
    void letto(const std::optional<TTabellone> &tabellone);
};

// The settings: the organisation's data with the logo, and an office's.
class TLavoroImpostazioni : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool LeggiEnte(const TCartella &cartella);
    // The organisation's data, then (when given) the logo's new bytes.
    bool SalvaEnte(const TCartella &cartella, const TDatiEnte &dati, const std::optional<QByteArray> &logo);
    bool LeggiUfficio(const TCartella &cartella, const TUfficio &ufficio);
    bool SalvaUfficio(const TCartella &cartella, const TUfficio &ufficio, const TDatiUfficio &dati);

signals:
    void enteLetto(const TDatiEnte &dati);
    // `logoSalvato` is false only when a logo was given and not written.
    void enteSalvato(bool logoSalvato);
    void ufficioLetto(const TDatiUfficio &dati);
    void ufficioSalvato();
    void nonSalvato(const TErroreScrittura &errore);
};

// The access password: read to check a login, written by its change.
class TLavoroPassword : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool Leggi(const TCartella &cartella);
    bool Scrivi(const TCartella &cartella, const QString &preparata);

signals:
    // nullopt when it cannot be read; `motivo` says why.
    void letta(const std::optional<QString> &password, TMotivo motivo);
    void scritta();
    void nonScritta(const TErroreScrittura &errore);
};
