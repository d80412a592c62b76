#pragma once
// The statistics as texts: the period a choice stands for, the durations as
// the window and the export show them, the table's rows and the CSV file.

#include "data/Statistiche.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

enum class TTipoPeriodo { Oggi, Giorno, Settimana, Mese, Anno, Intervallo };

namespace StatisticheTesti {
// From and to (both included): today; the day `giorno`; its week (Monday to
// Sunday), month or year; or `giorno` to `al` (swapped when given backwards).
struct TGiorni {
    QDate Dal;
    QDate Al;
};
TGiorni Periodo(TTipoPeriodo tipo, const QDate &oggi, const QDate &giorno, const QDate &al);

// Seconds as "h:mm:ss", always with the hours ("0:12:28"), so that a
// spreadsheet reads it as a duration; "n.d." when unknown.
QString Durata(const std::optional<double> &secondi);

// The table's column titles and, for each office asked then "Totale", its
// cells: office, issued, served, not present, waiting, mean, median and 90th
// percentile of the wait, mean service time.
QStringList Intestazione();
QList<QStringList> Righe(const TStatistiche &statistiche);

// The same per operator: name, served, not present, mean wait of the
// tickets they called, mean service time.
QStringList IntestazioneOperatori();
QList<QStringList> RigheOperatori(const TStatistiche &statistiche);

// The note under the tables: tickets whose wait is left out because they
// were called on a later day. Empty when there are none.
QString NotaChiamatiDopo(const TStatistiche &statistiche);
// The notes that follow it: waits and service times left out as impossible
// by the journal's times (desks whose clocks disagree), in total and, when
// more than one office was asked, by office letter. One sentence for each
// figure that is not zero.
QStringList NoteNonValidi(const TStatistiche &statistiche);

// The tables as a CSV file a spreadsheet on an Italian system opens as it
// is: UTF-8 with a BOM, ';' between fields, CRLF; the period on the first
// line, then the offices (the table's columns, then per office what the
// times leave out: called on a later day, invalid waits, invalid service
// times), the same left out in total, the operators, and the figures
// behind the charts (per day of the period, per hour).
QByteArray Csv(const TStatistiche &statistiche, const QDate &dal, const QDate &al);

// The tables in fixed columns, for a monospaced printout: the offices, then
// the operators.
QStringList RigheInColonne(const TStatistiche &statistiche);
} // namespace StatisticheTesti
