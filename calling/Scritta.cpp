/*
 * Painting measures the text in the label's own font and, when it overflows, shrinks the font
 * first and then cuts the text as measured in that smaller font. Both results are local to one
 * paint, so the next one starts again from the full font and text. The width limit acts only
 * through the size hints.
 */
#include "calling/Scritta.h"

#include <QFontMetrics>
#include <QPainter>

void TScritta::ImpostaLarghezzaMassima(int larghezza)
{
    // A negative width becomes 0, which both size hints read as no limit.
    m_larghezzaMassima = qMax(0, larghezza);
    updateGeometry();
    update();
}

QSize TScritta::sizeHint() const
{
    QSize dimensione = QLabel::sizeHint();
    if (m_larghezzaMassima > 0)
        dimensione.setWidth(qMin(dimensione.width(), m_larghezzaMassima));
    return dimensione;
}

QSize TScritta::minimumSizeHint() const
{
    QSize dimensione = QLabel::minimumSizeHint();
    if (m_larghezzaMassima > 0)
        dimensione.setWidth(qMin(dimensione.width(), m_larghezzaMassima));
    return dimensione;
}

// 48 gives 32 and 12 gives 10; 8 stays 8, because the outer qMin keeps the floor from exceeding
// the starting size.
int TScritta::Minimo(int pixel)
{
    // Two thirds of the design's type, and never below 10 pixels.
    return qMin(pixel, qMax(10, pixel * 2 / 3));
}

QFont TScritta::FontCheEntra(QFont font, const QString &testo, int larghezza, int minimo)
{
    // A font sized in points reports -1 here and comes back unshrunk.
    if (font.pixelSize() <= 0)
        return font;
    // May stop at `minimo` with the text still too wide, which is why paintEvent also cuts the
    // text.
    while (font.pixelSize() > minimo && QFontMetrics(font).horizontalAdvance(testo) > larghezza)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QString TScritta::TestoCheEntra(const QString &testo, const QFont &font, int larghezza)
{
    const QFontMetrics misura(font);
    if (misura.horizontalAdvance(testo) <= larghezza)
        return testo;
    const QString puntini = QStringLiteral("…");
    // Whole words first; a single word longer than the box is cut with "…".
    QString parte = testo;
    while (true) {
        const int spazio = parte.lastIndexOf(QLatin1Char(' '));
        // A space at index 0 would leave no word before the "…".
        if (spazio <= 0)
            break;
        parte = parte.left(spazio).trimmed();
        if (misura.horizontalAdvance(parte + puntini) <= larghezza)
            return parte + puntini;
    }
    return misura.elidedText(testo, Qt::ElideRight, larghezza);
}

void TScritta::paintEvent(QPaintEvent *evento)
{
    // contentsRect() does not take off QLabel's margin.
    const QRect spazio = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (QFontMetrics(font()).horizontalAdvance(text()) <= spazio.width()) {
        QLabel::paintEvent(evento);
        return;
    }
    const QFont piccolo =
        FontCheEntra(font(), text(), spazio.width(), Minimo(font().pixelSize()));
    QPainter pittore(this);
    pittore.setFont(piccolo);
    pittore.setPen(palette().color(foregroundRole()));
    pittore.drawText(spazio, int(alignment()),
                     TestoCheEntra(text(), piccolo, spazio.width()));
}
