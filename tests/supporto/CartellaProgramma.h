#pragma once
// The one program-folder fixture of the tests: a temporary folder the program
// takes for its own while the object lives, its files at hand, the message
// boxes recorded and answered without a person, the clock the test sets, and
// a stand-in start menu. Each suite's own fixture builds on it with what only
// it needs (the print dialog, sounds and voice, the password store).
// The folder and the clock are the QtCore floor's (TCartellaTemporanea,
// TOrologioProva); at the end every wait for a modal window still pending is
// dropped.

#include "supporto/CartellaTemporanea.h"
#include "supporto/OrologioProva.h"
#include "app/kit/Messaggi.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class TCartellaProgramma {
public:
    struct TOpzioni {
        QString Modello;              // the folder's name pattern; a default one when empty
        bool RegistraMessaggi = true; // message boxes recorded and answered here
        bool AvvioFinto = true;       // a stand-in start menu for the windows to go back to
    };
    TCartellaProgramma();
    explicit TCartellaProgramma(const TOpzioni &opzioni);
    virtual ~TCartellaProgramma();
    TCartellaProgramma(const TCartellaProgramma &) = delete;
    TCartellaProgramma &operator=(const TCartellaProgramma &) = delete;

    bool Valida() const { return m_cartella.isValid(); }
    QString Cartella() const { return m_cartella.path() + QLatin1Char('/'); }
    QString File(const QString &nome) const { return Cartella() + nome; }
    QString Ini() const;
    QString Logo() const;

    // The settings file written as given (CRLF lines, Windows-1252), and read back.
    void ScriviIni(const QStringList &righe) const;
    QStringList RigheIni() const; // none if missing

    static QByteArray Leggi(const QString &percorso);
    static void SolaLettura(const QString &percorso);
    static void Scrivibile(const QString &percorso);

    // The clock every window reads: the system's until set.
    void ImpostaAdesso(const QDateTime &adesso) { m_orologio.ImpostaAdesso(adesso); }
    void AvanzaSecondi(int secondi) { m_orologio.AvanzaSecondi(secondi); }

    // The messages shown since the start (or the last Azzera()). A
    // confirmation takes its answer from the queue (Yes when empty).
    const QList<Messaggi::TMessaggio> &Messaggi() const { return *m_messaggi; }
    QStringList Testi() const;
    void Azzera() { m_messaggi->clear(); }
    void RispondiConferma(bool risposta) { m_risposteConferma->append(risposta); }
    // Called inside each message (e.g. to look at a window while it is up).
    void AllArrivoDiMessaggio(std::function<void(const Messaggi::TMessaggio &)> azione)
    {
        *m_allArrivo = std::move(azione);
    }

    QWidget *Avvio() const { return m_avvio.get(); }

private:
    TCartellaTemporanea m_cartella;
    TOpzioni m_opzioni;
    std::shared_ptr<QList<Messaggi::TMessaggio>> m_messaggi = std::make_shared<QList<Messaggi::TMessaggio>>();
    std::shared_ptr<QList<bool>> m_risposteConferma = std::make_shared<QList<bool>>();
    std::shared_ptr<std::function<void(const Messaggi::TMessaggio &)>> m_allArrivo =
        std::make_shared<std::function<void(const Messaggi::TMessaggio &)>>();
    TOrologioProva m_orologio;
    std::unique_ptr<QWidget> m_avvio;
};
