#pragma once
// The organisation's logo "Logo.jpg", shown by the setup screen and the display.

#include <QImage>
#include <QSize>


// The placeholder: a ball with the word LOGO.
QImage LogoSegnaposto(QSize dimensione = QSize(200, 200));

// "Logo.jpg" as read whole from the program folder, decoded by content. Empty
// or undecodable bytes give a null image.
QImage LogoDaDati(const QByteArray &dati);
