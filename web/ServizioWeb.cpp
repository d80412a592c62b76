#include "web/ServizioWeb.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

namespace {

// One of the page's own files, built into the program.
TRisposta Risorsa(const QString &nome, const QByteArray &tipo)
{
    QFile f(QStringLiteral(":/web/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        return TRisposta{404, QByteArray(), QByteArray()};
    return TRisposta{200, tipo, f.readAll()};
}

const QByteArray Html = "text/html; charset=utf-8";
const QByteArray ChiaveSala = "sala";

} // namespace

TServizioWeb::TServizioWeb(const TCartella &cartella, QObject *padre)
    : QObject(padre)
    , m_sala(cartella)
    , m_ping(new QTimer(this))
{
    const QList<QPair<QByteArray, QByteArray>> risorse{
        {"stile.css", "text/css; charset=utf-8"},
        {"comune.js", "text/javascript; charset=utf-8"},
        {"sala.js", "text/javascript; charset=utf-8"},
        {"biglietto.js", "text/javascript; charset=utf-8"},
        {"mano_biglietto.svg", "image/svg+xml"},
        {"megafono.svg", "image/svg+xml"},
        {"logo_vuoto.svg", "image/svg+xml"},
        {"avviso.mp3", "audio/mpeg"},
    };
    for (const auto &[nome, tipo] : risorse) {
        const TRisposta r = Risorsa(QString::fromLatin1(nome), tipo);
        m_server.Pagina("/" + nome, [r] { return r; });
    }
    const TRisposta sala = Risorsa(QStringLiteral("sala.html"), Html);
    m_server.Pagina("/", [sala] { return sala; });
    m_server.Pagina("/logo.jpg", [this] {
        const QByteArray &logo = m_sala.Ultima().Logo;
        return logo.isEmpty() ? TRisposta{404, QByteArray(), QByteArray()} : TRisposta{200, "image/jpeg", logo};
    });
    const TRisposta biglietto = Risorsa(QStringLiteral("biglietto.html"), Html);
    m_server.PaginaVariabile("/biglietto/", [biglietto](const QByteArray &resto) {
        return Sala::NumeroValido(resto).isEmpty() ? TRisposta{404, QByteArray(), QByteArray()} : biglietto;
    });
    m_server.Flusso("/eventi/", [](const QByteArray &resto) {
        if (resto == ChiaveSala)
            return ChiaveSala;
        return Sala::NumeroValido(resto).toLatin1();
    });
    connect(&m_server, &TServerHttp::flussoAperto, this, &TServizioWeb::flussoAperto);
    connect(&m_sala, &TSala::cambiata, this, &TServizioWeb::salaCambiata);
    m_ping->setInterval(IntervalloPingMs);
    connect(m_ping, &QTimer::timeout, this, [this] {
        m_server.Invia(QByteArray(), "event: ping\ndata: " + QByteArray::number(QDateTime::currentMSecsSinceEpoch())
                                         + "\n\n");
    });
}

bool TServizioWeb::Avvia(const QHostAddress &indirizzo, quint16 porta)
{
    if (!m_server.Ascolta(indirizzo, porta))
        return false;
    m_sala.Avvia();
    m_ping->start();
    return true;
}

QByteArray TServizioWeb::Contenuto(const QByteArray &chiave) const
{
    const QJsonObject o = chiave == ChiaveSala
                              ? Sala::Tabellone(m_sala.Ultima(), m_sala.Chiamata(), m_sala.VersioneLogo())
                              : Sala::Biglietto(m_sala.Ultima(), QString::fromLatin1(chiave));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray TServizioWeb::Evento(const QByteArray &contenuto)
{
    // The server's clock goes with each event: a television's own may be wrong.
    return "data: {\"adesso\":" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ",\"dati\":" + contenuto
           + "}\n\n";
}

void TServizioWeb::salaCambiata()
{
    QHash<QByteArray, QByteArray> inviati;
    // Once per reading and per distinct page, however many have it open.
    for (const QByteArray &chiave : m_server.ChiaviAperte()) {
        const QByteArray contenuto = Contenuto(chiave);
        if (m_inviati.value(chiave) != contenuto)
            m_server.Invia(chiave, Evento(contenuto));
        inviati.insert(chiave, contenuto);
    }
    m_inviati = inviati;
}

void TServizioWeb::flussoAperto(QTcpSocket *socket, const QByteArray &chiave)
{
    if (!m_sala.Ultima().Giorno.isValid())
        return; // nothing read yet: the first reading is sent to all
    const QByteArray contenuto = Contenuto(chiave);
    m_server.InviaA(socket, Evento(contenuto));
    // The same content as every stream of that key has had since the last reading.
    m_inviati.insert(chiave, contenuto);
}
