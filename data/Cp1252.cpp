#include "data/Cp1252.h"

#include <array>

namespace {

// 0x80-0x9F; the five unassigned bytes map to the C1 control of the same
// value, as the platform's own conversion does.
constexpr char16_t Riga80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct TTabelle {
    std::array<char16_t, 256> Caratteri{};
    // Index: code unit; value: byte + 1, 0 for none.
    std::array<quint16, 0x10000> Byte{};

    TTabelle()
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t c = (b >= 0x80 && b < 0xA0) ? Riga80[b - 0x80] : char16_t(b);
            Caratteri[b] = c;
            Byte[c] = quint16(b + 1);
        }
    }
};

const TTabelle &Tabelle()
{
    static const TTabelle tabelle;
    return tabelle;
}

// Letters and signs with no decomposition whose closest equivalent is plain.
char Sostituto(char16_t c)
{
    switch (c) {
    case 0x0110: return 'D'; // Đ
    case 0x0111: return 'd';
    case 0x0126: return 'H'; // Ħ
    case 0x0127: return 'h';
    case 0x0131: return 'i'; // dotless i
    case 0x0141: return 'L'; // Ł
    case 0x0142: return 'l';
    case 0x0166: return 'T'; // Ŧ
    case 0x0167: return 't';
    case 0x2010: case 0x2011: case 0x2012: case 0x2212: return '-';
    case 0x2032: return '\'';
    case 0x2033: return '"';
    default: return 0;
    }
}

bool Invisibile(QChar::Category categoria)
{
    return categoria == QChar::Mark_NonSpacing || categoria == QChar::Mark_SpacingCombining
        || categoria == QChar::Mark_Enclosing || categoria == QChar::Other_Format;
}

// Closest equivalent of one character the code page lacks: its compatibility
// decomposition without accents and invisible marks, when all of that fits;
// else "?". An accent on its own is dropped: its letter is the closest.
void AccodaEquivalente(QByteArray &uscita, QStringView carattere)
{
    const auto &t = Tabelle();
    if (carattere.size() == 1) {
        if (const char s = Sostituto(carattere[0].unicode())) {
            uscita.append(s);
            return;
        }
    }
    const QString scomposto = carattere.toString().normalized(QString::NormalizationForm_KD);
    QByteArray equivalente;
    for (qsizetype i = 0; i < scomposto.size(); ++i) {
        const char32_t codice = scomposto[i].isHighSurrogate() && i + 1 < scomposto.size()
            ? QChar::surrogateToUcs4(scomposto[i], scomposto[i + 1])
            : scomposto[i].unicode();
        if (codice > 0xFFFF)
            ++i;
        if (Invisibile(QChar::category(codice)))
            continue;
        const quint16 b = codice > 0xFFFF || QChar::isSurrogate(codice) ? 0 : t.Byte[codice];
        if (b == 0) {
            uscita.append('?');
            return;
        }
        equivalente.append(char(b - 1));
    }
    uscita.append(equivalente);
}

} // namespace

namespace Cp1252 {

int Byte(char16_t carattere)
{
    return int(Tabelle().Byte[carattere]) - 1;
}

QByteArray Codifica(QStringView testo)
{
    const auto &t = Tabelle();
    // A letter typed as base + accent ("e" U+0301) is first joined into the
    // one character the code page has ("é").
    for (const QChar c : testo) {
        if (t.Byte[c.unicode()] == 0 || c.isSurrogate()) {
            const QString composto = testo.toString().normalized(QString::NormalizationForm_C);
            if (composto != testo)
                return Codifica(composto);
            break;
        }
    }
    QByteArray uscita;
    uscita.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        if (c.isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate()) {
            AccodaEquivalente(uscita, testo.mid(i, 2));
            ++i;
            continue;
        }
        const quint16 b = c.isSurrogate() ? 0 : t.Byte[c.unicode()];
        if (b != 0)
            uscita.append(char(b - 1));
        else if (c.isSurrogate())
            uscita.append('?');
        else
            AccodaEquivalente(uscita, testo.mid(i, 1));
    }
    return uscita;
}

QString Decodifica(const char *dati, qsizetype lunghezza)
{
    const auto &t = Tabelle();
    QString testo(lunghezza, Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(testo.data());
    for (qsizetype i = 0; i < lunghezza; ++i)
        p[i] = t.Caratteri[static_cast<unsigned char>(dati[i])];
    return testo;
}

} // namespace Cp1252
