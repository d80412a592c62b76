/*
 * Scrambles text into uppercase hex digits, two per character, and back, by XORing each low byte
 * with the high byte of a 16-bit running key. Both directions start from the same key and advance
 * it on the same scrambled bytes, so they stay in step.
 */
#include "data/Crypt.h"

#include "data/Installazione.h"

namespace {

// The scrambled byte, never the plain one, moves the key on.
inline quint16 ChiaveSuccessiva(quint16 chiave, quint8 cifrato)
{
    // The cast keeps the low 16 bits, so the key wraps modulo 65536.
    return quint16((quint32(cifrato) + chiave) * Installazione::Moltiplicatore + Installazione::Addendo);
}

int ValoreEsadecimale(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

namespace Crypt {

QString Codifica(const QString &testo)
{
    static const char cifre[] = "0123456789ABCDEF";
    QString risultato;
    risultato.reserve(testo.size() * 2);
    quint16 chiave = Installazione::ChiaveIniziale;
    for (const QChar c : testo) {
        // Characters up to U+00FF survive the round trip; above that only the low byte is kept, so
        // U+20AC comes back as U+00AC.
        const quint8 e = quint8((c.unicode() & 0xFF) ^ (chiave >> 8));
        risultato += QLatin1Char(cifre[e >> 4]);
        risultato += QLatin1Char(cifre[e & 0x0F]);
        chiave = ChiaveSuccessiva(chiave, e);
    }
    return risultato;
}

std::optional<QString> Decodifica(const QString &cifre)
{
    const qsizetype n = cifre.size() / 2; // an unpaired last digit is ignored
    // First every pair, so that a bad one gives no partial result.
    QByteArray byte(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        const int alta = ValoreEsadecimale(cifre[2 * i]);
        const int bassa = ValoreEsadecimale(cifre[2 * i + 1]);
        if (alta < 0 || bassa < 0)
            return std::nullopt;
        byte[i] = char(alta * 16 + bassa);
    }
    QString risultato(n, Qt::Uninitialized);
    quint16 chiave = Installazione::ChiaveIniziale;
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 b = quint8(byte[i]);
        risultato[i] = QChar(char16_t(b ^ (chiave >> 8)));
        // Here b is still the scrambled byte, as e is in Codifica.
        chiave = ChiaveSuccessiva(chiave, b);
    }
    return risultato;
}

} // namespace Crypt
