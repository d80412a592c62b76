#pragma once
// The display's voice: sentences said one after the other, each whole, after
// the alert sound. The speech engine sits behind a seam, as the media player
// does: tests put a stand-in engine in its place.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTimer;

// One speech engine: says one sentence at a time.
class TMotoreVocale : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts saying `testo`; Finito follows when it has been said, or at once
    // when it cannot be (no engine, engine failure).
    virtual void Pronuncia(const QString &testo) = 0;
    // Stops what is being said; no Finito follows.
    virtual void Ferma() = 0;

signals:
    void Finito();
    // The engine cannot speak at all (none installed, or a speech server
    // that would not start): said once, when the engine finds out.
    void Indisponibile();
};

class TSintesiVocale final : public QObject {
    Q_OBJECT
public:
    explicit TSintesiVocale(QObject *padre = nullptr);
    ~TSintesiVocale() override;

    // Makes the engine ready ahead of the first sentence (the system's
    // engine takes seconds to start, on a thread of its own).
    void Prepara();
    // Queues a sentence; it is said once those before it have been said and
    // `occupato` (the alert sound playing) no longer holds.
    void Accoda(const QString &testo);
    // Drops the queue and stops the sentence being said.
    void Svuota();
    // Sentences not yet started.
    QStringList Coda() const { return m_coda; }
    bool Parlando() const { return m_parlando; }
    // The engine has said it cannot speak: sentences end at once, in silence.
    bool Muta() const { return m_muta; }

    // What holds back the next sentence (the alert sound playing).
    void ImpostaOccupato(std::function<bool()> occupato) { m_occupato = std::move(occupato); }
    // Looks again whether the next sentence can start (the alert sound ended).
    void Riprendi();
    // A sentence not finished within this time is given up, so an engine that
    // never answers cannot silence the display for good.
    void ImpostaLimite(int millisecondi);

    // Tests: the engine every new voice uses instead of the system's.
    static void ImpostaFabbrica(std::function<std::unique_ptr<TMotoreVocale>()> fabbrica);
    static void RimuoviFabbrica();

signals:
    // Once, when the engine finds it cannot speak: the display has only its
    // alert sound from then on, and someone should be told.
    void VoceMancante();

private:
    void Avanza();
    void Concluso();

    QStringList m_coda;
    bool m_parlando = false;
    bool m_muta = false;
    std::function<bool()> m_occupato;
    std::unique_ptr<TMotoreVocale> m_motore; // made at the first sentence
    QTimer *m_avanza;                        // next sentence, once the current event is over
    QTimer *m_limite;
};
