#pragma once
// The yearly ticket archive of an office: a plain sequence of 217-byte records
// (Scheda.h). The file's own reading and writing are in Archivio.cpp; the
// changes made under the archive's lock, with their journal lines, in
// Transazioni.cpp.

#include "data/Blocco.h"
#include "data/Diario.h"
#include "data/Errori.h"
#include "data/Esito.h"
#include "data/FileCondiviso.h"
#include "data/Scheda.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// No office issues this many tickets in a year: an archive with more records
// is damaged (or planted), and is refused rather than read.
inline constexpr qint64 MassimoSchede = 10'000'000;
// Nor leaves this many waiting: beyond it the waiting list would only fill
// memory with garbage.
inline constexpr qint64 MassimoInAttesa = 200'000;

// Result of the locked count-and-append.
struct TAssegnazione {
    qint64 Posizione = 0; // 1-based position of the new record (= its counter)
    TScheda Scheda;   // as built by the caller for that counter
    bool DiarioScritto = true; // false: the ticket stands, the journal misses its issue
    // The office's tickets of the day still waiting before this one (-1:
    // unknown), and the estimated wait, both worked out by AssegnaNumero
    // when it is given the day.
    qint64 Davanti = -1;
    std::optional<int> AttesaMinuti;
    bool AttesaSuA4 = false; // the practice's choice, read with them
    QString IndirizzoWeb;    // of the waiting-room pages, for the ticket's QR code; read with them
};

enum class TEsitoLettura {
    Letto,        // every whole record visited (or the visitor stopped)
    Errore,       // not open, or a read failed: the records before it were visited
    TroppoGrande  // over MassimoSchede records (nothing visited), or over MassimoInAttesa waiting
};

enum class TEsitoServito {
    Servito,    // record rewritten as served
    Assente,    // record rewritten as not present (SegnaAssente's only success)
    Cambiato,   // the record at that position is not the chosen waiting ticket: nothing written
    Errore      // the archive could not be opened, read or written (a job's answer to its window;
                // the archive's own calls say it as a failure)
};

// What marking a record served or not present did: Servito or Assente when
// rewritten, Cambiato when nothing was written; and whether the journal has it.
struct TSegnato {
    TEsitoServito Esito = TEsitoServito::Cambiato;
    bool DiarioScritto = true;
};

// How many waiting tickets of earlier days were marked not present, and
// whether the journal has every one of them.
struct TAssentiSegnati {
    qint64 Segnati = 0;
    bool DiarioScritto = true;
};

class TArchivio {
public:
    explicit TArchivio(QString percorso);
    ~TArchivio(); // closes

    // Opens for reading and writing; creates an empty file only when none
    // exists. An existing file that cannot be opened is never replaced.
    // Where the share's client writes files only whole or at their end
    // (FileCondiviso::SoloInCoda), it is opened for reading: appends still
    // work, an in-place rewrite fails with that error.
    TRiuscita Apri();
    // Opens for reading only, so a read-only archive can still be listed. A
    // missing archive is first created empty, as every opening does; an
    // existing one is never touched.
    TRiuscita ApriInLettura();
    std::optional<qint64> Conta();
    // Appends at the end of the whole records; returns the position. Where
    // the archive could be opened only for reading (a client that writes an
    // existing file only at its end), through an append-only open of its
    // own, the position proved by the length the server has afterwards.
    // A failure carries the system's error.
    TEsito<qint64> Accoda(const TScheda &scheda);
    // The same with the archive's length already asked of the server in this
    // action, under the archive's lock.
    TEsito<qint64> Accoda(const TScheda &scheda, std::optional<qint64> dimensioneNota);
    // Only an existing record (1..Conta()): a rewrite never grows the file.
    // Fails with EOPNOTSUPP where the client writes only at the end.
    TRiuscita Riscrivi(qint64 posizione, const TScheda &scheda);
    // Record `posizione` (1..Conta()).
    std::optional<TScheda> Leggi(qint64 posizione);
    // Every whole record, in memory at once: for small archives and tools.
    // The windows read with Scorri or ScorriInAttesa.
    std::optional<QList<TSchedaPosizionata>> LeggiTutte();

    // Called for each record in file order; returning false stops the reading.
    using TVisita = std::function<bool(const TSchedaPosizionata &)>;
    // Reads from record 1 to the last whole record in blocks, holding one
    // block at a time, and hands each record to `visita`. An archive of more
    // than MassimoSchede records is not read at all.
    TEsitoLettura Scorri(const TVisita &visita);
    // The same, but only the waiting records ("PRENOTATO" trimmed, exactly) are
    // decoded and handed on; the others cost no memory. Past MassimoInAttesa
    // waiting records it stops with TroppoGrande. Reads from where waiting
    // began at this desk's last reading of the same file (this process's, or
    // stored by an earlier start: MemoriaAttesa.h), proved by its identity,
    // its length and the record before that place, else from record 1: the
    // records before the first waiting one never wait again.
    TEsitoLettura ScorriInAttesa(const TVisita &visita);
    // How many waiting records issued on `oggi` stand before record `prima`
    // (1-based; those from `prima` on are not read). Read back from it in
    // growing blocks down to the last record dated before `oggi`: records are
    // appended in the order of issue, and a record's date is that of its issue
    // or, once served, of its service, never earlier; so every record before
    // that one was issued on an earlier day. A waiting record dated before
    // `oggi` is not counted. Nothing when the archive could not be read.
    std::optional<qint64> InAttesaDelGiornoPrima(qint64 prima, const QDate &oggi);
    void Chiudi();

    // Whether this open reads only, because the client writes an existing
    // file only at its end: appends go through an append-only open, a record
    // is changed by replacing the whole file.
    bool SoloInCoda() const { return m_soloInCoda; }

    // One record written at `posizione` (an existing one, or the next after
    // the `dimensione` bytes the file had at the open under `blocco`; a
    // dead writer's part of a record at the end is completed with zeros on a
    // client that writes only at the end): right after the lock's last look
    // at this desk's watch, nothing between; then on the device and checked.
    // True: the lock stayed this desk's through the write, which landed at
    // its place. False: written, but the lock was lost meanwhile, so it may
    // have landed late (the caller looks where it went). A failure: not
    // written (Fermato: the lock was no longer safely this desk's).
    TEsito<bool> ScriviSottoBlocco(qint64 posizione, const TScheda &scheda, qint64 dimensione, TBlocco &blocco);

    // What a desk breaking the stale lock of the archive at `percorso` leaves
    // for a holder that may only have stood still: the next record's place,
    // kept empty, so that its late append lands there and on nobody's ticket.
    // Only the place's last byte is written (a byte no field uses), so a
    // record that lands there meanwhile stays whole.
    static void Recinto(const QString &percorso);

    // True when no file of that path exists afterwards (a missing archive
    // counts as deleted). A read-only archive is not deleted.
    static bool Elimina(const QString &percorso);

    // Opens, and under an exclusive lock shared by processes and machines,
    // counts the records, asks `crea` for the record of counter count+1,
    // appends it and closes. Two desks never get the same number. A failure
    // says why nothing was appended.
    // Given `oggi`, while the archive is still open the people ahead of the
    // new ticket are counted (InAttesaDelGiornoPrima) into Davanti: one read
    // more under the lock instead of a new opening after it.
    static TEsito<TAssegnazione> AssegnaNumero(const QString &percorso,
                                               const std::function<TScheda(qint64 contatore)> &crea,
                                               const QDate &oggi = QDate());

    // Under the same lock: rewrites record `posizione` as served with the
    // given date and time, only if it still holds ticket `numero` of office
    // `ufficio` with status "PRENOTATO". Never extends the archive. Where the
    // record cannot be written in place, the whole archive is replaced with
    // the record changed (FileCondiviso::Sostituisci), still under the lock.
    static TEsito<TSegnato> SegnaServito(const QString &percorso, qint64 posizione,
                                         const QString &numero, const QString &ufficio,
                                         const QString &data, const QString &ora);
    // The same, but the record must still equal `scelta` in all seven fields
    // (trimmed), so a new ticket with the same number at the same place after
    // an archive reset is not taken for the chosen one.
    static TEsito<TSegnato> SegnaServito(const QString &percorso, qint64 posizione,
                                         const TScheda &scelta, const QString &data,
                                         const QString &ora);

    // Each change of a record is also a line of the year's journal
    // (Diario.h), written under the archive's lock after the record: issued
    // by AssegnaNumero, served by SegnaServito, not present by the two
    // below, dated `adesso`'s date and time. DiarioScritto says false when
    // the record changed but its line could not be written.

    // Under the same lock: rewrites record `posizione` with status
    // "ASSENTE", its other fields as they are, only if it still equals
    // `scelta` (seven fields, trimmed) and waits. Assente when marked.
    static TEsito<TSegnato> SegnaAssente(const QString &percorso, qint64 posizione, const TScheda &scelta);
    // Under the same lock: every ticket still waiting that was issued before
    // `oggi` (by its stored date) becomes "ASSENTE", in one rewrite. Says
    // how many; a failure when the archive could not be read or written (then
    // none changed).
    static TEsito<TAssentiSegnati> SegnaAssentiPrima(const QString &percorso, const QDate &oggi);

    // Rewrites record `posizione` (1..count) by replacing the whole archive:
    // read whole, the record changed, a trailing part of a record left out,
    // written beside it and renamed over it (FileCondiviso::Sostituisci).
    // For a client that writes a file only at its end; the caller holds the
    // archive's lock, which `ancoraMio` proves just before the rename, and
    // no open descriptor of it (a share refuses to replace an open file).
    static TRiuscita RiscriviSostituendo(const QString &percorso, qint64 posizione, const TScheda &scheda,
                                        const std::function<bool()> &ancoraMio);


private:
    friend class TSottoBlocco; // the locked changes' common opening
    std::optional<qint64> Dimensione();
    std::optional<FileCondiviso::TIdentitaFile> Identita();
    TEsitoLettura ScorriBlocchi(bool soloInAttesa, const TVisita &visita);
    static TEsito<TSegnato> SegnaServitoSe(const QString &percorso, qint64 posizione,
                                           const std::function<bool(const TScheda &)> &ancoraScelta,
                                           const std::function<void(TScheda &)> &cambia, TEvento evento);
    // Replaces the whole archive with the records at `posizioni` changed to
    // `schede`; as RiscriviSostituendo.
    static TRiuscita SostituisciSchede(const QString &percorso, const QList<qint64> &posizioni,
                                       const QList<TScheda> &schede, const std::function<bool()> &ancoraMio);

    QString m_percorso;
    QFile m_file;
    // Opened by Apri() for reading only because the client writes an existing
    // file only at its end: appends go through an append-only open.
    bool m_soloInCoda = false;
    // The length the server gave at the open, for the first Dimensione()
    // after it: the same action asks it once.
    std::optional<qint64> m_dimensioneApertura;
    // What the server said of the file at the open: a file replaced since
    // (its name now another file's) is not the one a write went to.
    FileCondiviso::TIdentitaFile m_identitaApertura;
};
