/*
 * Turns a stretch of sound into cepstral frames and measures how far two such sequences lie apart.
 * Da() takes each window through a Fourier transform, mel filters and a cosine transform, then
 * trims the ends and subtracts the means. Sintetizza() sends espeak-ng's WAV down the same path,
 * so both sides of Distanza() are built alike. Da() gives a value only with at least one frame in
 * it, which the divisions by frame counts rely on.
 */
#include "supporto/Parlato.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <complex>
#include <limits>

namespace {
constexpr double Passo = 0.010;     // seconds between frames
constexpr double Finestra = 0.025;  // seconds a frame looks at
constexpr int Bande = 26;           // mel bands from 100 to 7000 Hz
constexpr int Coefficienti = 12;    // cepstral coefficients kept, loudness (c0) left out
constexpr double Quiete = 1e-3;     // a frame quieter than this RMS is silence

// Works in place, and the size must be a power of two: both the bit reversal and the doubling
// passes depend on it.
void Fft(std::vector<std::complex<double>> &x)
{
    const size_t n = x.size();
    // j is i with its bits reversed: for n = 8, i = 1, 2, 3 give j = 4, 2, 6. Swapping only when i
    // < j exchanges a pair once; a second swap would undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    // Each pass joins neighbouring transforms of half this length into one, so the short ones must
    // be done first.
    for (size_t lunghezza = 2; lunghezza <= n; lunghezza <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(lunghezza));
        for (size_t i = 0; i < n; i += lunghezza) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < lunghezza / 2; ++k, wk *= w) {
                // u and v are copies, since both places are overwritten below.
                const auto u = x[i + k];
                const auto v = x[i + k + lunghezza / 2] * wk;
                x[i + k] = u + v;
                x[i + k + lunghezza / 2] = u - v;
            }
        }
    }
}

double Mel(double hz) { return 2595 * std::log10(1 + hz / 700); }
double Hz(double mel) { return 700 * (std::pow(10, mel / 2595) - 1); }
} // namespace

std::optional<TParlato> TParlato::Da(const TSegnale &segnale, double inizio, double fine)
{
    const double f = segnale.Frequenza;
    const qsizetype n = segnale.Campioni.size();
    // Times outside the recording are clamped to it, and the end never falls before the start.
    const qsizetype primo = std::clamp<qsizetype>(qsizetype(inizio * f), 0, n);
    const qsizetype ultimo = fine < 0 ? n : std::clamp<qsizetype>(qsizetype(fine * f), primo, n);
    // At 16000 Hz a window is 400 samples, the step 160 and the transform 512 points, which puts
    // the bins 31.25 Hz apart.
    const qsizetype lato = qsizetype(Finestra * f);
    const qsizetype passo = qsizetype(Passo * f);
    size_t punti = 1;
    while (punti < size_t(lato))
        punti <<= 1;

    // Triangular mel filters over the spectrum's bins, at this file's rate.
    QList<QList<double>> filtri(Bande, QList<double>(qsizetype(punti / 2 + 1), 0.0));
    const double m0 = Mel(100), m1 = Mel(7000);
    for (int b = 0; b < Bande; ++b) {
        // The band edges are evenly spaced in mel, 27 gaps from 100 to 7000 Hz. Each filter begins
        // at the centre of the one before and ends at the centre of the next, so neighbours
        // overlap by half.
        const double sinistra = Hz(m0 + (m1 - m0) * b / (Bande + 1));
        const double centro = Hz(m0 + (m1 - m0) * (b + 1) / (Bande + 1));
        const double destra = Hz(m0 + (m1 - m0) * (b + 2) / (Bande + 1));
        for (size_t k = 0; k <= punti / 2; ++k) {
            const double hz = double(k) * f / double(punti);
            if (hz > sinistra && hz < destra)
                filtri[b][k] = hz <= centro ? (hz - sinistra) / (centro - sinistra)
                                            : (destra - hz) / (destra - centro);
        }
    }

    QList<QList<double>> fotogrammi;
    QList<bool> sonori;
    std::vector<std::complex<double>> x(punti);
    // Whole windows only: one second at 16000 Hz gives 98 frames, and a stretch shorter than a
    // window gives none, which ends as no result.
    for (qsizetype a = primo; a + lato <= ultimo; a += passo) {
        double quadrati = 0;
        for (size_t i = 0; i < punti; ++i) {
            const double v = qsizetype(i) < lato ? segnale.Campioni.at(a + qsizetype(i)) : 0.0;
            // Loudness is summed before the Hamming weight, so Quiete is compared with the sound's
            // own level. Beyond the window the input is padded with zeros up to the transform's
            // size.
            quadrati += v * v;
            const double hamming = 0.54 - 0.46 * std::cos(2 * M_PI * double(i) / double(lato - 1));
            x[i] = qsizetype(i) < lato ? v * hamming : 0.0;
        }
        Fft(x);
        QList<double> logMel(Bande);
        for (int b = 0; b < Bande; ++b) {
            double energia = 0;
            for (size_t k = 0; k <= punti / 2; ++k)
                energia += filtri[b][k] * std::norm(x[k]);
            // The small constant keeps the logarithm finite when a band holds no energy.
            logMel[b] = std::log(energia + 1e-10);
        }
        QList<double> cepstro(Coefficienti);
        // Starts at 1 because c = 0 would just add up the bands. A change of volume adds the same
        // amount to every band's logarithm, and for these c the cosines sum to zero, so it cancels
        // out.
        for (int c = 1; c <= Coefficienti; ++c) {
            double somma = 0;
            for (int b = 0; b < Bande; ++b)
                somma += logMel[b] * std::cos(M_PI * c * (b + 0.5) / Bande);
            cepstro[c - 1] = somma;
        }
        fotogrammi << cepstro;
        sonori << (std::sqrt(quadrati / double(lato)) > Quiete);
    }
    // Only the ends are trimmed: with sound in frames 1 and 3 alone, frames 1 to 3 are kept, the
    // pause included.
    const qsizetype da = sonori.indexOf(true);
    if (da < 0)
        return std::nullopt;
    const qsizetype a = sonori.lastIndexOf(true);
    TParlato parlato;
    parlato.m_fotogrammi = fotogrammi.mid(da, a - da + 1);
    // The mean of each coefficient is the channel's colour, not the words.
    for (int c = 0; c < Coefficienti; ++c) {
        double media = 0;
        for (const auto &fotogramma : parlato.m_fotogrammi)
            media += fotogramma[c];
        media /= double(parlato.m_fotogrammi.size());
        for (auto &fotogramma : parlato.m_fotogrammi)
            fotogramma[c] -= media;
    }
    return parlato;
}

QString TParlato::Mancante()
{
    return TServizio::Trova(QStringLiteral("espeak-ng")).isEmpty()
               ? QStringLiteral("espeak-ng not installed")
               : QString();
}

std::optional<TParlato> TParlato::Sintetizza(const QString &testo, const QString &voce,
                                             QString *errore)
{
    QTemporaryDir cartella;
    const QString wav = cartella.filePath(QStringLiteral("frase.wav"));
    QProcess espeak;
    espeak.start(TServizio::Trova(QStringLiteral("espeak-ng")),
                 {QStringLiteral("-v"), voce, QStringLiteral("-w"), wav, testo});
    // Also false when espeak-ng could not be started; errorString() then says why.
    if (!espeak.waitForFinished(30000) || espeak.exitStatus() != QProcess::NormalExit ||
        espeak.exitCode() != 0) {
        if (errore)
            *errore = QStringLiteral("espeak-ng: ") + espeak.errorString() +
                      QString::fromLocal8Bit(espeak.readAllStandardError());
        espeak.kill();
        espeak.waitForFinished();
        return std::nullopt;
    }
    const auto segnale = TServerAudio::Segnale(wav);
    if (!segnale) {
        if (errore)
            *errore = QStringLiteral("espeak-ng wrote no readable WAV");
        return std::nullopt;
    }
    return Da(*segnale);
}

double TParlato::Distanza(const TParlato &altro) const
{
    const qsizetype n = m_fotogrammi.size(), m = altro.m_fotogrammi.size();
    const auto locale = [&](qsizetype i, qsizetype j) {
        double somma = 0;
        for (int c = 0; c < Coefficienti; ++c) {
            const double d = m_fotogrammi[i][c] - altro.m_fotogrammi[j][c];
            somma += d * d;
        }
        return std::sqrt(somma);
    };
    // Steps right, down and diagonal; a diagonal step counts twice, so every
    // path from corner to corner weighs n + m, whatever its shape.
    const double infinito = std::numeric_limits<double>::infinity();
    // Two rows are enough, as a cell needs only the row above and its left neighbour. The single 0
    // forces the path to start where both sequences start.
    std::vector<double> prima(size_t(m + 1), infinito), ora(size_t(m + 1), infinito);
    prima[0] = 0;
    for (qsizetype i = 1; i <= n; ++i) {
        ora[0] = infinito;
        for (qsizetype j = 1; j <= m; ++j) {
            const double d = locale(i - 1, j - 1);
            ora[size_t(j)] = std::min({prima[size_t(j)] + d, ora[size_t(j - 1)] + d,
                                       prima[size_t(j - 1)] + 2 * d});
        }
        std::swap(prima, ora);
    }
    // The last swap left the final row in prima. Two frames against two, each pair on the diagonal
    // 1 apart, cost 2 + 2 = 4, and 4 / (2 + 2) gives 1.
    return prima[size_t(m)] / double(n + m);
}
