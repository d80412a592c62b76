#pragma once
// The password scrambler.

#include <QString>
#include <optional>

namespace Crypt {
// Two upper-case hex digits per character (low 8 bits of each code).
QString Codifica(const QString &testo);
// Fails (nullopt) when any pair is not hexadecimal; an odd last digit is ignored.
std::optional<QString> Decodifica(const QString &cifre);
} // namespace Crypt
