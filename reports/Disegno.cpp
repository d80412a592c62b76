// Drawing a prepared page of a report with any painter: a printer's, a PDF
// writer's or an image's.

#include "reports/Misure.h"
#include "reports/Report.h"

#include <QPainter>

using namespace MisureReport;

namespace {
// Draws what of `e` lies between `inizio` and `fine` (band units): a slice of
// a split band. Lines outside it are left out, not merely clipped, so that a
// printed line is never also hidden text on the page before or after.
void DisegnaElemento(QPainter &pittore, const TElementoReport &e, qreal inizio, qreal fine)
{
    const QRectF box = e.Posto;
    if (box.bottom() <= inizio + Tolleranza || box.top() >= fine - Tolleranza)
        return;
    if (e.Riempimento.isValid())
        pittore.fillRect(box, e.Riempimento);
    if (e.Tipo == TElementoReport::TTipo::Testo) {
        pittore.save();
        pittore.setClipRect(box, Qt::IntersectClip);
        pittore.setFont(FontElemento(e, pittore.device()));
        pittore.setPen(e.Colore);
        const QRectF interno = box.adjusted(e.Rientro, 0, -e.Rientro, 0);
        const int flag = int(e.Allineamento) | Qt::TextSingleLine;
        if (!e.PiuRighe) {
            pittore.drawText(interno, flag, e.Testo());
        } else {
            const Qt::Alignment orizzontale = e.Allineamento & Qt::AlignHorizontal_Mask;
            for (int i = 0; i < e.Righe.size(); ++i) {
                const qreal y = box.top() + e.InizioRighe + i * e.AltezzaRiga;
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
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setRenderHint(QPainter::TextAntialiasing);
    for (const TPezzoReport &pezzo : m_pagine.at(pagina)) {
        const TBandaReport &banda = m_preparate.at(pezzo.Banda);
        pittore.save();
        pittore.translate(0, pezzo.Y - pezzo.Inizio);
        pittore.setClipRect(QRectF(0, pezzo.Inizio, larghezza, pezzo.Altezza));
        for (const TElementoReport &e : banda.Elementi)
            DisegnaElemento(pittore, e, pezzo.Inizio, pezzo.Inizio + pezzo.Altezza);
        pittore.restore();
    }
    pittore.restore();
}
