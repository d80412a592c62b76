#pragma once
// How tall what is drawn inside an area of a picture is: the rows between the
// first and the last one with ink (a dark pixel) in it.

#include <QImage>
#include <QRect>

inline int AltezzaInchiostro(const QImage &immagine, const QRect &area)
{
    int primo = -1, ultimo = -1;
    const QRect r = area.intersected(immagine.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(immagine.pixel(x, y)) < 80) {
                if (primo < 0)
                    primo = y;
                ultimo = y;
                break;
            }
    return primo < 0 ? 0 : ultimo - primo + 1;
}
