#pragma once
// A small HTTP/1.1 server that answers GET and HEAD from a fixed table of
// routes and holds event streams open. Everything a client can make it keep
// is bounded: the request head's size, its number of header lines and the time
// it takes to arrive, the connections at once (those still sending their
// head among them), and what waits to be written to a slow reader. A request
// target is never decoded into a path: it either equals a route or is 404.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <functional>

#include <QTcpSocket>
class QTimer;

namespace LimitiHttp {
inline constexpr int MassimoTesta = 8192;         // request line and header lines together
inline constexpr int MassimoIntestazioni = 64;    // header lines
inline constexpr int TempoTestaMs = 5000;         // from the connection to the end of the head
inline constexpr int MassimoConnessioni = 2048;   // all at once, streams included
inline constexpr int MassimoSenzaTesta = 512;     // still sending their head: past it the oldest goes
inline constexpr int MassimoDaScrivere = 64 * 1024; // a stream reader this far behind is dropped
inline constexpr int TempoChiusuraMs = 10000;     // an answered client that does not hang up
} // namespace LimitiHttp

// What a route hands back for an ordinary answer.
struct TRisposta {
    int Stato = 200;
    QByteArray Tipo;  // Content-Type
    QByteArray Corpo;
};

class TServerHttp : public QObject {
    Q_OBJECT
public:
    explicit TServerHttp(QObject *padre = nullptr);
    ~TServerHttp() override;

    // A fixed route: the target (without its query) must equal `percorso`.
    using TPagina = std::function<TRisposta()>;
    void Pagina(const QByteArray &percorso, const TPagina &pagina);
    // Routes by prefix, for the pages of a ticket: `risolvi` gets what follows
    // the prefix and answers 404 with an empty type when it does not know it.
    using TPaginaVariabile = std::function<TRisposta(const QByteArray &resto)>;
    void PaginaVariabile(const QByteArray &prefisso, const TPaginaVariabile &risolvi);
    // An event stream: `accetta` gets what follows the prefix and returns the
    // stream's key (empty: 404). The stream then stays open until the client
    // goes; Invia() writes to every stream of a key.
    using TAccettaFlusso = std::function<QByteArray(const QByteArray &resto)>;
    void Flusso(const QByteArray &prefisso, const TAccettaFlusso &accetta);

    bool Ascolta(const QHostAddress &indirizzo, quint16 porta);
    quint16 Porta() const;
    QString ErroreAscolto() const;

    // One event to every stream opened with `chiave` (or, with an empty
    // key, to all of them).
    void Invia(const QByteArray &chiave, const QByteArray &evento);
    // The distinct keys of the streams open now.
    QList<QByteArray> ChiaviAperte() const;
    int Connessioni() const { return int(m_connessioni.size()); }
    int Flussi() const;

signals:
    // A stream has just opened: the route owner sends it its first event.
    void flussoAperto(QTcpSocket *socket, const QByteArray &chiave);

public:
    // Writes `evento` to one stream (for its first one).
    void InviaA(QTcpSocket *socket, const QByteArray &evento);

private:
    struct TConnessione {
        QByteArray Testa;
        QElapsedTimer Dall;
        bool Risposto = false; // head answered: an ordinary answer closing, or a stream
        QByteArray Chiave;     // of its stream
        bool Flusso = false;
    };

    void nuovaConnessione();
    void leggi(QTcpSocket *socket);
    void rispondi(QTcpSocket *socket, TConnessione &c);
    void scrivi(QTcpSocket *socket, TConnessione &c, int stato, const QByteArray &tipo, const QByteArray &corpo,
                bool soloTesta);
    void chiudi(QTcpSocket *socket);
    void scadenze();

    QTcpServer m_server;
    QTimer *m_scadenze;
    QHash<QTcpSocket *, TConnessione> m_connessioni;
    QHash<QByteArray, TPagina> m_pagine;
    QList<QPair<QByteArray, TPaginaVariabile>> m_variabili;
    QList<QPair<QByteArray, TAccettaFlusso>> m_flussi;
};

// The headers every answer carries: no script, style, picture or sound from
// anywhere but this server, no framing, no guessing of types, no referrer.
QByteArray IntestazioniSicurezza();
