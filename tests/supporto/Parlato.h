#pragma once
// Which of several phrases a recording says. Each phrase is rendered by
// espeak-ng (the engine the speech server uses too) and compared with the
// recording: the sound is cut to its speech, turned into mel-cepstral frames
// (10 ms apart, loudness and channel taken out), and the two frame sequences
// are aligned by dynamic time warping, so a different speed or pause costs
// little and a different word costs much. The distance is the aligned
// frames' mean distance: a phrase that matches better has a smaller one.

#include "supporto/ServerAudio.h"

#include <QList>
#include <QString>
#include <optional>

class TParlato {
public:
    // The speech of `segnale` between `inizio` and `fine` seconds (to the end
    // when `fine` is negative), its leading and trailing silence dropped.
    // Nothing when that stretch holds no sound.
    static std::optional<TParlato> Da(const TSegnale &segnale, double inizio = 0,
                                      double fine = -1);
    // `testo` said by espeak-ng with `voce` ("it", "en"...).
    static std::optional<TParlato> Sintetizza(const QString &testo,
                                              const QString &voce = QStringLiteral("it"),
                                              QString *errore = nullptr);
    // Why Sintetizza() cannot work here (espeak-ng not installed), or empty.
    static QString Mancante();

    double Distanza(const TParlato &altro) const;
    // Seconds of speech kept.
    double Durata() const { return m_fotogrammi.size() * 0.01; }

private:
    QList<QList<double>> m_fotogrammi;
};
