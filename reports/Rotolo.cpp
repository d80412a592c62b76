// Laying a report's roll form out on one page of receipt paper as long as its
// content: widths scaled to the paper, fields fitted or wrapped, rows grown.

#include "reports/Misure.h"
#include "reports/Report.h"

#include "data/Errori.h"

#include <algorithm>
#include <cmath>

using namespace MisureReport;

void TReport::PreparaRotolo(qreal larghezzaMm, const QMarginsF &minimiMm)
{
    Verifica();
    if (!m_rotolo.Presente)
        throw EErrore(QStringLiteral("Il modello di stampa \"%1\" non ha la forma per carta in rotolo").arg(m_nome));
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
    for (const TBandaReport &banda : m_bande)
        for (const TElementoReport &e : banda.Elementi)
            origine = qMax(origine, e.Posto.right());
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
        QList<const TElementoReport *> testi;
        for (const TElementoReport &e : std::as_const(banda.Elementi))
            if (e.Tipo == TElementoReport::TTipo::Testo)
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
            if (e.Tipo != TElementoReport::TTipo::Testo)
                continue;
            if (e.Espressioni)
                for (QString &riga : e.Righe)
                    riga = SostituisciVariabili(riga);
            const qreal interno = e.Posto.width() - 2 * e.Rientro;
            const qreal alto = e.Posto.height();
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
                    e.Posto.setHeight(qMax(alto, 2 * e.InizioRighe + spezzate.size() * passo));
                }
            }
            TRiga &riga = rigaDi(e.Posto.top());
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
                e.Posto.moveTop(mappa(riga.Alto) + (e.Posto.top() - riga.Alto));
            } else {
                const qreal alto = mappa(e.Posto.top());
                e.Posto = QRectF(e.Posto.left(), alto, e.Posto.width(), mappa(e.Posto.top() + altezzeA4.at(i)) - alto);
            }
        }
        banda.Altezza = mappa(banda.Altezza);
        banda.Divisibile = false;
        pagina.append({b, 0, banda.Altezza, y});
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
}
