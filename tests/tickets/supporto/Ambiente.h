#pragma once
// What every ticket test needs: a temporary program folder, a clock set to
// 14/12/2021 09:00:00, message boxes and the print dialog answered without a
// person, a stand-in start menu, and modal windows answered from a timer.

#include "supporto/CartellaProgramma.h"
#include "supporto/Modale.h"
#include "app/kit/Messaggi.h"
#include "data/Archivio.h"

#include <QApplication>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class TAmbiente : public TCartellaProgramma {
public:
    TAmbiente();
    ~TAmbiente() override;

    // The archive of office `lettera` for 2021.
    QString Archivio(QChar lettera) const;

    // The print dialog: each answer prints into a new PDF file of the folder
    // (Stampa1.pdf, Stampa2.pdf ...), or acts as Cancel when so set.
    void AnnullaStampa(bool annulla) { *m_annullaStampa = annulla; }
    int Dialoghi() const { return *m_dialoghi; }
    QString UltimoPdf() const;
    // Points the next prints at `percorso`, a file that cannot be written.
    void StampaSu(const QString &percorso) { *m_destinazione = percorso; }

private:
    std::shared_ptr<bool> m_annullaStampa = std::make_shared<bool>(false);
    std::shared_ptr<int> m_dialoghi = std::make_shared<int>(0);
    std::shared_ptr<QString> m_destinazione = std::make_shared<QString>();
};

// Writes `n` waiting tickets B1..Bn (letter `lettera`) into `percorso`.
void CreaArchivio(const QString &percorso, int n, QChar lettera);
// Every record of `percorso` (none if it cannot be read).
QList<TScheda> LeggiArchivio(const QString &percorso);

// Path of a PDF rendered page written by pdftoppm, or empty on failure.
QString PdfInPng(const QString &pdf, const QString &png, int dpi);
// The text of a PDF file (pdftotext -layout), or empty on failure.
QString TestoPdf(const QString &pdf);
