/*
 * Runs a throwaway PulseAudio server with a null sink, records what is played into it and measures
 * the recording. The constructor writes the server's script, starts the process and polls it with
 * pactl; m_avviato is set at the very end, and AttendiQuiete and AvviaRegistrazione refuse to work
 * without it. The usual order is quiet, start recording, play, stop recording, then Analizza or
 * Segnale on the file. Those two are static and need no server: both get their samples from
 * LeggiWav. The pactl commands and the recorder find the server through the environment that
 * Ambiente builds.
 */
#include "supporto/ServerAudio.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <cmath>

namespace {
// UsaNelProcesso copies just these names out of what Ambiente builds, so a variable added there
// must be listed here too to reach this process.
const char *const VariabiliClient[] = {"PULSE_SERVER", "PULSE_COOKIE"};

// Polls `condizione` every 50 ms until it holds or `ms` have passed.
template <typename F> bool Attendi(int ms, F condizione)
{
    QDeadlineTimer scadenza(ms);
    // The condition is tested before the deadline, so it runs at least once even for 0 ms. A slow
    // condition can overrun `ms`: Comando alone may take 10 s before the clock is read again.
    while (!condizione()) {
        if (scadenza.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}
} // namespace

double TAnalisiWav::DurataSonora() const
{
    // Pauses that were bridged count as sound, being inside a stretch: sound at 0-1 s and 1.1-2 s,
    // with a minimum pause of 0.15 s, is one stretch of 2 s.
    double totale = 0;
    for (const TTratto &tratto : Tratti)
        totale += tratto.Durata;
    return totale;
}

QString TServerAudio::Mancante()
{
    QStringList mancanti;
    for (const char *programma : {"pulseaudio", "pactl", "parec"})
        if (TServizio::Trova(QString::fromLatin1(programma)).isEmpty())
            mancanti << QString::fromLatin1(programma);
    return mancanti.isEmpty() ? QString()
                              : mancanti.join(QStringLiteral(", ")) +
                                    QStringLiteral(" not installed (pulseaudio-utils)");
}

TServerAudio::TServerAudio()
{
    // Failure is reported by state: an early return leaves m_avviato false and the reason in
    // m_errore.
    m_errore = Mancante();
    if (!m_errore.isEmpty())
        return;
    if (!m_runtime.isValid()) {
        m_errore = QStringLiteral("no temporary folder");
        return;
    }
    // PulseAudio refuses a runtime folder others can enter.
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // With -n the server skips its default script, so this one is its whole set-up. The socket
    // path must stay the same as in Indirizzo(), and the sink name comes from Sink(), which the
    // quiet check and the recorder use as well.
    const QString script = m_runtime.filePath(QStringLiteral("server.pa"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) {
        m_errore = QStringLiteral("cannot write ") + script;
        return;
    }
    // Anonymous clients: the test's processes carry no cookie of this server.
    file.write("load-module module-native-protocol-unix auth-anonymous=1 socket=" +
               m_runtime.filePath(QStringLiteral("native")).toLocal8Bit() + "\n" +
               "load-module module-null-sink sink_name=" + Sink().toLatin1() +
               " rate=44100 channels=2 norewinds=1\n" + "set-default-sink " + Sink().toLatin1() +
               "\n");
    // Closing flushes the buffered text; the server must find the script complete when it starts.
    file.close();

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Everything of the server's own inside the runtime folder; no X display
    // or session bus, or it would try to start one and leave it behind.
    ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    ambiente.insert(QStringLiteral("HOME"), m_runtime.path());
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"),
                    m_runtime.filePath(QStringLiteral("config")));
    ambiente.insert(QStringLiteral("PULSE_RUNTIME_PATH"),
                    m_runtime.filePath(QStringLiteral("pulse")));
    ambiente.insert(QStringLiteral("PULSE_STATE_PATH"),
                    m_runtime.filePath(QStringLiteral("stato")));
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    ambiente.remove(QStringLiteral("PULSE_SERVER"));
    // In the foreground the started process is the server itself, so its pid is the one to stop.
    // An idle time of -1 keeps it alive while no client is connected, as between two pactl calls.
    const QStringList argomenti = {
        QStringLiteral("-n"),
        QStringLiteral("-F"),
        script,
        QStringLiteral("--daemonize=no"),
        QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--disable-shm=yes"),
        QStringLiteral("--use-pid-file=no"),
        QStringLiteral("--system=no"),
        QStringLiteral("--realtime=no"),
        QStringLiteral("--high-priority=no"),
        QStringLiteral("--log-target=stderr"),
    };
    if (!m_server.Avvia(QStringLiteral("pulseaudio"), argomenti, ambiente,
                        m_runtime.filePath(QStringLiteral("pulseaudio.log")))) {
        m_errore = m_server.Errore();
        return;
    }
    // The wait also ends when the process has died, so a failed start need not last the full 15 s.
    // That is why Attivo() is asked again below.
    const bool risponde =
        Attendi(15000, [this] { return !m_server.Attivo() || Comando({QStringLiteral("info")}); });
    if (!risponde || !m_server.Attivo()) {
        m_errore = QStringLiteral("the sound server did not start. ") + m_server.Registro();
        m_server.Ferma();
        return;
    }
    m_avviato = true;
}

TServerAudio::~TServerAudio()
{
    // The recorder is a client of the server, so it goes first, while its connection still stands.
    // The runtime folder is a member and is removed after both have stopped.
    m_registratore.Ferma();
    m_server.Ferma();
}

QString TServerAudio::Indirizzo() const
{
    return QStringLiteral("unix:") + m_runtime.filePath(QStringLiteral("native"));
}

QProcessEnvironment TServerAudio::Ambiente(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("PULSE_SERVER"), Indirizzo());
    // Keeps clients away from the cookie in the user's home; the server accepts them without a
    // valid one.
    base.insert(QStringLiteral("PULSE_COOKIE"), m_runtime.filePath(QStringLiteral("cookie")));
    return base;
}

void TServerAudio::UsaNelProcesso() const
{
    const QProcessEnvironment ambiente = Ambiente(QProcessEnvironment());
    for (const char *variabile : VariabiliClient)
        qputenv(variabile, ambiente.value(QString::fromLatin1(variabile)).toLocal8Bit());
}

// Runs pactl to its end and tells whether it exited with 0. `uscita` is filled even when the exit
// code is an error, but stays untouched when pactl did not start or ran out of time.
bool TServerAudio::Comando(const QStringList &argomenti, QByteArray *uscita) const
{
    QProcess pactl;
    pactl.setProcessEnvironment(Ambiente());
    pactl.start(TServizio::Trova(QStringLiteral("pactl")), argomenti);
    if (!pactl.waitForFinished(10000)) {
        pactl.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        pactl.waitForFinished();
        return false;
    }
    if (uscita)
        *uscita = pactl.readAllStandardOutput();
    return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

QString TServerAudio::SinkPredefinito() const
{
    QByteArray uscita;
    return Comando({QStringLiteral("get-default-sink")}, &uscita)
               ? QString::fromLocal8Bit(uscita.trimmed())
               : QString();
}

bool TServerAudio::AttendiQuiete(int quiete, int entroMs)
{
    if (!m_avviato)
        return false;
    // The sink's state is RUNNING while any stream into it is not corked;
    // a player that reached the end corks or closes its stream.
    const auto suona = [this] {
        // A short listing has one sink a line, its fields parted by tabs: index, name, driver,
        // sample format, state. Hence field 1 for the name and field 4 for the state.
        QByteArray sink;
        if (!Comando({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")},
                     &sink))
            return true;
        for (const QByteArray &riga : sink.split('\n')) {
            const QList<QByteArray> campi = riga.split('\t');
            if (campi.size() >= 5 && campi.at(1) == Sink().toLatin1())
                return campi.at(4).trimmed() == "RUNNING";
        }
        // A sink not found counts as playing, like a failed command above: without an answer the
        // wait must not report silence.
        return true;
    };
    QElapsedTimer tutto, silenzio;
    tutto.start();
    silenzio.start();
    // `silenzio` starts with the call, so a sink that was already quiet is still watched for
    // `quiete` ms, and `entroMs` has to be the larger of the two. If sound stops 1000 ms into a
    // call with 400, the result comes at about 1400 ms.
    while (tutto.elapsed() < entroMs) {
        if (suona())
            silenzio.restart();
        else if (silenzio.elapsed() >= quiete)
            return true;
        QThread::msleep(50);
    }
    m_errore = QStringLiteral("the sink still plays after %1 ms").arg(entroMs);
    return false;
}

bool TServerAudio::AvviaRegistrazione(const QString &wav)
{
    if (!m_avviato)
        return false;
    // Without this, a recording that fails could leave an older file to be measured in its place.
    QFile::remove(wav);
    const QStringList argomenti = {
        QStringLiteral("-d"),
        Sink() + QStringLiteral(".monitor"),
        QStringLiteral("--file-format=wav"),
        QStringLiteral("--format=s16le"),
        QStringLiteral("--channels=1"),
        QStringLiteral("--rate=44100"),
        QStringLiteral("--latency-msec=20"),
        wav,
    };
    if (!m_registratore.Avvia(QStringLiteral("parec"), argomenti, Ambiente(),
                              m_runtime.filePath(QStringLiteral("parec.log")))) {
        m_errore = m_registratore.Errore();
        return false;
    }
    // Connected once the server lists it as a recording stream.
    const bool collegato = Attendi(10000, [this] {
        QByteArray flussi;
        return !m_registratore.Attivo() ||
               (Comando({QStringLiteral("list"), QStringLiteral("short"),
                         QStringLiteral("source-outputs")},
                        &flussi) &&
                !flussi.trimmed().isEmpty());
    });
    if (!collegato || !m_registratore.Attivo()) {
        m_errore = QStringLiteral("the recorder did not connect. ") + m_registratore.Registro();
        m_registratore.Ferma();
        return false;
    }
    return true;
}

bool TServerAudio::FermaRegistrazione()
{
    if (!m_registratore.Attivo())
        return false;
    m_registratore.Ferma();
    // False for a recorder that had to be killed, as its header may be incomplete. LeggiWav can
    // still read such a file.
    return m_registratore.Processo().exitStatus() == QProcess::NormalExit;
}

namespace {
// A WAV file of 16-bit integer or 32-bit float samples, as read.
struct TWav {
    QByteArray Byte;
    bool Intero16 = false;
    int Canali = 0;
    int Larghezza = 0; // bytes a sample
    quint32 Frequenza = 0;
    qsizetype InizioDati = 0;
    qsizetype Fotogrammi = 0;

    double Campione(qsizetype fotogramma, int canale) const
    {
        // The indices are not checked: callers stay below Fotogrammi and Canali. In 16-bit stereo
        // with data at byte 44, frame 10 of channel 1 is at 44 + (10 * 2 + 1) * 2 = 86.
        const char *p = Byte.constData() + InizioDati + (fotogramma * Canali + canale) * Larghezza;
        if (Intero16)
            return qFromLittleEndian<qint16>(p) / 32768.0;
        return qFromLittleEndian<float>(p);
    }
};

std::optional<TWav> LeggiWav(const QString &wav)
{
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    TWav letto;
    letto.Byte = file.readAll();
    const QByteArray &byte = letto.Byte;
    if (byte.size() < 12 || !byte.startsWith("RIFF") || byte.mid(8, 4) != "WAVE")
        return std::nullopt;

    // Neither reader checks bounds; the size tests in the loop must come before each use.
    const auto u16 = [&](qsizetype i) { return qFromLittleEndian<quint16>(byte.constData() + i); };
    const auto u32 = [&](qsizetype i) { return qFromLittleEndian<quint32>(byte.constData() + i); };
    int formato = 0, canali = 0, bit = 0;
    quint32 frequenza = 0;
    qsizetype inizioDati = -1, lunghezzaDati = 0;
    for (qsizetype i = 12; i + 8 <= byte.size();) {
        const QByteArray nome = byte.mid(i, 4);
        const qsizetype lunghezza = u32(i + 4);
        if (nome == "fmt " && i + 8 + 16 <= byte.size()) {
            formato = u16(i + 8);
            canali = u16(i + 10);
            frequenza = u32(i + 12);
            bit = u16(i + 22);
            if (formato == 0xFFFE && lunghezza >= 40 && i + 8 + 26 <= byte.size())
                formato = u16(i + 8 + 24); // WAVE_FORMAT_EXTENSIBLE: the sub-format's tag
        } else if (nome == "data") {
            // The walk ends here, so "fmt " has to come first; otherwise `canali` is still 0 and
            // the file is refused below.
            inizioDati = i + 8;
            // A recorder stopped hard leaves the size unwritten: read to the end.
            lunghezzaDati = (lunghezza == 0 || lunghezza > byte.size() - inizioDati)
                                ? byte.size() - inizioDati
                                : lunghezza;
            break;
        }
        // Chunks are padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        i += 8 + lunghezza + (lunghezza & 1);
    }
    const bool intero16 = formato == 1 && bit == 16;
    const bool virgola32 = formato == 3 && bit == 32;
    if (inizioDati < 0 || canali <= 0 || frequenza == 0 || !(intero16 || virgola32))
        return std::nullopt;
    letto.Intero16 = intero16;
    letto.Canali = canali;
    letto.Larghezza = bit / 8;
    letto.Frequenza = frequenza;
    letto.InizioDati = inizioDati;
    // The division drops an incomplete last frame: 1003 bytes of 16-bit stereo hold 250 frames.
    letto.Fotogrammi = lunghezzaDati / (letto.Larghezza * canali);
    return letto;
}
} // namespace

std::optional<TSegnale> TServerAudio::Segnale(const QString &wav)
{
    const auto letto = LeggiWav(wav);
    if (!letto)
        return std::nullopt;
    TSegnale segnale;
    segnale.Frequenza = letto->Frequenza;
    segnale.Campioni.reserve(letto->Fotogrammi);
    for (qsizetype f = 0; f < letto->Fotogrammi; ++f) {
        double somma = 0;
        for (int c = 0; c < letto->Canali; ++c)
            somma += letto->Campione(f, c);
        // Opposite channels cancel out here: 0.5 and -0.5 give 0, while Analizza, which looks at
        // each channel by itself, finds a peak of 0.5.
        segnale.Campioni << float(somma / letto->Canali);
    }
    return segnale;
}

std::optional<TAnalisiWav> TServerAudio::Analizza(const QString &wav, double soglia,
                                                  double pausaMinima)
{
    const auto letto = LeggiWav(wav);
    if (!letto)
        return std::nullopt;
    const qsizetype fotogrammi = letto->Fotogrammi;
    const int canali = letto->Canali;
    const quint32 frequenza = letto->Frequenza;
    const auto campione = [&](qsizetype fotogramma, int canale) {
        return letto->Campione(fotogramma, canale);
    };

    TAnalisiWav analisi;
    analisi.Durata = double(fotogrammi) / frequenza;
    // Windows of 10 ms: a window is sound when any sample in it passes the
    // threshold; stretches are runs of such windows, short pauses bridged.
    const qsizetype finestra = std::max<qsizetype>(1, frequenza / 100);
    const qsizetype pausaFinestre = qsizetype(std::ceil(pausaMinima * frequenza / finestra));
    double sommaQuadrati = 0;
    std::optional<TTratto> aperto;
    // Sums of the open stretch, and of the quiet windows since its last sound
    // (counted in only if sound comes back before the stretch closes).
    double quadratiTratto = 0, quadratiSospesi = 0;
    qsizetype campioniTratto = 0, campioniSospesi = 0, ultimaSonora = -1;
    // Ends the stretch with its last sound window, not the current one. Opened at window 10 and
    // last heard in window 59, at 44100 Hz, it runs from 0.1 s to 0.6 s. The limit to the file's
    // length matters when the last window is a short one.
    const auto chiudi = [&] {
        aperto->Durata =
            std::min(double((ultimaSonora + 1) * finestra) / frequenza, analisi.Durata) -
            aperto->Inizio;
        aperto->Rms = campioniTratto ? std::sqrt(quadratiTratto / campioniTratto) : 0;
        analisi.Tratti << *aperto;
        aperto.reset();
    };
    for (qsizetype f0 = 0, n = 0; f0 < fotogrammi; f0 += finestra, ++n) {
        const qsizetype f1 = std::min(fotogrammi, f0 + finestra);
        const qsizetype campioni = (f1 - f0) * canali;
        double picco = 0, quadrati = 0;
        for (qsizetype f = f0; f < f1; ++f)
            for (int c = 0; c < canali; ++c) {
                const double v = campione(f, c);
                picco = std::max(picco, std::abs(v));
                quadrati += v * v;
            }
        sommaQuadrati += quadrati;
        analisi.Picco = std::max(analisi.Picco, picco);
        // Tested before the sound check, so sound after a long pause opens a new stretch. With 15
        // pause windows and sound last in window 20, sound in window 35 (14 quiet ones between)
        // continues the stretch; in window 36 it starts another.
        if (aperto && n - ultimaSonora > pausaFinestre)
            chiudi();
        if (picco > soglia) {
            if (!aperto) {
                aperto = TTratto{double(f0) / frequenza, 0, 0, 0};
                quadratiTratto = quadratiSospesi = 0;
                campioniTratto = campioniSospesi = 0;
            }
            // Bridged pauses therefore lower the stretch's RMS, while the silence after its last
            // sound does not.
            quadratiTratto += quadratiSospesi + quadrati;
            campioniTratto += campioniSospesi + campioni;
            quadratiSospesi = 0;
            campioniSospesi = 0;
            aperto->Picco = std::max(aperto->Picco, picco);
            ultimaSonora = n;
        } else if (aperto) {
            quadratiSospesi += quadrati;
            campioniSospesi += campioni;
        }
    }
    if (aperto)
        chiudi();
    // Silence counts here, unlike in a stretch's RMS. An empty recording gives 0.
    analisi.Rms = fotogrammi ? std::sqrt(sommaQuadrati / (double(fotogrammi) * canali)) : 0;
    return analisi;
}
