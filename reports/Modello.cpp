// The report's layout: read from its JSON description, and the fields and
// bands the program fills before laying it out.

#include "reports/Report.h"

#include "data/Errori.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>

namespace {
// A missing key and a value of another type are treated alike: both give the default without an
// error. A number written where a text is expected therefore reads as if it were absent.
QString Stringa(const QJsonObject &o, const char *chiave, const QString &predefinito = QString())
{
    const QJsonValue v = o.value(QLatin1String(chiave));
    return v.isString() ? v.toString() : predefinito;
}

// Only a JSON number counts: "12" in quotes gives the default, not 12.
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

// A failure carries a plain message; Carica() turns it into the layout's error.
TFallimento NonValido(const QString &motivo) { return Fallimento(TMotivo::NonValido, motivo); }

TEsito<QColor> Colore(const QJsonObject &o, const char *chiave)
{
    const QString testo = Stringa(o, chiave);
    if (testo.isEmpty())
        return QColor();
    const QColor colore(testo);
    if (!colore.isValid())
        return NonValido(QStringLiteral("colore \"%1\" non valido").arg(testo));
    return colore;
}

TEsito<Qt::Alignment> Allineamento(const QJsonObject &o)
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
        return NonValido(QStringLiteral("allineamento \"%1\" non valido").arg(orizzontale));
    const QString verticale = Stringa(o, "verticale", QStringLiteral("alto"));
    if (verticale == QLatin1String("alto"))
        a |= Qt::AlignTop;
    else if (verticale == QLatin1String("centro"))
        a |= Qt::AlignVCenter;
    else if (verticale == QLatin1String("basso"))
        a |= Qt::AlignBottom;
    else
        return NonValido(QStringLiteral("allineamento verticale \"%1\" non valido").arg(verticale));
    return a;
}
} // namespace

bool CartaInRotolo(const QPageSize &carta)
{
    // The width alone decides, and a width equal to the limit is not a roll. An invalid size is
    // never one, whatever its width.
    return carta.isValid() && carta.size(QPageSize::Millimeter).width() < LarghezzaRotoloMm;
}

TReport::TReport(const QString &layout)
{
    // The result is not lost: a failure stays in m_errore, and Verifica() throws it at the first
    // access to a field or a band.
    Carica(layout);
}

bool TReport::Carica(const QString &layout)
{
    m_nome = layout;
    QFile file(layout);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errore = QStringLiteral("Modello di stampa \"%1\" non trovato").arg(layout);
        return false;
    }
    QJsonParseError analisi;
    const QJsonDocument documento = QJsonDocument::fromJson(file.readAll(), &analisi);
    if (!documento.isObject()) {
        m_errore = QStringLiteral("Modello di stampa \"%1\" non valido: %2")
                           .arg(layout, analisi.errorString());
        return false;
    }
    if (const TRiuscita letto = Leggi(documento.object()); !letto) {
        m_bande.clear();
        m_rotolo = TFormaRotolo();
        m_errore = QStringLiteral("Modello di stampa \"%1\" non valido: %2").arg(layout, letto.Errore().Testo);
        return false;
    }
    return true;
}

TRiuscita TReport::Leggi(const QJsonObject &radice)
{
    const QString layout = m_nome;
    m_nome = Stringa(radice, "nome", layout);
    const QJsonObject pagina = radice.value(QLatin1String("pagina")).toObject();
    if (Stringa(pagina, "formato", QStringLiteral("A4")) != QLatin1String("A4"))
        return NonValido(QStringLiteral("formato di pagina non gestito"));
    const QString orientamento = Stringa(pagina, "orientamento", QStringLiteral("verticale"));
    if (orientamento == QLatin1String("verticale"))
        m_orientamento = QPageLayout::Portrait;
    else if (orientamento == QLatin1String("orizzontale"))
        m_orientamento = QPageLayout::Landscape;
    else
        return NonValido(QStringLiteral("orientamento \"%1\" non valido").arg(orientamento));
    const QJsonObject margini = pagina.value(QLatin1String("margini")).toObject();
    m_margini = QMarginsF(Numero(margini, "sinistro", 10), Numero(margini, "alto", 10),
                          Numero(margini, "destro", 10), Numero(margini, "basso", 10));

    const QJsonArray bande = radice.value(QLatin1String("bande")).toArray();
    if (bande.isEmpty())
        return NonValido(QStringLiteral("nessuna banda"));
    QStringList nomi;
    for (const QJsonValue &vb : bande) {
        const QJsonObject ob = vb.toObject();
        TBandaReport banda;
        banda.Nome = Stringa(ob, "nome");
        const QString tipo = Stringa(ob, "tipo");
        if (tipo == QLatin1String("titolo"))
            banda.Tipo = TBandaReport::TTipo::Titolo;
        else if (tipo == QLatin1String("dati"))
            banda.Tipo = TBandaReport::TTipo::Dati;
        else if (tipo == QLatin1String("piede"))
            banda.Tipo = TBandaReport::TTipo::Piede;
        else
            return NonValido(QStringLiteral("banda \"%1\": tipo \"%2\" non valido").arg(banda.Nome, tipo));
        banda.Altezza = Numero(ob, "altezza");
        banda.Divisibile = Vero(ob, "divisibile");
        banda.Facoltativa = Vero(ob, "facoltativa");
        const QString solo = Stringa(ob, "solo");
        if (solo == QLatin1String("rotolo"))
            banda.SoloRotolo = true;
        else if (!solo.isEmpty())
            return NonValido(QStringLiteral("banda \"%1\": \"solo\" \"%2\" non valido").arg(banda.Nome, solo));
        for (const QJsonValue &ve : ob.value(QLatin1String("elementi")).toArray()) {
            const QJsonObject oe = ve.toObject();
            TElementoReport e;
            e.Nome = Stringa(oe, "nome");
            const QString tipoElemento = Stringa(oe, "tipo");
            if (tipoElemento == QLatin1String("rettangolo"))
                e.Tipo = TElementoReport::TTipo::Rettangolo;
            else if (tipoElemento == QLatin1String("testo"))
                e.Tipo = TElementoReport::TTipo::Testo;
            else if (tipoElemento == QLatin1String("immagine"))
                e.Tipo = TElementoReport::TTipo::Immagine;
            else
                return NonValido(QStringLiteral("elemento \"%1\": tipo \"%2\" non valido")
                        .arg(e.Nome, tipoElemento));
            e.Posto = QRectF(Numero(oe, "sinistra"), Numero(oe, "alto"),
                             Numero(oe, "larghezza"), Numero(oe, "altezza"));
            const TEsito<QColor> riempimento =
                    Colore(oe, e.Tipo == TElementoReport::TTipo::Testo ? "sfondo" : "riempimento");
            const TEsito<QColor> bordo = Colore(oe, "bordo");
            for (const TEsito<QColor> *c : {&riempimento, &bordo})
                if (!*c)
                    return c->Errore();
            e.Riempimento = *riempimento;
            e.Bordo = *bordo;
            e.SpessoreBordo = Numero(oe, "spessoreBordo", 1);
            const QString soloElemento = Stringa(oe, "solo");
            if (soloElemento == QLatin1String("rotolo"))
                e.SoloRotolo = true;
            else if (!soloElemento.isEmpty())
                return NonValido(QStringLiteral("elemento \"%1\": \"solo\" \"%2\" non valido").arg(e.Nome, soloElemento));
            if (e.Tipo == TElementoReport::TTipo::Testo) {
                e.Font = Stringa(oe, "font", e.Font);
                if (oe.contains(QLatin1String("pixel")))
                    e.Punti = Numero(oe, "pixel") * 72.0 / UnitaReport::PerPollice;
                else
                    e.Punti = Numero(oe, "punti", e.Punti);
                e.Grassetto = Vero(oe, "grassetto");
                e.Corsivo = Vero(oe, "corsivo");
                const TEsito<QColor> colore = Colore(oe, "colore");
                if (!colore)
                    return colore.Errore();
                if (colore->isValid())
                    e.Colore = *colore;
                const TEsito<Qt::Alignment> allineamento = Allineamento(oe);
                if (!allineamento)
                    return allineamento.Errore();
                e.Allineamento = *allineamento;
                e.PiuRighe = Vero(oe, "piuRighe");
                e.Rientro = Numero(oe, "rientro", e.Rientro);
                e.Espressioni = Vero(oe, "espressioni");
                e.Restringi = Vero(oe, "restringi");
                e.PuntiMinimi = Numero(oe, "puntiMinimi", e.PuntiMinimi);
                const QString testo = Stringa(oe, "testo");
                e.Righe = e.PiuRighe ? testo.split(QLatin1Char('\n')) : QStringList{testo};
                if (e.PiuRighe && testo.isEmpty())
                    e.Righe.clear();
                e.AltezzaRiga = Numero(oe, "altezzaRiga");
                if (e.PiuRighe && e.AltezzaRiga <= 0) {
                    QFont font(e.Font);
                    font.setPixelSize(qMax(1, qRound(e.Punti * UnitaReport::PerPollice / 72.0)));
                    e.AltezzaRiga = QFontMetricsF(font).lineSpacing();
                }
            }
            if (e.Tipo != TElementoReport::TTipo::Rettangolo && !e.Nome.isEmpty()) {
                if (nomi.contains(e.Nome))
                    return NonValido(QStringLiteral("campo \"%1\" ripetuto").arg(e.Nome));
                nomi << e.Nome;
            }
            banda.Elementi << e;
        }
        m_bande << banda;
    }
    const QJsonValue rotolo = radice.value(QLatin1String("rotolo"));
    if (rotolo.isObject()) {
        const QJsonObject o = rotolo.toObject();
        m_rotolo.Presente = true;
        const QJsonObject mr = o.value(QLatin1String("margini")).toObject();
        m_rotolo.Margini = QMarginsF(Numero(mr, "sinistro", 3), Numero(mr, "alto", 3),
                                     Numero(mr, "destro", 3), Numero(mr, "basso", 3));
        // Without its own value, a printer that reports no edges gets the layout's margins.
        const QJsonObject ms = o.value(QLatin1String("marginiSenzaBordi")).toObject();
        m_rotolo.MarginiSenzaBordi =
                QMarginsF(Numero(ms, "sinistro", m_rotolo.Margini.left()), Numero(ms, "alto", m_rotolo.Margini.top()),
                          Numero(ms, "destro", m_rotolo.Margini.right()),
                          Numero(ms, "basso", m_rotolo.Margini.bottom()));
        m_rotolo.Gioco = Numero(o, "gioco", 0);
        for (const QJsonValue &v : o.value(QLatin1String("ingrandisci")).toArray()) {
            if (!nomi.contains(v.toString()))
                return NonValido(QStringLiteral("rotolo: campo \"%1\" inesistente").arg(v.toString()));
            m_rotolo.Ingrandisci << v.toString();
        }
    }
    return {};
}

TRiuscita TReport::Verifica() const
{
    if (!m_errore.isEmpty())
        return Fallimento(TMotivo::NonValido, m_errore);
    if (m_fallimento)
        return *m_fallimento;
    return {};
}

void TReport::Manca(const QString &testo) const
{
    // The first one is the one told: the others follow from the same slip.
    if (!m_fallimento && m_errore.isEmpty())
        m_fallimento = Fallimento(TMotivo::NonValido, testo);
}

TElementoReport &TReport::Campo(const QString &campo)
{
    return Elemento(campo, TElementoReport::TTipo::Testo);
}

const TElementoReport &TReport::Campo(const QString &campo) const
{
    return Elemento(campo, TElementoReport::TTipo::Testo);
}

TElementoReport &TReport::Elemento(const QString &nome, TElementoReport::TTipo tipo)
{
    // as_const picks the const overload, which does the search; without it this method would call
    // itself forever. Taking the const away again is sound because this object is not const here.
    return const_cast<TElementoReport &>(std::as_const(*this).Elemento(nome, tipo));
}

const TElementoReport &TReport::Elemento(const QString &nome, TElementoReport::TTipo tipo) const
{
    for (const TBandaReport &banda : m_bande)
        for (const TElementoReport &e : banda.Elementi)
            if (e.Tipo == tipo && e.Nome == nome)
                return e;
    Manca(QStringLiteral("Il modello di stampa \"%1\" non ha il campo \"%2\"").arg(m_nome, nome));
    m_scartoElemento = TElementoReport();
    m_scartoElemento.Tipo = tipo;
    return m_scartoElemento;
}

TBandaReport &TReport::Banda(const QString &banda)
{
    // The same step through the const overload as in Elemento().
    return const_cast<TBandaReport &>(std::as_const(*this).Banda(banda));
}

const TBandaReport &TReport::Banda(const QString &banda) const
{
    for (const TBandaReport &b : m_bande)
        if (b.Nome == banda)
            return b;
    Manca(QStringLiteral("Il modello di stampa \"%1\" non ha la banda \"%2\"").arg(m_nome, banda));
    m_scartoBanda = TBandaReport();
    return m_scartoBanda;
}

void TReport::ImpostaOrientamento(QPageLayout::Orientation orientamento)
{
    m_orientamento = orientamento;
}

QPageLayout TReport::LayoutPagina() const
{
    // The sheet kind is fixed because Carica() refuses a layout of any other format.
    return QPageLayout(QPageSize(QPageSize::A4), m_orientamento, m_margini, QPageLayout::Millimeter);
}

QSizeF TReport::AreaStampabile() const
{
    // What is left of the sheet inside the margins, turned from millimetres into report units: an
    // upright A4 with 10 mm on each side leaves 190 by 277 mm, sideways 277 by 190.
    const QRectF area = LayoutPagina().paintRect(QPageLayout::Millimeter);
    return QSizeF(UnitaReport::DaMm(area.width()), UnitaReport::DaMm(area.height()));
}

QStringList TReport::Campi() const
{
    QStringList campi;
    for (const TBandaReport &banda : m_bande)
        for (const TElementoReport &e : banda.Elementi)
            if (e.Tipo == TElementoReport::TTipo::Testo && !e.Nome.isEmpty())
                campi << e.Nome;
    return campi;
}

QString TReport::Testo(const QString &campo) const { return Campo(campo).Testo(); }

void TReport::ImpostaSoloRotolo(const QString &campo, bool solo)
{
    Campo(campo).SoloRotolo = solo;
}

bool TReport::SoloRotolo(const QString &campo) const
{
    return Campo(campo).SoloRotolo;
}

void TReport::ImpostaTesto(const QString &campo, const QString &testo)
{
    // Only a field of several lines is split at line breaks, and an empty text leaves it with no
    // lines. A one-line field takes the text whole, as its single entry.
    TElementoReport &e = Campo(campo);
    if (e.PiuRighe)
        e.Righe = testo.isEmpty() ? QStringList() : testo.split(QLatin1Char('\n'));
    else
        e.Righe = QStringList{testo};
}

QStringList TReport::Righe(const QString &campo) const { return Campo(campo).Righe; }

void TReport::ImpostaRighe(const QString &campo, const QStringList &righe)
{
    TElementoReport &e = Campo(campo);
    // A one-line field cannot hold a list, so the lines are joined with spaces: "A" and "B" become
    // "A B".
    e.Righe = e.PiuRighe ? righe : QStringList{righe.join(QLatin1Char(' '))};
}

void TReport::PulisciRighe(const QString &campo)
{
    TElementoReport &e = Campo(campo);
    // Empty means no entries for a field of several lines, but one empty entry for a one-line
    // field.
    e.Righe = e.PiuRighe ? QStringList() : QStringList{QString()};
}

void TReport::AggiungiRiga(const QString &campo, const QString &riga)
{
    TElementoReport &e = Campo(campo);
    // On a one-line field the new text goes straight after the old, with no space between: "12"
    // and then "3" give "123". Callers who want a gap must pass it.
    if (e.PiuRighe)
        e.Righe << riga;
    else
        e.Righe = QStringList{e.Righe.value(0) + riga};
}

qreal TReport::AltezzaCampo(const QString &campo) const { return Campo(campo).Posto.height(); }

void TReport::ImpostaAltezzaCampo(const QString &campo, qreal unita)
{
    // A negative height becomes zero, and an element of zero height is not drawn. The band keeps
    // its own height and the elements below do not move, so the caller adjusts those too when
    // needed.
    Campo(campo).Posto.setHeight(qMax<qreal>(0, unita));
}

// For a one-line field this is just the layout's "altezzaRiga", zero when not given: the font's
// spacing is worked out only for fields of several lines.
qreal TReport::AltezzaRiga(const QString &campo) const { return Campo(campo).AltezzaRiga; }

qreal TReport::AltezzaBanda(const QString &banda) const { return Banda(banda).Altezza; }

void TReport::ImpostaAltezzaBanda(const QString &banda, qreal unita)
{
    // Changes only the band's height, with zero as the least; the elements in it keep their places
    // and sizes.
    Banda(banda).Altezza = qMax<qreal>(0, unita);
}

void TReport::ImpostaImmagine(const QString &nome, const QImage &immagine)
{
    // The box stays as the layout has it: when drawn, the picture is scaled to fit inside with its
    // proportions kept, and a null image draws nothing.
    Elemento(nome, TElementoReport::TTipo::Immagine).Immagine = immagine;
}

QImage TReport::Immagine(const QString &nome) const
{
    return Elemento(nome, TElementoReport::TTipo::Immagine).Immagine;
}
