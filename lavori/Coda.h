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

// A picture file read whole (the logo): its bytes, or why not.
struct TFileLetto {
    std::optional<QByteArray> Dati;
    bool Mancante = false;
};

// Issuing a ticket: counted and appended under the archive's lock; and the
// archive's reset.
class TLavoroBiglietto : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // `modello` is the record without its number; the number is the office's
    // letter followed by the new counter.
    bool Assegna(const QString &percorso, const TScheda &modello, QChar lettera);
    // Deletes the archive; true when no file of that path remains.
    bool Azzera(const QString &percorso);

signals:
    void assegnato(const TAssegnazione &assegnazione);
    void nonAssegnato(TMotivo motivo);
    void azzerato(bool eliminato);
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
    // Opens the archive and closes it: a missing one is created empty.
    bool ApriArchivio(const QString &percorso);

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
    // The organisation's data, and the logo's bytes when `conLogo`.
    bool LeggiEnte(const TCartella &cartella, bool conLogo = false);
    // The ten offices' data from one reading, in position order.
    bool LeggiUffici(const TCartella &cartella);
    // A picture file the user chose, read whole (bounded, regular files only).
    bool LeggiImmagine(const QString &percorso);
    // Whether the settings file is unusable (a pipe, a device, oversized).
    bool Verifica(const TCartella &cartella);
    // What the folder's file client cannot do for several desks at once:
    // cartellaProvata with the notice for it, empty when nothing is missing.
    bool ProvaCartella(const TCartella &cartella);
    // The organisation's data (when given), then the logo's new bytes (when given).
    bool SalvaEnte(const TCartella &cartella, const std::optional<TDatiEnte> &dati,
                   const std::optional<QByteArray> &logo);
    bool LeggiUfficio(const TCartella &cartella, const TUfficio &ufficio);
    bool SalvaUfficio(const TCartella &cartella, const TUfficio &ufficio, const TDatiUfficio &dati);

signals:
    void enteLetto(const TDatiEnte &dati, const TFileLetto &logo);
    void ufficiLetti(const QList<TDatiUfficio> &uffici);
    void verificata(bool nonValida);
    void cartellaProvata(const QString &messaggio);
    void immagineLetta(const QString &percorso, const TFileLetto &letto);
    // `logoSalvato` is false only when a logo was given and not written.
    void enteSalvato(bool logoSalvato);
    void ufficioLetto(const TDatiUfficio &dati);
    void ufficioSalvato();
    void nonSalvato(const TErroreScrittura &errore);
};

// The access password: a typed one checked against the store, and the store
// written by a change. The stored password never leaves the job.
enum class TEsitoPassword { Corretta, Errata, Illeggibile };

class TLavoroPassword : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // `digitata` as the login compares it (upper-cased A-Z, trimmed); a blank
    // one never matches, not even a missing (empty) store.
    bool Verifica(const TCartella &cartella, const QString &digitata);
    bool Scrivi(const TCartella &cartella, const QString &preparata);

signals:
    // `motivo` says why the store could not be read (Illeggibile).
    void verificata(TEsitoPassword esito, TMotivo motivo);
    void scritta();
    void nonScritta(const TErroreScrittura &errore);
};
