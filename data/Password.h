#pragma once
// The password store "unins000.dll": [Accesso] Valore = scrambled password.

#include "data/Cartella.h"
#include "data/Esito.h"
#include <QString>

namespace Password {
// Read anew every time: Valore unscrambled and trimmed. A missing store gives
// the empty text. A failure when the stored digits cannot be unscrambled
// (NonValido: a damaged store), or the store cannot be read (its folder
// cannot be reached: the folder's or file's reason).
TEsito<QString> Leggi(const TCartella &cartella);
// Whether the store can hold `preparata` (at most 255 characters, codes up to
// 255) so that it reads back exactly: not empty and already trimmed.
bool Memorizzabile(const QString &preparata);
// Scrambles and writes. A failure's text is "Unable to write to " + path;
// it also fails, NonValido and writing nothing, when `preparata` is not
// Memorizzabile.
TRiuscita Scrivi(const TCartella &cartella, const QString &preparata);
} // namespace Password
