#pragma once
// The print dialog behind a seam: tests answer it without a person, usually
// by pointing the printer at a PDF file.

#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace DialogoStampa {
// Shows the system's print dialog for `stampante`, whose printer is the
// system default one unless changed there; with `pagine` > 0 the user may
// pick a range of pages 1..pagine. True when the user chose to print.
bool Chiedi(QPrinter &stampante, QWidget *padre, int pagine = 0);

// Tests: when set, no dialog is shown; the hook receives the printer, already
// set up for the report, and returns true to print or false to act as Cancel.
using TRisponditore = std::function<bool(QPrinter &)>;
void ImpostaRisponditore(TRisponditore risponditore);
void RimuoviRisponditore();

// The printers the system offers, by name, the default one first.
QStringList Stampanti();
// Whether the system still offers printer `nome`.
bool StampanteDisponibile(const QString &nome);

// A hook that prints into the PDF file `percorso` (page size, orientation and
// margins kept), counting the answers in `*risposte` when given.
TRisponditore VersoPdf(const QString &percorso, int *risposte = nullptr);
} // namespace DialogoStampa
