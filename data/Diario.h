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
#include <QString>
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

// Splits one line (without its line end) into fields, undoing the quoting.
QList<QByteArray> Campi(QByteArrayView riga);
} // namespace Diario
