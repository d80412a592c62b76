#pragma once
// A private PulseAudio server for tests that must hear what the program
// plays: one null sink ("sala") as the default sink, in a runtime folder of
// its own (mode 700), so nothing of the machine's sound set-up is touched and
// two tests never share a server. The sink's monitor is recorded to a WAV
// file, and a WAV file can be measured: peak, RMS and the stretches that are
// not silent. Everything started here is stopped by its pid in the destructor.
//
// Clients reach the server through PULSE_SERVER: call UsaNelProcesso() before
// the first audio object of this process is made, or give Ambiente() to a
// child process.

#include "supporto/Servizio.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// One stretch of sound between silences, in seconds from the start of the
// recording.
struct TTratto {
    double Inizio = 0;
    double Durata = 0;
    double Picco = 0; // 0..1 of full scale
    double Rms = 0;   // over the stretch
};

// What a WAV file holds, measured over all its channels.
struct TAnalisiWav {
    double Durata = 0; // seconds
    double Picco = 0;  // 0..1 of full scale
    double Rms = 0;    // over the whole file
    QList<TTratto> Tratti;

    // The length of sound, all stretches together.
    double DurataSonora() const;
};

// The samples of a WAV file, its channels averaged into one.
struct TSegnale {
    double Frequenza = 0; // samples a second
    QList<float> Campioni; // -1..1 of full scale
};

class TServerAudio {
public:
    // Starts the server and waits until it answers; see Avviato().
    TServerAudio();
    ~TServerAudio();
    TServerAudio(const TServerAudio &) = delete;
    TServerAudio &operator=(const TServerAudio &) = delete;

    bool Avviato() const { return m_avviato; }
    // Why the server is not there (a missing program or a start failure).
    QString Errore() const { return m_errore; }

    // The programs the server needs, when one is not installed: a test
    // skips with this text outside an environment meant to run it.
    static QString Mancante();

    static QString Sink() { return QStringLiteral("sala"); }
    // "unix:<runtime folder>/native", what PULSE_SERVER must say.
    QString Indirizzo() const;
    QString CartellaRuntime() const { return m_runtime.path(); }
    qint64 Pid() const { return m_server.Pid(); }

    // `base` with what a client needs to reach this server.
    QProcessEnvironment
    Ambiente(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // The same for this process (sets PULSE_SERVER and friends).
    void UsaNelProcesso() const;

    // The name of the default sink as the server reports it.
    QString SinkPredefinito() const;

    // Waits until nothing has played into the sink for `quiete` ms in a row
    // (no stream of it running), so a recording started next holds only
    // what comes after. False when something still plays after `entroMs`.
    bool AttendiQuiete(int quiete = 400, int entroMs = 15000);

    // Starts recording the sink's monitor into `wav` (16-bit mono, 44.1 kHz)
    // and returns once the recorder is connected, so nothing played after
    // this call is lost. False, with Errore() set, when it cannot start.
    bool AvviaRegistrazione(const QString &wav);
    // Stops the recorder (the WAV header is completed on its way out).
    bool FermaRegistrazione();

    // Measures a WAV file of 16-bit integer or 32-bit float samples. A
    // sample louder than `soglia` (of full scale) is sound; silences shorter
    // than `pausaMinima` seconds do not split a stretch. Nothing when the file
    // cannot be read or is not such a WAV.
    static std::optional<TAnalisiWav> Analizza(const QString &wav, double soglia = 0.01,
                                               double pausaMinima = 0.15);
    // The samples of such a WAV file, mono; nothing as for Analizza().
    static std::optional<TSegnale> Segnale(const QString &wav);

private:
    bool Comando(const QStringList &argomenti, QByteArray *uscita = nullptr) const;

    QTemporaryDir m_runtime;
    TServizio m_server;
    TServizio m_registratore;
    bool m_avviato = false;
    QString m_errore;
};
