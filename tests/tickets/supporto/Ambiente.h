#pragma once
// What every ticket test needs: a temporary program folder, a clock set to
// 14/12/2021 09:00:00, message boxes and the print dialog answered without a
// person, a stand-in start menu, and modal windows answered from a timer.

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

class TAmbiente {
public:
    TAmbiente();
    ~TAmbiente();

    QString Cartella() const { return m_cartella.path() + QLatin1Char('/'); }
    QString File(const QString &nome) const { return Cartella() + nome; }
    // The archive of office `lettera` for 2021.
    QString Archivio(QChar lettera) const;

    // The settings file, lines joined with CRLF, Windows-1252.
    void ScriviIni(const QStringList &righe) const;

    void ImpostaAdesso(const QDateTime &adesso) { *m_adesso = adesso; }

    // Messages shown; confirmations take their answers from this queue (Yes when empty).
    QList<Messaggi::TMessaggio> Messaggi() const { return *m_messaggi; }
    void Azzera() { m_messaggi->clear(); }
    void RispondiConferma(bool risposta) { m_risposteConferma->append(risposta); }

    // The print dialog: each answer prints into a new PDF file of the folder
    // (Stampa1.pdf, Stampa2.pdf ...), or acts as Cancel when so set.
    void AnnullaStampa(bool annulla) { *m_annullaStampa = annulla; }
    int Dialoghi() const { return *m_dialoghi; }
    QString UltimoPdf() const;
    // Points the next prints at `percorso`, a file that cannot be written.
    void StampaSu(const QString &percorso) { *m_destinazione = percorso; }

    QWidget *Avvio() const { return m_avvio.get(); }

private:
    QTemporaryDir m_cartella;
    std::shared_ptr<QDateTime> m_adesso;
    std::shared_ptr<QList<Messaggi::TMessaggio>> m_messaggi;
    std::shared_ptr<QList<bool>> m_risposteConferma;
    std::shared_ptr<bool> m_annullaStampa;
    std::shared_ptr<int> m_dialoghi;
    std::shared_ptr<QString> m_destinazione;
    std::unique_ptr<QWidget> m_avvio;
};

// Writes `n` waiting tickets B1..Bn (letter `lettera`) into `percorso`.
void CreaArchivio(const QString &percorso, int n, QChar lettera);
// Every record of `percorso` (none if it cannot be read).
QList<TScheda> LeggiArchivio(const QString &percorso);

// Path of a PDF rendered page written by pdftoppm, or empty on failure.
QString PdfInPng(const QString &pdf, const QString &png, int dpi);
// The text of a PDF file (pdftotext -layout), or empty on failure.
QString TestoPdf(const QString &pdf);
