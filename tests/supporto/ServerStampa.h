#pragma once
// A private print spooler for tests that print through the real path: a
// cupsd of its own (configuration, spool, cache and logs in a temporary
// folder, reached through a socket there) with cups-pdf queues writing into
// that folder. It starts with one A4 queue, its default printer; a test adds
// others, with cups-pdf's PPD or one made from it for a printer of its own
// (no colour, a receipt roll with the edges its head cannot print). Jobs reach
// cups-pdf as PostScript made by Cairo, so that what it writes can be read
// back as text. Programs a test starts reach it through Ambiente(), the test's own
// process (Qt's print support included) after UsaNelProcesso().
// cups-pdf reads a queue's settings only from /etc/cups/cups-pdf-<queue>.conf:
// that one file is written for each queue and removed with it. The spooler is
// stopped by its pid when the object goes, whatever way the test ends. Needs
// root (cups-pdf runs as root only under a root spooler).

#include "supporto/Servizio.h"

#include <QMarginsF>
#include <QProcessEnvironment>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// A queue's printer as its PPD describes it to the programs that print.
struct TStampanteProva {
    // No colour (ColorDevice False): what a thermal receipt printer or a
    // monochrome laser says.
    bool BiancoNero = false;
    // A paper of its own, `Carta` millimetres, as its default, with the
    // unprintable edges `BordiMm` reported for it and for custom sizes.
    QSizeF Carta;
    QMarginsF BordiMm;
};

class TServerStampa {
public:
    // `coda` names the A4 queue it starts with (Coda() is its full name).
    explicit TServerStampa(const QString &coda = QStringLiteral("ufficio"));
    ~TServerStampa();
    TServerStampa(const TServerStampa &) = delete;
    TServerStampa &operator=(const TServerStampa &) = delete;

    bool Avviato() const { return m_avviato; }
    // Why it did not start, or the last command that failed.
    QString Errore() const { return m_errore; }
    // Missing programs, or not root.
    static QString Mancante();
    qint64 Pid() const { return m_cupsd.Pid(); }

    QString Coda() const { return m_coda; }
    // The socket the spooler listens on (what CUPS_SERVER must say).
    QString Indirizzo() const;
    // `base` asking this spooler only: no client settings or default printer
    // of the machine.
    QProcessEnvironment
    Ambiente(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // The same for this very process, and a home of its own (the user's
    // printer options stay out), until the object goes. Before Qt's print
    // support is first used: the CUPS library keeps the server it found.
    void UsaNelProcesso();
    QString CartellaPdf() const;

    // Adds a cups-pdf queue named `nome` after a prefix unique to this
    // process; `carta`, if given, is its default paper as a CUPS media name
    // ("Custom.80x297mm"). Returns the queue's full name, empty on failure.
    QString AggiungiCoda(const QString &nome, const QString &carta = QString());
    // The same with a PPD of its own, made from cups-pdf's for `stampante`.
    QString AggiungiCoda(const QString &nome, const TStampanteProva &stampante);
    bool ImpostaPredefinita(const QString &coda);
    // Removes queue `coda` (its full name), as when a printer is taken away.
    bool RimuoviCoda(const QString &coda);

    // Waits up to `ms` for a PDF file in the output folder that was not there
    // at the previous call, and returns its path once cups-pdf has finished
    // writing it (its size stays the same for half a second).
    QString AttendiPdf(int ms = 30000);
    // Waits up to `ms` until no job is left and returns the PDFs written
    // since the previous call.
    QStringList NuoviPdf(int ms = 60000);

    // The spooler's and cups-pdf's logs, for the message of a failing test.
    QString Registri() const;

private:
    bool Comando(const QString &programma, const QStringList &argomenti,
                 QString *uscita = nullptr);
    QString Aggiungi(const QString &nome, const QString &ppd, const QString &carta);

    struct TVariabile {
        const char *Nome;
        bool Impostata;
        QByteArray Valore;
    };

    QTemporaryDir m_cartella;
    TServizio m_cupsd;
    QString m_coda;
    QStringList m_configurazioniCode; // one cups-pdf settings file per queue
    QSet<QString> m_visti;
    std::vector<TVariabile> m_ambienteVecchio; // this process's, before UsaNelProcesso()
    bool m_avviato = false;
    QString m_errore;
};
