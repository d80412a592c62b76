#pragma once
// A picture file read whole (the logo, a chosen image): its bytes, or why not.

#include <QByteArray>
#include <QMetaType>
#include <optional>

struct TFileLetto {
    std::optional<QByteArray> Dati;
    bool Mancante = false;
};
