#pragma once
// A private print spooler for tests that print through the real path: a
// cupsd of its own (configuration, spool and logs in a temporary folder,
// reached through a socket there) whose default printer is a cups-pdf queue
// writing into a folder of the test. Programs reach it through CUPS_SERVER.
// cups-pdf reads a queue's settings only from /etc/cups/cups-pdf-<queue>.conf:
// that one file is written for the queue and removed with it. The spooler is
// stopped by its pid when the object goes. Needs root (cups-pdf runs as root
// only under a root spooler).

#include "supporto/Servizio.h"

#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TServerStampa {
public:
    TServerStampa();
    ~TServerStampa();
    TServerStampa(const TServerStampa &) = delete;
    TServerStampa &operator=(const TServerStampa &) = delete;

    bool Avviato() const { return m_avviato; }
    QString Errore() const { return m_errore; }
    // Missing programs, or not root.
    static QString Mancante();

    QString Coda() const { return m_coda; }
    // The socket the spooler listens on (what CUPS_SERVER must say).
    QString Indirizzo() const;
    QProcessEnvironment Ambiente(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    QString CartellaPdf() const;

    // Waits up to `ms` for a PDF file in the output folder that was not there
    // at the previous call, and returns its path once cups-pdf has finished
    // writing it (its size stays the same for half a second).
    QString AttendiPdf(int ms = 30000);

private:
    bool Comando(const QString &programma, const QStringList &argomenti);

    QTemporaryDir m_cartella;
    TServizio m_cupsd;
    QString m_coda;
    QString m_configurazioneCoda;
    QSet<QString> m_visti;
    bool m_avviato = false;
    QString m_errore;
};
