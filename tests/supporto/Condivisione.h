#pragma once
// A real SMB share for tests: a private Samba server on a loopback address of
// its own (so a developer's server and parallel tests keep port 445 apart),
// its share mounted twice as two independent clients - two workstations on
// one machine - through smbnetfs, or through GNOME's gvfs as a desktop opens
// it (a D-Bus session of its own per client, with gvfsd and its FUSE bridge,
// the share mounted with "gio mount"). Everything lives in one temporary
// folder; the destructor unmounts both clients and stops every server by its
// own pid, also when the test failed.

#include "supporto/Collegamento.h"
#include "supporto/Servizio.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// How the workstations reach the share.
enum class TClientSmb { Smbnetfs, Gvfs };

class TCondivisione {
public:
    // With `ritardoMs`, the server sits in a network namespace of its own
    // behind a link that delays every frame by that many milliseconds each
    // way (see TCollegamentoLento); without, on a loopback address.
    explicit TCondivisione(TClientSmb client = TClientSmb::Smbnetfs, std::optional<int> ritardoMs = std::nullopt);
    ~TCondivisione();
    TCondivisione(const TCondivisione &) = delete;
    TCondivisione &operator=(const TCondivisione &) = delete;

    // Why this machine cannot run a share (not root, no /dev/fuse); empty when it can.
    static QString MotivoSalto();

    // Whether the server answers and both clients show the share; otherwise Errore() says why.
    bool Pronta() const { return m_errore.isEmpty(); }
    QString Errore() const { return m_errore; }

    QString Indirizzo() const { return m_indirizzo; }
    // The delaying link, when asked for (null otherwise): its delay can be changed on the way.
    TCollegamentoLento *Collegamento() const { return m_collegamento.get(); }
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

    // Workstation n's SMB client stopped (SIGSTOP) and let go on (SIGCONT):
    // what a desk of that workstation asks of the share waits in its client,
    // as a write does when the Wi-Fi drops in the middle of it. For gvfs, the
    // FUSE bridge with the backends serving the mount. The destructor lets a
    // stopped client go on before it unmounts it.
    bool FermaClient(int n);
    bool RiprendiClient(int n);

    // The end of the server's log, for a failure message.
    QString CodaRegistro() const;

    // What the server has answered since it started, by its own counters
    // (smbd's profiling): SMB2 requests of any kind, the bytes it sent back
    // in all, and the bytes of file data it read for the clients; and the
    // round trips, as the data segments its open connections received (a
    // client sends several requests at once, compounded, in one). Nothing
    // when the counters cannot be asked. Subtract two readings for one action;
    // each reading waits 1.5 s for the server's processes to hand them over.
    struct TTraffico {
        qint64 Richieste = 0;
        qint64 ByteInviati = 0;
        qint64 ByteLetti = 0;
        qint64 Viaggi = 0;
    };
    std::optional<TTraffico> Traffico() const;

    // `programma` with `argomenti` run as if on another machine: its own host
    // name and machine id (UTS and mount namespaces), the same share.
    // Returns the command line to start instead (program first).
    QStringList AltraMacchina(const QString &nome, const QString &programma,
                                     const QStringList &argomenti);

private:
    bool AvviaServer();
    bool Monta(int n);
    bool MontaGvfs(int n);
    void Smonta(int n);
    void FermaServer();

    std::unique_ptr<TCollegamentoLento> m_collegamento;
    std::unique_ptr<QTemporaryDir> m_cartella;
    QString m_indirizzo;
    QString m_errore;
    TServizio m_server;
    // Null until that client is started, and again once it is unmounted.
    std::unique_ptr<TServizio> m_client[2];
    // gvfs: each desktop's session bus and gvfsd (m_client is gvfsd-fuse).
    std::unique_ptr<TServizio> m_bus[2];
    std::unique_ptr<TServizio> m_gvfsd[2];
    TClientSmb m_tipo;
};

// The clients every real-share test runs over, with the same checks: the one
// SM_CLIENT_SMB names ("smbnetfs" or "gvfs"; CTest runs one test per client),
// or each in turn.
QList<TClientSmb> ClientiSmb();
QString NomeClient(TClientSmb client);

// A main() that runs the test class once per client: the class takes the
// client in its constructor.
#define SM_TEST_PER_CLIENT(ClasseTest, ClasseApplicazione)                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        ClasseApplicazione app(argc, argv);                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        int esito = 0;                                                                             \
        for (const TClientSmb client : ClientiSmb()) {                                             \
            qInfo("SMB client: %s", qPrintable(NomeClient(client)));                               \
            ClasseTest test(client);                                                               \
            esito |= QTest::qExec(&test, argc, argv);                                              \
        }                                                                                          \
        return esito;                                                                              \
    }

// In a test function: skips with the reason where the machine cannot, fails
// where it should but the share did not come up.
#define SM_RICHIEDI_CONDIVISIONE(c)                                                        \
    do {                                                                                   \
        if (!TCondivisione::MotivoSalto().isEmpty())                                       \
            QSKIP(qPrintable(TCondivisione::MotivoSalto()));                              \
        QVERIFY2((c) && (c)->Pronta(), (c) ? qPrintable((c)->Errore()) : "no share");   \
    } while (false)
