#pragma once
// The queue's jobs: what the windows start and bind to. Each runs its work
// beside the windows (see Lavoro.h) and answers with a signal carrying a typed
// result; none of them touches a widget.

#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Errori.h"
#include "data/Impostazioni.h"
#include "data/Statistiche.h"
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

// Tells, once in a run, that the journal missed an event: the ticket stands,
// the statistics will miss it. The jobs call Segnala(); one place of the
// program shows mancato() to the user.
class TAvvisoDiario : public QObject {
    Q_OBJECT
public:
    static TAvvisoDiario &Istanza();
    void Segnala();
    void Azzera() { m_segnalato = false; } // tests

signals:
    void mancato();

private:
    bool m_segnalato = false;
};

// Issuing a ticket: counted and appended under the archive's lock; and the
// archive's reset.
class TLavoroBiglietto : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // `modello` is the record without its number; the number is the office's
    // letter followed by the new counter. The result also says how many of
    // the office's tickets wait before it and, when today's journal allows,
    // the estimated wait.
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
    void nonChiamato(const TErroreScrittura &errore);
    void servito(TEsitoServito esito, TMotivo motivo);

private:
    bool ChiamaVolta(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                     const QString &servizi, const QString &numero, const QString &percorso, qint64 posizione,
                     bool richiamo);
};

// How many tickets of an office wait, and how many of them since an earlier day.
struct TConteggioAttesa {
    qint64 InAttesa = 0;
    qint64 GiorniPassati = 0;
};

// The office's waiting tickets as the counter needs them: their count, and
// the oldest of today's.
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

// Tickets left from past days: one marked not present ("ASSENTE"), or every
// one still waiting from before today in the offices given.
class TLavoroAssenti : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool SegnaAssente(const QString &percorso, qint64 posizione, const TScheda &scelta);
    // In the archives of `oggi`'s year, the ones the waiting lists read.
    bool SegnaAssentiPrima(const TCartella &cartella, const QDate &oggi, const QList<int> &posizioni);

signals:
    void segnato(TEsitoServito esito, TMotivo motivo);
    // How many were marked; `motivo` is not Nessuno when an archive failed
    // (the others are marked all the same).
    void assentiSegnati(qint64 quanti, TMotivo motivo);
};

// The statistics of a period, read beside the windows.
class TLavoroStatistiche : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool Calcola(const TCartella &cartella, const QDate &dal, const QDate &al, const QList<int> &posizioni);

signals:
    void calcolate(const TStatistiche &statistiche);
};

// The board as the display reads it every second; nothing when it cannot be
// read at the moment. With it, whether the alert sound is there to play.
class TLavoroTabellone : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool Leggi(const TCartella &cartella);

signals:
    void letto(const std::optional<TTabellone> &tabellone, const TAvvisoSonoro &avviso);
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
    // Whether the A4 ticket prints the people waiting (TImpostazioni).
    bool LeggiAttesaSuA4(const TCartella &cartella);
    bool SalvaAttesaSuA4(const TCartella &cartella, bool stampa);
    // The address of the waiting-room pages that the tickets' QR code carries.
    bool LeggiIndirizzoWeb(const TCartella &cartella);
    bool SalvaIndirizzoWeb(const TCartella &cartella, const QString &indirizzo);

signals:
    void attesaSuA4Letta(bool stampa);
    void attesaSuA4Salvata();
    void indirizzoWebLetto(const QString &indirizzo);
    void indirizzoWebSalvato();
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
