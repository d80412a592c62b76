#pragma once
// The waiting list's line of one ticket and its search walk. The same line is
// built when the list is filled and when a chosen line is looked up again in
// the archive, so both must come from here.

#include <QString>
#include <QStringList>

struct TScheda;

// "Biglietto n. " + number (10 columns) + "   Data: " + date (10) + "   Ora: "
// + time (8) + "   Servizi: " + services, each field trimmed first; the fixed
// columns are padded with blanks or cut.
QString RigaAttesa(const TScheda &scheda);

// Lower-cases A-Z only: accented capitals stay as they are.
QString MinuscoleAZ(const QString &testo);

// The "Trova" walk over `righe`. `selezionata` is the selected line (-1: none,
// the caller has already selected the first one), `chiave` the key as typed,
// `ultimaChiave` the lower-cased key of the previous search. A new key starts
// at the top and tests the first line; the same key starts after the selected
// line and wraps, testing the selected line last. Returns the line found, or
// -1 when nothing matches (an empty key never matches).
int CercaRiga(const QStringList &righe, int selezionata, const QString &chiave,
              const QString &ultimaChiave);
