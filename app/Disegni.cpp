/*
 * Paints icons, headings, cards and a splash picture with gradients and paths through a caller's
 * QPainter, placing them inside a rectangle it is given. Small helpers at the top supply fonts,
 * squares, glossy buttons and wrapped text, and the larger pictures are composed by calling the
 * smaller ones, as the splash does with the round photograph and the star badge. Nothing is kept
 * between calls. The public painters that set pens, brushes, fonts or clips bracket their work
 * with save and restore, while the local helpers may leave the painter changed and rely on their
 * callers for that. Within a picture the order of calls is the stacking order, so shadows and
 * outlines come first.
 */
#include "app/Disegni.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <QTextOption>
#include <QtMath>

namespace Disegni {
namespace {
// Sizes are in pixels, so text keeps its proportion to the drawing whatever the screen's dots per
// inch. setPixelSize needs a whole number above zero, hence rounding and the floor: 13.5 becomes
// 14, and 0.3 would round to 0 but is raised to 1.
QFont Carattere(const QString &famiglia, qreal pixel, bool grassetto = false, bool corsivo = false)
{
    QFont font(famiglia);
    font.setPixelSize(qMax(1, qRound(pixel)));
    font.setBold(grassetto);
    font.setItalic(corsivo);
    return font;
}

QFont Verdana(qreal pixel, bool grassetto = false, bool corsivo = false)
{
    return Carattere(QStringLiteral("Verdana"), pixel, grassetto, corsivo);
}

// Gives the largest square that fits, centred in r, so that round icons are not stretched. For a
// rectangle 30 by 20 at the origin the side is 20 and the square starts at (5, 0).
QRectF Quadrato(const QRectF &r)
{
    const qreal lato = qMin(r.width(), r.height());
    return QRectF(r.center().x() - lato / 2, r.center().y() - lato / 2, lato, lato);
}

// A glossy round button: radial gradient, light border, soft highlight.
void Bottone(QPainter &p, const QRectF &q, const QColor &chiaro, const QColor &scuro)
{
    // The centre of the gradient sits up and to the left, which makes the light seem to fall from
    // there. The far lower right edge is about 0.78 of the width away, beyond the radius of 0.75,
    // so it gets the full dark colour.
    QRadialGradient g(q.center() - QPointF(q.width() * 0.18, q.height() * 0.22), q.width() * 0.75);
    g.setColorAt(0, chiaro);
    g.setColorAt(1, scuro);
    // The border grows with the button, 2 pixels at a width of 56, but does not drop under 1 pixel
    // when the width is below 28.
    p.setPen(QPen(scuro.darker(140), qMax(1.0, q.width() / 28)));
    p.setBrush(g);
    // A stroke is centred on its path, so moving the circle in by half a pixel keeps a one-pixel
    // border inside q.
    p.drawEllipse(q.adjusted(0.5, 0.5, -0.5, -0.5));
    // The highlight covers the middle 60% of the width, from 7% to 45% of the height. It fades to
    // full transparency at its lower edge, so no seam shows on the button.
    QRectF lucido(q.left() + q.width() * 0.2, q.top() + q.height() * 0.07, q.width() * 0.6, q.height() * 0.38);
    QLinearGradient l(lucido.topLeft(), lucido.bottomLeft());
    l.setColorAt(0, QColor(255, 255, 255, 150));
    l.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(l);
    p.drawEllipse(lucido);
}

// Breaks lines between words only. The font and pen stay set on the painter afterwards, so callers
// must wrap the call in save and restore if they draw more.
void TestoAvvolto(QPainter &p, const QRectF &r, const QString &testo, const QFont &font, const QColor &colore,
                  Qt::Alignment allineamento = Qt::AlignLeft)
{
    p.setFont(font);
    p.setPen(colore);
    QTextOption opzioni(allineamento);
    opzioni.setWrapMode(QTextOption::WordWrap);
    p.drawText(r, testo, opzioni);
}

// Measures the height that a text takes once wrapped to the given width. The 10000 is just
// headroom, so that the height does not limit the layout. The result fits the drawn text only if
// font and width are the same as those passed to TestoAvvolto.
qreal AltezzaAvvolta(const QString &testo, const QFont &font, qreal larghezza)
{
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, larghezza, 10000), Qt::TextWordWrap, testo)
        .height();
}
} // namespace

// Keeps a width to height ratio of 4 to 5, centred in r. A 100 by 100 rectangle gives w = min(100,
// 80) = 80 and h = 100, starting 10 pixels from the left. The other measures are fractions of w
// and h, so the lock scales as a whole.
void Lucchetto(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = qMin(r.width(), r.height() * 0.8);
    const qreal h = w * 1.25;
    const QRectF area(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
    // Shackle.
    const QRectF arco(area.left() + w * 0.2, area.top(), w * 0.6, h * 0.62);
    QLinearGradient acciaio(arco.topLeft(), arco.topRight());
    acciaio.setColorAt(0, QColor(0x8C, 0x96, 0xA3));
    acciaio.setColorAt(0.45, QColor(0xF2, 0xF4, 0xF7));
    acciaio.setColorAt(1, QColor(0x6B, 0x75, 0x82));
    QPainterPath staffa;
    // The legs run down to 45% of the height while the body starts at 42%. The body is painted
    // later and hides their flat ends, so the shackle must stay before it.
    staffa.moveTo(arco.left(), arco.top() + h * 0.45);
    staffa.lineTo(arco.left(), arco.top() + arco.width() / 2);
    // The arc starts at 180 degrees, the left leg, and the negative sweep carries it over the top
    // to the right leg. Its box is a square as wide as the shackle, which makes the bend a true
    // half circle meeting both legs.
    staffa.arcTo(QRectF(arco.left(), arco.top(), arco.width(), arco.width()), 180, -180);
    staffa.lineTo(arco.right(), arco.top() + h * 0.45);
    p.setBrush(Qt::NoBrush);
    // The same path is stroked twice: first dark and wide, then steel and narrower, which leaves a
    // rim on both sides. With w = 80 the strokes are 12 and 8.8 pixels, so the rim is 1.6 pixels.
    // Reversing the order would bury the steel.
    p.setPen(QPen(QColor(0x4A, 0x52, 0x5C), w * 0.15, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(staffa);
    p.setPen(QPen(QBrush(acciaio), w * 0.11, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(staffa);
    // Body.
    const QRectF corpo(area.left(), area.top() + h * 0.42, w, h * 0.58);
    QLinearGradient oro(corpo.topLeft(), corpo.bottomRight());
    oro.setColorAt(0, QColor(0xFF, 0xE8, 0x8C));
    oro.setColorAt(0.5, QColor(0xF0, 0xB8, 0x2E));
    oro.setColorAt(1, QColor(0xA8, 0x72, 0x10));
    p.setPen(QPen(QColor(0x8A, 0x5C, 0x08), qMax(1.0, w / 40)));
    p.setBrush(oro);
    p.drawRoundedRect(corpo, w * 0.12, w * 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    // A faint white band on the upper part of the body, set in by 6% of the width on each side,
    // gives the metal its shine.
    p.drawRoundedRect(QRectF(corpo.left() + w * 0.06, corpo.top() + w * 0.05, w * 0.88, corpo.height() * 0.28),
                      w * 0.08, w * 0.08);
    // Keyhole.
    const QPointF c(corpo.center().x(), corpo.center().y() - corpo.height() * 0.06);
    p.setBrush(QColor(0x3A, 0x26, 0x05));
    p.drawEllipse(c, w * 0.09, w * 0.09);
    QPainterPath fessura;
    // The slot starts at the centre of the round hole, where it is narrower than the hole, and
    // widens downwards. Both share one brush and no pen, so they merge into a single shape.
    fessura.moveTo(c.x() - w * 0.045, c.y());
    fessura.lineTo(c.x() + w * 0.045, c.y());
    fessura.lineTo(c.x() + w * 0.07, c.y() + corpo.height() * 0.32);
    fessura.lineTo(c.x() - w * 0.07, c.y() + corpo.height() * 0.32);
    fessura.closeSubpath();
    p.drawPath(fessura);
    p.restore();
}

void IconaInfo(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF q = Quadrato(r);
    Bottone(p, q, QColor(0x8F, 0xC8, 0xFF), QColor(0x0E, 0x4D, 0xA4));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal s = q.width();
    // The letter is built from a dot and a bar instead of text, so it does not depend on the
    // installed fonts. At 100 pixels the dot spans 19.5 to 36.5 from the top and the bar 42 to 80,
    // leaving a gap of 5.5.
    p.drawEllipse(QPointF(q.center().x(), q.top() + s * 0.28), s * 0.085, s * 0.085);
    p.drawRoundedRect(QRectF(q.center().x() - s * 0.075, q.top() + s * 0.42, s * 0.15, s * 0.38), s * 0.04, s * 0.04);
    p.restore();
}

void IconaGuida(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF q = Quadrato(r);
    Bottone(p, q, QColor(0x9F, 0xE0, 0x8A), QColor(0x1E, 0x7A, 0x23));
    p.setFont(Carattere(QStringLiteral("Arial"), q.height() * 0.72, true));
    p.setPen(Qt::white);
    // The box is lowered by 2% of its height before centring, which is 1 pixel at a size of 50.
    p.drawText(q.translated(0, q.height() * 0.02), Qt::AlignCenter, QStringLiteral("?"));
    p.restore();
}

void IconaCopyright(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 makes room for the outer half of the ring. A 23 by 22 rectangle gives a
    // square of 22, reduced to 20, and a pen of about 1.67 pixels, so some 0.83 falls outside the
    // path and still fits.
    const QRectF q = Quadrato(r).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(0x4B, 0x5D, 0x70), qMax(1.2, q.width() / 12)));
    p.setBrush(QColor(0xF4, 0xF7, 0xFA));
    p.drawEllipse(q);
    p.setFont(Carattere(QStringLiteral("Arial"), q.height() * 0.62, true));
    p.setPen(QColor(0x4B, 0x5D, 0x70));
    p.drawText(q, Qt::AlignCenter, QStringLiteral("C"));
    p.restore();
}

void IconaEsci(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF q = Quadrato(r).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal spessore = q.width() * 0.3;
    QLinearGradient rosso(q.topLeft(), q.bottomRight());
    rosso.setColorAt(0, QColor(0xFF, 0x6B, 0x5E));
    rosso.setColorAt(1, QColor(0xB0, 0x10, 0x10));
    // Both dark strokes are laid down before either red one. In a single loop the dark edge of the
    // second stroke would cut across the red of the first where they meet.
    for (const auto &[a, b] : {std::pair{q.topLeft(), q.bottomRight()}, std::pair{q.topRight(), q.bottomLeft()}}) {
        p.setPen(QPen(QColor(0x70, 0x05, 0x05), spessore + 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
    }
    // The red strokes are 1.5 pixels thinner than the dark ones, so 0.75 of a pixel shows as an
    // edge on each side. They share one gradient laid over the whole square, which keeps the
    // shading continuous where they cross.
    for (const auto &[a, b] : {std::pair{q.topLeft(), q.bottomRight()}, std::pair{q.topRight(), q.bottomLeft()}}) {
        p.setPen(QPen(QBrush(rosso), spessore, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
    }
    p.restore();
}

void IconaPdf(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The sheet keeps a ratio of 4 to 5: the height is cut down when the width cannot hold it. A
    // rectangle 40 by 100 gives h = 50 and w = 40.
    const qreal h = qMin(r.height(), r.width() * 1.25);
    const qreal w = h * 0.8;
    const QRectF foglio(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
    const qreal piega = w * 0.3;
    QPainterPath pagina;
    pagina.moveTo(foglio.topLeft());
    pagina.lineTo(foglio.right() - piega, foglio.top());
    // This slanted edge cuts off the top right corner; the triangle drawn afterwards shares it and
    // becomes the folded flap. Both take their size from piega and must change together.
    pagina.lineTo(foglio.right(), foglio.top() + piega);
    pagina.lineTo(foglio.bottomRight());
    pagina.lineTo(foglio.bottomLeft());
    pagina.closeSubpath();
    p.setPen(QPen(QColor(0x8A, 0x93, 0x9E), 1));
    p.setBrush(Qt::white);
    p.drawPath(pagina);
    QPainterPath orecchia;
    orecchia.moveTo(foglio.right() - piega, foglio.top());
    orecchia.lineTo(foglio.right() - piega, foglio.top() + piega);
    orecchia.lineTo(foglio.right(), foglio.top() + piega);
    orecchia.closeSubpath();
    p.setBrush(QColor(0xD5, 0xDA, 0xE0));
    p.drawPath(orecchia);
    p.setPen(QPen(QColor(0xB8, 0xC0, 0xC8), 1));
    // The rows lie at 22%, 32% and 42% of the height. The fold reaches down to 0.3 of the width,
    // which is 24% of the height, so only the first row meets it and is shortened to end 0.38 of
    // the width from the right edge.
    for (int riga = 0; riga < 3; ++riga) {
        const qreal y = foglio.top() + h * (0.22 + riga * 0.1);
        p.drawLine(QPointF(foglio.left() + w * 0.15, y), QPointF(foglio.right() - w * (riga == 0 ? 0.38 : 0.15), y));
    }
    // The band juts out to the left of the sheet by 8% of its width and stops short of the right
    // edge at 82%. It is painted last, so it covers the left border of the sheet.
    const QRectF fascia(foglio.left() - w * 0.08, foglio.top() + h * 0.55, w * 0.9, h * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD3, 0x1F, 0x26));
    p.drawRoundedRect(fascia, 2, 2);
    p.setFont(Carattere(QStringLiteral("Arial"), fascia.height() * 0.72, true));
    p.setPen(Qt::white);
    p.drawText(fascia, Qt::AlignCenter, QStringLiteral("PDF"));
    p.restore();
}

void IconaEmail(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Keeps a width to height ratio of 1.45, then gives up 1 pixel per side for the outline. A 58
    // by 58 rectangle yields an envelope of 56 by 38.
    const qreal w = qMin(r.width(), r.height() * 1.45);
    const qreal h = w / 1.45;
    const QRectF busta(r.center().x() - w / 2 + 1, r.center().y() - h / 2 + 1, w - 2, h - 2);
    QLinearGradient carta(busta.topLeft(), busta.bottomLeft());
    carta.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    carta.setColorAt(1, QColor(0xE3, 0xEA, 0xF2));
    p.setPen(QPen(QColor(0x5D, 0x7C, 0x9C), 1.2));
    p.setBrush(carta);
    p.drawRoundedRect(busta, 2, 2);
    QPainterPath lembo;
    lembo.moveTo(busta.topLeft());
    lembo.lineTo(busta.center().x(), busta.top() + busta.height() * 0.58);
    lembo.lineTo(busta.topRight());
    // drawPath fills an open path as if it were closed, so with the paper brush still set the flap
    // would be painted as a triangle. Without a brush only the two slanted lines appear.
    p.setBrush(Qt::NoBrush);
    p.drawPath(lembo);
    // The lower folds stop where they meet the flap: at 38% of the width the flap line is about
    // 44% of the way down, and these lines end at 45%.
    p.drawLine(busta.bottomLeft(), QPointF(busta.left() + busta.width() * 0.38, busta.top() + busta.height() * 0.45));
    p.drawLine(busta.bottomRight(), QPointF(busta.right() - busta.width() * 0.38, busta.top() + busta.height() * 0.45));
    p.restore();
}

void IconaGlobo(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF q = Quadrato(r).adjusted(1, 1, -1, -1);
    Bottone(p, q, QColor(0x9B, 0xD4, 0xFF), QColor(0x13, 0x5C, 0xA8));
    p.setPen(QPen(QColor(255, 255, 255, 200), qMax(1.0, q.width() / 22)));
    p.setBrush(Qt::NoBrush);
    // An ellipse 40% as wide as the globe stands for two curved meridians; the straight line after
    // it is the central one.
    p.drawEllipse(q.adjusted(q.width() * 0.3, 1, -q.width() * 0.3, -1));
    p.drawLine(QPointF(q.center().x(), q.top() + 1), QPointF(q.center().x(), q.bottom() - 1));
    p.drawLine(QPointF(q.left() + 1, q.center().y()), QPointF(q.right() - 1, q.center().y()));
    const qreal d = q.height() * 0.25;
    // Half the chord at distance d from the centre, by Pythagoras, so that the parallels end on
    // the edge of the globe. For a square of 40 the radius is 20 and d is 10, giving the root of
    // 300, about 17.3. The qMax keeps a negative value away from the root.
    const qreal mezza = qSqrt(qMax(0.0, q.width() * q.width() / 4 - d * d));
    p.drawLine(QPointF(q.center().x() - mezza, q.center().y() - d), QPointF(q.center().x() + mezza, q.center().y() - d));
    p.drawLine(QPointF(q.center().x() - mezza, q.center().y() + d), QPointF(q.center().x() + mezza, q.center().y() + d));
    p.restore();
}

// Texts are stacked downwards from the heading by their measured heights, and r.bottom() is not
// consulted, so the caller must give a rectangle tall enough for them.
void LogoAccesso(QPainter &p, const QRectF &r, const QString &titolo, const QStringList &testi)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal latoLucchetto = qMin(r.height() * 0.7, 74.0);
    // The zone is 1.2 times as high as it is wide, less than the lock's own 1.25, so the height
    // decides. With r 100 high the zone is 70 by 84 and Lucchetto draws a lock of 67.2 by 84.
    const QRectF zonaLucchetto(r.left() + 8, r.top() + 10, latoLucchetto, latoLucchetto * 1.2);
    Lucchetto(p, zonaLucchetto);

    const qreal x = zonaLucchetto.right() + 16;
    const qreal larghezza = r.right() - 8 - x;
    qreal y = r.top() + 10;
    const QFont fontTitolo = Verdana(19, true);
    p.setFont(fontTitolo);
    // The heading is drawn twice, first as a translucent shadow one pixel down and right, then in
    // white on top.
    p.setPen(QColor(0, 0, 0, 70));
    p.drawText(QRectF(x + 1, y + 1, larghezza, 28), Qt::AlignLeft | Qt::AlignVCenter, titolo);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, y, larghezza, 28), Qt::AlignLeft | Qt::AlignVCenter, titolo);
    y += 36;
    for (int i = 0; i < testi.size(); ++i) {
        // The first text is plain italic and those after it are bold italic, so the order of testi
        // matters.
        const QFont font = Verdana(12, i > 0, true);
        // Font and width must be those used for drawing, or the next text would start at the wrong
        // height. The box has 2 pixels of slack and the step is 8, which leaves 6 clear between
        // texts.
        const qreal altezza = AltezzaAvvolta(testi.at(i), font, larghezza);
        TestoAvvolto(p, QRectF(x, y, larghezza, altezza + 2), testi.at(i), font, QColor(0x0F, 0x26, 0x3D));
        y += altezza + 8;
    }
    p.restore();
}

// The icon is passed as a function with the signature shared by the icon painters above. It is
// called without a test, so it must not be null.
void Intestazione(QPainter &p, const QRectF &r, void (*icona)(QPainter &, const QRectF &),
                  const QString &titolo, const QString &sottotitolo)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal lato = r.height() - 12;
    icona(p, QRectF(r.left() + 8, r.top() + 6, lato, lato));
    // The icon starts 8 pixels in and is lato wide, so 22 leaves 14 pixels before the text. With r
    // 60 high, lato is 48, the icon ends at 56 and the text starts at 70.
    const qreal x = r.left() + lato + 22;
    const QRectF testo(x, r.top() + 4, r.right() - x - 6, r.height() - 8);
    p.setFont(Verdana(20, true));
    p.setPen(QColor(0x1B, 0x3F, 0x73));
    // The heading sits at the bottom of the upper 60% and the smaller line at the top of the part
    // starting at 62%. The two stay close together at any height.
    p.drawText(QRectF(testo.left(), testo.top(), testo.width(), testo.height() * 0.6),
               Qt::AlignLeft | Qt::AlignBottom, titolo);
    p.setFont(Verdana(12, false, true));
    p.setPen(QColor(0x5A, 0x6B, 0x7D));
    p.drawText(QRectF(testo.left(), testo.top() + testo.height() * 0.62, testo.width(), testo.height() * 0.38),
               Qt::AlignLeft | Qt::AlignTop, sottotitolo);
    p.restore();
}

namespace {
// A person holding up a ticket, drawn in a few shapes.
void Figura(QPainter &p, const QRectF &r)
{
    // The whole figure is scaled from the height; the width of r is not read.
    const qreal h = r.height();
    const qreal cx = r.left() + h * 0.36;
    // The gradient lies in painter coordinates across the body. The arm reuses it, and beyond 0.2
    // of the height to the right of cx it simply continues in the dark end colour.
    QLinearGradient abito(QPointF(cx - h * 0.2, 0), QPointF(cx + h * 0.2, 0));
    abito.setColorAt(0, QColor(0x2F, 0x6F, 0xC0));
    abito.setColorAt(1, QColor(0x14, 0x3C, 0x78));
    p.setPen(Qt::NoPen);
    p.setBrush(abito);
    QPainterPath corpo;
    // Two mirrored curves rise from the lower corners and meet at the neck, 36% down. The head is
    // painted afterwards and overlaps that point.
    corpo.moveTo(cx - h * 0.2, r.bottom());
    corpo.cubicTo(cx - h * 0.22, r.top() + h * 0.5, cx - h * 0.12, r.top() + h * 0.36, cx, r.top() + h * 0.36);
    corpo.cubicTo(cx + h * 0.12, r.top() + h * 0.36, cx + h * 0.22, r.top() + h * 0.5, cx + h * 0.2, r.bottom());
    corpo.closeSubpath();
    p.drawPath(corpo);
    // Raised arm.
    p.setPen(QPen(QBrush(abito), h * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx + h * 0.12, r.top() + h * 0.46), QPointF(cx + h * 0.34, r.top() + h * 0.2));
    // Head.
    QRadialGradient pelle(QPointF(cx - h * 0.03, r.top() + h * 0.17), h * 0.16);
    pelle.setColorAt(0, QColor(0xF8, 0xD8, 0xBC));
    pelle.setColorAt(1, QColor(0xD6, 0x9E, 0x76));
    p.setPen(Qt::NoPen);
    p.setBrush(pelle);
    p.drawEllipse(QPointF(cx, r.top() + h * 0.2), h * 0.12, h * 0.13);
    // The hand uses the brush of the head. It lies well outside that gradient's radius, so it
    // comes out in the plain darker skin tone.
    p.drawEllipse(QPointF(cx + h * 0.35, r.top() + h * 0.19), h * 0.05, h * 0.05);
    // Ticket.
    p.save();
    // Moving before turning makes the ticket rotate about a point near the hand; the other order
    // would swing the offset round as well. The inner save and restore keep the tilt from whatever
    // the caller draws next.
    p.translate(cx + h * 0.42, r.top() + h * 0.1);
    p.rotate(12);
    const QRectF biglietto(-h * 0.02, -h * 0.1, h * 0.26, h * 0.34);
    p.setPen(QPen(QColor(0x9A, 0xA6, 0xB2), 1));
    p.setBrush(Qt::white);
    p.drawRect(biglietto);
    p.setFont(Carattere(QStringLiteral("Arial"), h * 0.15, true));
    p.setPen(QColor(0xC0, 0x1B, 0x2C));
    p.drawText(biglietto, Qt::AlignCenter, QStringLiteral("A1"));
    p.restore();
}
} // namespace

void Titolo(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    Figura(p, QRectF(r.left() + 4, r.top() + 2, r.height() * 0.8, r.height() - 4));

    const QString parola = QStringLiteral("Smistaturni Pro");
    QFont font = Carattere(QStringLiteral("Verdana"), r.height() * 0.72, true, true);
    // Set before the metrics are built, so the measured width of the lettering includes the
    // tighter spacing.
    font.setLetterSpacing(QFont::PercentageSpacing, 96);
    QPainterPath scritta;
    const qreal x = r.left() + r.height() * 0.95;
    const QFontMetricsF metriche(font);
    // Centres the line of text on the rectangle by its ascent and descent. With an ascent of 40
    // and a descent of 8 the baseline is 16 below the centre, and the text reaches 24 above and 24
    // below it.
    const qreal base = r.center().y() + (metriche.ascent() - metriche.descent()) / 2;
    // The word becomes a path because the outline and gradient fill, and the shifted shadow, need
    // a shape. Its point is the baseline, not the top left corner.
    scritta.addText(QPointF(x, base), font, parola);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    p.drawPath(scritta.translated(2.5, 2.5));
    QLinearGradient blu(QPointF(0, r.top() + 6), QPointF(0, r.bottom() - 6));
    blu.setColorAt(0, QColor(0x5F, 0xA8, 0xF0));
    blu.setColorAt(0.5, QColor(0x1D, 0x5F, 0xB5));
    blu.setColorAt(1, QColor(0x0B, 0x2E, 0x63));
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(blu);
    p.drawPath(scritta);

    // A line under the lettering with the product's purpose in short.
    const qreal fine = x + metriche.horizontalAdvance(parola);
    p.setFont(Verdana(11, true, true));
    p.setPen(QColor(0xC0, 0x1B, 0x2C));
    // fine is the x where the lettering ends; the phrase starts 14 pixels after it and is aligned
    // 10 pixels above the bottom of r.
    p.drawText(QRectF(fine + 14, r.top(), r.right() - fine - 14, r.height() - 10), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("eliminacode per studi professionali"));
    p.restore();
}

void Versione(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    // One pixel is held back from the radius for the outline. All other sizes follow from it: a
    // 16-pixel badge has an outer radius of 7 and an inner one of 5.74.
    const qreal esterno = qMin(r.width(), r.height()) / 2 - 1;
    const qreal interno = esterno * 0.82;
    QPainterPath stella;
    const int punte = 18;
    for (int i = 0; i < punte * 2; ++i) {
        const qreal raggio = i % 2 ? interno : esterno;
        // Eighteen points need 36 corners, 10 degrees apart, alternating between outer and inner
        // radius. Subtracting a quarter turn puts corner 0, an outer one, at the top: i = 0 is at
        // -90 degrees, i = 1 at -80 on the inner radius, i = 18 at the bottom.
        const qreal angolo = M_PI * i / punte - M_PI / 2;
        const QPointF punto(c.x() + raggio * qCos(angolo), c.y() + raggio * qSin(angolo));
        if (i == 0)
            stella.moveTo(punto);
        else
            stella.lineTo(punto);
    }
    stella.closeSubpath();
    QRadialGradient rosso(c - QPointF(esterno * 0.3, esterno * 0.35), esterno * 1.2);
    rosso.setColorAt(0, QColor(0xFF, 0x74, 0x5C));
    rosso.setColorAt(0.6, QColor(0xE0, 0x1B, 0x1B));
    rosso.setColorAt(1, QColor(0x8E, 0x06, 0x06));
    p.setPen(QPen(QColor(0x7A, 0x05, 0x05), 1));
    p.setBrush(rosso);
    p.drawPath(stella);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.2));
    p.setBrush(Qt::NoBrush);
    // The ring is smaller than the inner radius, so it stays clear of the notches between the
    // points.
    p.drawEllipse(c, interno * 0.86, interno * 0.86);
    p.setFont(Carattere(QStringLiteral("Arial"), esterno * 0.78, true, true));
    p.setPen(QColor(0x5A, 0x00, 0x00));
    p.drawText(r.translated(1, 1), Qt::AlignCenter, QStringLiteral("3.0"));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("3.0"));
    p.restore();
}

// Takes the bare resource name, without folder or extension, and scales the picture to r. The
// renderer is local, so the resource is loaded again at each call.
void Svg(QPainter &p, const QRectF &r, const QString &nome)
{
    QSvgRenderer disegno(QStringLiteral(":/app/") + nome + QStringLiteral(".svg"));
    disegno.render(&p, r);
}

void Foto(QPainter &p, const QRectF &r, const QString &nome)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The 6 pixels held back take the outer half of the 7-pixel ring and the thin line around it.
    // For 288 by 268 the radius is 128 and that line lies at 131.5.
    const qreal raggio = qMin(r.width(), r.height()) / 2 - 6;
    const QPointF c = r.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 34));
    p.drawEllipse(c + QPointF(0, 3), raggio + 4, raggio + 4);
    QPainterPath tondo;
    tondo.addEllipse(c, raggio, raggio);
    // The picture is drawn over the whole of r and the clip keeps the circle, so whatever lies in
    // its corners is lost.
    p.setClipPath(tondo);
    Svg(p, r, nome);
    // Clipping must end before the ring is drawn, because half of the ring's width lies outside
    // the circle. The final restore brings back the clip the caller had.
    p.setClipping(false);
    QLinearGradient anello(QPointF(0, c.y() - raggio), QPointF(0, c.y() + raggio));
    anello.setColorAt(0, Qt::white);
    anello.setColorAt(1, QColor(0x8F, 0xB0, 0xCF));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(anello), 7));
    p.drawEllipse(c, raggio, raggio);
    p.setPen(QPen(QColor(0x5D, 0x85, 0xA6), 1));
    p.drawEllipse(c, raggio + 3.5, raggio + 3.5);
    p.restore();
}

void SchedaUtente(QPainter &p, const QRectF &r, const QString &cartella)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF scheda = r.adjusted(1, 1, -1, -1);
    QLinearGradient sfondo(scheda.topLeft(), scheda.bottomLeft());
    sfondo.setColorAt(0, QColor(0xF7, 0xFA, 0xFD));
    sfondo.setColorAt(1, QColor(0xE2, 0xEC, 0xF6));
    p.setPen(QPen(QColor(0x9F, 0xB8, 0xD0), 1));
    p.setBrush(sfondo);
    p.drawRoundedRect(scheda, 6, 6);

    const qreal x = scheda.left() + 14;
    const qreal larghezza = scheda.width() - 28;
    // Labels and values are matched by position and the loop counts the labels, so both lists must
    // keep the same length and order.
    const QStringList voci = {QStringLiteral("Prodotto"), QStringLiteral("Edizione"), QStringLiteral("Uffici"),
                              QStringLiteral("Cartella del programma")};
    const QStringList valori = {QStringLiteral("Smistaturni Pro 3.0"),
                                QStringLiteral("Professional, per reti locali"),
                                QStringLiteral("fino a dieci, dalla A alla L"), cartella};
    qreal y = scheda.top() + 10;
    for (int i = 0; i < voci.size(); ++i) {
        p.setFont(Verdana(11, true));
        p.setPen(QColor(0x5A, 0x6B, 0x7D));
        p.drawText(QRectF(x, y, larghezza, 16), Qt::AlignLeft | Qt::AlignVCenter, voci.at(i) + QLatin1Char(':'));
        y += 16;
        const QFont font = Verdana(12, true);
        // A long folder path is shortened in the middle, which keeps both its start and its last
        // folder readable. It is measured with the font that draws it.
        const QString valore = QFontMetricsF(font).elidedText(valori.at(i), Qt::ElideMiddle, larghezza);
        p.setFont(font);
        p.setPen(QColor(0x0F, 0x26, 0x3D));
        p.drawText(QRectF(x, y, larghezza, 18), Qt::AlignLeft | Qt::AlignVCenter, valore);
        // A row takes 16 for the label and 24 for the value, 40 in all. The four rows start at 10,
        // 50, 90 and 130, and the last value ends 164 pixels below the top of the card.
        y += 24;
    }
    p.restore();
}

void Avvertenza(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF scheda = r.adjusted(1, 1, -1, -1);
    QLinearGradient sfondo(scheda.topLeft(), scheda.bottomLeft());
    sfondo.setColorAt(0, QColor(0xFF, 0xF8, 0xE1));
    sfondo.setColorAt(1, QColor(0xFF, 0xEC, 0xB3));
    p.setPen(QPen(QColor(0xE0, 0xB1, 0x3A), 1));
    p.setBrush(sfondo);
    p.drawRoundedRect(scheda, 6, 6);

    // Warning triangle.
    const qreal lato = 44;
    // The apex of the triangle, from which the sign and the text column are placed. It is 36
    // pixels from the card's left edge, so the triangle spans 14 to 58 and the text starts at 72.
    const QPointF a(scheda.left() + 14 + lato / 2, scheda.top() + 14);
    QPainterPath triangolo;
    triangolo.moveTo(a);
    // 0.87 is close to half the root of 3, which makes the sides equal: a side of 44 gives a
    // height of about 38.3.
    triangolo.lineTo(a.x() + lato / 2, a.y() + lato * 0.87);
    triangolo.lineTo(a.x() - lato / 2, a.y() + lato * 0.87);
    triangolo.closeSubpath();
    QLinearGradient giallo(QPointF(0, a.y()), QPointF(0, a.y() + lato));
    giallo.setColorAt(0, QColor(0xFF, 0xD5, 0x4F));
    giallo.setColorAt(1, QColor(0xF5, 0xA6, 0x23));
    p.setPen(QPen(QColor(0x9C, 0x5B, 0x00), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(giallo);
    p.drawPath(triangolo);
    p.setFont(Carattere(QStringLiteral("Arial"), lato * 0.6, true));
    p.setPen(QColor(0x3A, 0x22, 0x00));
    // The box starts 18% of a side below the apex, because the triangle is too narrow above that
    // for the mark.
    p.drawText(QRectF(a.x() - lato / 2, a.y() + lato * 0.18, lato, lato * 0.7), Qt::AlignCenter, QStringLiteral("!"));

    const qreal x = a.x() + lato / 2 + 14;
    const QRectF testo(x, scheda.top() + 10, scheda.right() - 12 - x, scheda.height() - 20);
    p.setFont(Verdana(12, true));
    p.setPen(QColor(0x6B, 0x3A, 0x00));
    p.drawText(QRectF(testo.left(), testo.top(), testo.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Avvertenza"));
    TestoAvvolto(p, QRectF(testo.left(), testo.top() + 24, testo.width(), testo.height() - 24),
                 QStringLiteral("Questo programma è tutelato dalle leggi sul diritto d'autore. La riproduzione, "
                                "la distribuzione o la modifica non autorizzate del software, anche parziali, "
                                "sono vietate e saranno perseguite a norma di legge. L'uso è consentito "
                                "all'utente titolare della licenza, su tutte le postazioni della propria rete "
                                "locale che condividono la cartella del programma."),
                 Verdana(11, false, true), QColor(0x4A, 0x33, 0x10), Qt::AlignJustify);
    p.restore();
}

QIcon IconaProgramma()
{
    QIcon icona;
    // Each size is painted afresh instead of scaled from one picture, so outline and figures suit
    // the small icons too. QPixmap needs the GUI application to exist before this is called.
    for (int lato : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap immagine(lato, lato);
        // A new pixmap has undefined contents, and the star does not cover the corners.
        immagine.fill(Qt::transparent);
        QPainter p(&immagine);
        Versione(p, QRectF(0, 0, lato, lato));
        // Painting has to be finished before the pixmap is handed to the icon.
        p.end();
        icona.addPixmap(immagine);
    }
    return icona;
}

// The background follows the size of r, but photograph, badge and texts stand at fixed pixel
// distances from its edges. A different window size therefore means checking those numbers.
void Splash(QPainter &p, const QRectF &r, const QString &sito)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Deep blue card with a light sweep.
    QLinearGradient sfondo(r.topLeft(), r.bottomRight());
    sfondo.setColorAt(0, QColor(0x12, 0x3A, 0x73));
    sfondo.setColorAt(0.6, QColor(0x0A, 0x22, 0x48));
    sfondo.setColorAt(1, QColor(0x05, 0x12, 0x2A));
    p.setPen(QPen(QColor(0xE8, 0xD9, 0xB8), 2));
    p.setBrush(sfondo);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 10, 10);
    QPainterPath onda;
    // The wave stays 2 pixels inside the card so that it does not cover the border painted before
    // it.
    onda.moveTo(r.left() + 2, r.bottom() - r.height() * 0.32);
    onda.cubicTo(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.5, r.left() + r.width() * 0.6,
                 r.bottom() - r.height() * 0.1, r.right() - 2, r.bottom() - r.height() * 0.36);
    onda.lineTo(r.right() - 2, r.bottom() - 2);
    onda.lineTo(r.left() + 2, r.bottom() - 2);
    onda.closeSubpath();
    QLinearGradient luce(QPointF(0, r.bottom() - r.height() * 0.5), QPointF(0, r.bottom()));
    luce.setColorAt(0, QColor(0x3E, 0x86, 0xD1, 150));
    luce.setColorAt(1, QColor(0x3E, 0x86, 0xD1, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(luce);
    p.drawPath(onda);

    // The ticket picture at the right, the lettering at the left.
    Foto(p, QRectF(r.right() - 262, r.top() + 40, 232, 216), QStringLiteral("biglietto"));
    // Painted after the photograph because the two overlap: the badge reaches from 22 to 91 pixels
    // below the top, and the photograph's rectangle starts at 40.
    Versione(p, QRectF(r.right() - 92, r.top() + 22, 70, 69));

    const qreal x = r.left() + 34;
    QFont font = Carattere(QStringLiteral("Verdana"), 50, true, true);
    QPainterPath scritta;
    scritta.addText(QPointF(x, r.top() + 110), font, QStringLiteral("Smistaturni"));
    QLinearGradient oro(QPointF(0, r.top() + 60), QPointF(0, r.top() + 115));
    oro.setColorAt(0, QColor(0xFF, 0xF3, 0xC4));
    oro.setColorAt(1, QColor(0xE8, 0xB6, 0x3C));
    // No pen is set here: the lettering has no outline because NoPen from the wave is still in
    // force. That holds since Foto and Versione restore the painter.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawPath(scritta.translated(3, 3));
    p.setBrush(oro);
    p.drawPath(scritta);
    p.setFont(Carattere(QStringLiteral("Verdana"), 30, true, true));
    p.setPen(Qt::white);
    p.drawText(QPointF(x + 4, r.top() + 152), QStringLiteral("Pro 3.0"));

    p.setFont(Verdana(16, false, true));
    p.setPen(QColor(0xD6, 0xE6, 0xF7));
    p.drawText(QRectF(x + 4, r.top() + 172, 330, 60), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Biglietti numerati e chiamata dei clienti in sala d'attesa"));

    p.setFont(Verdana(12, false, true));
    p.setPen(QColor(0xE8, 0xD9, 0xB8));
    // The two closing lines are 20 pixels high and start 52 and 32 above the bottom, so they touch
    // without overlapping and leave 12 free.
    p.drawText(QRectF(x + 4, r.bottom() - 52, r.width() - 80, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Copyright © Smistaturni Pro 3.0 - Tutti i diritti riservati"));
    p.setFont(Verdana(12, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(x + 4, r.bottom() - 32, r.width() - 80, 20), Qt::AlignLeft | Qt::AlignVCenter, sito);
    p.restore();
}
} // namespace Disegni
