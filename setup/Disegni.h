#pragma once
// The painted pictures of the setup screen and the office editor: name
// plates, picture buttons, the texts shown as pictures, and SVG artwork kept
// in proportion.

#include "app/kit/Controlli.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace Disegni {

// An SVG resource fitted into the control, proportions kept, centred.
TImmagine::TPittore Svg(const QString &risorsa);

// A picture fitted into the control, proportions kept, centred.
void DisegnaAdattata(QPainter &pittore, const QRect &area, const QImage &immagine);

// The name plate under an office tile ("UFFICIO A").
TImmagine::TPittore Targa(const QString &testo);

// A picture button: icon at the left, caption at the right.
TImmagine::TPittore Pulsante(const QString &icona, const QString &testo);

// Text drawn as a picture, wrapped at word boundaries; the font shrinks
// until every line fits.
TImmagine::TPittore Testo(const QString &testo, const QFont &font, const QColor &colore,
                          Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);

} // namespace Disegni
