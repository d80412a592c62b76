#pragma once
// The accessibility side of a desktop, for tests that read the real program
// as a screen reader does: a private session bus (dbus-daemon), the
// accessibility bus on it (at-spi-bus-launcher and the registry daemon), and
// an agent (accessibilita.py, python3-pyatspi) that finds controls of a
// running copy by their visible text or accessible name. Everything started
// here, the registry daemon included whoever started it, is stopped by its
// pid when the object goes.

#include "supporto/Servizio.h"

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// A control as the agent saw it: the visible part of its box, in screen
// coordinates, and what it is.
struct TControllo {
    QString Nome;
    QString Ruolo;
    QString Finestra; // the title of its window
    QRect Riquadro;
    QPoint Centro() const { return Riquadro.center(); }
};

// What to look for: a control of one running copy by its exact name (any of
// `Nomi`), or by the start of its name, in a role and a window whose title
// contains `Finestra`, when given.
struct TRicerca {
    QStringList Nomi;
    QStringList Ruoli;
    QString Finestra;
    bool Prefisso = false;
};

class TAccessibilita {
public:
    // `display`: the X display the accessibility bus is announced on.
    explicit TAccessibilita(const QProcessEnvironment &ambienteDisplay);
    ~TAccessibilita();
    TAccessibilita(const TAccessibilita &) = delete;
    TAccessibilita &operator=(const TAccessibilita &) = delete;

    bool Avviata() const { return m_avviata; }
    QString Errore() const { return m_errore; }
    static QString Mancante();

    // `base` with the session bus and accessibility always on (Qt programs
    // then publish their widgets without a screen reader asking first).
    QProcessEnvironment Ambiente(QProcessEnvironment base) const;

    // Waits up to `secondi` for the control; nothing, with Errore() saying
    // what was on screen instead, when it did not appear.
    std::optional<TControllo> Trova(qint64 pid, const TRicerca &ricerca, double secondi = 10);
    // Waits up to `secondi` until no such control is on screen.
    bool Assente(qint64 pid, const TRicerca &ricerca, double secondi = 10);
    // Every named control of the copy on screen (for a failure message).
    QStringList Visibili(qint64 pid);

private:
    QJsonObject Chiedi(const QJsonObject &richiesta, double secondi);
    static QJsonObject Richiesta(const QString &cmd, qint64 pid, const TRicerca &ricerca, double secondi);
    void FermaRegistro();

    QTemporaryDir m_cartella;
    QProcessEnvironment m_ambiente;
    TServizio m_bus;
    TServizio m_lanciatore;
    TServizio m_agente;
    QString m_indirizzoBus;
    bool m_avviata = false;
    QString m_errore;
};
