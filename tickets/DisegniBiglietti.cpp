/*
 * Paints its pictures with QPainter calls alone, without image files. Each public function takes a
 * painter and a target rectangle, saves the painter's state on entry and restores it before
 * returning, so changes of pen, font or transform never reach the caller and the functions can
 * nest. Hands and bin are drawn on a fixed grid stretched to the rectangle, the ticket scales from
 * its width, and CorpoIstruzioni uses fixed offsets. Shapes go on back to front, so the order of
 * the calls decides what covers what.
 */
#include "tickets/DisegniBiglietti.h"

#include "app/kit/Controlli.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace DisegniBiglietti {
namespace {
const QColor Pelle = QColor(0xF6, 0xC9, 0x9B);
const QColor PelleOmbra = QColor(0xE0, 0xA8, 0x78);
const QColor ContornoPelle = QColor(0x9A, 0x62, 0x3A);

// Works in pixels, not points, so lettering follows the drawing and not the screen's DPI. QFont
// refuses a pixel size of zero or less, hence the floor of 1. A size of 9.375 becomes 9.
QFont FontPixel(const QString &famiglia, qreal pixel, bool grassetto = false, bool corsivo = false)
{
    QFont font(famiglia);
    font.setPixelSize(qMax(1, qRound(pixel)));
    font.setBold(grassetto);
    font.setItalic(corsivo);
    return font;
}

// Largest pixel size not above `pixel` at which `testo` fits `larghezza`.
QFont Adatta(QFont font, const QString &testo, qreal larghezza)
{
    // Stops at 6 pixels, so a very long text can still be wider than `larghezza`. A font set in
    // points reports a pixel size of -1 and comes back unchanged, which is why Scritta sets one
    // first.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(testo) > larghezza)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// Half the shorter side as radius makes the ends full semicircles: 42 by 21 gives a radius of
// 10.5.
QPainterPath Capsula(const QRectF &r)
{
    QPainterPath percorso;
    const qreal raggio = qMin(r.width(), r.height()) / 2;
    percorso.addRoundedRect(r, raggio, raggio);
    return percorso;
}
} // namespace

// The scale comes from the width alone, and the strips assume an area of 67 by 64 units: the last
// one ends at 56.6 + 5.4 = 62, leaving the same margin of 2 as at the sides. Callers must keep
// that proportion, or the strips no longer fit the paper's height.
void Biglietto(QPainter &pittore, const QRectF &area, const QString &numero)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    const qreal u = area.width() / 67.0; // one millimetre of the printed ticket
    // The floor of 0.6 keeps the outline visible on small tickets; 0.35 * u takes over only above
    // u = 1.71, an area about 115 wide.
    pittore.setPen(QPen(QColor(0x55, 0x55, 0x55), qMax<qreal>(0.6, u * 0.35)));
    pittore.setBrush(Qt::white);
    pittore.drawRect(area);
    const QRectF fascia(area.left() + 2 * u, area.top() + 2 * u, 63 * u, 12.8 * u);
    pittore.fillRect(fascia, Lavanda);
    // Operator and services, as grey strokes.
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(QColor(0x50, 0x50, 0x60));
    pittore.drawRect(QRectF(area.left() + 16 * u, area.top() + 4.2 * u, 35 * u, 2.6 * u));
    pittore.setBrush(QColor(0x80, 0x80, 0x90));
    pittore.drawRect(QRectF(area.left() + 22 * u, area.top() + 9.8 * u, 23 * u, 1.8 * u));
    pittore.setPen(Qt::black);
    pittore.setFont(FontPixel(QStringLiteral("Arial"), 15 * u));
    pittore.drawText(QRectF(area.left() + 2 * u, area.top() + 17 * u, 63 * u, 19 * u), Qt::AlignCenter,
                     numero);
    pittore.fillRect(QRectF(area.left() + 2 * u, area.top() + 38 * u, 63 * u, 4.8 * u), Lavanda);
    pittore.fillRect(QRectF(area.left() + 2 * u, area.top() + 56.6 * u, 63 * u, 5.4 * u), Beige);
    pittore.fillRect(QRectF(area.left() + 10 * u, area.top() + 58.6 * u, 47 * u, 1.4 * u), Cremisi);
    pittore.restore();
}

void IconaBiglietto(QPainter &pittore, const QRectF &area)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.translate(area.center());
    pittore.rotate(-10);
    // At 80% of the shorter side the turned ticket's corners stay inside the area. An area of 52
    // by 50 gives lato = 40 and a ticket of 41.875 by 40, the 67 to 64 proportion Biglietto
    // expects.
    const qreal lato = qMin(area.width(), area.height()) * 0.80;
    const QRectF biglietto(-lato * 67 / 128, -lato / 2, lato * 67 / 64, lato);
    pittore.fillRect(biglietto.translated(2, 2), QColor(0, 0, 0, 60));
    Biglietto(pittore, biglietto, QStringLiteral("25"));
    pittore.restore();
}

void ManoConBiglietto(QPainter &pittore, const QRectF &area, QChar lettera)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.translate(area.topLeft());
    // Coordinates below are on a 150 by 154 grid. Width and height scale separately, so an area of
    // another proportion distorts the hand.
    pittore.scale(area.width() / 150.0, area.height() / 154.0);
    const QPen contorno(ContornoPelle, 1.2);

    // Fingertips peeking out behind the right edge of the ticket.
    pittore.setPen(contorno);
    pittore.setBrush(Pelle);
    // The tips start at y 70, 83 and 96, with widths 22, 20 and 18. They must be drawn before the
    // ticket to appear behind it.
    for (int i = 0; i < 3; ++i)
        pittore.drawPath(Capsula(QRectF(103, 70 + i * 13, 22 - i * 2, 12)));

    // Palm and wrist, from the bottom edge.
    QPainterPath palmo;
    palmo.moveTo(44, 154);
    palmo.cubicTo(38, 128, 46, 104, 70, 100);
    palmo.lineTo(108, 104);
    palmo.cubicTo(120, 112, 118, 138, 112, 154);
    palmo.closeSubpath();
    QLinearGradient sfumatura(40, 100, 120, 154);
    sfumatura.setColorAt(0, Pelle);
    sfumatura.setColorAt(1, PelleOmbra);
    pittore.setBrush(sfumatura);
    pittore.drawPath(palmo);
    // Shirt cuff.
    QLinearGradient polsino(0, 140, 0, 154);
    polsino.setColorAt(0, QColor(0x3C, 0x6E, 0xA8));
    polsino.setColorAt(1, QColor(0x1F, 0x45, 0x78));
    pittore.setPen(QPen(QColor(0x17, 0x33, 0x5A), 1));
    pittore.setBrush(polsino);
    pittore.drawRect(QRectF(42, 142, 73, 12));

    // The sample ticket, slightly turned.
    pittore.save();
    // The ticket is laid out around its own centre, so it turns in place at (74, 60). The inner
    // save and restore bring the plain grid back for the thumb.
    pittore.translate(74, 60);
    pittore.rotate(-7);
    const QRectF biglietto(-44, -42, 88, 84);
    pittore.setPen(Qt::NoPen);
    pittore.fillRect(biglietto.translated(3, 3), QColor(0, 0, 0, 45));
    Biglietto(pittore, biglietto, QString(lettera) + QLatin1Char('1'));
    pittore.restore();

    // The thumb, in front of the ticket's lower left corner, with its knuckle crease.
    pittore.save();
    pittore.translate(56, 114);
    pittore.rotate(-48);
    pittore.setPen(contorno);
    pittore.setBrush(Pelle);
    pittore.drawPath(Capsula(QRectF(-8, -11, 42, 21)));
    pittore.setPen(QPen(PelleOmbra, 1.2, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, counterclockwise from three o'clock: this arc runs
    // from 70 to 290 degrees and is open on the right.
    pittore.drawArc(QRectF(6, -7, 8, 13), 70 * 16, 220 * 16);
    pittore.restore();
    pittore.restore();
}

void Intestazione(QPainter &pittore, const QRectF &area, const QString &testo)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradiente(area.topLeft(), area.bottomLeft());
    gradiente.setColorAt(0, QColor(0xFF, 0xB3, 0x47));
    gradiente.setColorAt(0.5, QColor(0xFF, 0x8C, 0x00));
    gradiente.setColorAt(1, QColor(0xE0, 0x6A, 0x00));
    pittore.setPen(QPen(QColor(0xB8, 0x55, 0x00), 1));
    pittore.setBrush(gradiente);
    pittore.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QFont font = FontPixel(QStringLiteral("Verdana"), area.height() * 0.58, true);
    pittore.setFont(font);
    pittore.setPen(QColor(0x80, 0x3A, 0x00));
    // The dark copy goes first, one unit right and down, so that the white text leaves only its
    // edge showing as a shadow.
    pittore.drawText(area.translated(1, 1), Qt::AlignCenter, testo);
    pittore.setPen(Qt::white);
    pittore.drawText(area, Qt::AlignCenter, testo);
    pittore.restore();
}

void ManoIndice(QPainter &pittore, const QRectF &area)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.translate(area.topLeft());
    pittore.scale(area.width() / 36.0, area.height() / 19.0);
    const QPen contorno(ContornoPelle, 0.9);
    // Cuff.
    pittore.setPen(QPen(QColor(0x17, 0x33, 0x5A), 0.8));
    pittore.setBrush(QColor(0x2F, 0x5F, 0x9A));
    pittore.drawRoundedRect(QRectF(0.5, 3, 5, 14), 1, 1);
    // Index finger, pointing right.
    pittore.setPen(contorno);
    pittore.setBrush(Pelle);
    // The finger starts at x 13 while the fist reaches 19, so the fist, drawn next, hides the
    // joint.
    pittore.drawPath(Capsula(QRectF(13, 2.5, 22, 6)));
    // Fist with the folded fingers.
    pittore.drawRoundedRect(QRectF(5, 2.5, 14, 14.5), 4, 4);
    for (int i = 0; i < 3; ++i)
        pittore.drawPath(Capsula(QRectF(13, 8.6 + i * 2.8, 8, 3)));
    // Thumb over the fist.
    pittore.setBrush(PelleOmbra);
    pittore.drawPath(Capsula(QRectF(6.5, 7, 9, 3.2)));
    pittore.restore();
}

void Cestino(QPainter &pittore, const QRectF &area)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.translate(area.topLeft());
    pittore.scale(area.width() / 46.0, area.height() / 45.0);
    const QColor scuro(0x14, 0x5E, 0x20);
    // Runs across the bin in grid units and fills both body and lid, so the highlight lines up on
    // the two.
    QLinearGradient verde(8, 0, 38, 0);
    verde.setColorAt(0, QColor(0x2E, 0x9E, 0x3C));
    verde.setColorAt(0.4, QColor(0x6C, 0xD8, 0x6E));
    verde.setColorAt(1, QColor(0x1B, 0x78, 0x28));
    // Body.
    QPainterPath corpo;
    corpo.moveTo(10, 12);
    corpo.lineTo(36, 12);
    corpo.lineTo(33, 43);
    corpo.lineTo(13, 43);
    corpo.closeSubpath();
    pittore.setPen(QPen(scuro, 1));
    pittore.setBrush(verde);
    pittore.drawPath(corpo);
    pittore.setPen(QPen(QColor(0xD8, 0xF5, 0xD8, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (qreal x : {17.0, 23.0, 29.0})
        pittore.drawLine(QPointF(x, 16), QPointF(x + (x - 23) * 0.08, 39));
    // Lid and handle.
    pittore.setPen(QPen(scuro, 1));
    // The handle is an outline only; the lid, painted after it, covers its lower edge.
    pittore.setBrush(Qt::NoBrush);
    pittore.drawRoundedRect(QRectF(18, 3, 10, 5), 2, 2);
    pittore.setBrush(verde);
    pittore.drawRoundedRect(QRectF(6, 7, 34, 5), 2, 2);
    pittore.restore();
}

void Guida(QPainter &pittore, const QRectF &area)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    const QRectF cerchio = area.adjusted(1, 1, -1, -1);
    // The gradient's centre lies up and left of the disc's, which puts the light spot there.
    // Beyond the radius the last colour continues, darkening the lower right rim.
    QRadialGradient sfera(cerchio.center() - QPointF(cerchio.width() * 0.18, cerchio.height() * 0.2),
                          cerchio.width() * 0.7);
    sfera.setColorAt(0, QColor(0xFF, 0xD0, 0x80));
    sfera.setColorAt(0.6, QColor(0xFF, 0x8C, 0x00));
    sfera.setColorAt(1, QColor(0xD0, 0x5A, 0x00));
    pittore.setPen(QPen(QColor(0xB0, 0x4A, 0x00), 1));
    pittore.setBrush(sfera);
    pittore.drawEllipse(cerchio);
    pittore.setFont(FontPixel(QStringLiteral("Verdana"), cerchio.height() * 0.68, true));
    pittore.setPen(Qt::white);
    pittore.drawText(cerchio, Qt::AlignCenter, QStringLiteral("?"));
    pittore.restore();
}

void Scritta(QPainter &pittore, const QRectF &area, const QString &testo, QFont font,
             const QColor &colore, Qt::Alignment allineamento)
{
    pittore.save();
    pittore.setRenderHint(QPainter::TextAntialiasing);
    // A font set in points arrives here with -1 and gets 72% of the height, 23 pixels for a height
    // of 32. This must happen before Adatta, which shrinks pixel sizes only.
    if (font.pixelSize() <= 0)
        font.setPixelSize(qRound(area.height() * 0.72));
    pittore.setFont(Adatta(font, testo, area.width()));
    pittore.setPen(colore);
    pittore.drawText(area, int(allineamento) | Qt::TextSingleLine, testo);
    pittore.restore();
}

void CorpoIstruzioni(QPainter &pittore, const QRectF &area, const QString &titolo,
                     const QString &istruzione, const QString &annulla)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    // The waste bin, large, on the left.
    const QRectF bidone(area.left() + 14, area.top() + 40, 128, 150);
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(QColor(0, 0, 0, 40));
    pittore.drawEllipse(QRectF(bidone.left() + 14, bidone.bottom() - 8, bidone.width() - 20, 16));
    Cestino(pittore, bidone);
    // The three texts on the right.
    const qreal x = area.left() + 164;
    // These offsets do not scale with `area`: a width of 545 leaves 545 - 164 - 8 = 373 for the
    // texts. Their bands run from 18 to 50, 64 to 144 and 146 to 206, so the area must be at least
    // 206 high.
    const qreal larghezza = area.right() - x - 8;
    QFont fontTitolo = FontPixel(QStringLiteral("Verdana"), 22, true, true);
    Scritta(pittore, QRectF(x, area.top() + 18, larghezza, 32), titolo, fontTitolo, QColor(0xD0, 0x10, 0x10));
    const QFont fontTesto = FontPixel(QStringLiteral("Verdana"), 15);
    Grafica::TestoCorsivo(pittore, QRectF(x, area.top() + 64, larghezza, 80), istruzione, fontTesto, Qt::black,
                          Qt::AlignLeft);
    Grafica::TestoCorsivo(pittore, QRectF(x, area.top() + 146, larghezza, 60), annulla, fontTesto,
                          QColor(0x00, 0x80, 0x00), Qt::AlignLeft);
    pittore.restore();
}
} // namespace DisegniBiglietti
