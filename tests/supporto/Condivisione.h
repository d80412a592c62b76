#pragma once
// A real SMB share for tests: a private Samba server on a loopback address of
// its own (so a developer's server and parallel tests keep port 445 apart),
// its share mounted twice through smbnetfs as two independent clients - two
// workstations on one machine. Everything lives in one temporary folder; the
// destructor unmounts both clients and stops the server by its own pid, also
// when the test failed.

#include "supporto/Servizio.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TCondivisione {
public:
    TCondivisione();
    ~TCondivisione();
    TCondivisione(const TCondivisione &) = delete;
    TCondivisione &operator=(const TCondivisione &) = delete;

    // Why this machine cannot run a share (not root, no /dev/fuse); empty when it can.
    static QString MotivoSalto();

    // Whether the server answers and both clients show the share; otherwise Errore() says why.
    bool Pronta() const { return m_errore.isEmpty(); }
    QString Errore() const { return m_errore; }

    QString Indirizzo() const { return m_indirizzo; }
    // The shared folder as the server's disk holds it, with trailing '/':
    // where a test looks at what really landed.
    QString Server() const;
    // The shared folder as workstation 0 or 1 sees it, with trailing '/'.
    QString Postazione(int n) const;

    // A new empty folder in the share, made on the server and waited for
    // until both workstations see it; returns its name (empty on failure).
    QString NuovaCartella(const QString &nome);

    // The server and every process it forked stopped (SIGSTOP) and let go on
    // (SIGCONT): to both clients the share stops answering, as when the
    // computer sharing it hangs or drops off the network, and comes back.
    bool Sospendi();
    bool Riprendi();

    // The end of the server's log, for a failure message.
    QString CodaRegistro() const;

    // `programma` with `argomenti` run as if on another machine: its own host
    // name and machine id (UTS and mount namespaces), the same share.
    // Returns the command line to start instead (program first).
    QStringList AltraMacchina(const QString &nome, const QString &programma,
                                     const QStringList &argomenti);

private:
    bool AvviaServer();
    bool Monta(int n);
    void Smonta(int n);
    void FermaServer();

    std::unique_ptr<QTemporaryDir> m_cartella;
    QString m_indirizzo;
    QString m_errore;
    TServizio m_server;
    // Null until that client is started, and again once it is unmounted.
    std::unique_ptr<TServizio> m_client[2];
};

// In a test function: skips with the reason where the machine cannot, fails
// where it should but the share did not come up.
#define SM_RICHIEDI_CONDIVISIONE(c)                                                        \
    do {                                                                                   \
        if (!TCondivisione::MotivoSalto().isEmpty())                                       \
            QSKIP(qPrintable(TCondivisione::MotivoSalto()));                              \
        QVERIFY2((c) && (c)->Pronta(), (c) ? qPrintable((c)->Errore()) : "no share");   \
    } while (false)
