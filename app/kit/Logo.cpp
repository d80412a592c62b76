/*
 * Paints a placeholder logo in memory and decodes a real one from bytes. The two functions share
 * no state and neither calls the other, so the caller chooses which image to show.
 */
#include "app/kit/Logo.h"

#include "data/Cartella.h"

#include <QBuffer>

#include <QImageReader>
#include <QPainter>
#include <QRadialGradient>

QImage LogoSegnaposto(QSize dimensione)
{
    QImage immagine(dimensione, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::transparent);
    QPainter pittore(&immagine);
    pittore.setRenderHint(QPainter::Antialiasing);
    const qreal lato = qMin(dimensione.width(), dimensione.height()) * 0.92;
    // Centred square, 92% of the shorter side: at 200 x 200, lato is 184 and the ball starts at
    // (8, 8).
    const QRectF palla((dimensione.width() - lato) / 2, (dimensione.height() - lato) / 2, lato, lato);
    QRadialGradient luce(palla.center() - QPointF(lato * 0.18, lato * 0.2), lato * 0.65);
    luce.setColorAt(0, QColor(0xC9, 0xDD, 0xF2));
    luce.setColorAt(0.55, QColor(0x3C, 0x6E, 0xA8));
    luce.setColorAt(1, QColor(0x17, 0x33, 0x5A));
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(luce);
    pittore.drawEllipse(palla);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    // At lato 184 this is int(44.16) = 44 pixels; the floor of 8 keeps the size positive for tiny
    // images.
    font.setPixelSize(qMax(8, int(lato * 0.24)));
    pittore.setFont(font);
    pittore.setPen(Qt::white);
    pittore.drawText(palla, Qt::AlignCenter, QStringLiteral("LOGO"));
    return immagine;
}

QImage LogoDaDati(const QByteArray &dati)
{
    if (dati.isEmpty())
        return {};
    QBuffer memoria;
    memoria.setData(dati);
    memoria.open(QIODevice::ReadOnly);
    QImageReader lettore(&memoria);
    lettore.setDecideFormatFromContent(true);
    return lettore.read();
}
