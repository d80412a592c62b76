#include "reports/DialogoStampa.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace DialogoStampa {
namespace {
TRisponditore &Risponditore()
{
    static TRisponditore risponditore;
    return risponditore;
}
} // namespace

void ImpostaRisponditore(TRisponditore risponditore) { Risponditore() = std::move(risponditore); }
void RimuoviRisponditore() { Risponditore() = nullptr; }

bool Chiedi(QPrinter &stampante, QWidget *padre, int pagine)
{
    // The hook decides alone: `padre` and `pagine` play no part here.
    if (Risponditore())
        return Risponditore()(stampante);
    QPrintDialog dialogo(&stampante, padre);
    if (pagine > 0) {
        dialogo.setMinMax(1, pagine);
        dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return dialogo.exec() == QDialog::Accepted;
}

QStringList Stampanti()
{
    QStringList nomi = QPrinterInfo::availablePrinterNames();
    const QString predefinita = QPrinterInfo::defaultPrinterName();
    if (nomi.removeAll(predefinita) > 0)
        nomi.prepend(predefinita);
    return nomi;
}

bool StampanteDisponibile(const QString &nome)
{
    return !nome.isEmpty() && QPrinterInfo::availablePrinterNames().contains(nome);
}

TRisponditore VersoPdf(const QString &percorso, int *risposte)
{
    // The path is copied into the hook but the counter is held by address, so `*risposte` must
    // outlive the hook.
    return [percorso, risposte](QPrinter &stampante) {
        // Changing the output format starts a new print engine: keep the page.
        const QPageLayout pagina = stampante.pageLayout();
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(percorso);
        stampante.setPageLayout(pagina);
        if (risposte)
            ++*risposte;
        return true;
    };
}
} // namespace DialogoStampa
