/*
 * Builds painting functions that a picture control can run at paint time, plus a direct routine
 * for bitmaps. Each factory returns a lambda holding copies of its arguments, so it stays valid
 * after the caller's strings and fonts are gone. Positions are worked out from the area passed in,
 * so no layout is kept between paints.
 */
#include "setup/Disegni.h"

#include "app/kit/Finestra.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace Disegni {

TImmagine::TPittore Svg(const QString &risorsa)
{
    return [risorsa](QPainter &pittore, const QRect &area) {
        // Only the path is captured, so the resource is loaded anew at every paint.
        QSvgRenderer disegno(risorsa);
        QSizeF dimensione = disegno.defaultSize();
        dimensione.scale(area.size(), Qt::KeepAspectRatio);
        QRectF posto(QPointF(0, 0), dimensione);
        posto.moveCenter(QRectF(area).center());
        disegno.render(&pittore, posto);
    };
}

void DisegnaAdattata(QPainter &pittore, const QRect &area, const QImage &immagine)
{
    if (immagine.isNull())
        return;
    QSizeF dimensione = immagine.size();
    // The tighter side decides: a 400 by 200 picture in an area of 184 by 214 becomes 184 by 92,
    // and centring puts its top at 61.
    dimensione.scale(area.size(), Qt::KeepAspectRatio);
    QRectF posto(QPointF(0, 0), dimensione);
    posto.moveCenter(QRectF(area).center());
    pittore.drawImage(posto, immagine);
}

TImmagine::TPittore Targa(const QString &testo)
{
    return [testo](QPainter &pittore, const QRect &area) {
        // The 2-wide pen is centred on the outline, so an inset of 1 keeps the rim inside the
        // area.
        const QRectF targa = QRectF(area).adjusted(1, 1, -1, -1);
        QLinearGradient fondo(targa.topLeft(), targa.bottomLeft());
        fondo.setColorAt(0, QColor(0x3C, 0x6E, 0xA8));
        fondo.setColorAt(0.5, QColor(0x22, 0x47, 0x6B));
        fondo.setColorAt(1, QColor(0x17, 0x33, 0x5A));
        pittore.setPen(QPen(QColor(0x9A, 0xCD, 0x32), 2)); // yellow-green rim
        pittore.setBrush(fondo);
        pittore.drawRoundedRect(targa, 5, 5);
        pittore.setFont(FontVerdana(12, true));
        pittore.setPen(Qt::white);
        pittore.drawText(targa, Qt::AlignCenter, testo);
    };
}

TImmagine::TPittore Pulsante(const QString &icona, const QString &testo)
{
    return [icona, testo](QPainter &pittore, const QRect &area) {
        const QRectF pulsante = QRectF(area).adjusted(1, 1, -1, -1);
        QLinearGradient fondo(pulsante.topLeft(), pulsante.bottomLeft());
        fondo.setColorAt(0, QColor(0x6F, 0x9B, 0xC8));
        fondo.setColorAt(1, QColor(0x22, 0x47, 0x6B));
        pittore.setPen(QPen(QColor(0x17, 0x33, 0x5A), 1.5));
        pittore.setBrush(fondo);
        pittore.drawRoundedRect(pulsante, 8, 8);
        // In an area of 150 by 52 at the origin the icon is 38 square and spans x 10 to 47, which
        // leaves x 51 to 144 for the caption.
        const int lato = area.height() - 14;
        const QRect posto(area.left() + 10, area.top() + 7, lato, lato);
        QSvgRenderer(icona).render(&pittore, posto);
        pittore.setFont(FontVerdana(14, true));
        pittore.setPen(Qt::white);
        pittore.drawText(QRect(posto.right() + 4, area.top(), area.right() - posto.right() - 8,
                               area.height()),
                         Qt::AlignCenter, testo);
    };
}

TImmagine::TPittore Testo(const QString &testo, const QFont &font, const QColor &colore,
                          Qt::Alignment allineamento)
{
    return [testo, font, colore, allineamento](QPainter &pittore, const QRect &area) {
        QFont adattato = font;
        const int opzioni = int(allineamento) | Qt::TextWordWrap;
        // Goes down in half-point steps until the wrapped text fits. A font of 11 is measured at
        // 11 down to 6.5; if none of these fits, it is drawn at 6 without measuring.
        while (adattato.pointSizeF() > 6) {
            pittore.setFont(adattato);
            const QRect serve = pittore.boundingRect(area, opzioni, testo);
            if (serve.height() <= area.height() && serve.width() <= area.width())
                break;
            adattato.setPointSizeF(adattato.pointSizeF() - 0.5);
        }
        pittore.setFont(adattato);
        pittore.setPen(colore);
        pittore.drawText(area, opzioni, testo);
    };
}

} // namespace Disegni
