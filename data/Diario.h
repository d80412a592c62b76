#pragma once
// The journal of each ticket's road: one CSV file per year beside the
// archives ("Diario2026.csv"), one line per event (issued, called, served,
// marked not present). The archive stays the truth: a line that cannot be
// written costs the statistics that event, never the ticket.
//
// The file is UTF-8 with a BOM and ';' between fields, so a spreadsheet on
// an Italian system opens it as it is. It is appended to only under its own
// lock, which every writer takes while it already holds the office archive's
// lock (always in that order, so two desks never wait on each other).

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

enum class TEvento { Emesso, Chiamato, Servito, Assente };

// The word the journal stores for each event.
QString TestoEvento(TEvento evento);
std::optional<TEvento> EventoDaTesto(QByteArrayView testo);

struct TVoceDiario {
    TEvento Evento = TEvento::Emesso;
    QString Ufficio;    // display name, "UFFICIO A"
    QString Numero;     // "A12"
    qint64 Posizione = 0; // 1-based place of the record in the archive
    QString Operatore;
    QString Postazione; // the workstation's host name
    QString Data;       // dd/MM/yyyy
    QString Ora;        // hh:mm:ss
};

namespace Diario {
// "Diario" + year + ".csv" in the folder of the archive `percorsoArchivio`
// ("<folder>/2026.ufa" gives "<folder>/Diario2026.csv").
QString PercorsoPerArchivio(const QString &percorsoArchivio);

// The first line of a new journal, BOM included.
QByteArray Intestazione();
// One line with its CRLF; a field holding ";" or a quote is quoted, a line break becomes a blank.
QByteArray Riga(const TVoceDiario &voce);

// The workstation's name as the journal records it.
QString Postazione();

// Appends `voce` under the journal's lock, synced. A new journal starts with
// its heading; a dead desk's cut line is closed first, so the new one stays
// whole. False when the line is not on disk: the journal is then as it was,
// apart from a cut line this desk failed to finish, which readers skip.
bool Scrivi(const QString &percorsoDiario, const TVoceDiario &voce);
// The same for several events at once, one write.
bool Scrivi(const QString &percorsoDiario, const QList<TVoceDiario> &voci);

// Who writes: a writer holding the lock of an archive of the same folder
// has already found the folder writable in this action.
enum class TScrittore { Libero, SottoBloccoArchivio };
bool Scrivi(const QString &percorsoDiario, const TVoceDiario &voce, TScrittore scrittore);
bool Scrivi(const QString &percorsoDiario, const QList<TVoceDiario> &voci, TScrittore scrittore);

// Scrivi, and then, while the file is still open under the lock, hands
// `visita` the lines of `giorno`'s part as ScorriGiorno does (the new lines
// among them). The day is not read when the lines were not written, or the
// client only appends.
struct TScrittoELetto {
    bool Scritto = false;     // what Scrivi says
    bool GiornoLetto = false; // `visita` had the whole day
};
TScrittoELetto ScriviELeggiGiorno(const QString &percorsoDiario, const QList<TVoceDiario> &voci, TScrittore scrittore,
                                  const QDate &giorno, const std::function<void(QByteArrayView)> &visita);

// The room a desk breaking the journal's stale lock leaves at its end for a
// holder that may only have stood still: a line of blanks that the holder's
// late write lands in, rather than on lines other desks wrote since. No
// single write of the journal is longer.
inline constexpr qint64 RiservaDiario = 2048;
void Recinto(const QString &percorsoDiario);

// Splits one line (without its line end) into fields, undoing the quoting.
QList<QByteArray> Campi(QByteArrayView riga);

// The date field of one line; an invalid date when it has none of that form.
QDate DataDellaRiga(QByteArrayView riga);

// Hands `visita` every whole line (without its "\n") of `giorno`'s part of
// the journal: those after the last line dated before it (or after the
// heading). The journal is in
// time order, so that part is found from its end, reading back a block at a
// time; where it began is remembered in this process, tied to the file's
// identity and the line just before it, and read from there while both hold.
// A missing journal has no lines; false when it exists but could not be read.
bool ScorriGiorno(const QString &percorsoDiario, const QDate &giorno,
                  const std::function<void(QByteArrayView)> &visita);
} // namespace Diario
