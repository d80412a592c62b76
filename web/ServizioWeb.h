#pragma once
// The waiting room on the network: the board page at "/", the customer's
// page at "/biglietto/<NUMERO>", their event streams, their own assets and
// the logo, from one reading of the program folder a second.

#include "web/Sala.h"
#include "web/ServerHttp.h"

#include <QHash>
#include <QObject>

class QTimer;

class TServizioWeb : public QObject {
    Q_OBJECT
public:
    explicit TServizioWeb(const TCartella &cartella, QObject *padre = nullptr);

    // Listens and starts reading the folder. False (and ErroreAscolto) when
    // the address or port cannot be taken.
    bool Avvia(const QHostAddress &indirizzo, quint16 porta);
    QString ErroreAscolto() const { return m_server.ErroreAscolto(); }
    quint16 Porta() const { return m_server.Porta(); }

    TServerHttp &Server() { return m_server; }
    TSala &Stato() { return m_sala; }

    // Every this often each page hears from the server even when nothing
    // changed, so that it can tell a dead stream from a quiet room.
    static constexpr int IntervalloPingMs = 10000;

private:
    QByteArray Contenuto(const QByteArray &chiave) const;
    static QByteArray Evento(const QByteArray &contenuto);
    void salaCambiata();
    void flussoAperto(QTcpSocket *socket, const QByteArray &chiave);

    TServerHttp m_server;
    TSala m_sala;
    QTimer *m_ping;
    QHash<QByteArray, QByteArray> m_inviati; // by stream key, the content last sent
};
