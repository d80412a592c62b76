#pragma once
// What every shell test needs: a program folder of its own, the message boxes
// and the shell answered without a person, and modal windows driven from a timer.

#include "supporto/CartellaProgramma.h"
#include "supporto/Modale.h"
#include "app/kit/Messaggi.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QWidget;

// Points the program folder at a fresh temporary folder (optionally with a
// blank in its name) for the object's lifetime.
class TCartellaProva : public TCartellaProgramma {
public:
    // The shell's tests record messages and the start menu with TRegistro
    // and the real windows.
    explicit TCartellaProva(const QString &modello = QString())
        : TCartellaProgramma(TOpzioni{modello, false, false})
    {
    }
    QString Percorso() const { return Cartella(); } // with trailing '/'
    // Writes `testo` as the whole password store (CRLF lines).
    void ScriviStore(const QByteArray &testo) const;
};

// Records every message box and every shell target instead of showing them.
class TRegistro {
public:
    TRegistro();
    ~TRegistro();
    QList<Messaggi::TMessaggio> Messaggi;
    QStringList Aperture;
    bool RispostaConferma = true;
    QStringList Testi() const;
};


// The widgets of the application (object name and property) holding `segreto`
// in any text property: text, accessible name and description, tool tip...
// Each as "objectName.property". The typed text of a masked field, which
// nobody can read off the screen or through accessibility, is not looked at.
QStringList WidgetCheContengono(const QString &segreto);

// Clicks the QPushButton named `nome` inside `finestra`.
void CliccaPulsante(QWidget *finestra, const QString &nome);
