#pragma once
// A printed page as a person would check the paper, read from the PDF a
// print queue wrote (poppler's pdfinfo, pdftotext and pdftoppm): its size,
// its words and where they lie, where its ink lies and what colours it has.
// Expectations are the test's own: nothing here knows how the program lays
// its pages out.
//
// Colours are judged on two renderings. Rendered without anti-aliasing
// (Grezza), every pixel is a colour the page really paints: a black glyph or
// line gives black pixels only, while a tint, a grey or a colour text shows as
// pixels that are neither black nor white, whatever their shape. Rendered as
// a viewer shows it (Fine), the edges of black shapes are grey but never
// coloured, so any pixel with a hue is colour on the page.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace PaginaStampata {
// Page `pagina`'s size in millimetres; empty when the PDF cannot be read.
QSizeF MisuraMm(const QString &pdf, int pagina = 1);
// Number of pages, 0 when the PDF cannot be read.
int Pagine(const QString &pdf);

// The text of the whole document, as pdftotext reads it.
QString Testo(const QString &pdf);

struct TParola {
    QString Testo;
    QRectF Mm; // from the page's top-left corner
};
// The words of page 1 with their boxes.
QList<TParola> Parole(const QString &pdf);

enum class TResa { Fine, Grezza };
// Page `pagina` rendered at `dpi`; null on failure.
QImage Immagine(const QString &pdf, int dpi, TResa resa = TResa::Fine, int pagina = 1);

// Box, in pixels, of the pixels darker than `soglia` inside `area` (the whole
// image when empty); empty when there are none.
QRect Inchiostro(const QImage &immagine, const QRect &area = QRect(), int soglia = 250);
// The same box in millimetres from the page's top-left corner.
QRectF InchiostroMm(const QImage &immagine, int dpi, const QRectF &areaMm = QRectF(), int soglia = 250);

// The box of word `parola` on page 1 (pdftotext), empty when it is not there.
QRectF ParolaMm(const QString &pdf, const QString &parola);
// The ink of that word in `immagine` (page 1 rendered at `dpi`), in millimetres:
// the height of its glyphs as printed.
QRectF InchiostroParolaMm(const QString &pdf, const QImage &immagine, int dpi, const QString &parola);

// Pixels that are neither black nor white (on a Grezza rendering: painted tints,
// greys and colours).
int PuntiNonPuri(const QImage &immagine);
// Pixels with a hue: channels further apart than `tolleranza`.
int PuntiColorati(const QImage &immagine, int tolleranza = 24);
} // namespace PaginaStampata
