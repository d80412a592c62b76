#include "calling/Disegni.h"

#include "app/kit/Finestra.h"

#include <QFont>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QFont FontCourier(qreal punti, bool grassetto)
{
    QFont font(QStringLiteral("Courier New"));
    // The hint steers Qt to another typewriter face where Courier New is not installed, so columns
    // still line up.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(punti);
    font.setBold(grassetto);
    return font;
}

namespace Disegni {

void Svg(QPainter &pittore, const QString &nome, const QRectF &area)
{
    QSvgRenderer disegno(QStringLiteral(":/calling/") + nome);
    // Artwork that cannot be loaded draws nothing; callers still lay out their text as if it were
    // there.
    if (!disegno.isValid())
        return;
    // The default size supplies only the proportions. Artwork of 100x50 in a 60x60 area becomes
    // 60x30 and is centred, starting 15 below the top.
    QSizeF dimensione = disegno.defaultSize();
    dimensione.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF posto(area.x() + (area.width() - dimensione.width()) / 2,
                       area.y() + (area.height() - dimensione.height()) / 2, dimensione.width(),
                       dimensione.height());
    disegno.render(&pittore, posto);
}

namespace {
// The icon's two pixmaps are drawn the first time the icon is asked for one,
// not when the window that carries it is made: windows created hidden at
// start-up pay for their artwork only once shown.
class TIconaDifferita final : public QIconEngine {
public:
    TIconaDifferita(const QString &nome, int lato, int spazio) : m_nome(nome), m_lato(lato), m_spazio(spazio) {}

    QIconEngine *clone() const override { return new TIconaDifferita(*this); }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("TIconaDifferita"); }
    void paint(QPainter *pittore, const QRect &area, QIcon::Mode modo, QIcon::State stato) override
    {
        Pronta().paint(pittore, area, Qt::AlignCenter, modo, stato);
    }
    QPixmap pixmap(const QSize &dimensione, QIcon::Mode modo, QIcon::State stato) override
    {
        return Pronta().pixmap(dimensione, modo, stato);
    }
    QPixmap scaledPixmap(const QSize &dimensione, QIcon::Mode modo, QIcon::State stato, qreal scala) override
    {
        return Pronta().pixmap(dimensione, scala, modo, stato);
    }
    QSize actualSize(const QSize &dimensione, QIcon::Mode modo, QIcon::State stato) override
    {
        return Pronta().actualSize(dimensione, modo, stato);
    }
    QList<QSize> availableSizes(QIcon::Mode modo, QIcon::State stato) override
    {
        return Pronta().availableSizes(modo, stato);
    }

private:
    const QIcon &Pronta()
    {
        if (m_icona.isNull()) {
            for (int scala : {1, 2}) {
                QPixmap immagine((m_lato + m_spazio) * scala, m_lato * scala);
                immagine.fill(Qt::transparent);
                QPainter pittore(&immagine);
                pittore.setRenderHint(QPainter::Antialiasing);
                Svg(pittore, m_nome, QRectF(0, 0, m_lato * scala, m_lato * scala));
                pittore.end();
                immagine.setDevicePixelRatio(scala);
                m_icona.addPixmap(immagine);
            }
        }
        return m_icona;
    }

    QString m_nome;
    int m_lato;
    int m_spazio;
    QIcon m_icona;
};
} // namespace

QIcon Icona(const QString &nome, int lato, int spazio)
{
    return QIcon(new TIconaDifferita(nome, lato, spazio));
}

void Titolo(QPainter &pittore, const QRect &area, const QString &titolo, const QString &descrizione,
            const QString &icona)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    QRect testo = area;
    if (!icona.isEmpty()) {
        const int lato = area.height() - 8;
        Svg(pittore, icona, QRectF(area.x() + 4, area.y() + 4, lato, lato));
        // setLeft keeps the right edge, so the text box narrows by what the icon takes. In an area
        // 60 high the icon is 52 square and the text starts 68 from the left.
        testo.setLeft(area.x() + lato + 16);
    }
    QFont grande = FontVerdana(22, true);
    pittore.setFont(grande);
    // The heading sits at the bottom of the upper three fifths and the description at the top of
    // the rest, so the two lines stay close together whatever the height.
    const QRect sopra(testo.x(), testo.y(), testo.width(), testo.height() * 3 / 5);
    // A soft shadow lifts the heading off the gradient.
    pittore.setPen(QColor(0, 0, 0, 90));
    pittore.drawText(sopra.translated(2, 2), Qt::AlignLeft | Qt::AlignBottom, titolo);
    pittore.setPen(Qt::white);
    pittore.drawText(sopra, Qt::AlignLeft | Qt::AlignBottom, titolo);
    QFont piccolo = FontVerdana(10);
    piccolo.setItalic(true);
    pittore.setFont(piccolo);
    pittore.setPen(QColor(0xF4, 0xF8, 0xFC));
    pittore.drawText(QRect(testo.x() + 2, sopra.bottom() + 4, testo.width(),
                           testo.height() - sopra.height() - 4),
                     Qt::AlignLeft | Qt::AlignTop, descrizione);
    pittore.restore();
}

void Fascia(QPainter &pittore, const QRect &area, const QString &testo, const QColor &sfondo,
            const QColor &sfondoBasso, const QColor &colore, qreal punti, const QString &icona)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradiente(area.topLeft(), area.bottomLeft());
    gradiente.setColorAt(0, sfondo);
    // An invalid sfondoBasso gives a flat band in sfondo alone.
    gradiente.setColorAt(1, sfondoBasso.isValid() ? sfondoBasso : sfondo);
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(gradiente);
    pittore.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QRect spazio = area.adjusted(12, 0, -12, 0);
    if (!icona.isEmpty()) {
        const int lato = area.height() - 8;
        // The icon's box is 1.4 times as wide as it is high, for wide artwork; a narrower drawing
        // is centred in it. For a band 40 high the box is 44.8 by 32, and the text moves right by
        // 44 + 10 = 54.
        Svg(pittore, icona, QRectF(spazio.x(), area.y() + 4, lato * 1.4, lato));
        spazio.setLeft(spazio.x() + int(lato * 1.4) + 10);
    }
    pittore.setFont(FontVerdana(punti, true));
    pittore.setPen(colore);
    pittore.drawText(spazio, Qt::AlignLeft | Qt::AlignVCenter, testo);
    pittore.restore();
}

// Stacks the megaphone over the worded band, each placed from the one above. For a 400x300 area at
// the origin the megaphone box runs from y 14 to 200, and the band starts at 214 and is 299 - 200
// - 20 = 79 high.
void NuovaChiamata(QPainter &pittore, const QRect &area)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setClipRect(area);
    // A light burst behind the megaphone draws the eye.
    const QRectF megafono(area.x() + 50, area.y() + 14, area.width() - 100, area.height() * 0.62);
    QRadialGradient alone(megafono.center(), megafono.width() * 0.5);
    alone.setColorAt(0, QColor(0xFF, 0xE8, 0x7A));
    alone.setColorAt(0.6, QColor(0xFF, 0xF4, 0xC2, 150));
    // The last stop is fully transparent, so the glow fades out towards its left and right ends
    // instead of finishing in a hard edge.
    alone.setColorAt(1, QColor(0xFF, 0xFF, 0xFF, 0));
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(alone);
    pittore.drawEllipse(megafono.center(), megafono.width() * 0.5, megafono.height() * 0.52);
    Svg(pittore, QStringLiteral("megafono.svg"), megafono.adjusted(10, 10, -10, -10));

    const QRectF scritta(area.x() + 6, megafono.bottom() + 14, area.width() - 12,
                         area.bottom() - megafono.bottom() - 20);
    QLinearGradient fondo(scritta.topLeft(), scritta.bottomLeft());
    fondo.setColorAt(0, QColor(0xE5, 0x39, 0x35));
    fondo.setColorAt(1, QColor(0xA3, 0x15, 0x15));
    pittore.setBrush(fondo);
    pittore.setPen(QPen(QColor(0x6E, 0x0D, 0x06), 2));
    pittore.drawRoundedRect(scritta, 18, 18);
    // As large as the band allows.
    const QString testo = QStringLiteral("NUOVA CHIAMATA");
    QFont font = FontVerdana(9, true);
    int pixel = int(scritta.height() * 0.55);
    font.setPixelSize(pixel);
    // Starts from 55% of the band's height (43 pixels for 79) and shrinks one pixel at a time
    // until the words leave 40 pixels free across the band. It stops at 10 pixels even if they are
    // still too wide.
    while (pixel > 10 && QFontMetricsF(font).horizontalAdvance(testo) > scritta.width() - 40) {
        font.setPixelSize(--pixel);
    }
    pittore.setFont(font);
    pittore.setPen(QColor(0, 0, 0, 100));
    pittore.drawText(scritta.translated(3, 3), Qt::AlignCenter, testo);
    pittore.setPen(Qt::white);
    pittore.drawText(scritta, Qt::AlignCenter, testo);
    pittore.restore();
}

} // namespace Disegni
