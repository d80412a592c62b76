#pragma once
// Figures a practice steers by, worked out from the yearly archives (the
// truth: which tickets exist and how they ended) and the journals (when each
// event happened). A ticket counts in the period of the day it was issued:
// the journal's issue when there is one, else the date its record holds
// (for a served ticket of a copy that keeps no journal, the day of service).
// Times the journal lacks are left out of the waits, never guessed.
//
// Everything is read in blocks; what is kept is a few numbers per ticket.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <optional>
#include <vector>

struct TUfficio;

// Waits in seconds of the tickets that have both ends in the journal.
struct TTempi {
    qint64 Campioni = 0;
    std::optional<double> Media;
    std::optional<double> Mediana;     // of an even count, the mean of the two middle ones
    std::optional<qint64> Percentile90; // nearest rank: the ceil(0.9 n)-th smallest
};

struct TConteggi {
    qint64 Emessi = 0;
    qint64 Serviti = 0;
    qint64 Assenti = 0;
    qint64 InAttesa = 0;
    TTempi Attesa;   // from issue to the first call
    TTempi Servizio; // from the last call to served (only the mean is shown)
    std::array<qint64, 24> PerOra{}; // issued per hour of the day, where the hour is known
    QMap<QDate, qint64> PerGiorno;   // issued per day
};

struct TStatisticheUfficio {
    int Posizione = 0; // of the office, 1..10
    TConteggi Conteggi;
};

struct TStatistiche {
    QList<TStatisticheUfficio> Uffici; // in the order asked
    TConteggi Totale;
    // An archive or journal that exists but could not be read whole: the
    // figures miss what it held.
    bool Completa = true;
};

namespace Statistiche {
// From `dal` to `al` (both included) for the offices at `posizioni` (1..10),
// over the archives and journals of every year the period touches, in
// folder `cartella`. Reads only: a missing archive or journal is no ticket
// and no time, and is not created.
TStatistiche Calcola(const QString &cartella, const QDate &dal, const QDate &al, const QList<int> &posizioni);

// Mean, median and 90th percentile of `valori` (reordered).
TTempi Misura(std::vector<qint32> &valori);

// How long the next customer of an office may wait: the mean service time of
// today's journal (from the last call to served) for each of the `davanti`
// tickets ahead, in whole minutes rounded up. Nothing when today's journal
// has no served ticket of that office with its call.
std::optional<int> AttesaStimataMinuti(const QString &percorsoArchivio, const QDate &oggi, qint64 davanti);
} // namespace Statistiche
