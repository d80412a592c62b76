#pragma once
// The display's media player, behind a seam: tests receive "played <path>"
// instead of sound. A missing file is reported here, before the player is
// asked, because the player itself never says "File not found". Whether the
// file is there comes with the board's read (TAvvisoSonoro): the player never
// asks the folder on the GUI thread.

#include "data/Esito.h"
#include "data/Tabellone.h"

#include <QObject>
#include <QString>
#include <functional>

class QAudioOutput;
class QMediaPlayer;

class TMediaPlayer final : public QObject {
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject *padre = nullptr);

    // Loads the sound afresh and plays it from the beginning; a failure
    // ("File not found", nothing played) when it was not there. A file the
    // player cannot decode plays nothing and says nothing.
    TRiuscita Suona(const TAvvisoSonoro &avviso);
    // The same for a file known to be there.
    void Suona(const QString &percorso);

    // The player behind the sound, once one has been played (tests).
    const QMediaPlayer *Lettore() const { return m_lettore; }
    // Whether a sound is playing now (what is said aloud waits for its end).
    bool Suonando() const;

    // Tests: receives "played <path>" for each sound instead of the player.
    static void ImpostaOsservatore(std::function<void(const QString &)> osservatore);
    static void RimuoviOsservatore();

signals:
    // A sound stopped playing: at its end, or because it could not be played.
    void Terminato();

private:
    void Avvia(const QString &percorso);

    QMediaPlayer *m_lettore = nullptr; // made at the first sound
    QString m_inAttesa; // asked for while the player was still loading
    QAudioOutput *m_uscita = nullptr;
};
