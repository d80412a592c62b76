#pragma once
// A workstation for tests that drive the real program as a person would: a
// private X server (Xvfb, on the first free display) with a window manager
// (openbox), a mouse and keyboard (xdotool) and a camera (ImageMagick's
// import). Both servers are stopped by their pids when the object goes.

#include "supporto/Servizio.h"

#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

class TPostazione {
public:
    // Starts the X server and the window manager; see Avviata().
    explicit TPostazione(const QSize &schermo = QSize(1280, 1024));
    ~TPostazione();
    TPostazione(const TPostazione &) = delete;
    TPostazione &operator=(const TPostazione &) = delete;

    bool Avviata() const { return m_avviata; }
    QString Errore() const { return m_errore; }
    // The programs this needs, when one is not installed.
    static QString Mancante();

    // ":N", the display the server took.
    QString Display() const { return m_display; }
    // `base` with DISPLAY pointing at this workstation.
    QProcessEnvironment Ambiente(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // Mouse and keyboard. False, with Errore() set, when xdotool failed.
    bool Clic(const QPoint &punto, int volte = 1);
    bool Scrivi(const QString &testo);
    bool Tasto(const QString &tasto); // an xdotool key name: "Return", "alt+F4"
    // The whole screen as a PNG file.
    bool Schermata(const QString &png);

    qint64 PidServer() const { return m_server.Pid(); }
    qint64 PidGestore() const { return m_gestore.Pid(); }

private:
    bool Esegui(const QString &programma, const QStringList &argomenti);

    QTemporaryDir m_cartella;
    TServizio m_server;
    TServizio m_gestore;
    QString m_display;
    bool m_avviata = false;
    QString m_errore;
};
