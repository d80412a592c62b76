#pragma once
// A picture file read whole (the logo, a chosen image): its bytes, or why not.

#include "data/FileCondiviso.h"

#include <QByteArray>
#include <QMetaType>
#include <optional>

struct TFileLetto {
    std::optional<QByteArray> Dati; // nothing when it could not be read; empty when missing
    bool Mancante = false;
};

inline TFileLetto FileLetto(TEsito<FileCondiviso::TLetto> letto)
{
    if (!letto)
        return TFileLetto{};
    return TFileLetto{std::move(letto->Dati), letto->Mancante};
}
