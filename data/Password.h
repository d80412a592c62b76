#pragma once
// The password store "unins000.dll": [Accesso] Valore = scrambled password.

#include "data/Cartella.h"
#include "data/Errori.h"
#include <QString>
#include <optional>

namespace Password {
// Read anew every time: Valore unscrambled and trimmed. A missing store gives
// the empty text; nullopt when the stored digits cannot be unscrambled, or
// the store cannot be read (its folder cannot be reached).
// `motivo`, when given, says why: NonValido for digits that cannot be
// unscrambled (a damaged store), the folder's or file's reason otherwise.
std::optional<QString> Leggi(const TCartella &cartella, TMotivo *motivo = nullptr);
// Whether the store can hold `preparata` (at most 255 characters, codes up to
// 255) so that it reads back exactly: not empty and already trimmed.
bool Memorizzabile(const QString &preparata);
// Scrambles and writes. Throws EErrore("Unable to write to " + path) on failure
// (its Motivo() says why),
// and also, writing nothing, when `preparata` is not Memorizzabile.
void Scrivi(const TCartella &cartella, const QString &preparata);
} // namespace Password
