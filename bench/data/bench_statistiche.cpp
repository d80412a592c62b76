// The statistics of a year of 100,000 tickets over ten offices (10,000 each,
// about 40 a day) with its journal of issues, calls and services, against
// reading the same archives and journal raw in blocks from the page cache
// (goal: the whole statistics within a second). rapporto() prints the ratio,
// and how much the peak memory grew over what was in use while the first
// statistics were worked out: a few numbers per ticket, the files never whole.
// Run with -median 9.

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Orologio.h"
#include "data/Statistiche.h"
#include "data/Uffici.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {
// Tickets in each office's archive. At 40 a day, n / 40 reaches 250, so the last ticket falls on 9
// September 2026, inside the range that Calcola asks for.
constexpr int PerUfficio = 10000;

// A line of /proc/self/status ("VmRSS", "VmHWM"), kB.
qint64 Memoria(const QByteArray &voce)
{
    // Files under /proc report a size of 0, but readAll() reads on until the end, so the text
    // still arrives whole.
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return -1;
    // The colon is part of the match, so one name cannot match a longer one. From "VmHWM:   51200
    // kB" the text after the colon is trimmed and cut at the space, giving 51200.
    for (const QByteArray &riga : stato.readAll().split('\n'))
        if (riga.startsWith(QByteArray(voce + ':')))
            return riga.mid(voce.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Makes the peak start again from the memory in use now (Linux).
void AzzeraPicco()
{
    // If the file cannot be opened, the peak keeps its value since the process started, and the
    // growth printed later also holds what preparing the files took.
    QFile azzera(QStringLiteral("/proc/self/clear_refs"));
    if (azzera.open(QIODevice::WriteOnly))
        azzera.write("5");
}
} // namespace

class BenchStatistiche : public QObject {
    Q_OBJECT

    QTemporaryDir m_cartella;
    // The ten archives and then the journal, filled by initTestCase. The raw read and the size
    // printed by rapporto both go through this list, so they cover the same bytes.
    QStringList m_file;
    qint64 m_crescitaMemoria = -1; // kB

    // Returns the bytes read, or -1 as soon as one file cannot be opened. One buffer of 1 MiB
    // serves all the files, so the reference pays for reading and not for growing memory.
    qint64 LeggiGrezzo() const
    {
        qint64 byte = 0;
        QByteArray blocco(1 << 20, Qt::Uninitialized);
        for (const QString &percorso : m_file) {
            QFile f(percorso);
            if (!f.open(QIODevice::ReadOnly))
                return -1;
            // read() gives 0 at the end of the file and -1 on an error; both end the loop.
            for (qint64 n; (n = f.read(blocco.data(), blocco.size())) > 0;)
                byte += n;
        }
        return byte;
    }

    static TStatistiche Calcola(const QString &cartella)
    {
        return Statistiche::Calcola(cartella, QDate(2026, 1, 1), QDate(2026, 12, 31), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cartella.isValid());
        QByteArray diario = Diario::Intestazione();
        for (const TUfficio &ufficio : Uffici::Tutti()) {
            QByteArray archivio;
            archivio.reserve(PerUfficio * DimensioneScheda);
            for (int n = 1; n <= PerUfficio; ++n) {
                // For n = 1 at position 1: issued at 29407 s (08:10:07), called at 29755 s
                // (08:15:55), served at 30048 s (08:20:48). At position 10 the latest service
                // possible is 56708 s (15:45:08), so no ticket runs past midnight and one date
                // does for its three events.
                const QDate giorno = QDate(2026, 1, 2).addDays(n / 40);
                const int emesso = 8 * 3600 + (n % 40) * 600 + ufficio.Posizione * 7;
                const int chiamato = emesso + 300 + (n * 37 + ufficio.Posizione * 11) % 3000;
                const int servito = chiamato + 240 + (n * 53) % 900;
                // Every twentieth ticket is never called: 500 in each office. Its record keeps the
                // time of issue, and its journal has the issue alone.
                const bool servita = n % 20 != 0;
                const QString numero = QString(ufficio.Lettera) + QString::number(n);
                const TScheda scheda{QStringLiteral("Dott.ssa Maria Teresa Colombo"),
                                     QStringLiteral("Dichiarazioni dei redditi, 730, IMU, successioni"), numero,
                                     ufficio.NomeVisualizzato, TestoData(giorno),
                                     TestoOra(QTime::fromMSecsSinceStartOfDay(servita ? servito * 1000 : emesso * 1000)),
                                     servita ? StatoServito : StatoPrenotato};
                archivio += scheda.Codifica();
                // Entries are added ticket by ticket and office by office, so the journal is not
                // in order of time. The 9,500 served tickets of an office give three lines each
                // and the other 500 one: 29,000 lines.
                const auto voce = [&](TEvento evento, int secondi) {
                    diario += Diario::Riga(TVoceDiario{evento, ufficio.NomeVisualizzato, numero, n, scheda.Operatore,
                                                       QStringLiteral("reception"), TestoData(giorno),
                                                       TestoOra(QTime::fromMSecsSinceStartOfDay(secondi * 1000))});
                };
                voce(TEvento::Emesso, emesso);
                if (servita) {
                    voce(TEvento::Chiamato, chiamato);
                    voce(TEvento::Servito, servito);
                }
            }
            const QString percorso = m_cartella.filePath(QStringLiteral("2026") + ufficio.Estensione);
            QFile f(percorso);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(archivio), archivio.size());
            m_file << percorso;
        }
        const QString percorsoDiario = m_cartella.filePath(QStringLiteral("Diario2026.csv"));
        QFile f(percorsoDiario);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(diario), diario.size());
        m_file << percorsoDiario;
        // The journal's text is released before the baseline is taken, so the test's own data does
        // not count as memory in use.
        diario.clear();
        diario.squeeze();
        AzzeraPicco();
        // The order matters: reset the peak, read the memory in use, calculate, then read the
        // peak. This must be the first calculation, as a later one could reuse memory that an
        // earlier one left with the process.
        const qint64 prima = Memoria("VmRSS");
        const TStatistiche s = Calcola(m_cartella.path());
        m_crescitaMemoria = Memoria("VmHWM") - prima;
        QCOMPARE(s.Totale.Emessi, 10 * PerUfficio);
        // Only called tickets have a wait to sample: 10 x (10,000 - 500) = 95,000.
        QCOMPARE(s.Totale.Attesa.Campioni, 10 * (PerUfficio - PerUfficio / 20));
    }

    void letturaGrezza()
    {
        qint64 byte = 0;
        QBENCHMARK {
            byte += LeggiGrezzo();
        }
        QVERIFY(byte > 0);
    }

    void statisticheAnno()
    {
        qint64 emessi = 0;
        QBENCHMARK {
            emessi += Calcola(m_cartella.path()).Totale.Emessi;
        }
        QVERIFY(emessi > 0);
    }

    // Medians of nine runs each.
    void rapporto()
    {
        const auto mediana = [](const std::function<void()> &lavoro) {
            QList<qint64> tempi;
            for (int i = 0; i < 9; ++i) {
                QElapsedTimer t;
                t.start();
                lavoro();
                tempi << t.nsecsElapsed();
            }
            std::sort(tempi.begin(), tempi.end());
            // The fifth of nine sorted times, so up to four slow runs do not move the result.
            return tempi.at(4);
        };
        const qint64 grezza = mediana([this] { LeggiGrezzo(); });
        const qint64 statistiche = mediana([this] { Calcola(m_cartella.path()); });
        qint64 byte = 0;
        for (const QString &percorso : m_file)
            byte += QFileInfo(percorso).size();
        // Nanoseconds over 1e6 are milliseconds, and bytes over 1e6 are megabytes. The raw time is
        // held to at least 1 so that the ratio never divides by zero.
        qInfo("files %.1f MB; raw read %.1f ms; statistics %.1f ms; ratio %.1f; peak memory grew %lld kB",
              double(byte) / 1e6, double(grezza) / 1e6, double(statistiche) / 1e6,
              double(statistiche) / double(qMax<qint64>(grezza, 1)), m_crescitaMemoria);
    }
};

QTEST_GUILESS_MAIN(BenchStatistiche)
#include "bench_statistiche.moc"
