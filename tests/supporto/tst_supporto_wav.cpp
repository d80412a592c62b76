// The WAV measure the sound tests rely on: stretches of sound and silence,
// peak and RMS, on recordings made here with known content.

#include "supporto/ServerAudio.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {
// A piece of a synthetic recording: `secondi` of a 440 Hz tone of amplitude
// `ampiezza` (0 for silence) on the channels in `canali` (bit 0 left, bit 1 right).
struct TPezzo {
    double Secondi;
    double Ampiezza;
    int Canali = 3;
};

// The two sample encodings the tests write: 16-bit integers, and 32-bit floats stored without
// scaling.
enum class TFormato { Intero16, Virgola32 };

// Builds a whole WAV in memory at 8000 frames a second, the pieces one after the other with the
// channels interleaved. With `lunghezzaScritta` false both the RIFF and the data size stay 0, as
// in a recording whose header was never completed.
QByteArray Wav(const QList<TPezzo> &pezzi, int canali, TFormato formato,
               bool lunghezzaScritta = true)
{
    const int frequenza = 8000;
    const int larghezza = formato == TFormato::Intero16 ? 2 : 4;
    QByteArray dati;
    // Runs on across the pieces, so the sine's phase depends on the position in the recording and
    // does not restart with each piece.
    qint64 n = 0;
    for (const TPezzo &pezzo : pezzi)
        for (int i = 0; i < std::lround(pezzo.Secondi * frequenza); ++i, ++n)
            for (int c = 0; c < canali; ++c) {
                // A mono recording ignores the channel mask. In stereo, mask 2 has only bit 1 set:
                // channel 0 gets zeros and channel 1 the tone.
                const bool acceso = canali == 1 || (pezzo.Canali & (1 << c));
                const double v =
                    acceso ? pezzo.Ampiezza * std::sin(2 * M_PI * 440 * n / frequenza) : 0;
                char campione[4];
                if (formato == TFormato::Intero16)
                    qToLittleEndian<qint16>(qint16(std::lround(v * 32767)), campione);
                else
                    qToLittleEndian<float>(float(v), campione);
                // The buffer has room for a float; a 16-bit sample fills and appends only its
                // first two bytes.
                dati.append(campione, larghezza);
            }
    QByteArray wav;
    const auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    const auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav += "RIFF";
    u32(lunghezzaScritta ? quint32(36 + dati.size()) : 0);
    wav += "WAVEfmt ";
    u32(16);
    // WAV format codes: 1 is integer PCM, 3 is IEEE float.
    u16(formato == TFormato::Intero16 ? 1 : 3);
    u16(quint16(canali));
    u32(frequenza);
    u32(quint32(frequenza * canali * larghezza));
    u16(quint16(canali * larghezza));
    u16(quint16(larghezza * 8));
    // A chunk the reader must step over.
    wav += "LIST";
    // The size is odd on purpose: RIFF pads a chunk to an even length without counting the pad, so
    // a reader must skip 4 bytes here, not 3, to land on "data".
    u32(3);
    wav += QByteArray("abc\0", 4);
    wav += "data";
    u32(lunghezzaScritta ? quint32(dati.size()) : 0);
    return wav + dati;
}

using TAttesi = QList<QPair<double, double>>; // start and length of each stretch
// RMS over peak of a steady sine.
const double Seno = 1 / std::sqrt(2.0);
} // namespace

// Each test is driven by the rows of its _data twin. The rows write their recordings under one
// fixed name per test in a shared temporary folder, which goes with the object.
class TestWav : public QObject {
    Q_OBJECT
private slots:
    void tratti_data();
    void tratti();
    void nonLeggibile_data();
    void nonLeggibile();

private:
    QTemporaryDir m_cartella;
};

void TestWav::tratti_data()
{
    QTest::addColumn<QByteArray>("wav");
    QTest::addColumn<double>("durata");
    QTest::addColumn<double>("picco");
    QTest::addColumn<TAttesi>("attesi");
    QTest::addColumn<double>("rmsSuPicco"); // in each stretch

    const TFormato i16 = TFormato::Intero16;
    // With no stretch expected, the last column is never compared; it only fills the row.
    QTest::newRow("silence only") << Wav({{2.0, 0}}, 1, i16) << 2.0 << 0.0 << TAttesi{} << Seno;
    QTest::newRow("one tone after a silence") << Wav({{0.5, 0}, {1.0, 0.5}, {0.5, 0}}, 1, i16)
                                              << 2.0 << 0.5 << TAttesi{{0.5, 1.0}} << Seno;
    // The second tone starts at 0.2 + 0.6 + 0.5 = 1.3 s. The peak column is that of the whole
    // recording, so the louder tone's 0.8.
    QTest::newRow("two tones apart are two stretches")
        << Wav({{0.2, 0}, {0.6, 0.3}, {0.5, 0}, {0.4, 0.8}, {0.3, 0}}, 1, i16) << 2.0 << 0.8
        << TAttesi{{0.2, 0.6}, {1.3, 0.4}} << Seno;
    // The 0.05 s pause counts as part of the stretch: 0.5 + 0.05 + 0.5 = 1.05 s. Only 1 s of it
    // sounds, which lowers the RMS by the square root of 1/1.05, to about 0.69 of the peak.
    QTest::newRow("a short pause does not split a stretch")
        << Wav({{0.1, 0}, {0.5, 0.3}, {0.05, 0}, {0.5, 0.3}, {0.35, 0}}, 1, i16) << 1.5 << 0.3
        << TAttesi{{0.1, 1.05}} << Seno * std::sqrt(1.0 / 1.05);
    // No silence follows the tone, so the end of the data has to close the stretch.
    QTest::newRow("sound to the very end")
        << Wav({{0.3, 0}, {0.7, 0.4}}, 1, i16) << 1.0 << 0.4 << TAttesi{{0.3, 0.7}} << Seno;
    // The faint tone makes no stretch, yet the peak of the whole recording must still report its
    // 0.005.
    QTest::newRow("below the threshold is silence")
        << Wav({{0.5, 0.005}, {0.5, 0}}, 1, i16) << 1.0 << 0.005 << TAttesi{} << Seno;
    // The RMS is taken over both channels: the right one has a mean square of 0.6² / 2 = 0.18, the
    // silent left one halves it to 0.09, and its root 0.3 is half the peak of 0.6.
    QTest::newRow("stereo, sound on the right only")
        << Wav({{0.4, 0}, {0.8, 0.6, 2}, {0.3, 0}}, 2, i16) << 1.5 << 0.6 << TAttesi{{0.4, 0.8}}
        << 0.5 /* one channel of two is silent */;
    QTest::newRow("float samples")
        << Wav({{0.25, 0}, {1.0, 0.9}, {0.25, 0}}, 1, TFormato::Virgola32) << 1.5 << 0.9
        << TAttesi{{0.25, 1.0}} << Seno;
    // The data size reads 0, yet the full 1.5 s are expected: the length must come from the bytes
    // really there.
    QTest::newRow("recorder stopped hard, sizes unwritten")
        << Wav({{0.5, 0}, {0.5, 0.5}, {0.5, 0}}, 1, i16, false) << 1.5 << 0.5 << TAttesi{{0.5, 0.5}}
        << Seno;
}

void TestWav::tratti()
{
    QFETCH(QByteArray, wav);
    QFETCH(double, durata);
    QFETCH(double, picco);
    QFETCH(TAttesi, attesi);
    QFETCH(double, rmsSuPicco);
    const QString percorso = m_cartella.filePath(QStringLiteral("prova.wav"));
    QFile file(percorso);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(wav);
    // Closing flushes the buffered bytes, so the analysis, which opens the file by path, sees all
    // of them.
    file.close();

    const auto analisi = TServerAudio::Analizza(percorso);
    QVERIFY(analisi);
    QVERIFY2(std::abs(analisi->Durata - durata) < 0.001,
             qPrintable(QString::number(analisi->Durata)));
    // 16-bit rounding and a 440 Hz sine sampled at 8 kHz miss the top by a little.
    QVERIFY2(std::abs(analisi->Picco - picco) < 0.01 * std::max(picco, 0.01) + 0.0005,
             qPrintable(QString::number(analisi->Picco)));
    // Checked before the loop, which uses the index of the expected list on the measured one.
    QCOMPARE(analisi->Tratti.size(), attesi.size());
    double sonora = 0;
    for (int i = 0; i < attesi.size(); ++i) {
        const TTratto &tratto = analisi->Tratti.at(i);
        const QByteArray dove =
            QByteArray::number(tratto.Inizio) + " + " + QByteArray::number(tratto.Durata);
        // Measured in 10 ms windows.
        QVERIFY2(std::abs(tratto.Inizio - attesi.at(i).first) <= 0.011, dove.constData());
        // Start and end can each be off by one window, so the length is allowed two, plus 1 ms of
        // slack.
        QVERIFY2(std::abs(tratto.Durata - attesi.at(i).second) <= 0.021, dove.constData());
        sonora += tratto.Durata;
        QVERIFY2(std::abs(tratto.Rms / tratto.Picco - rmsSuPicco) < 0.01,
                 qPrintable(QString::number(tratto.Rms / tratto.Picco)));
    }
    // The sounding time is the sum of the stretches, short pauses inside them included.
    QVERIFY(std::abs(analisi->DurataSonora() - sonora) < 1e-9);
    if (attesi.isEmpty())
        QVERIFY(analisi->Rms < 0.005);
}

void TestWav::nonLeggibile_data()
{
    QTest::addColumn<QByteArray>("contenuto");
    QByteArray otto = Wav({{0.1, 0.5}}, 1, TFormato::Intero16);
    // Offset 34 is 12 bytes of RIFF header, 8 of the fmt chunk's head and 14 of its fields. Only
    // the declared sample width changes; the samples stay 16-bit.
    qToLittleEndian<quint16>(8, otto.data() + 34); // bits per sample
    QByteArray senzaDati = Wav({{0.1, 0.5}}, 1, TFormato::Intero16);
    // The new name has the same length, so the chunk sizes still hold and the samples become just
    // another unknown chunk.
    senzaDati.replace("data", "dati");
    QTest::newRow("not a WAV") << QByteArray("ID3\x04 an MP3 file, not a WAV at all");
    QTest::newRow("8-bit samples") << otto;
    QTest::newRow("no data chunk") << senzaDati;
    QTest::newRow("empty file") << QByteArray();
}

void TestWav::nonLeggibile()
{
    QFETCH(QByteArray, contenuto);
    const QString percorso = m_cartella.filePath(QStringLiteral("altro.wav"));
    QFile file(percorso);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contenuto);
    file.close();
    QVERIFY(!TServerAudio::Analizza(percorso));
    // A path that does not exist must give no result either; this is repeated with each row and
    // differs from the empty file, which exists.
    QVERIFY(!TServerAudio::Analizza(m_cartella.filePath(QStringLiteral("mancante.wav"))));
}

QTEST_GUILESS_MAIN(TestWav)
#include "tst_supporto_wav.moc"
