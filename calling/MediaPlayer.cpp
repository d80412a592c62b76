#include "calling/MediaPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#include <mmsystem.h>
#endif

namespace {
// A function-local static, so the observer is constructed at its first use.
std::function<void(const QString &)> &Osservatore()
{
    static std::function<void(const QString &)> osservatore;
    return osservatore;
}
} // namespace

TMediaPlayer::TMediaPlayer(QObject *padre) : QObject(padre) {}

void TMediaPlayer::ImpostaOsservatore(std::function<void(const QString &)> osservatore)
{
    Osservatore() = std::move(osservatore);
}

void TMediaPlayer::RimuoviOsservatore() { Osservatore() = nullptr; }

bool TMediaPlayer::Suonando() const
{
    return m_lettore && m_lettore->playbackState() == QMediaPlayer::PlayingState;
}

TRiuscita TMediaPlayer::Suona(const TAvvisoSonoro &avviso)
{
    if (!avviso.Presente)
        return Fallimento(TMotivo::NonValido, QStringLiteral("File not found"));
    Suona(avviso.Percorso);
    return {};
}

void TMediaPlayer::Suona(const QString &percorso)
{
    if (Osservatore()) {
        Osservatore()(QStringLiteral("played ") + percorso);
        return;
    }
#ifdef Q_OS_WIN
    // With no audio device Qt's Windows backend fails inside QAudioOutput
    // (seen as a crash): the chime is simply not there, as on a PC
    // without speakers.
    if (waveOutGetNumDevs() == 0) {
        QMetaObject::invokeMethod(this, &TMediaPlayer::Terminato, Qt::QueuedConnection);
        return;
    }
#endif
    if (!m_lettore) {
        m_lettore = new QMediaPlayer(this);
        m_uscita = new QAudioOutput(this);
        m_lettore->setAudioOutput(m_uscita);
        connect(m_lettore, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState stato) {
                    if (stato == QMediaPlayer::StoppedState)
                        emit Terminato();
                });
        connect(m_lettore, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus stato) {
            if (stato != QMediaPlayer::LoadingMedia && !m_inAttesa.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this] { Avvia(std::exchange(m_inAttesa, QString())); }, Qt::QueuedConnection);
        });
    }
    // A player still loading its file is left to finish: changing its source
    // then can deadlock the toolkit's GStreamer backend (the GUI thread waits
    // on the decoder's thread, which waits on it). The sound asked for plays
    // as soon as the player has settled; a newer request replaces it.
    if (m_lettore->mediaStatus() == QMediaPlayer::LoadingMedia) {
        m_inAttesa = percorso;
        return;
    }
    Avvia(percorso);
}

void TMediaPlayer::Avvia(const QString &percorso)
{
    if (percorso.isEmpty() || !m_lettore)
        return;
    // Emptying the source first makes the player read the file again even
    // when the name is unchanged (the file may have been replaced).
    m_lettore->stop();
    m_lettore->setSource(QUrl());
    m_lettore->setSource(QUrl::fromLocalFile(percorso));
    m_lettore->setPosition(0);
    m_lettore->play();
}
