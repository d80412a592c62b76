#include "web/ServerHttp.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray TestoStato(int stato)
{
    switch (stato) {
    case 200: return QByteArrayLiteral("OK");
    case 400: return QByteArrayLiteral("Bad Request");
    case 404: return QByteArrayLiteral("Not Found");
    case 405: return QByteArrayLiteral("Method Not Allowed");
    case 408: return QByteArrayLiteral("Request Timeout");
    case 413: return QByteArrayLiteral("Content Too Large");
    case 414: return QByteArrayLiteral("URI Too Long");
    case 431: return QByteArrayLiteral("Request Header Fields Too Large");
    case 503: return QByteArrayLiteral("Service Unavailable");
    case 505: return QByteArrayLiteral("HTTP Version Not Supported");
    }
    return QByteArrayLiteral("Error");
}

// A target the routes can know: "/" and then letters, digits and the few
// marks the pages use. Anything else (a '%', a '..', a backslash) is no page.
bool TargetAmmesso(const QByteArray &t)
{
    if (t.isEmpty() || t.front() != '/' || t.contains(".."))
        return false;
    for (const char c : t) {
        const bool ammesso = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                             || c == '/' || c == '.' || c == '-' || c == '_';
        if (!ammesso)
            return false;
    }
    return true;
}

QByteArray Pagina404()
{
    return QByteArrayLiteral("Pagina non trovata.\n");
}

} // namespace

QByteArray IntestazioniSicurezza()
{
    return QByteArrayLiteral(
        "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
        "media-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n"
        "X-Content-Type-Options: nosniff\r\n"
        "Referrer-Policy: no-referrer\r\n"
        "X-Frame-Options: DENY\r\n"
        "Cache-Control: no-store\r\n");
}

TServerHttp::TServerHttp(QObject *padre)
    : QObject(padre)
    , m_scadenze(new QTimer(this))
{
    connect(&m_server, &QTcpServer::newConnection, this, &TServerHttp::nuovaConnessione);
    m_scadenze->setInterval(250);
    connect(m_scadenze, &QTimer::timeout, this, &TServerHttp::scadenze);
    m_scadenze->start();
}

TServerHttp::~TServerHttp()
{
    for (auto it = m_connessioni.begin(); it != m_connessioni.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        delete it.key();
    }
}

void TServerHttp::Pagina(const QByteArray &percorso, const TPagina &pagina)
{
    m_pagine.insert(percorso, pagina);
}

void TServerHttp::PaginaVariabile(const QByteArray &prefisso, const TPaginaVariabile &risolvi)
{
    m_variabili.append({prefisso, risolvi});
}

void TServerHttp::Flusso(const QByteArray &prefisso, const TAccettaFlusso &accetta)
{
    m_flussi.append({prefisso, accetta});
}

bool TServerHttp::Ascolta(const QHostAddress &indirizzo, quint16 porta)
{
    // The system's queue of connections not yet taken stays short: past our
    // own cap they are refused there.
    m_server.setMaxPendingConnections(64);
    return m_server.listen(indirizzo, porta);
}

quint16 TServerHttp::Porta() const
{
    return m_server.serverPort();
}

QString TServerHttp::ErroreAscolto() const
{
    return m_server.errorString();
}

void TServerHttp::nuovaConnessione()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(nullptr);
        // What the socket takes from the system before we read it.
        socket->setReadBufferSize(LimitiHttp::MassimoTesta);
        if (m_connessioni.size() >= LimitiHttp::MassimoConnessioni) {
            // Room is made by the oldest client that has not even sent its
            // request; streams and answers in flight keep theirs.
            QTcpSocket *vecchio = nullptr;
            qint64 eta = -1;
            for (auto it = m_connessioni.cbegin(); it != m_connessioni.cend(); ++it)
                if (!it->Risposto && it->Dall.elapsed() > eta) {
                    eta = it->Dall.elapsed();
                    vecchio = it.key();
                }
            if (vecchio) {
                chiudi(vecchio);
            } else {
                socket->write(QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                                                "Connection: close\r\n\r\n"));
                socket->disconnectFromHost();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QTimer::singleShot(1000, socket, &QObject::deleteLater);
                continue;
            }
        }
        int senzaTesta = 0;
        QTcpSocket *vecchio = nullptr;
        qint64 eta = -1;
        for (auto it = m_connessioni.cbegin(); it != m_connessioni.cend(); ++it)
            if (!it->Risposto) {
                ++senzaTesta;
                if (it->Dall.elapsed() > eta) {
                    eta = it->Dall.elapsed();
                    vecchio = it.key();
                }
            }
        if (senzaTesta >= LimitiHttp::MassimoSenzaTesta && vecchio)
            chiudi(vecchio);

        TConnessione c;
        c.Dall.start();
        m_connessioni.insert(socket, c);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { leggi(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { chiudi(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            const auto it = m_connessioni.find(socket);
            if (it != m_connessioni.end() && it->Risposto && !it->Flusso && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        });
        if (socket->bytesAvailable() > 0)
            leggi(socket);
    }
}

void TServerHttp::leggi(QTcpSocket *socket)
{
    auto it = m_connessioni.find(socket);
    if (it == m_connessioni.end())
        return;
    TConnessione &c = *it;
    if (c.Risposto) {
        // Nothing more is asked on this connection: what comes is thrown away.
        socket->skip(socket->bytesAvailable());
        return;
    }
    const qint64 spazio = LimitiHttp::MassimoTesta + 1 - c.Testa.size();
    c.Testa += socket->read(qMax<qint64>(spazio, 0));
    if (c.Testa.contains("\r\n\r\n") || c.Testa.contains("\n\n")) {
        rispondi(socket, c);
    } else if (c.Testa.size() > LimitiHttp::MassimoTesta) {
        scrivi(socket, c, 431, "text/plain; charset=utf-8", QByteArrayLiteral("Richiesta troppo grande.\n"), false);
    }
}

void TServerHttp::rispondi(QTcpSocket *socket, TConnessione &c)
{
    const QByteArray testo = "text/plain; charset=utf-8";
    qsizetype fine = c.Testa.indexOf("\r\n\r\n");
    if (fine < 0)
        fine = c.Testa.indexOf("\n\n");
    if (fine > LimitiHttp::MassimoTesta)
        return scrivi(socket, c, 431, testo, QByteArrayLiteral("Richiesta troppo grande.\n"), false);
    QList<QByteArray> righe = c.Testa.left(fine).split('\n');
    for (QByteArray &r : righe)
        if (r.endsWith('\r'))
            r.chop(1);
    const QList<QByteArray> prima = righe.value(0).split(' ');
    if (prima.size() != 3 || !prima.at(2).startsWith("HTTP/1."))
        return scrivi(socket, c, 400, testo, QByteArrayLiteral("Richiesta non valida.\n"), false);
    const QByteArray metodo = prima.at(0);
    const bool soloTesta = metodo == "HEAD";
    if (metodo != "GET" && !soloTesta)
        return scrivi(socket, c, 405, testo, QByteArrayLiteral("Metodo non ammesso.\n"), false);
    if (righe.size() - 1 > LimitiHttp::MassimoIntestazioni)
        return scrivi(socket, c, 431, testo, QByteArrayLiteral("Troppe intestazioni.\n"), soloTesta);
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QByteArray &r = righe.at(i);
        const qsizetype due = r.indexOf(':');
        if (due <= 0)
            return scrivi(socket, c, 400, testo, QByteArrayLiteral("Richiesta non valida.\n"), soloTesta);
        const QByteArray nome = r.left(due).trimmed().toLower();
        // A body is never read: a request that brings one is refused, so
        // nothing of it can be taken for a next request.
        if (nome == "transfer-encoding" || (nome == "content-length" && r.mid(due + 1).trimmed() != "0"))
            return scrivi(socket, c, 400, testo, QByteArrayLiteral("Richiesta non valida.\n"), soloTesta);
    }
    QByteArray target = prima.at(1);
    const qsizetype domanda = target.indexOf('?');
    if (domanda >= 0)
        target.truncate(domanda);
    if (!TargetAmmesso(target))
        return scrivi(socket, c, 404, testo, Pagina404(), soloTesta);

    const auto pagina = m_pagine.constFind(target);
    if (pagina != m_pagine.cend()) {
        const TRisposta r = (*pagina)();
        return scrivi(socket, c, r.Stato, r.Tipo.isEmpty() ? testo : r.Tipo,
                      r.Stato == 404 && r.Corpo.isEmpty() ? Pagina404() : r.Corpo, soloTesta);
    }
    for (const auto &[prefisso, accetta] : m_flussi) {
        if (!target.startsWith(prefisso))
            continue;
        const QByteArray chiave = accetta(target.mid(prefisso.size()));
        if (chiave.isEmpty())
            return scrivi(socket, c, 404, testo, Pagina404(), soloTesta);
        if (soloTesta)
            return scrivi(socket, c, 200, "text/event-stream", QByteArray(), true);
        c.Risposto = true;
        c.Flusso = true;
        c.Chiave = chiave;
        c.Testa.clear();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream; charset=utf-8\r\n" + IntestazioniSicurezza()
                      + "Connection: keep-alive\r\n\r\n"
                        // The browser tries again a second after losing the stream.
                        "retry: 1000\n\n");
        emit flussoAperto(socket, chiave);
        return;
    }
    for (const auto &[prefisso, risolvi] : m_variabili) {
        if (!target.startsWith(prefisso))
            continue;
        const TRisposta r = risolvi(target.mid(prefisso.size()));
        return scrivi(socket, c, r.Stato, r.Tipo.isEmpty() ? testo : r.Tipo,
                      r.Stato == 404 && r.Corpo.isEmpty() ? Pagina404() : r.Corpo, soloTesta);
    }
    scrivi(socket, c, 404, testo, Pagina404(), soloTesta);
}

void TServerHttp::scrivi(QTcpSocket *socket, TConnessione &c, int stato, const QByteArray &tipo,
                         const QByteArray &corpo, bool soloTesta)
{
    c.Risposto = true;
    c.Testa.clear();
    c.Dall.restart();
    QByteArray testa = "HTTP/1.1 " + QByteArray::number(stato) + ' ' + TestoStato(stato) + "\r\nContent-Type: " + tipo
                       + "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n" + IntestazioniSicurezza();
    if (stato == 405)
        testa += "Allow: GET, HEAD\r\n";
    testa += "Connection: close\r\n\r\n";
    socket->write(testa);
    if (!soloTesta)
        socket->write(corpo);
}

void TServerHttp::chiudi(QTcpSocket *socket)
{
    if (m_connessioni.remove(socket) == 0)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TServerHttp::scadenze()
{
    QList<QTcpSocket *> scaduti;
    for (auto it = m_connessioni.cbegin(); it != m_connessioni.cend(); ++it) {
        if (!it->Risposto && it->Dall.elapsed() > LimitiHttp::TempoTestaMs)
            scaduti.append(it.key());
        else if (it->Risposto && !it->Flusso && it->Dall.elapsed() > LimitiHttp::TempoChiusuraMs)
            scaduti.append(it.key());
    }
    for (QTcpSocket *s : scaduti) {
        auto it = m_connessioni.find(s);
        if (!it->Risposto && !it->Testa.isEmpty()) {
            // Half a request after all this time: it is told, then dropped.
            s->write(QByteArrayLiteral("HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
            s->flush();
        }
        chiudi(s);
    }
}

void TServerHttp::InviaA(QTcpSocket *socket, const QByteArray &evento)
{
    if (!m_connessioni.contains(socket))
        return;
    if (socket->bytesToWrite() + evento.size() > LimitiHttp::MassimoDaScrivere)
        return chiudi(socket); // a reader that does not read any more
    socket->write(evento);
}

void TServerHttp::Invia(const QByteArray &chiave, const QByteArray &evento)
{
    QList<QTcpSocket *> destinatari;
    for (auto it = m_connessioni.cbegin(); it != m_connessioni.cend(); ++it)
        if (it->Flusso && (chiave.isEmpty() || it->Chiave == chiave))
            destinatari.append(it.key());
    for (QTcpSocket *s : destinatari)
        InviaA(s, evento);
}

QList<QByteArray> TServerHttp::ChiaviAperte() const
{
    QList<QByteArray> chiavi;
    for (auto it = m_connessioni.cbegin(); it != m_connessioni.cend(); ++it)
        if (it->Flusso && !chiavi.contains(it->Chiave))
            chiavi.append(it->Chiave);
    return chiavi;
}

int TServerHttp::Flussi() const
{
    int n = 0;
    for (const TConnessione &c : m_connessioni)
        n += c.Flusso;
    return n;
}
