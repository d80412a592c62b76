/*
 * Judges successive reads of one file: each call checks the fixed head and tail, then the lines
 * between them, and remembers the last value accepted for each key. Since that memory lives in the
 * object, one instance must follow one file and be given its reads in the order they were made.
 */
#include "supporto/FileIntero.h"

#include <QList>

TFileIntero::TFileIntero(const QByteArray &testa, const QByteArray &coda, int scrittori, int scritture)
    : m_testa(testa)
    , m_coda(coda)
    , m_scrittori(scrittori)
    , m_scritture(scritture)
    , m_riga(QStringLiteral("^K([0-9])=K\\1-([0-9]+)$"))
    , m_ultimo(std::size_t(scrittori), 0)
{
    Q_ASSERT(scrittori >= 1 && scrittori <= 10);
}

QString TFileIntero::Difetto(const QByteArray &dati)
{
    // The length comes first: otherwise head and tail could both match on the same overlapping
    // bytes.
    if (dati.size() < m_testa.size() + m_coda.size() || !dati.startsWith(m_testa) || !dati.endsWith(m_coda))
        return QStringLiteral("partial file: ") + QString::fromLatin1(dati);
    const QByteArray mezzo = dati.mid(m_testa.size(), dati.size() - m_testa.size() - m_coda.size());
    QList<QByteArray> righe = mezzo.split('\n');
    // "a\r\n" splits into "a\r" and an empty piece, which is no line.
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    std::vector<bool> vista(std::size_t(m_scrittori), false);
    for (const QByteArray &r : righe) {
        // The pattern's \1 repeats the key's digit: K2=K2-7 matches, K2=K3-7 does not.
        const auto m = m_riga.match(QString::fromLatin1(r.chopped(r.endsWith('\r') ? 1 : 0)));
        const int k = m.hasMatch() ? m.captured(1).toInt() : -1;
        if (!r.endsWith('\r') || k < 0 || k >= m_scrittori || vista[std::size_t(k)])
            return QStringLiteral("bad line: ") + QString::fromLatin1(r);
        vista[std::size_t(k)] = true;
        const int valore = m.captured(2).toInt();
        // Writes count from 1: a 0 was never written.
        if (valore < 1)
            return QStringLiteral("bad line: ") + QString::fromLatin1(r);
        if (valore < m_ultimo[std::size_t(k)] || valore > m_scritture)
            return QStringLiteral("value went back: ") + QString::fromLatin1(r);
        m_ultimo[std::size_t(k)] = valore;
    }
    for (int k = 0; k < m_scrittori; ++k)
        if (m_ultimo[std::size_t(k)] > 0 && !vista[std::size_t(k)])
            return QStringLiteral("key K%1 lost").arg(k);
    return QString();
}
