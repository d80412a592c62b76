// Laying a report out on A4 pages: bands in order, a divisible band cut
// between its lines where a page ends.

#include "reports/Misure.h"
#include "reports/Report.h"

#include <cmath>

using namespace MisureReport;

// The lowest cut at or above `limite` (band units) that splits no line of a
// multi-line field and no one-line field; `inizio` when none exists below it.
qreal TReport::PuntoDiTaglio(const TBandaReport &banda, qreal inizio, qreal limite) const
{
    qreal taglio = limite;
    bool spostato = true;
    while (spostato && taglio > inizio + Tolleranza) {
        spostato = false;
        for (const TElementoReport &e : banda.Elementi) {
            if (e.Tipo != TElementoReport::TTipo::Testo)
                continue;
            const qreal alto = e.Posto.top();
            const qreal basso = e.Posto.bottom();
            if (taglio <= alto + Tolleranza || taglio >= basso - Tolleranza)
                continue;
            qreal nuovo = alto;
            if (e.PiuRighe && e.AltezzaRiga > 0) {
                // Lines beyond the field's height are not printed and never hold a cut.
                const int righe = int(e.Righe.size());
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
    return taglio <= inizio + Tolleranza ? inizio : taglio;
}

TRiuscita TReport::Prepara()
{
    if (TRiuscita valido = Verifica(); !valido)
        return valido;
    m_pagine.clear();
    m_inRotolo = false;
    m_preparate.clear();
    for (const TBandaReport &originale : std::as_const(m_bande)) {
        if (originale.SoloRotolo || (originale.Facoltativa && originale.Vuota()))
            continue;
        TBandaReport banda = originale;
        banda.Elementi.removeIf([](const TElementoReport &e) { return e.SoloRotolo; });
        for (TElementoReport &e : banda.Elementi) {
            if (e.Espressioni)
                for (QString &riga : e.Righe)
                    riga = SostituisciVariabili(riga);
            if (e.Restringi)
                Restringi(e);
        }
        m_preparate << banda;
    }

    const qreal altezzaPagina = AreaStampabile().height();
    m_pagine.append(QList<TPezzoReport>());
    qreal y = 0;
    for (int b = 0; b < m_preparate.size(); ++b) {
        const TBandaReport &banda = m_preparate.at(b);
        const qreal h = banda.Altezza;
        if (!banda.Divisibile) {
            // A band taller than a page is printed on a page of its own and cut at its foot.
            if (y > 0 && y + h > altezzaPagina + Tolleranza) {
                m_pagine.append(QList<TPezzoReport>());
                y = 0;
            }
            m_pagine.last().append({b, 0, h, y});
            y += h;
            continue;
        }
        qreal inizio = 0;
        while (true) {
            const qreal resto = h - inizio;
            const qreal disponibile = altezzaPagina - y;
            if (resto <= disponibile + Tolleranza) {
                m_pagine.last().append({b, inizio, resto, y});
                y += resto;
                break;
            }
            qreal taglio = PuntoDiTaglio(banda, inizio, inizio + disponibile);
            if (taglio <= inizio) {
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
    return {};
}

QPageLayout TReport::LayoutPreparato() const
{
    return m_inRotolo ? m_paginaRotolo : LayoutPagina();
}

qreal TReport::LarghezzaPreparata() const
{
    if (!m_inRotolo)
        return AreaStampabile().width();
    return UnitaReport::DaMm(m_paginaRotolo.paintRect(QPageLayout::Millimeter).width());
}
