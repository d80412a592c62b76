#pragma once
// The pictures of the calling windows: drawn artwork from the resources
// (:/calling/*.svg) composed with the texts they carry.

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;
class QRect;

namespace Disegni {
// An SVG of the calling artwork, scaled into `area` keeping its proportions.
void Svg(QPainter &pittore, const QString &nome, const QRectF &area);
// `spazio` transparent pixels right of the picture keep a button's text off it.
QIcon Icona(const QString &nome, int lato = 32, int spazio = 0);

// Title picture: a large heading with a one-line description in italics.
void Titolo(QPainter &pittore, const QRect &area, const QString &titolo, const QString &descrizione,
            const QString &icona = QString());
// A heading band: text on a coloured band with an optional icon at the left.
void Fascia(QPainter &pittore, const QRect &area, const QString &testo, const QColor &sfondo,
            const QColor &sfondoBasso, const QColor &colore, qreal punti,
            const QString &icona = QString());
// The alert picture: a megaphone over the words NUOVA CHIAMATA.
void NuovaChiamata(QPainter &pittore, const QRect &area);
} // namespace Disegni

namespace ColoriChiamate {
inline const QColor BluAcciaio = QColor(0x46, 0x82, 0xB4); // steel blue bars
inline const QColor BluAcciaioScuro = QColor(0x2B, 0x58, 0x80);
inline const QColor AzzurroPallido = QColor(0xC8, 0xD6, 0xE3); // pale frames
inline const QColor Lime = QColor(0x00, 0xFF, 0x00);
inline const QColor Marrone = QColor(0xA5, 0x2A, 0x2A);
inline const QColor Cremisi = QColor(0xDC, 0x14, 0x3C);
inline const QColor BluArdesia = QColor(0x6A, 0x5A, 0xCD);    // slate blue
inline const QColor GrigioArdesia = QColor(0x70, 0x80, 0x90); // slate grey
inline const QColor AzzurroChiaro = QColor(0xAD, 0xD8, 0xE6); // light blue
inline const QColor Arancio = QColor(0xFF, 0xA5, 0x00);
inline const QColor Giallo = QColor(0xFF, 0xFF, 0x00);
} // namespace ColoriChiamate

// "Courier New" (Liberation Mono here), for the fixed columns and the numbers.
QFont FontCourier(qreal punti, bool grassetto = false);
