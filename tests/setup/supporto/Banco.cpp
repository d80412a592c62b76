/*
 * Paints a two-tone picture and compares two pictures by summing their channel differences, so a
 * copy altered slightly by compression still matches.
 */
#include "setup/supporto/Banco.h"

#include "app/kit/Finestre.h"
#include "data/Cartella.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPainter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>

QImage Disegno(QSize dimensione, const QColor &colore)
{
    QImage immagine(dimensione, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill has to come before the quarter is
    // painted.
    immagine.fill(colore);
    QPainter pittore(&immagine);
    // A dark quarter at the top left: tells orientation and size apart.
    pittore.fillRect(QRect(0, 0, dimensione.width() / 2, dimensione.height() / 2),
                     colore.darker(300));
    return immagine;
}

bool Simili(const QImage &a, const QImage &b, int tolleranza)
{
    // Two null images have equal sizes and a sum of 0, so without the null test they would count
    // as alike.
    if (a.size() != b.size() || a.isNull())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 somma = 0;
    for (int riga = 0; riga < x.height(); ++riga) {
        for (int colonna = 0; colonna < x.width(); ++colonna) {
            const QRgb p = x.pixel(colonna, riga);
            const QRgb q = y.pixel(colonna, riga);
            somma += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    // The average is compared without dividing: 10x10 pixels at tolerance 8 allow 2400, so nine
    // pixels off by 255 in one channel (2295) pass and ten (2550) do not. The cast comes first to
    // keep the product in 64 bits.
    return somma <= qint64(tolleranza) * 3 * x.width() * x.height();
}
