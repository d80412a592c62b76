/*
 * Builds the text of a ticket's line and walks the lines for a typed key. The line is also what a
 * ticket is found again by, so a field cut to its column can make two tickets look equal.
 */
#include "lavori/RigaAttesa.h"

#include "data/Archivio.h"
#include "data/Uffici.h"

namespace {
// Padded with blanks or cut, so the columns never shift.
QString Colonna(const QString &testo, int larghezza)
{
    return Trim(testo).leftJustified(larghezza, QLatin1Char(' '), true);
}

bool Contiene(const QString &riga, const QString &chiave)
{
    // `chiave` must come lower-cased; the empty test is needed because contains() finds an empty
    // string in any line.
    return !chiave.isEmpty() && MinuscoleAZ(riga).contains(chiave);
}
} // namespace

QString RigaAttesa(const TScheda &scheda)
{
    return QStringLiteral("Biglietto n. ") + Colonna(scheda.Numero, 10) +
           QStringLiteral("   Data: ") + Colonna(scheda.Data, 10) + QStringLiteral("   Ora: ") +
           Colonna(scheda.Ora, 8) + QStringLiteral("   Servizi: ") + Trim(scheda.Servizi);
}

QString MinuscoleAZ(const QString &testo)
{
    QString risultato = testo;
    for (QChar &c : risultato) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return risultato;
}

int CercaRiga(const QStringList &righe, int selezionata, const QString &chiave,
              const QString &ultimaChiave)
{
    const int quante = int(righe.size());
    if (quante == 0)
        return -1;
    const QString cercata = MinuscoleAZ(chiave);
    int inizio;
    if (cercata != ultimaChiave) {
        inizio = 0;
        if (Contiene(righe.at(0), cercata))
            return 0;
    } else {
        // A selection outside the list counts as the first line.
        inizio = selezionata >= 0 && selezionata < quante ? selezionata : 0;
    }
    // Forward, wrapping; the start line is tested once more on arrival.
    int indice = inizio;
    // With three lines and a start at 2 it tests 0, 1, 2, then stops.
    do {
        indice = (indice + 1) % quante;
        if (Contiene(righe.at(indice), cercata))
            return indice;
    } while (indice != inizio);
    return -1;
}
