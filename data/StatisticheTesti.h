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
std::pair<QDate, QDate> Periodo(TTipoPeriodo tipo, const QDate &oggi, const QDate &giorno, const QDate &al);

// Seconds as "m:ss", or "h:mm:ss" from an hour up; "n.d." when unknown.
QString Durata(const std::optional<double> &secondi);

// The table's column titles and, for each office asked then "Totale", its
// cells: office, issued, served, not present, waiting, mean, median and 90th
// percentile of the wait, mean service time.
QStringList Intestazione();
QList<QStringList> Righe(const TStatistiche &statistiche);

// The table as a CSV file a spreadsheet on an Italian system opens as it is:
// UTF-8 with a BOM, ';' between fields, the period on the first line, CRLF.
QByteArray Csv(const TStatistiche &statistiche, const QDate &dal, const QDate &al);

// The table in fixed columns, for a monospaced printout.
QStringList RigheInColonne(const TStatistiche &statistiche);
} // namespace StatisticheTesti
