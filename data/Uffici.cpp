/*
 * Builds the fixed table of offices once and finds an office in it by position, letter or display
 * name. The lookups return pointers into that one static table, so they stay valid and must not be
 * deleted; null means no match. The text helpers change plain ASCII only.
 */
#include "data/Uffici.h"

QString TUfficio::Posizione2() const
{
    return QString::number(Posizione).rightJustified(2, QLatin1Char('0'));
}

namespace {

std::array<TUfficio, 10> CreaUffici()
{
    static const char lettere[] = "ABCDEFGHIL"; // no J, no K
    std::array<TUfficio, 10> uffici;
    for (int i = 0; i < 10; ++i) {
        const QChar lettera = QLatin1Char(lettere[i]);
        // All the names come from the letter: the last round, i = 9, gives position 10, "Ufficio
        // L", "UFFICIO L" and ".ufl".
        uffici[i] = TUfficio{i + 1, lettera, QStringLiteral("Ufficio ") + lettera,
                             QStringLiteral("UFFICIO ") + lettera,
                             QStringLiteral(".uf") + lettera.toLower()};
    }
    return uffici;
}

} // namespace

namespace Uffici {

const std::array<TUfficio, 10> &Tutti()
{
    static const std::array<TUfficio, 10> uffici = CreaUffici();
    return uffici;
}

const TUfficio *PerPosizione(int posizione)
{
    // Keeps 0 and 11 from indexing outside the table.
    if (posizione < 1 || posizione > 10)
        return nullptr;
    return &Tutti()[posizione - 1];
}

const TUfficio *PerLettera(QChar lettera)
{
    // An exact comparison: a lower-case letter finds nothing.
    for (const TUfficio &ufficio : Tutti())
        if (ufficio.Lettera == lettera)
            return &ufficio;
    return nullptr;
}

const TUfficio *PerNome(const QString &nomeVisualizzato)
{
    const QString nome = Trim(nomeVisualizzato);
    for (const TUfficio &ufficio : Tutti())
        if (ufficio.NomeVisualizzato == nome)
            return &ufficio;
    return nullptr;
}

} // namespace Uffici

QString Trim(const QString &testo)
{
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    while (inizio < fine && testo.at(inizio).unicode() <= 0x20)
        ++inizio;
    while (fine > inizio && testo.at(fine - 1).unicode() <= 0x20)
        --fine;
    // Nothing to cut, so the same string is returned without building a new one.
    if (inizio == 0 && fine == testo.size())
        return testo;
    return testo.mid(inizio, fine - inizio);
}

QString MaiuscoleAZ(const QString &testo)
{
    QString risultato = testo;
    for (QChar &c : risultato)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
    return risultato;
}
