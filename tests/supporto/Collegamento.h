#pragma once
// A network link with a delay, for a server a test puts "far away": a private
// network namespace for the server, joined to this machine's side by two
// virtual switches (vde_switch, each with a tap device: one here, one in the
// namespace) and a filter between them (wirefilter) that holds every frame
// back by the delay, in each direction. The kernel's own delaying queue
// (netem) is not on every machine; these are plain programs. Addresses on a
// private /30 of this run's own. The destructor stops every process by its
// own pid and removes the namespace and both tap devices, also when the test
// failed.

#include "supporto/Servizio.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TCollegamentoLento {
public:
    // `ritardoMs`: one way; a round trip takes twice as long.
    explicit TCollegamentoLento(int ritardoMs);
    ~TCollegamentoLento();
    TCollegamentoLento(const TCollegamentoLento &) = delete;
    TCollegamentoLento &operator=(const TCollegamentoLento &) = delete;

    // Why this machine cannot build the link (not root, no tap devices);
    // empty when it can.
    static QString MotivoSalto();

    bool Pronto() const { return m_errore.isEmpty(); }
    QString Errore() const { return m_errore; }

    // The server's address (inside the namespace) and this side's.
    QString IndirizzoServer() const { return m_server; }
    QString IndirizzoLocale() const { return m_locale; }
    // The namespace's name, and this side's tap device.
    QString Spazio() const { return m_spazio; }
    QString Interfaccia() const { return m_tapLocale; }

    // `programma` with `argomenti` to be started inside the namespace
    // (program first): its pid stays the program's own.
    QStringList Dentro(const QString &programma, const QStringList &argomenti) const;

    // A new one-way delay, at once, for frames from now on (the filter's own
    // management socket): the connections already open stay open.
    bool ImpostaRitardo(int ritardoMs);
    int Ritardo() const { return m_ritardo; }

    // The shortest of `volte` TCP handshakes with the server's `porta`
    // (answered, or refused, by the server's own kernel): one round trip
    // over the link, in milliseconds; negative when none came back.
    double ViaggioMs(int porta, int volte = 5) const;

private:
    bool Costruisci();
    bool Esegui(const QStringList &comando);
    bool AttendiInterfaccia(const QString &nome, bool dentro);

    std::unique_ptr<QTemporaryDir> m_cartella;
    QString m_spazio;
    QString m_tapLocale;
    QString m_tapServer;
    QString m_locale;
    QString m_server;
    QString m_errore;
    int m_ritardo = 0;
    bool m_spazioCreato = false;
    TServizio m_switchLocale;
    TServizio m_switchServer;
    TServizio m_filtro;
};
