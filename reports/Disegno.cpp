// Drawing a prepared page of a report with any painter: a printer's, a PDF
// writer's or an image's.

#include "reports/Misure.h"
#include "reports/Report.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>

#include <array>
#include <cmath>

using namespace MisureReport;

namespace {
// Pictures in black and white are cut into dots of this size (8 dots a
// millimetre, a receipt head's own pitch): drawn as black squares, they stay
// black at whatever resolution the printer or a viewer renders them.
constexpr qreal PuntiPerMm = 8;

// Black, or nothing, for a fill or a line in black and white.
bool Scuro(const QColor &colore)
{
    return colore.isValid() && colore.alpha() >= 128 && qGray(colore.rgb()) < 128;
}

// The largest rectangle of `immagine`'s proportions inside `box`, centred.
QRectF Adattata(const QSizeF &immagine, const QRectF &box)
{
    QSizeF lato = immagine.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(lato.width() / 2, lato.height() / 2), lato);
}

// The shade that best parts a picture's pixels into a light and a dark group
// (the split with the widest gap between the groups' means, weighted by their
// sizes): a logo in any colours on white keeps its coloured shapes black.
int Soglia(const QImage &grigi)
{
    std::array<double, 256> conta{};
    for (int y = 0; y < grigi.height(); ++y) {
        const uchar *riga = grigi.constScanLine(y);
        for (int x = 0; x < grigi.width(); ++x)
            ++conta[riga[x]];
    }
    double totale = 0, somma = 0;
    int minimo = 255, massimo = 0;
    for (int v = 0; v < 256; ++v) {
        totale += conta[v];
        somma += v * conta[v];
        if (conta[v] > 0) {
            minimo = qMin(minimo, v);
            massimo = qMax(massimo, v);
        }
    }
    // A picture of one shade is black when it is dark.
    if (massimo - minimo < 32)
        return 128;
    double scuri = 0, sommaScuri = 0, migliore = -1;
    int soglia = 128;
    for (int v = 0; v < 255; ++v) {
        scuri += conta[v];
        sommaScuri += v * conta[v];
        const double chiari = totale - scuri;
        if (scuri == 0 || chiari == 0)
            continue;
        const double distanza = sommaScuri / scuri - (somma - sommaScuri) / chiari;
        const double separazione = scuri * chiari * distanza * distanza;
        if (separazione > migliore) {
            migliore = separazione;
            soglia = v + 1;
        }
    }
    return soglia;
}

// `immagine` as the black dots of a receipt head across `area` (report
// units): composed on white, a dot is black where the picture is on the dark
// side of its Soglia().
QPainterPath Puntini(const QImage &immagine, const QRectF &area)
{
    QPainterPath puntini;
    puntini.setFillRule(Qt::WindingFill);
    const qreal mm = UnitaReport::InMm(1); // millimetres in one report unit
    const int colonne = qMax(1, int(std::lround(area.width() * mm * PuntiPerMm)));
    const int righe = qMax(1, int(std::lround(area.height() * mm * PuntiPerMm)));
    QImage bianco(colonne, righe, QImage::Format_RGB32);
    bianco.fill(Qt::white);
    {
        QPainter p(&bianco);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(bianco.rect(), immagine);
    }
    const QImage grigi = bianco.convertToFormat(QImage::Format_Grayscale8);
    const int soglia = Soglia(grigi);
    const qreal passoX = area.width() / colonne;
    const qreal passoY = area.height() / righe;
    for (int y = 0; y < righe; ++y) {
        const uchar *riga = grigi.constScanLine(y);
        for (int x = 0; x < colonne;) {
            if (riga[x] >= soglia) {
                ++x;
                continue;
            }
            const int inizio = x;
            while (x < colonne && riga[x] < soglia)
                ++x;
            puntini.addRect(QRectF(area.left() + inizio * passoX, area.top() + y * passoY, (x - inizio) * passoX,
                                   passoY));
        }
    }
    return puntini;
}

// Draws what of `e` lies between `inizio` and `fine` (band units): a slice of
// a split band. Lines outside it are left out, not merely clipped, so that a
// printed line is never also hidden text on the page before or after.
// One line of text; with `stringi`, a line the device's font makes a little
// wider than `box` is narrowed to it. A fitted size is measured apart from the
// device, whose fonts can come out a few hundredths wider: the text stays
// whole. Only that much: letters are never visibly squeezed.
constexpr qreal StrettaMassima = 0.92;

void DisegnaTesto(QPainter &pittore, const QRectF &box, int flag, const QString &testo, bool stringi)
{
    const qreal largo = stringi ? QFontMetricsF(pittore.font(), pittore.device()).horizontalAdvance(testo) : 0;
    if (largo <= box.width()) {
        pittore.drawText(box, flag, testo);
        return;
    }
    pittore.save();
    const qreal centro = box.center().x();
    pittore.translate(centro, 0);
    const qreal stretta = qMax(StrettaMassima, box.width() / largo);
    pittore.scale(stretta, 1);
    pittore.translate(-centro, 0);
    const qreal spazio = box.width() / stretta;
    pittore.drawText(QRectF(centro - spazio / 2, box.top(), spazio, box.height()), flag, testo);
    pittore.restore();
}

void DisegnaElemento(QPainter &pittore, const TElementoReport &e, qreal inizio, qreal fine, bool biancoNero)
{
    const QRectF box = e.Posto;
    if (box.bottom() <= inizio + Tolleranza || box.top() >= fine - Tolleranza || box.height() <= 0)
        return;
    // In black and white a tint is left out and a dark fill is black; texts
    // are black, or white on such a fill.
    const bool fondoNero = biancoNero && Scuro(e.Riempimento);
    if (biancoNero ? fondoNero : e.Riempimento.isValid())
        pittore.fillRect(box, biancoNero ? QColor(Qt::black) : e.Riempimento);
    if (e.Tipo == TElementoReport::TTipo::Immagine && !e.Immagine.isNull()) {
        const QRectF posto = Adattata(e.Immagine.size(), box);
        if (biancoNero) {
            pittore.fillPath(Puntini(e.Immagine, posto), Qt::black);
        } else {
            pittore.save();
            pittore.setRenderHint(QPainter::SmoothPixmapTransform);
            pittore.drawImage(posto, e.Immagine);
            pittore.restore();
        }
    }
    if (e.Tipo == TElementoReport::TTipo::Testo) {
        pittore.save();
        pittore.setClipRect(box, Qt::IntersectClip);
        pittore.setFont(FontElemento(e, pittore.device()));
        pittore.setPen(!biancoNero ? e.Colore : fondoNero ? QColor(Qt::white) : QColor(Qt::black));
        const QRectF interno = box.adjusted(e.Rientro, 0, -e.Rientro, 0);
        const int flag = int(e.Allineamento) | Qt::TextSingleLine;
        if (!e.PiuRighe) {
            DisegnaTesto(pittore, interno, flag, e.Testo(), e.Restringi);
        } else {
            const Qt::Alignment orizzontale = e.Allineamento & Qt::AlignHorizontal_Mask;
            for (int i = 0; i < e.Righe.size(); ++i) {
                const qreal y = box.top() + e.InizioRighe + i * e.AltezzaRiga;
                if (y >= box.bottom() - Tolleranza || y >= fine - Tolleranza)
                    break;
                if (y + e.AltezzaRiga <= inizio + Tolleranza)
                    continue;
                const QRectF riga(interno.left(), y, interno.width(), e.AltezzaRiga);
                DisegnaTesto(pittore, riga, int(orizzontale) | Qt::AlignVCenter | Qt::TextSingleLine, e.Righe.at(i),
                             e.Restringi);
            }
        }
        pittore.restore();
    }
    if (e.Bordo.isValid() && e.SpessoreBordo > 0 && (!biancoNero || Scuro(e.Bordo))) {
        pittore.save();
        QPen penna(biancoNero ? QColor(Qt::black) : e.Bordo, e.SpessoreBordo);
        penna.setJoinStyle(Qt::MiterJoin);
        pittore.setPen(penna);
        pittore.setBrush(Qt::NoBrush);
        const qreal m = e.SpessoreBordo / 2;
        pittore.drawRect(box.adjusted(m, m, -m, -m));
        pittore.restore();
    }
}
} // namespace

void TReport::Disegna(QPainter &pittore, int pagina) const
{
    if (pagina < 0 || pagina >= m_pagine.size())
        return;
    const qreal scala = pittore.device() ? pittore.device()->logicalDpiX() / UnitaReport::PerPollice : 1;
    const qreal larghezza = LarghezzaPreparata();
    pittore.save();
    pittore.scale(scala, scala);
    // No grey edges on a device that rasterises here (an image, a printer
    // driven by bitmaps) when the page is to be black and white.
    pittore.setRenderHint(QPainter::Antialiasing, !m_biancoNero);
    pittore.setRenderHint(QPainter::TextAntialiasing, !m_biancoNero);
    for (const TPezzoReport &pezzo : m_pagine.at(pagina)) {
        const TBandaReport &banda = m_preparate.at(pezzo.Banda);
        pittore.save();
        pittore.translate(0, pezzo.Y - pezzo.Inizio);
        pittore.setClipRect(QRectF(0, pezzo.Inizio, larghezza, pezzo.Altezza));
        for (const TElementoReport &e : banda.Elementi)
            DisegnaElemento(pittore, e, pezzo.Inizio, pezzo.Inizio + pezzo.Altezza, m_biancoNero);
        pittore.restore();
    }
    pittore.restore();
}
