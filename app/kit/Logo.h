#pragma once
// The organisation's logo "Logo.jpg", shown by the setup screen and the display.

#include <QImage>
#include <QSize>
#include <QString>


// The placeholder: a ball with the word LOGO.
QImage LogoSegnaposto(QSize dimensione = QSize(200, 200));

// "Logo.jpg" as read whole from the program folder, decoded by content. Empty
// or undecodable bytes give a null image.
QImage LogoDaDati(const QByteArray &dati);

// A logo is kept at most this many pixels on its long side: a photograph
// from a camera (8000 x 6000) shows no better on the display than this, and
// decoded whole it would take hundreds of megabytes.
inline constexpr int LatoMassimoLogo = 2000;

// A picture decoded by its content and, when larger, scaled down on decoding
// so that its long side is at most `latoMassimo`; or, when it cannot be
// decoded, a null image and the reason in plain Italian ("il file non è
// un'immagine JPEG o Bitmap leggibile", "l'immagine è troppo grande ...").
struct TImmagineDecodificata {
    QImage Immagine;
    QString Motivo;
};
TImmagineDecodificata DecodificaRidotta(const QByteArray &dati, int latoMassimo = LatoMassimoLogo);
