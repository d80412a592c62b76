#pragma once
// Figures a practice steers by, worked out from the yearly archives (the
// truth: which tickets exist and how they ended) and the journals (when each
// event happened, and by which operator). A ticket counts in the period of
// the day it was issued: the journal's issue when there is one, else the
// date its record holds (for a served ticket of a copy that keeps no
// journal, the day of service); its service counts on the day it was served.
// Times the journal lacks are left out of the waits, never guessed; so is a
// wait that ran past midnight (a ticket called on a later day than it was
// issued): it would move both days' figures by hours. Such tickets are
// counted apart. So are the waits and service times the journal's own times
// make impossible, a call before its issue or a service before its call:
// lines of desks whose clocks disagree. A wait that stays within its day
// can never be longer than the day; what a clock set wrong leaves is a wait
// below zero (one merely lengthened cannot be told from a real one).
//
// Everything is read in blocks; what is kept is a few numbers per ticket.
// This desk remembers what it read of each archive and journal (in this
// process, and across starts in a file of the user's cache folder; never in
// the shared folder), so a later computation reads only what was appended or
// may have changed since, once the files prove to be the ones it read; the
// figures are always those a reading from the start gives.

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

// One day's figures: tickets issued (and of those, not present) that day,
// tickets served that day, and the sum of the waits of that day's tickets.
struct TGiornata {
    qint64 Emessi = 0;
    qint64 Serviti = 0;
    qint64 Assenti = 0;
    qint64 Attese = 0;       // waits known
    qint64 SommaAttese = 0;  // seconds

    bool operator==(const TGiornata &altra) const
    {
        return Emessi == altra.Emessi && Serviti == altra.Serviti && Assenti == altra.Assenti
               && Attese == altra.Attese && SommaAttese == altra.SommaAttese;
    }
};

struct TConteggi {
    qint64 Emessi = 0;
    qint64 Serviti = 0; // served in the period, whenever issued
    qint64 Assenti = 0;
    qint64 InAttesa = 0;
    qint64 ChiamatiDopo = 0; // issued in the period, first called on a later day: no wait counted
    // Issued in the period, first called before their issue by the journal's
    // times (desks whose clocks disagree): no wait counted.
    qint64 AtteseNonValide = 0;
    // Served in the period, served before their last call by the journal's
    // times: no service time counted.
    qint64 ServiziNonValidi = 0;
    TTempi Attesa;   // from issue to the first call, on the day of issue
    TTempi Servizio; // from the last call to served, on the day of service (only the mean is shown)
    std::array<qint64, 24> PerOra{}; // issued per hour of the day, where the hour is known
    QMap<QDate, TGiornata> PerGiorno;
};

// What the journal says of one operator (by the name its lines carry):
// tickets served and marked not present, the waits of the tickets they
// called first, and their service times, with the rules of the offices'.
struct TStatisticheOperatore {
    QString Nome;
    qint64 Serviti = 0;
    qint64 Assenti = 0;
    TTempi Attesa;
    TTempi Servizio;
};

struct TStatisticheUfficio {
    int Posizione = 0; // of the office, 1..10
    TConteggi Conteggi;
};

struct TStatistiche {
    QList<TStatisticheUfficio> Uffici; // in the order asked
    TConteggi Totale;
    QList<TStatisticheOperatore> Operatori; // by name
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

// Forgets what past computations read, the stored copy too: the next one
// reads every file from its start.
void DimenticaLetture();
// As a new start: forgets this process's memory; the next computation loads
// what this desk stored and reads what changed since.
void NuovoAvvio();
// Waits for a write of the stored copy under way, if any.
void AttendiMemoria();

// Mean, median and 90th percentile of `valori` (reordered).
TTempi Misura(std::vector<qint32> &valori);

// How long the next customer of an office may wait: the mean service time of
// today's journal (from the last call to served) for each of the `davanti`
// tickets ahead, in whole minutes rounded up. Nothing when today's journal
// has no served ticket of that office with its call.
std::optional<int> AttesaStimataMinuti(const QString &percorsoArchivio, const QDate &oggi, qint64 davanti);

// The same worked out from lines handed one by one (today's part of the
// journal, however it was read).
class TStimaAttesa {
public:
    TStimaAttesa(const QString &percorsoArchivio, const QDate &oggi);
    const TUfficio *Ufficio() const { return m_ufficio; } // none: not an office's archive
    void Riga(QByteArrayView testo);
    std::optional<int> Minuti(qint64 davanti) const;

private:
    const TUfficio *m_ufficio = nullptr;
    qint32 m_giorno;
    QMap<qint64, qint64> m_chiamate;
    QList<QByteArray> m_lente; // the fields of a line, kept between lines
    qint64 m_somma = 0;
    qint64 m_quanti = 0;
};
} // namespace Statistiche
