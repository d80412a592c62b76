#pragma once
// What every setup test needs: a temporary program folder, the message boxes
// and the file dialog answered without a person, a stand-in start menu, and
// modal windows answered from a timer.

#include "supporto/CartellaProgramma.h"
#include "supporto/Modale.h"
#include "app/kit/Messaggi.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

class TBanco : public TCartellaProgramma {
public:
    QByteArray Byte(const QString &nome) const { return Leggi(File(nome)); }
    void RendiSolaLettura(const QString &nome) const { SolaLettura(File(nome)); }
};

// A picture of one colour, or with a pattern that survives JPEG compression.
QImage Disegno(QSize dimensione, const QColor &colore);
// Whether `a` and `b` have the same size and colours that differ by at most
// `tolleranza` per channel on average (JPEG is lossy).
bool Simili(const QImage &a, const QImage &b, int tolleranza = 8);
