#pragma once
// Windows-1252, the single-byte code page of every file the system shares.
// Built on fixed tables so that the result never depends on the process locale.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Cp1252 {
// A character the code page lacks becomes its closest equivalent (the base
// letter without accents, a compatibility form) or else "?".
QByteArray Codifica(QStringView testo);
QString Decodifica(const char *dati, qsizetype lunghezza);
inline QString Decodifica(const QByteArray &dati) { return Decodifica(dati.constData(), dati.size()); }
// The byte of `carattere`, or -1 when the code page lacks it.
int Byte(char16_t carattere);
} // namespace Cp1252
