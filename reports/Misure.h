#pragma once
// What laying out and drawing a report share: the tolerance of its floating
// point cuts, its variables, and text measured in report units. Internal to
// the report engine.

#include "reports/Report.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;

namespace MisureReport {
// Slices are computed in floating point: a line that ends within this much of
// the cut is taken as fitting.
inline constexpr qreal Tolleranza = 0.001;

// "[DATE]" replaced by today's date.
QString SostituisciVariabili(QString testo);

// The font of a text element for `dispositivo`, whose painter is scaled to
// report units.
QFont FontElemento(const TElementoReport &e, const QPaintDevice *dispositivo);

// Width of `testo` at `punti`, and the line pitch, in report units.
qreal Avanzamento(const TElementoReport &e, qreal punti, const QString &testo);
qreal Interlinea(const TElementoReport &e);

// `testo` in lines no wider than `larghezza`: broken between words, or inside
// a word longer than a whole line.
QStringList ACapo(const TElementoReport &e, const QString &testo, qreal larghezza);

// A one-line field whose text is wider than its box: the largest size at
// which it fits on one line, or, below e.PuntiMinimi, on two lines within the
// box's height. A text that fits is left as it is.
void Restringi(TElementoReport &e);
} // namespace MisureReport
