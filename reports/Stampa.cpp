// Printing a report: the print dialog, the paper the chosen printer holds,
// whether it prints colours, and the prepared pages sent to it.

#include "reports/DialogoStampa.h"
#include "reports/Report.h"

#include "data/Esito.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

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

namespace {
// A printer that prints no colour, or a print the dialog asked in greys.
bool SenzaColori(const QPrinter &stampante)
{
    if (stampante.colorMode() == QPrinter::GrayScale)
        return true;
    if (stampante.outputFormat() != QPrinter::NativeFormat)
        return false;
    const QPrinterInfo informazioni(stampante);
    return !informazioni.isNull() && !informazioni.supportedColorModes().contains(QPrinter::Color);
}

// The printer is away or refused the job: nothing of it came out.
TFallimento NonStampato(const QString &testo) { return Fallimento(TMotivo::Irraggiungibile, testo); }
} // namespace

TRiuscita TReport::Stampa(QWidget *padre, const QString &senzaDialogo)
{
    if (TRiuscita valido = Verifica(); !valido)
        return valido;
    if (!Preparato())
        if (TRiuscita preparato = Prepara(); !preparato)
            return preparato;
    QPrinter stampante(QPrinter::HighResolution);
    const QPrinterInfo predefinita =
            senzaDialogo.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(senzaDialogo);
    if (!senzaDialogo.isEmpty() && predefinita.isNull())
        return NonStampato(QStringLiteral("La stampante \"%1\" non è disponibile").arg(senzaDialogo));
    if (!predefinita.isNull())
        stampante.setPrinterName(predefinita.printerName());
    stampante.setDocName(m_nome);
    stampante.setFullPage(false);
    // A roll in the default printer is offered as the page, so that the dialog shows it.
    const bool rotoloOfferto = m_rotolo.Presente && !predefinita.isNull() && CartaInRotolo(predefinita.defaultPageSize());
    stampante.setPageLayout(rotoloOfferto ? QPageLayout(predefinita.defaultPageSize(), QPageLayout::Portrait,
                                                        m_rotolo.Margini, QPageLayout::Millimeter)
                                          : LayoutPagina());
    const QPageSize offerta = stampante.pageLayout().pageSize();
    if (senzaDialogo.isEmpty() && !DialogoStampa::Chiedi(stampante, padre, int(m_pagine.size())))
        return {};
    const QPageSize carta = CartaScelta(stampante, offerta);
    // Receipt heads print black dots only.
    m_biancoNero = SenzaColori(stampante) || CartaInRotolo(carta);
    if (m_rotolo.Presente) {
        if (CartaInRotolo(carta)) {
            // The printer's own unprintable edges on that paper.
            stampante.setPageSize(carta);
            QPageLayout minimi = stampante.pageLayout();
            minimi.setUnits(QPageLayout::Millimeter);
            if (TRiuscita preparato = PreparaRotolo(carta.size(QPageSize::Millimeter).width(), minimi.minimumMargins());
                !preparato)
                return preparato;
            // A printer that takes no page of that length gets its own paper, the ticket at the top.
            if (!stampante.setPageLayout(m_paginaRotolo))
                stampante.setPageLayout(
                        QPageLayout(carta, QPageLayout::Portrait, m_paginaRotolo.margins(), QPageLayout::Millimeter));
        } else {
            if (m_inRotolo)
                if (TRiuscita preparato = Prepara(); !preparato)
                    return preparato;
            if (rotoloOfferto)
                stampante.setPageLayout(QPageLayout(carta, m_orientamento, m_margini, QPageLayout::Millimeter));
        }
    }
    // The range of pages chosen in the dialog, if any.
    int prima = 0;
    int ultima = int(m_pagine.size()) - 1;
    if (stampante.printRange() == QPrinter::PageRange && stampante.fromPage() > 0) {
        prima = stampante.fromPage() - 1;
        if (stampante.toPage() > 0)
            ultima = qMin(ultima, stampante.toPage() - 1);
    }
    if (prima > ultima)
        return {};

    if (m_biancoNero)
        stampante.setColorMode(QPrinter::GrayScale);
    const QString destinazione = stampante.outputFileName().isEmpty()
                                         ? stampante.printerName()
                                         : stampante.outputFileName();
    QPainter pittore;
    if (!pittore.begin(&stampante))
        return NonStampato(QStringLiteral("Impossibile avviare la stampa su \"%1\"").arg(destinazione));
    for (int i = prima; i <= ultima; ++i) {
        if (i > prima && !stampante.newPage()) {
            pittore.end();
            return NonStampato(QStringLiteral("Stampa interrotta su \"%1\"").arg(destinazione));
        }
        Disegna(pittore, i);
    }
    if (!pittore.end() || stampante.printerState() == QPrinter::Error)
        return NonStampato(QStringLiteral("Stampa non completata su \"%1\"").arg(destinazione));
    return {};
}
