#pragma once
// The organisation's logo "Logo.jpg", shown by the setup screen and the display.

#include <QImage>
#include <QSize>

class TCartella;

// The placeholder: a ball with the word LOGO.
QImage LogoSegnaposto(QSize dimensione = QSize(200, 200));

// Reads "Logo.jpg" from the program folder, decoding by content. A missing or
// unreadable file gives a null image.
QImage CaricaLogo(const TCartella &cartella);
