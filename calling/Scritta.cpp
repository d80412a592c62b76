#include "calling/Scritta.h"

#include <QFontMetrics>
#include <QPainter>

void TScritta::ImpostaLarghezzaMassima(int larghezza)
{
    // A negative width becomes 0, which both size hints read as no limit.
    m_larghezzaMassima = qMax(0, larghezza);
    updateGeometry();
    update();
}

void TScritta::ImpostaRigheMassime(int righe)
{
    m_righeMassime = qMax(1, righe);
    updateGeometry();
    update();
}

QSize TScritta::sizeHint() const
{
    QSize dimensione = QLabel::sizeHint();
    if (m_larghezzaMassima > 0)
        dimensione.setWidth(qMin(dimensione.width(), m_larghezzaMassima));
    if (m_righeMassime > 1 && m_larghezzaMassima > 0) {
        const int margini = 2 * margin() + contentsMargins().left() + contentsMargins().right();
        const QStringList righe = Righe(text(), font(), m_larghezzaMassima - margini);
        const int quante = qBound(1, int(righe.size()), m_righeMassime);
        dimensione.setHeight(dimensione.height() + (quante - 1) * QFontMetrics(font()).lineSpacing());
    }
    return dimensione;
}

QStringList TScritta::Righe(const QString &testo, const QFont &font, int larghezza)
{
    const QFontMetrics misura(font);
    const QStringList parole = testo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList righe;
    QString riga;
    for (const QString &parola : parole) {
        const QString prova = riga.isEmpty() ? parola : riga + QLatin1Char(' ') + parola;
        if (riga.isEmpty() || misura.horizontalAdvance(prova) <= larghezza) {
            riga = prova;
            continue;
        }
        righe << riga;
        riga = parola;
    }
    if (!riga.isEmpty())
        righe << riga;
    return righe;
}

QStringList TScritta::Bilanciate(const QString &testo, const QFont &font, int larghezza, int massimo)
{
    // Greedy lines, and for two of them the break that makes the longer of
    // the two shortest, so neither line is left nearly empty.
    QStringList righe = Righe(testo, font, larghezza);
    if (righe.size() > massimo)
        return {};
    const QStringList parole = testo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (massimo < 2 || parole.size() < 2 || righe.size() > 2)
        return righe;
    const QFontMetrics misura(font);
    int migliore = -1;
    for (int i = 1; i < parole.size(); ++i) {
        const int largo = qMax(misura.horizontalAdvance(parole.mid(0, i).join(QLatin1Char(' '))),
                               misura.horizontalAdvance(parole.mid(i).join(QLatin1Char(' '))));
        if (migliore < 0 || largo < migliore) {
            migliore = largo;
            righe = {parole.mid(0, i).join(QLatin1Char(' ')), parole.mid(i).join(QLatin1Char(' '))};
        }
    }
    return righe;
}

bool TScritta::Entrano(const QStringList &righe, const QFont &font, const QRect &spazio)
{
    const QFontMetrics misura(font);
    if (misura.lineSpacing() * (righe.size() - 1) + misura.height() > spazio.height())
        return false;
    for (const QString &riga : righe)
        if (misura.horizontalAdvance(riga) > spazio.width())
            return false;
    return true;
}

QRect TScritta::Spazio() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

TScritta::TDisposizione TScritta::Disposizione() const
{
    const QRect spazio = Spazio();
    const QString testo = text();
    if (QFontMetrics(font()).horizontalAdvance(testo) <= spazio.width())
        return {font(), {testo}};
    const int minimo = Minimo(font().pixelSize());
    if (m_righeMassime > 1 && font().pixelSize() > 0) {
        // Broken after whole words before the type shrinks; then the largest
        // type at which the lines stand in the box's width and height.
        QFont f = font();
        for (int pixel = f.pixelSize(); pixel >= minimo; --pixel) {
            f.setPixelSize(pixel);
            const QStringList righe = Bilanciate(testo, f, spazio.width(), m_righeMassime);
            if (!righe.isEmpty() && Entrano(righe, f, spazio))
                return {f, righe};
        }
        // Still too long at the smallest type: its last line ends with "…"
        // after a whole word, if the lines stand in the height at all.
        f.setPixelSize(minimo);
        const QFontMetrics misura(f);
        const int stanno =
            qMin(m_righeMassime, 1 + qMax(0, (spazio.height() - misura.height()) / qMax(1, misura.lineSpacing())));
        if (stanno > 1) {
            QStringList righe = Righe(testo, f, spazio.width());
            if (righe.size() > stanno) {
                const QString resto = righe.mid(stanno - 1).join(QLatin1Char(' '));
                righe = righe.mid(0, stanno - 1);
                righe << resto;
            }
            for (QString &riga : righe)
                riga = TestoCheEntra(riga, f, spazio.width());
            return {f, righe};
        }
    }
    const QFont piccolo = FontCheEntra(font(), testo, spazio.width(), minimo);
    return {piccolo, {TestoCheEntra(testo, piccolo, spazio.width())}};
}

QSize TScritta::minimumSizeHint() const
{
    QSize dimensione = QLabel::minimumSizeHint();
    if (m_larghezzaMassima > 0)
        dimensione.setWidth(qMin(dimensione.width(), m_larghezzaMassima));
    return dimensione;
}

// 48 gives 32 and 12 gives 10; 8 stays 8, because the outer qMin keeps the floor from exceeding
// the starting size.
int TScritta::Minimo(int pixel)
{
    // Two thirds of the design's type, and never below 10 pixels.
    return qMin(pixel, qMax(10, pixel * 2 / 3));
}

QFont TScritta::FontCheEntra(QFont font, const QString &testo, int larghezza, int minimo)
{
    // A font sized in points reports -1 here and comes back unshrunk.
    if (font.pixelSize() <= 0)
        return font;
    // May stop at `minimo` with the text still too wide, which is why paintEvent also cuts the
    // text.
    while (font.pixelSize() > minimo && QFontMetrics(font).horizontalAdvance(testo) > larghezza)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QString TScritta::TestoCheEntra(const QString &testo, const QFont &font, int larghezza)
{
    const QFontMetrics misura(font);
    if (misura.horizontalAdvance(testo) <= larghezza)
        return testo;
    const QString puntini = QStringLiteral("…");
    // Whole words first; a single word longer than the box is cut with "…".
    QString parte = testo;
    while (true) {
        const int spazio = int(parte.lastIndexOf(QLatin1Char(' ')));
        if (spazio <= 0)
            break;
        parte = parte.left(spazio).trimmed();
        if (misura.horizontalAdvance(parte + puntini) <= larghezza)
            return parte + puntini;
    }
    return misura.elidedText(testo, Qt::ElideRight, larghezza);
}

void TScritta::paintEvent(QPaintEvent *evento)
{
    const QRect spazio = Spazio();
    if (QFontMetrics(font()).horizontalAdvance(text()) <= spazio.width()) {
        QLabel::paintEvent(evento);
        return;
    }
    const TDisposizione disposizione = Disposizione();
    QPainter pittore(this);
    pittore.setFont(disposizione.Font);
    pittore.setPen(palette().color(foregroundRole()));
    pittore.drawText(spazio, int(alignment()), disposizione.Righe.join(QLatin1Char('\n')));
}
