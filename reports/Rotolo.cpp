// Laying a report's roll form out on one page of receipt paper as long as its
// content: widths scaled to the paper, fields fitted or wrapped, pictures
// sized to the width, rows grown or closed up.

#include "reports/Misure.h"
#include "reports/Report.h"

#include "data/Esito.h"

#include <algorithm>
#include <cmath>

using namespace MisureReport;

bool TBandaReport::Vuota() const
{
    for (const TElementoReport &e : Elementi) {
        if (e.Tipo == TElementoReport::TTipo::Testo && !e.Testo().trimmed().isEmpty())
            return false;
        if (e.Tipo == TElementoReport::TTipo::Immagine && !e.Immagine.isNull())
            return false;
    }
    return true;
}

TRiuscita TReport::PreparaRotolo(qreal larghezzaMm, const QMarginsF &minimiMm)
{
    if (TRiuscita valido = Verifica(); !valido)
        return valido;
    if (!m_rotolo.Presente)
        return Fallimento(TMotivo::NonValido,
                          QStringLiteral("Il modello di stampa \"%1\" non ha la forma per carta in rotolo").arg(m_nome));
    // A printer that reports no unprintable edge at all is not believed: receipt
    // heads leave a few millimetres unprinted on each side. An edge it reports
    // gets some play on top: a roll wanders sideways in the printer.
    const QMarginsF base = minimiMm.isNull() ? m_rotolo.MarginiSenzaBordi : m_rotolo.Margini;
    const auto margine = [this](qreal layout, qreal stampante) {
        return stampante > 0 ? qMax(layout, stampante + m_rotolo.Gioco) : layout;
    };
    const QMarginsF margini(margine(base.left(), minimiMm.left()), margine(base.top(), minimiMm.top()),
                            margine(base.right(), minimiMm.right()), margine(base.bottom(), minimiMm.bottom()));
    const qreal utile = UnitaReport::DaMm(larghezzaMm - margini.left() - margini.right());
    if (utile < UnitaReport::DaMm(10))
        return Fallimento(TMotivo::NonValido,
                          QStringLiteral("Carta larga %1 mm: troppo stretta per il modello di stampa \"%2\"")
                                  .arg(QString::number(larghezzaMm, 'f', 1), m_nome));
    m_pagine.clear();
    m_preparate.clear();

    // Everything is widened or narrowed by one factor, from the width the layout was drawn for.
    qreal origine = 0;
    for (const TBandaReport &banda : m_bande)
        for (const TElementoReport &e : banda.Elementi)
            origine = qMax(origine, e.Posto.right());
    const qreal k = origine > 0 ? utile / origine : 1;

    QList<TPezzoReport> pagina;
    qreal y = 0;
    for (const TBandaReport &originale : std::as_const(m_bande)) {
        if ((originale.SoloRotolo || originale.Facoltativa) && originale.Vuota())
            continue;
        TBandaReport banda = originale;
        // Rows: text fields and pictures whose heights overlap share one (date
        // and time). A row grows by what its tallest member needs, or closes up
        // when all its members need less (a missing picture).
        struct TRiga {
            qreal Alto;
            qreal Basso;
            qreal Crescita;
        };
        QList<const TElementoReport *> testi;
        for (const TElementoReport &e : std::as_const(banda.Elementi))
            if (e.Tipo != TElementoReport::TTipo::Rettangolo)
                testi << &e;
        std::stable_sort(testi.begin(), testi.end(),
                         [](const TElementoReport *a, const TElementoReport *b) { return a->Posto.top() < b->Posto.top(); });
        QList<TRiga> righe;
        for (const TElementoReport *e : std::as_const(testi)) {
            if (!righe.isEmpty() && e->Posto.top() < righe.last().Basso - Tolleranza)
                righe.last().Basso = qMax(righe.last().Basso, e->Posto.bottom());
            else
                righe.append({e->Posto.top(), e->Posto.bottom(), 0});
        }
        for (TRiga &r : righe)
            r.Crescita = -(r.Basso - r.Alto);
        const auto rigaDi = [&righe](qreal alto) -> TRiga & {
            for (TRiga &r : righe)
                if (alto >= r.Alto - Tolleranza && alto < r.Basso + Tolleranza)
                    return r;
            return righe.last();
        };

        // Widths, fitted fonts, lines; the growth each row needs.
        QList<qreal> altezzeA4;
        for (TElementoReport &e : banda.Elementi) {
            altezzeA4 << e.Posto.height();
            e.Posto = QRectF(e.Posto.left() * k, e.Posto.top(), e.Posto.width() * k, e.Posto.height());
            if (e.Tipo == TElementoReport::TTipo::Rettangolo)
                continue;
            const qreal alto = e.Posto.height();
            TRiga &rigaElemento = rigaDi(e.Posto.top());
            if (e.Tipo == TElementoReport::TTipo::Immagine) {
                // As wide as the row allows, no taller than its box; nothing without a picture.
                const QSizeF lato = e.Immagine.isNull() ? QSizeF(0, 0) : QSizeF(e.Immagine.size());
                qreal h = 0;
                if (lato.width() > 0 && lato.height() > 0)
                    h = qMin(alto, e.Posto.width() * lato.height() / lato.width());
                e.Posto.setHeight(h);
                rigaElemento.Crescita = qMax(rigaElemento.Crescita, h - alto);
                continue;
            }
            if (e.Espressioni)
                for (QString &riga : e.Righe)
                    riga = SostituisciVariabili(riga);
            // The heading's texts, and the roll's own lines of the ticket,
            // take no room when they have nothing to say.
            if ((banda.SoloRotolo || e.SoloRotolo) && e.Testo().trimmed().isEmpty()) {
                e.Posto.setHeight(0);
                rigaElemento.Crescita = qMax(rigaElemento.Crescita, -alto);
                continue;
            }
            const qreal interno = e.Posto.width() - 2 * e.Rientro;
            rigaElemento.Crescita = qMax<qreal>(rigaElemento.Crescita, 0);
            if (interno <= 0 || e.PiuRighe)
                continue;
            const qreal avanzamento = Avanzamento(e, e.Punti, e.Testo());
            if (m_rotolo.Ingrandisci.contains(e.Nome)) {
                if (avanzamento <= 0)
                    continue;
                // The largest size at which the text fits; the box keeps the A4 proportion to the font.
                const qreal punti = e.Punti * interno / avanzamento;
                e.Posto.setHeight(qMax(alto, alto * punti / e.Punti));
                e.Punti = punti;
            } else if (avanzamento > interno + Tolleranza) {
                const QStringList spezzate = ACapo(e, e.Testo(), interno);
                if (spezzate.size() > 1) {
                    const qreal passo = Interlinea(e);
                    e.PiuRighe = true;
                    e.Righe = spezzate;
                    e.AltezzaRiga = passo;
                    e.InizioRighe = qMax<qreal>(0, (alto - passo) / 2);
                    e.Posto.setHeight(qMax(alto, 2 * e.InizioRighe + qreal(spezzate.size()) * passo));
                }
            }
            rigaElemento.Crescita = qMax(rigaElemento.Crescita, e.Posto.height() - alto);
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
            if (e.Tipo != TElementoReport::TTipo::Rettangolo) {
                const TRiga &riga = rigaDi(e.Posto.top());
                e.Posto.moveTop(mappa(riga.Alto) + (e.Posto.top() - riga.Alto));
            } else {
                const qreal alto = mappa(e.Posto.top());
                e.Posto = QRectF(e.Posto.left(), alto, e.Posto.width(), mappa(e.Posto.top() + altezzeA4.at(i)) - alto);
            }
        }
        banda.Altezza = mappa(banda.Altezza);
        banda.Divisibile = false;
        pagina.append({int(m_preparate.size()), 0, banda.Altezza, y});
        y += banda.Altezza;
        m_preparate << banda;
    }
    m_pagine.append(pagina);
    m_inRotolo = true;
    // Whole millimetres, so that the printer gets a plain custom size.
    const qreal lunghezza = std::ceil(margini.top() + UnitaReport::InMm(y) + margini.bottom() - Tolleranza);
    m_paginaRotolo = QPageLayout(QPageSize(QSizeF(larghezzaMm, lunghezza), QPageSize::Millimeter, QString(),
                                           QPageSize::ExactMatch),
                                 QPageLayout::Portrait, margini, QPageLayout::Millimeter);
    return {};
}
