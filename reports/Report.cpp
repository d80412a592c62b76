/*
 * Reads a page layout from a JSON file, lets callers fill in its fields and band heights, and lays
 * it out for drawing or printing. The constructor loads the layout through Carica(), which keeps a
 * failure in m_errore until Verifica() throws it from a later call. Prepara() for A4 pages and
 * PreparaRotolo() for roll paper work on copies in m_preparate and list in m_pagine which slice of
 * which band goes where. Disegna() reads only those two lists, so one of the preparations has to
 * come first. Stampa() joins the steps and may prepare again once the paper is known.
 */
#include "reports/Report.h"

#include "data/Errori.h"
#include "data/Orologio.h"
#include "reports/DialogoStampa.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
// Slices are computed in floating point: a line that ends within this much of
// the cut is taken as fitting.
constexpr qreal Tolleranza = 0.001;

// An absent key and a value of another type both give the default, so a mistyped value does not
// stop the loading; Numero() and Vero() follow the same rule.
QString Stringa(const QJsonObject &o, const char *chiave, const QString &predefinito = QString())
{
    const QJsonValue v = o.value(QLatin1String(chiave));
    return v.isString() ? v.toString() : predefinito;
}

// Only a JSON number counts: "12" in quotes gives the default.
qreal Numero(const QJsonObject &o, const char *chiave, qreal predefinito = 0)
{
    const QJsonValue v = o.value(QLatin1String(chiave));
    return v.isDouble() ? v.toDouble() : predefinito;
}

bool Vero(const QJsonObject &o, const char *chiave, bool predefinito = false)
{
    const QJsonValue v = o.value(QLatin1String(chiave));
    return v.isBool() ? v.toBool() : predefinito;
}

// Throws a plain message; Carica() turns it into the layout's error.
QColor Colore(const QJsonObject &o, const char *chiave)
{
    // No colour is a valid answer: the invalid QColor returned here is what later turns off a fill
    // or a border, or keeps the default text colour.
    const QString testo = Stringa(o, chiave);
    if (testo.isEmpty())
        return QColor();
    const QColor colore(testo);
    if (!colore.isValid())
        throw QStringLiteral("colore \"%1\" non valido").arg(testo);
    return colore;
}

// The result holds one horizontal and one vertical flag, left and top when the layout names none.
// An unknown word throws a QString, as Colore() does.
Qt::Alignment Allineamento(const QJsonObject &o)
{
    Qt::Alignment a;
    const QString orizzontale = Stringa(o, "allineamento", QStringLiteral("sinistra"));
    if (orizzontale == QLatin1String("sinistra"))
        a |= Qt::AlignLeft;
    else if (orizzontale == QLatin1String("centro"))
        a |= Qt::AlignHCenter;
    else if (orizzontale == QLatin1String("destra"))
        a |= Qt::AlignRight;
    else
        throw QStringLiteral("allineamento \"%1\" non valido").arg(orizzontale);
    const QString verticale = Stringa(o, "verticale", QStringLiteral("alto"));
    if (verticale == QLatin1String("alto"))
        a |= Qt::AlignTop;
    else if (verticale == QLatin1String("centro"))
        a |= Qt::AlignVCenter;
    else if (verticale == QLatin1String("basso"))
        a |= Qt::AlignBottom;
    else
        throw QStringLiteral("allineamento verticale \"%1\" non valido").arg(verticale);
    return a;
}

// Applied to the prepared copies, not to m_bande, so the placeholder survives and the next
// preparation puts in the date of that day.
QString SostituisciVariabili(QString testo)
{
    testo.replace(QLatin1String("[DATE]"), DataOggi());
    return testo;
}

// Font of a text element for `dispositivo`, whose painter is scaled to report units.
QFont FontElemento(const TElementoReport &e, const QPaintDevice *dispositivo)
{
    QFont font(e.Font);
    // Point sizes are resolved against the device's resolution; the painter
    // is already scaled from report units to device pixels, so undo one of the two.
    const qreal dpi = dispositivo ? dispositivo->logicalDpiY() : UnitaReport::PerPollice;
    // On a device with 6 times PerPollice dots per inch, 12 points become 2, and the painter's
    // scale of 6 brings them back to 12.
    font.setPointSizeF(e.Punti * UnitaReport::PerPollice / dpi);
    font.setBold(e.Grassetto);
    font.setItalic(e.Corsivo);
    // Hinting would fit glyphs to the pixels of each device and change their widths; without it
    // the widths stay close to those measured with FontMisura().
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Draws what of `e` lies between `inizio` and `fine` (band units): a slice of
// a split band. Lines outside it are left out, not merely clipped, so that a
// printed line is never also hidden text on the page before or after.
void DisegnaElemento(QPainter &pittore, const TElementoReport &e, qreal inizio, qreal fine)
{
    const QRectF box = e.Posto;
    // A box that only touches an edge of the slice is not in it: with a slice from 0 to 100, a box
    // starting at 100 is left to the next one.
    if (box.bottom() <= inizio + Tolleranza || box.top() >= fine - Tolleranza)
        return;
    // The whole box is filled even when the slice holds part of it; the clip set by Disegna() cuts
    // off the rest.
    if (e.Riempimento.isValid())
        pittore.fillRect(box, e.Riempimento);
    if (e.Tipo == TElementoReport::TTipo::Testo) {
        pittore.save();
        // The clip is intersected, not replaced, because the painter already carries the clip of
        // the slice and text must stay inside both.
        pittore.setClipRect(box, Qt::IntersectClip);
        pittore.setFont(FontElemento(e, pittore.device()));
        pittore.setPen(e.Colore);
        const QRectF interno = box.adjusted(e.Rientro, 0, -e.Rientro, 0);
        const int flag = int(e.Allineamento) | Qt::TextSingleLine;
        if (!e.PiuRighe) {
            pittore.drawText(interno, flag, e.Testo());
        } else {
            // Lines are stacked from the top of the box plus InizioRighe, so the vertical
            // alignment of a multi-line field has no effect; only the horizontal one is kept.
            const Qt::Alignment orizzontale = e.Allineamento & Qt::AlignHorizontal_Mask;
            for (int i = 0; i < e.Righe.size(); ++i) {
                const qreal y = box.top() + e.InizioRighe + i * e.AltezzaRiga;
                // y grows with i, so the first line that starts past the box or the slice ends the
                // loop. A line that starts inside the box but runs over its foot is drawn and
                // clipped.
                if (y >= box.bottom() - Tolleranza || y >= fine - Tolleranza)
                    break;
                if (y + e.AltezzaRiga <= inizio + Tolleranza)
                    continue;
                const QRectF riga(interno.left(), y, interno.width(), e.AltezzaRiga);
                pittore.drawText(riga, int(orizzontale) | Qt::AlignVCenter | Qt::TextSingleLine,
                                 e.Righe.at(i));
            }
        }
        pittore.restore();
    }
    if (e.Bordo.isValid() && e.SpessoreBordo > 0) {
        pittore.save();
        QPen penna(e.Bordo, e.SpessoreBordo);
        penna.setJoinStyle(Qt::MiterJoin);
        pittore.setPen(penna);
        pittore.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the rectangle shrinks by half the thickness: a border
        // of 2 is drawn 1 inside each edge and its outer side meets the box.
        const qreal m = e.SpessoreBordo / 2;
        pittore.drawRect(box.adjusted(m, m, -m, -m));
        pittore.restore();
    }
}

// Text measured in report units: fonts at ScalaMisura times their size on a
// 96 dpi image, so that rounding at small sizes does not count.
constexpr qreal ScalaMisura = 16;

// Measuring on a fixed image keeps widths and line breaks independent of the screen and of the
// chosen printer. The image is built once and must outlive the calls that use its address, hence
// the static.
const QPaintDevice *Dispositivo96()
{
    static const QImage immagine = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780); // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &immagine;
}

// Family, weight, slant and hinting have to match FontElemento(), or text measured as fitting
// would be drawn with another width.
QFont FontMisura(const TElementoReport &e, qreal punti)
{
    QFont font(e.Font);
    font.setPointSizeF(punti * ScalaMisura);
    font.setBold(e.Grassetto);
    font.setItalic(e.Corsivo);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The size is passed in rather than read from `e`. Dividing by ScalaMisura undoes the enlarged
// font: 1600 measured pixels are 100 units.
qreal Avanzamento(const TElementoReport &e, qreal punti, const QString &testo)
{
    return QFontMetricsF(FontMisura(e, punti), Dispositivo96()).horizontalAdvance(testo) / ScalaMisura;
}

qreal Interlinea(const TElementoReport &e)
{
    return QFontMetricsF(FontMisura(e, e.Punti), Dispositivo96()).lineSpacing() / ScalaMisura;
}

// `testo` in lines no wider than `larghezza`: broken between words, or inside
// a word longer than a whole line.
QStringList ACapo(const TElementoReport &e, const QString &testo, qreal larghezza)
{
    // Lines can be created only between beginLayout() and endLayout(); createLine() returns an
    // invalid line once the text is used up, which ends the loop.
    QTextLayout impaginazione(testo, FontMisura(e, e.Punti), Dispositivo96());
    QTextOption opzioni;
    opzioni.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    impaginazione.setTextOption(opzioni);
    QStringList righe;
    impaginazione.beginLayout();
    for (QTextLine riga = impaginazione.createLine(); riga.isValid(); riga = impaginazione.createLine()) {
        // The font is ScalaMisura times its size, so the width has to be enlarged by the same
        // factor.
        riga.setLineWidth(larghezza * ScalaMisura);
        QString testoRiga = testo.mid(riga.textStart(), riga.textLength());
        // The space at which a line was broken stays at its end; left there, it could shift
        // centred or right-aligned text.
        while (!testoRiga.isEmpty() && testoRiga.back().isSpace())
            testoRiga.chop(1);
        righe << testoRiga;
    }
    impaginazione.endLayout();
    return righe;
}
} // namespace

// Only the width decides, and it must be strictly below LarghezzaRotoloMm; an invalid size is not
// a roll.
bool CartaInRotolo(const QPageSize &carta)
{
    return carta.isValid() && carta.size(QPageSize::Millimeter).width() < LarghezzaRotoloMm;
}

// The result of Carica() is not needed here: a failure stays in m_errore, so building the object
// does not report it, but the first call that goes through Verifica() does.
TReport::TReport(const QString &layout)
{
    Carica(layout);
}

bool TReport::Carica(const QString &layout)
{
    // Until the layout's own name has been read, the path stands in for it.
    m_nome = layout;
    QFile file(layout);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errore = QStringLiteral("Modello di stampa \"%1\" non trovato").arg(layout);
        return false;
    }
    QJsonParseError analisi;
    const QJsonDocument documento = QJsonDocument::fromJson(file.readAll(), &analisi);
    // Text that does not parse and a root that is not an object, such as an array, both end here.
    if (!documento.isObject()) {
        m_errore = QStringLiteral("Modello di stampa \"%1\" non valido: %2")
                           .arg(layout, analisi.errorString());
        return false;
    }
    try {
        const QJsonObject radice = documento.object();
        m_nome = Stringa(radice, "nome", layout);
        const QJsonObject pagina = radice.value(QLatin1String("pagina")).toObject();
        // A layout that gives no format counts as A4; another format is refused, because
        // LayoutPagina() builds nothing but A4.
        if (Stringa(pagina, "formato", QStringLiteral("A4")) != QLatin1String("A4"))
            throw QStringLiteral("formato di pagina non gestito");
        const QString orientamento = Stringa(pagina, "orientamento", QStringLiteral("verticale"));
        if (orientamento == QLatin1String("verticale"))
            m_orientamento = QPageLayout::Portrait;
        else if (orientamento == QLatin1String("orizzontale"))
            m_orientamento = QPageLayout::Landscape;
        else
            throw QStringLiteral("orientamento \"%1\" non valido").arg(orientamento);
        const QJsonObject margini = pagina.value(QLatin1String("margini")).toObject();
        // Margins are in millimetres, unlike the positions of the elements, which are in report
        // units.
        m_margini = QMarginsF(Numero(margini, "sinistro", 10), Numero(margini, "alto", 10),
                              Numero(margini, "destro", 10), Numero(margini, "basso", 10));

        const QJsonArray bande = radice.value(QLatin1String("bande")).toArray();
        if (bande.isEmpty())
            throw QStringLiteral("nessuna banda");
        // Names of the text fields of all bands together: used to refuse duplicates and, further
        // down, to check the fields listed for the roll.
        QStringList nomi;
        for (const QJsonValue &vb : bande) {
            const QJsonObject ob = vb.toObject();
            TBandaReport banda;
            banda.Nome = Stringa(ob, "nome");
            // The type has no default: a band without one is refused with the same error as a band
            // with an unknown one.
            const QString tipo = Stringa(ob, "tipo");
            if (tipo == QLatin1String("titolo"))
                banda.Tipo = TBandaReport::TTipo::Titolo;
            else if (tipo == QLatin1String("dati"))
                banda.Tipo = TBandaReport::TTipo::Dati;
            else if (tipo == QLatin1String("piede"))
                banda.Tipo = TBandaReport::TTipo::Piede;
            else
                throw QStringLiteral("banda \"%1\": tipo \"%2\" non valido").arg(banda.Nome, tipo);
            banda.Altezza = Numero(ob, "altezza");
            banda.Divisibile = Vero(ob, "divisibile");
            for (const QJsonValue &ve : ob.value(QLatin1String("elementi")).toArray()) {
                const QJsonObject oe = ve.toObject();
                TElementoReport e;
                e.Nome = Stringa(oe, "nome");
                const QString tipoElemento = Stringa(oe, "tipo");
                if (tipoElemento == QLatin1String("rettangolo"))
                    e.Tipo = TElementoReport::TTipo::Rettangolo;
                else if (tipoElemento == QLatin1String("testo"))
                    e.Tipo = TElementoReport::TTipo::Testo;
                else
                    throw QStringLiteral("elemento \"%1\": tipo \"%2\" non valido")
                            .arg(e.Nome, tipoElemento);
                e.Posto = QRectF(Numero(oe, "sinistra"), Numero(oe, "alto"),
                                 Numero(oe, "larghezza"), Numero(oe, "altezza"));
                // The fill has a different key for each kind of element: "sfondo" behind a text,
                // "riempimento" in a rectangle.
                e.Riempimento = Colore(oe, e.Tipo == TElementoReport::TTipo::Testo ? "sfondo" : "riempimento");
                e.Bordo = Colore(oe, "bordo");
                e.SpessoreBordo = Numero(oe, "spessoreBordo", 1);
                if (e.Tipo == TElementoReport::TTipo::Testo) {
                    e.Font = Stringa(oe, "font", e.Font);
                    // "pixel" wins when both sizes are given. It is turned into points through
                    // PerPollice: a pixel size equal to PerPollice gives 72 points.
                    if (oe.contains(QLatin1String("pixel")))
                        e.Punti = Numero(oe, "pixel") * 72.0 / UnitaReport::PerPollice;
                    else
                        e.Punti = Numero(oe, "punti", e.Punti);
                    e.Grassetto = Vero(oe, "grassetto");
                    e.Corsivo = Vero(oe, "corsivo");
                    const QColor colore = Colore(oe, "colore");
                    if (colore.isValid())
                        e.Colore = colore;
                    e.Allineamento = Allineamento(oe);
                    e.PiuRighe = Vero(oe, "piuRighe");
                    e.Rientro = Numero(oe, "rientro", e.Rientro);
                    e.Espressioni = Vero(oe, "espressioni");
                    const QString testo = Stringa(oe, "testo");
                    // A one-line field holds exactly one string, even an empty one. The methods
                    // that set, clear or extend a field's text keep this rule.
                    e.Righe = e.PiuRighe ? testo.split(QLatin1Char('\n')) : QStringList{testo};
                    if (e.PiuRighe && testo.isEmpty())
                        e.Righe.clear();
                    e.AltezzaRiga = Numero(oe, "altezzaRiga");
                    // A multi-line field needs a positive line height: DisegnaElemento() places
                    // each line by it and PuntoDiTaglio() divides by it. Without one in the
                    // layout, the font's own spacing is used.
                    if (e.PiuRighe && e.AltezzaRiga <= 0) {
                        QFont font(e.Font);
                        font.setPixelSize(qMax(1, qRound(e.Punti * UnitaReport::PerPollice / 72.0)));
                        e.AltezzaRiga = QFontMetricsF(font).lineSpacing();
                    }
                    // Campo() returns the first match over all bands, so a repeated name would
                    // leave the second field out of reach. Text fields without a name are not
                    // checked.
                    if (!e.Nome.isEmpty()) {
                        if (nomi.contains(e.Nome))
                            throw QStringLiteral("campo \"%1\" ripetuto").arg(e.Nome);
                        nomi << e.Nome;
                    }
                }
                banda.Elementi << e;
            }
            m_bande << banda;
        }
        // The roll section is optional; without it PreparaRotolo() refuses to work and Stampa()
        // keeps to A4.
        const QJsonValue rotolo = radice.value(QLatin1String("rotolo"));
        if (rotolo.isObject()) {
            const QJsonObject o = rotolo.toObject();
            m_rotolo.Presente = true;
            const QJsonObject mr = o.value(QLatin1String("margini")).toObject();
            m_rotolo.Margini = QMarginsF(Numero(mr, "sinistro", 3), Numero(mr, "alto", 3),
                                         Numero(mr, "destro", 3), Numero(mr, "basso", 3));
            for (const QJsonValue &v : o.value(QLatin1String("ingrandisci")).toArray()) {
                // An entry that is not a string becomes an empty name, which is never in the list,
                // so it is refused too.
                if (!nomi.contains(v.toString()))
                    throw QStringLiteral("rotolo: campo \"%1\" inesistente").arg(v.toString());
                m_rotolo.Ingrandisci << v.toString();
            }
        }
    } catch (const QString &motivo) {
        // Bands read before the error are dropped, so that no half-loaded layout remains beside
        // the message.
        m_bande.clear();
        m_rotolo = TFormaRotolo();
        m_errore = QStringLiteral("Modello di stampa \"%1\" non valido: %2").arg(layout, motivo);
        return false;
    }
    return true;
}

void TReport::Verifica() const
{
    if (!m_errore.isEmpty())
        throw EErrore(m_errore);
}

TElementoReport &TReport::Campo(const QString &campo)
{
    // The search is written once, in the const overload. Casting const away is allowed because
    // this object is not const here.
    return const_cast<TElementoReport &>(std::as_const(*this).Campo(campo));
}

// Rectangles are not found, even by name. A missing field throws, so callers get a usable
// reference and need no check.
const TElementoReport &TReport::Campo(const QString &campo) const
{
    Verifica();
    for (const TBandaReport &banda : m_bande)
        for (const TElementoReport &e : banda.Elementi)
            if (e.Tipo == TElementoReport::TTipo::Testo && e.Nome == campo)
                return e;
    throw EErrore(QStringLiteral("Il modello di stampa \"%1\" non ha il campo \"%2\"").arg(m_nome, campo));
}

TBandaReport &TReport::Banda(const QString &banda)
{
    return const_cast<TBandaReport &>(std::as_const(*this).Banda(banda));
}

// Bands are searched in layout order; if two share a name, the first one is returned.
const TBandaReport &TReport::Banda(const QString &banda) const
{
    Verifica();
    for (const TBandaReport &b : m_bande)
        if (b.Nome == banda)
            return b;
    throw EErrore(QStringLiteral("Il modello di stampa \"%1\" non ha la banda \"%2\"").arg(m_nome, banda));
}

// Call it before Prepara(): the page height used for the breaks comes from the orientation at that
// moment, and slices already made are not updated.
void TReport::ImpostaOrientamento(QPageLayout::Orientation orientamento)
{
    Verifica();
    m_orientamento = orientamento;
}

QPageLayout TReport::LayoutPagina() const
{
    return QPageLayout(QPageSize(QPageSize::A4), m_orientamento, m_margini, QPageLayout::Millimeter);
}

// With margins of 10 mm all round, upright A4 gives 190 by 277 mm, which is then converted to
// report units.
QSizeF TReport::AreaStampabile() const
{
    const QRectF area = LayoutPagina().paintRect(QPageLayout::Millimeter);
    return QSizeF(UnitaReport::DaMm(area.width()), UnitaReport::DaMm(area.height()));
}

QStringList TReport::Campi() const
{
    Verifica();
    QStringList campi;
    for (const TBandaReport &banda : m_bande)
        for (const TElementoReport &e : banda.Elementi)
            if (e.Tipo == TElementoReport::TTipo::Testo && !e.Nome.isEmpty())
                campi << e.Nome;
    return campi;
}

QString TReport::Testo(const QString &campo) const { return Campo(campo).Testo(); }

// In a multi-line field an empty text means no lines at all, not one blank line. The other fields
// take the text whole, without splitting it.
void TReport::ImpostaTesto(const QString &campo, const QString &testo)
{
    TElementoReport &e = Campo(campo);
    if (e.PiuRighe)
        e.Righe = testo.isEmpty() ? QStringList() : testo.split(QLatin1Char('\n'));
    else
        e.Righe = QStringList{testo};
}

QStringList TReport::Righe(const QString &campo) const { return Campo(campo).Righe; }

// A one-line field gets the lines joined by spaces: "a" and "b" become "a b".
void TReport::ImpostaRighe(const QString &campo, const QStringList &righe)
{
    TElementoReport &e = Campo(campo);
    e.Righe = e.PiuRighe ? righe : QStringList{righe.join(QLatin1Char(' '))};
}

void TReport::PulisciRighe(const QString &campo)
{
    TElementoReport &e = Campo(campo);
    e.Righe = e.PiuRighe ? QStringList() : QStringList{QString()};
}

// In a one-line field the text is attached to what is there with no separator, so a caller that
// wants a space must include it.
void TReport::AggiungiRiga(const QString &campo, const QString &riga)
{
    TElementoReport &e = Campo(campo);
    if (e.PiuRighe)
        e.Righe << riga;
    else
        e.Righe = QStringList{e.Righe.value(0) + riga};
}

qreal TReport::AltezzaCampo(const QString &campo) const { return Campo(campo).Posto.height(); }

// Only the box changes. Lines starting below it are not drawn, and the band keeps its height until
// ImpostaAltezzaBanda() is called. Negative values become 0.
void TReport::ImpostaAltezzaCampo(const QString &campo, qreal unita)
{
    Campo(campo).Posto.setHeight(qMax<qreal>(0, unita));
}

qreal TReport::AltezzaRiga(const QString &campo) const { return Campo(campo).AltezzaRiga; }

qreal TReport::AltezzaBanda(const QString &banda) const { return Banda(banda).Altezza; }

// Elements are not moved or resized; on A4 pages, what lies below the new height falls outside the
// band's slices and is not drawn.
void TReport::ImpostaAltezzaBanda(const QString &banda, qreal unita)
{
    Banda(banda).Altezza = qMax<qreal>(0, unita);
}

// The lowest cut at or above `limite` (band units) that splits no line of a
// multi-line field and no one-line field; `inizio` when none exists below it.
qreal TReport::PuntoDiTaglio(const TBandaReport &banda, qreal inizio, qreal limite) const
{
    qreal taglio = limite;
    bool spostato = true;
    // Moving the cut up for one field can put it inside another already passed, so the fields are
    // gone through again until none moves it. Each move is larger than Tolleranza, so the loop
    // ends.
    while (spostato && taglio > inizio + Tolleranza) {
        spostato = false;
        for (const TElementoReport &e : banda.Elementi) {
            // Rectangles do not hold a cut: they may be split, and each slice draws its own part.
            if (e.Tipo != TElementoReport::TTipo::Testo)
                continue;
            const qreal alto = e.Posto.top();
            const qreal basso = e.Posto.bottom();
            if (taglio <= alto + Tolleranza || taglio >= basso - Tolleranza)
                continue;
            // Without lines to cut between, the cut goes above the whole field.
            qreal nuovo = alto;
            if (e.PiuRighe && e.AltezzaRiga > 0) {
                // Lines beyond the field's height are not printed and never hold a cut.
                const int righe = e.Righe.size();
                const qreal fine = qMin(basso, alto + righe * e.AltezzaRiga);
                if (taglio >= fine - Tolleranza)
                    continue;
                nuovo = alto + std::floor((taglio - alto + Tolleranza) / e.AltezzaRiga) * e.AltezzaRiga;
            }
            if (nuovo < taglio - Tolleranza) {
                taglio = nuovo;
                spostato = true;
            }
        }
    }
    // Returning exactly `inizio` is the sign for no usable cut, which Prepara() tests for.
    return taglio <= inizio + Tolleranza ? inizio : taglio;
}

void TReport::Prepara()
{
    Verifica();
    m_pagine.clear();
    m_inRotolo = false;
    // Variables are replaced in a copy, so preparing again starts from the fields as the caller
    // set them.
    m_preparate = m_bande;
    for (TBandaReport &banda : m_preparate)
        for (TElementoReport &e : banda.Elementi)
            if (e.Espressioni)
                for (QString &riga : e.Righe)
                    riga = SostituisciVariabili(riga);

    const qreal altezzaPagina = AreaStampabile().height();
    // Pages are appended before anything is placed on them, so there is at least one and last() is
    // valid.
    m_pagine.append(QList<TPezzoReport>());
    qreal y = 0;
    for (int b = 0; b < m_preparate.size(); ++b) {
        const TBandaReport &banda = m_preparate.at(b);
        const qreal h = banda.Altezza;
        if (!banda.Divisibile) {
            // A band taller than a page is printed on a page of its own and cut at its foot.
            if (y > 0 && y + h > altezzaPagina + Tolleranza) {
                // The test on y keeps a band that is too tall from leaving an empty page before
                // it. With a page of 1000 and y at 700, a band of 400 moves to the next page.
                m_pagine.append(QList<TPezzoReport>());
                y = 0;
            }
            m_pagine.last().append({b, 0, h, y});
            y += h;
            continue;
        }
        qreal inizio = 0;
        // Page 1000, y 700, band 1500 with no text in the way: slices of 300, 1000 and 200 land on
        // three pages, the last two from the top.
        while (true) {
            const qreal resto = h - inizio;
            const qreal disponibile = altezzaPagina - y;
            if (resto <= disponibile + Tolleranza) {
                m_pagine.last().append({b, inizio, resto, y});
                y += resto;
                break;
            }
            // After a band taller than the page the space left can be negative; the limit is then
            // above `inizio`, no cut is found and a new page is started.
            qreal taglio = PuntoDiTaglio(banda, inizio, inizio + disponibile);
            if (taglio <= inizio) {
                // The same slice is tried again with a whole page free. Only when that fails too,
                // with y at 0, is a line cut through; without that the loop would not advance.
                if (y > 0) {
                    m_pagine.append(QList<TPezzoReport>());
                    y = 0;
                    continue;
                }
                taglio = inizio + disponibile; // one line taller than a page: cut it
            }
            m_pagine.last().append({b, inizio, taglio - inizio, y});
            inizio = taglio;
            m_pagine.append(QList<TPezzoReport>());
            y = 0;
        }
    }
}

// Lays everything out on one page as long as its content, at the given paper width. Both refusals
// come before the old preparation is cleared, so it is still there after an error.
void TReport::PreparaRotolo(qreal larghezzaMm, const QMarginsF &minimiMm)
{
    Verifica();
    if (!m_rotolo.Presente)
        throw EErrore(QStringLiteral("Il modello di stampa \"%1\" non ha la forma per carta in rotolo").arg(m_nome));
    // Each margin is the larger of the layout's and the printer's minimum, so that nothing falls
    // on the edge the printer cannot reach.
    const QMarginsF margini(qMax(m_rotolo.Margini.left(), minimiMm.left()), qMax(m_rotolo.Margini.top(), minimiMm.top()),
                            qMax(m_rotolo.Margini.right(), minimiMm.right()),
                            qMax(m_rotolo.Margini.bottom(), minimiMm.bottom()));
    const qreal utile = UnitaReport::DaMm(larghezzaMm - margini.left() - margini.right());
    if (utile < UnitaReport::DaMm(10))
        throw EErrore(QStringLiteral("Carta larga %1 mm: troppo stretta per il modello di stampa \"%2\"")
                              .arg(QString::number(larghezzaMm, 'f', 1), m_nome));
    m_pagine.clear();
    m_preparate.clear();

    // Everything is widened or narrowed by one factor, from the width the layout was drawn for.
    qreal origine = 0;
    // The width the layout was drawn for is taken from the rightmost edge of its elements, not
    // from the A4 page.
    for (const TBandaReport &banda : m_bande)
        for (const TElementoReport &e : banda.Elementi)
            origine = qMax(origine, e.Posto.right());
    // Elements reaching 700 on a usable width of 280 give 0.4. The factor acts on horizontal
    // measures only; heights change just where text needs room.
    const qreal k = origine > 0 ? utile / origine : 1;

    QList<TPezzoReport> pagina;
    qreal y = 0;
    for (int b = 0; b < m_bande.size(); ++b) {
        TBandaReport banda = m_bande.at(b);
        // Rows: text fields whose heights overlap share one (date and time).
        struct TRiga {
            qreal Alto;
            qreal Basso;
            qreal Crescita;
        };
        // The pointers serve only until the rows are built: the loops that write to Elementi may
        // detach the list from the one they point into.
        QList<const TElementoReport *> testi;
        for (const TElementoReport &e : std::as_const(banda.Elementi))
            if (e.Tipo == TElementoReport::TTipo::Testo)
                testi << &e;
        // With the fields in order of their tops, a field can overlap only the last row, so the
        // loop below compares it with no other.
        std::stable_sort(testi.begin(), testi.end(),
                         [](const TElementoReport *a, const TElementoReport *b) { return a->Posto.top() < b->Posto.top(); });
        QList<TRiga> righe;
        for (const TElementoReport *e : std::as_const(testi)) {
            // Fields from 10 to 30 and from 20 to 40 share a row from 10 to 40; one starting at 50
            // opens another.
            if (!righe.isEmpty() && e->Posto.top() < righe.last().Basso - Tolleranza)
                righe.last().Basso = qMax(righe.last().Basso, e->Posto.bottom());
            else
                righe.append({e->Posto.top(), e->Posto.bottom(), 0});
        }
        const auto rigaDi = [&righe](qreal alto) -> TRiga & {
            for (TRiga &r : righe)
                if (alto >= r.Alto - Tolleranza && alto < r.Basso + Tolleranza)
                    return r;
            return righe.last();
        };

        // Widths, fitted fonts, lines; the growth each row needs.
        QList<qreal> altezzeA4;
        for (TElementoReport &e : banda.Elementi) {
            // Stored ahead of every `continue`, so that index i here matches index i in Elementi
            // when the positions are worked out.
            altezzeA4 << e.Posto.height();
            e.Posto = QRectF(e.Posto.left() * k, e.Posto.top(), e.Posto.width() * k, e.Posto.height());
            if (e.Tipo != TElementoReport::TTipo::Testo)
                continue;
            // Replaced before measuring, because the width of the final text decides its font size
            // or its line breaks.
            if (e.Espressioni)
                for (QString &riga : e.Righe)
                    riga = SostituisciVariabili(riga);
            const qreal interno = e.Posto.width() - 2 * e.Rientro;
            const qreal alto = e.Posto.height();
            // Fields that are already multi-line keep their font, their lines and their height;
            // only their box is scaled across.
            if (interno <= 0 || e.PiuRighe)
                continue;
            const qreal avanzamento = Avanzamento(e, e.Punti, e.Testo());
            if (m_rotolo.Ingrandisci.contains(e.Nome)) {
                // Empty text has no width to divide by and keeps its size.
                if (avanzamento <= 0)
                    continue;
                // The largest size at which the text fits; the box keeps the A4 proportion to the font.
                const qreal punti = e.Punti * interno / avanzamento;
                // Text of 10 points that measures 50 in a space of 150 goes to 30 points, and a
                // box 20 high becomes 60. When the font has to shrink, the height stays. It must
                // be set before Punti is overwritten.
                e.Posto.setHeight(qMax(alto, alto * punti / e.Punti));
                e.Punti = punti;
            } else if (avanzamento > interno + Tolleranza) {
                // Text too wide that is not listed for enlarging keeps its font size and is broken
                // into lines, in the prepared copy only.
                const QStringList spezzate = ACapo(e, e.Testo(), interno);
                if (spezzate.size() > 1) {
                    const qreal passo = Interlinea(e);
                    e.PiuRighe = true;
                    e.Righe = spezzate;
                    e.AltezzaRiga = passo;
                    // The gap a single centred line would have is kept above and below: in a box
                    // 20 high with lines of 14 it is 3, so three lines need 3 + 42 + 3 = 48.
                    e.InizioRighe = qMax<qreal>(0, (alto - passo) / 2);
                    e.Posto.setHeight(qMax(alto, 2 * e.InizioRighe + spezzate.size() * passo));
                }
            }
            TRiga &riga = rigaDi(e.Posto.top());
            // A row grows by its neediest field, not by the sum: fields gaining 28 and 10 make it
            // grow by 28.
            riga.Crescita = qMax(riga.Crescita, e.Posto.height() - alto);
        }

        // A4 heights to roll heights: rows grow, the distances between them stay.
        const auto mappa = [&righe](qreal v) {
            qreal spostamento = 0;
            for (const TRiga &r : righe) {
                if (v <= r.Alto + Tolleranza)
                    break;
                if (v < r.Basso - Tolleranza)
                    return r.Alto + spostamento + (v - r.Alto) * (r.Basso - r.Alto + r.Crescita) / (r.Basso - r.Alto);
                spostamento += r.Crescita;
            }
            return v + spostamento;
        };
        for (int i = 0; i < banda.Elementi.size(); ++i) {
            TElementoReport &e = banda.Elementi[i];
            if (e.Tipo == TElementoReport::TTipo::Testo) {
                const TRiga &riga = rigaDi(e.Posto.top());
                // Text moves with its row and keeps its distance from the row's top unstretched.
                e.Posto.moveTop(mappa(riga.Alto) + (e.Posto.top() - riga.Alto));
            } else {
                // Both edges of a rectangle are mapped, so a box drawn around a row grows with it:
                // with the row of the example above, 5 to 35 becomes 5 to 55.
                const qreal alto = mappa(e.Posto.top());
                e.Posto = QRectF(e.Posto.left(), alto, e.Posto.width(), mappa(e.Posto.top() + altezzeA4.at(i)) - alto);
            }
        }
        banda.Altezza = mappa(banda.Altezza);
        banda.Divisibile = false;
        // The roll is a single page, so each band is one whole slice placed under the one before.
        pagina.append({b, 0, banda.Altezza, y});
        y += banda.Altezza;
        m_preparate << banda;
    }
    m_pagine.append(pagina);
    m_inRotolo = true;
    // Whole millimetres, so that the printer gets a plain custom size.
    const qreal lunghezza = std::ceil(margini.top() + UnitaReport::InMm(y) + margini.bottom() - Tolleranza);
    // Contents of 120.4 mm with margins of 3 and 3 give 126.4, rounded up to 127. ExactMatch keeps
    // the size from being taken for a similar standard one.
    m_paginaRotolo = QPageLayout(QPageSize(QSizeF(larghezzaMm, lunghezza), QPageSize::Millimeter, QString(),
                                           QPageSize::ExactMatch),
                                 QPageLayout::Portrait, margini, QPageLayout::Millimeter);
}

QPageLayout TReport::LayoutPreparato() const
{
    return m_inRotolo ? m_paginaRotolo : LayoutPagina();
}

// The printable width of the last preparation; Disegna() clips the slices to it.
qreal TReport::LarghezzaPreparata() const
{
    if (!m_inRotolo)
        return AreaStampabile().width();
    return UnitaReport::DaMm(m_paginaRotolo.paintRect(QPageLayout::Millimeter).width());
}

// The printer may have been changed in the dialog while the page stayed as offered, and then its
// own default paper says more than the offer. A page the user changed, or output to a file, is
// taken as chosen.
QPageSize TReport::CartaScelta(const QPrinter &stampante, const QPageSize &offerta)
{
    const QPageSize scelta = stampante.pageLayout().pageSize();
    // A page left as offered: the paper is the one the chosen printer holds.
    if (stampante.outputFormat() == QPrinter::NativeFormat && scelta.isEquivalentTo(offerta)) {
        const QPrinterInfo informazioni(stampante);
        if (!informazioni.isNull() && informazioni.defaultPageSize().isValid())
            return informazioni.defaultPageSize();
    }
    return scelta;
}

// A page number out of range draws nothing and raises no error, which also covers a report not yet
// prepared.
void TReport::Disegna(QPainter &pittore, int pagina) const
{
    if (pagina < 0 || pagina >= m_pagine.size())
        return;
    // From report units to device pixels: a device with twice PerPollice dots per inch gives 2.
    const qreal scala = pittore.device() ? pittore.device()->logicalDpiX() / UnitaReport::PerPollice : 1;
    const qreal larghezza = LarghezzaPreparata();
    pittore.save();
    pittore.scale(scala, scala);
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setRenderHint(QPainter::TextAntialiasing);
    for (const TPezzoReport &pezzo : m_pagine.at(pagina)) {
        const TBandaReport &banda = m_preparate.at(pezzo.Banda);
        pittore.save();
        // Elements keep their band coordinates: for a slice starting at 300 and placed at 0, the
        // painter moves up by 300. The clip is set afterwards, so it too is in band units.
        pittore.translate(0, pezzo.Y - pezzo.Inizio);
        pittore.setClipRect(QRectF(0, pezzo.Inizio, larghezza, pezzo.Altezza));
        for (const TElementoReport &e : banda.Elementi)
            DisegnaElemento(pittore, e, pezzo.Inizio, pezzo.Inizio + pezzo.Altezza);
        pittore.restore();
    }
    pittore.restore();
}

void TReport::Stampa(QWidget *padre)
{
    Verifica();
    // The dialog is given the number of pages, so the report has to be laid out before it opens.
    if (!Preparato())
        Prepara();
    QPrinter stampante(QPrinter::HighResolution);
    const QPrinterInfo predefinita = QPrinterInfo::defaultPrinter();
    if (!predefinita.isNull())
        stampante.setPrinterName(predefinita.printerName());
    stampante.setDocName(m_nome);
    // With full page off, the painter's origin is the corner inside the margins, which is where
    // the slices count from.
    stampante.setFullPage(false);
    // A roll in the default printer is offered as the page, so that the dialog shows it.
    const bool rotoloOfferto = m_rotolo.Presente && !predefinita.isNull() && CartaInRotolo(predefinita.defaultPageSize());
    stampante.setPageLayout(rotoloOfferto ? QPageLayout(predefinita.defaultPageSize(), QPageLayout::Portrait,
                                                        m_rotolo.Margini, QPageLayout::Millimeter)
                                          : LayoutPagina());
    // Read back from the printer, which may have adjusted the page it was given; CartaScelta()
    // compares the choice with this.
    const QPageSize offerta = stampante.pageLayout().pageSize();
    // Cancelling the dialog is not an error: nothing is printed and nothing is thrown.
    if (!DialogoStampa::Chiedi(stampante, padre, m_pagine.size()))
        return;
    if (m_rotolo.Presente) {
        const QPageSize carta = CartaScelta(stampante, offerta);
        if (CartaInRotolo(carta)) {
            // The printer's own unprintable edges on that paper.
            stampante.setPageSize(carta);
            // Read after the paper is set, because the minimum margins depend on it, and converted
            // to millimetres, the unit PreparaRotolo() expects.
            QPageLayout minimi = stampante.pageLayout();
            minimi.setUnits(QPageLayout::Millimeter);
            PreparaRotolo(carta.size(QPageSize::Millimeter).width(), minimi.minimumMargins());
            // A printer that takes no page of that length gets its own paper, the ticket at the top.
            if (!stampante.setPageLayout(m_paginaRotolo))
                stampante.setPageLayout(
                        QPageLayout(carta, QPageLayout::Portrait, m_paginaRotolo.margins(), QPageLayout::Millimeter));
        } else {
            // An earlier preparation for a roll does not suit the sheet chosen now, so the pages
            // are laid out again.
            if (m_inRotolo)
                Prepara();
            // The dialog was opened with the roll's margins and upright; on a sheet the layout's
            // own orientation and margins have to be put back.
            if (rotoloOfferto)
                stampante.setPageLayout(QPageLayout(carta, m_orientamento, m_margini, QPageLayout::Millimeter));
        }
    }
    // The range of pages chosen in the dialog, if any.
    int prima = 0;
    // Counted only now, because preparing for another paper can change the number of pages.
    int ultima = m_pagine.size() - 1;
    // The dialog counts pages from 1 and uses 0 for not set: pages 2 to 3 become indexes 1 to 2.
    // An end past the last page is cut back to it.
    if (stampante.printRange() == QPrinter::PageRange && stampante.fromPage() > 0) {
        prima = stampante.fromPage() - 1;
        if (stampante.toPage() > 0)
            ultima = qMin(ultima, stampante.toPage() - 1);
    }
    // A range that starts after the last page prints nothing, without an error.
    if (prima > ultima)
        return;

    const QString destinazione = stampante.outputFileName().isEmpty()
                                         ? stampante.printerName()
                                         : stampante.outputFileName();
    QPainter pittore;
    if (!pittore.begin(&stampante))
        throw EErrore(QStringLiteral("Impossibile avviare la stampa su \"%1\"").arg(destinazione));
    for (int i = prima; i <= ultima; ++i) {
        // The printer already starts on a first page; asking for a new one before it would put out
        // a blank sheet.
        if (i > prima && !stampante.newPage()) {
            pittore.end();
            throw EErrore(QStringLiteral("Stampa interrotta su \"%1\"").arg(destinazione));
        }
        Disegna(pittore, i);
    }
    // Some failures show only when the job is closed, so the result of end() and the printer's
    // state are both checked.
    if (!pittore.end() || stampante.printerState() == QPrinter::Error)
        throw EErrore(QStringLiteral("Stampa non completata su \"%1\"").arg(destinazione));
}
