#pragma once
// A private CUPS scheduler for tests: its own configuration, spool, cache,
// logs and socket in a temporary folder, cups-pdf queues whose PDFs land in
// that folder, and this process (Qt's print support included) pointed at it
// and nothing else. Needs root (cupsd and the cups-pdf backend run as root).
// The scheduler is stopped by its pid when the object goes, whatever happened;
// should this process die first, the kernel stops it (parent-death signal).

#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TServerCups {
public:
    TServerCups();
    ~TServerCups();
    TServerCups(const TServerCups &) = delete;
    TServerCups &operator=(const TServerCups &) = delete;

    bool Avviato() const { return m_errore.isEmpty(); }
    QString Errore() const { return m_errore; }
    QString Cartella() const { return m_cartella.path(); }
    qint64 Pid() const { return m_cupsd.processId(); }

    // Adds a cups-pdf queue named `nome` plus a prefix unique to this process;
    // `carta`, if given, is its default paper as a CUPS media name
    // ("Custom.80x297mm"). Returns the queue's real name, empty on failure.
    QString AggiungiCoda(const QString &nome, const QString &carta = QString());
    bool ImpostaPredefinita(const QString &coda);

    // Waits (up to `ms`) until no job is left and returns the PDFs written
    // since the previous call.
    QStringList NuoviPdf(int ms = 60000);

    // The scheduler's and cups-pdf's logs, for failure messages.
    QString Registri() const;

private:
    bool Esegui(const QString &programma, const QStringList &argomenti, QString *uscita = nullptr);
    void Ferma();

    QTemporaryDir m_cartella;
    QProcess m_cupsd;
    QString m_errore;
    QStringList m_impostazioniPdf; // per-queue cups-pdf settings, removed at the end
    QSet<QString> m_visti;
    QByteArray m_vecchioServer;
    QByteArray m_vecchiaRadice;
    QByteArray m_vecchiaHome;
};
