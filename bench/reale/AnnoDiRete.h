#pragma once
// What the network benchmarks plant and issue: one fixed moment, the tickets
// left waiting in each office, and office A's ticket of that moment.

#include "data/Scheda.h"
#include "data/Orologio.h"

#include <QDateTime>

namespace AnnoDiRete {
inline const QDateTime Adesso(QDate(2026, 11, 20), QTime(10, 0));
constexpr int InAttesa = 5;

inline TScheda Modello(qint64 contatore)
{
    return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), QStringLiteral("A%1").arg(contatore),
                   QStringLiteral("UFFICIO A"), TestoData(Adesso.date()), TestoOra(Adesso.time()), StatoPrenotato};
}
} // namespace AnnoDiRete
