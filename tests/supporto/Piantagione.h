#pragma once
// A planted year for the statistics' tests: archive records and journal
// lines written by hand, so the figures can be worked out by hand too.

#include "data/Archivio.h"

#include <QByteArray>
#include <QString>

inline TScheda Scheda(const char *numero, const char *ufficio, const char *data, const char *ora,
                      const QString &stato)
{
    return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), QString::fromLatin1(numero),
                   QString::fromLatin1(ufficio), QString::fromLatin1(data), QString::fromLatin1(ora), stato};
}

// One journal line of desk "desk", operator "Rossi" unless told.
inline QByteArray Riga(const char *evento, const char *ufficio, const char *numero, int posizione,
                       const char *data, const char *ora, const char *operatore = "Rossi")
{
    return QByteArray(evento) + ';' + ufficio + ';' + numero + ';' + QByteArray::number(posizione) + ';'
           + operatore + ";desk;" + data + ';' + ora + "\r\n";
}
