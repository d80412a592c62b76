#pragma once
// The artwork of the ticket windows, painted: the sample tickets, the hands,
// the trash can, the guide icon and the lettering pictures.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace DisegniBiglietti {
inline const QColor Lavanda = QColor(0xE6, 0xE6, 0xFA);
inline const QColor Cremisi = QColor(0xDC, 0x14, 0x3C);
inline const QColor Beige = QColor(0xF5, 0xF5, 0xDC);
inline const QColor GrigioAzzurro = QColor(0xC8, 0xD6, 0xE3);
inline const QColor Azzurro = QColor(0x9C, 0xBB, 0xD5);
inline const QColor BluTitolo = QColor(0x42, 0x7A, 0xA8);
inline const QColor Ombra = QColor(0xD8, 0xDC, 0xDF);

// A paper ticket with the given number, filling `area`.
void Biglietto(QPainter &pittore, const QRectF &area, const QString &numero);
// A small ticket, slightly turned (`icoIcona`).
void IconaBiglietto(QPainter &pittore, const QRectF &area);
// A hand holding a sample ticket of the office with letter `lettera` (`appUfficio_X`).
void ManoConBiglietto(QPainter &pittore, const QRectF &area, QChar lettera);
// The orange header of an office tile (`topUfficio_X`).
void Intestazione(QPainter &pittore, const QRectF &area, const QString &testo);
// A hand pointing right (`icoMano...`).
void ManoIndice(QPainter &pittore, const QRectF &area);
// A green trash can (`imgCestino`).
void Cestino(QPainter &pittore, const QRectF &area);
// An orange round icon with a question mark (`imgGuida`).
void Guida(QPainter &pittore, const QRectF &area);
// One line of lettering, shrunk only if it would not fit `area`.
void Scritta(QPainter &pittore, const QRectF &area, const QString &testo, QFont font,
             const QColor &colore, Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);
// The body of the archive reset dialog: a waste bin beside its three texts (`imgCorpo`).
void CorpoIstruzioni(QPainter &pittore, const QRectF &area, const QString &titolo,
                     const QString &istruzione, const QString &annulla);
} // namespace DisegniBiglietti
