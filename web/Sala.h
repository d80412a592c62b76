#pragma once
// What the waiting-room pages show, read from the program folder once a
// second by one reader beside the server, whatever the number of pages
// open: the organisation's header, the call board, today's tickets of every
// office and the logo. Reads only; the password store is never opened.

#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Tabellone.h"
#include "data/FileCondiviso.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVector>
#include <array>
#include <atomic>
#include <optional>

class QThread;
class QTimer;

// Past these sizes a file of the folder is taken as damaged and not read.
namespace LimitiSala {
inline constexpr qint64 Archivio = qint64(32) << 20; // some 150,000 tickets of one office in a year
inline constexpr qint64 Logo = qint64(8) << 20;
inline constexpr int IntervalloMs = 1000;
} // namespace LimitiSala

enum class TStatoBiglietto : char { InAttesa, Servito, Assente, Altro };

struct TBigliettoSala {
    QString Numero;    // trimmed
    qint64 Posizione;  // 1-based place in the archive
    bool DiOggi;       // issued (still waiting) or dealt with today, by its stored date
    TStatoBiglietto Stato;
};

// One reading of the folder.
struct TFotografia {
    bool Letta = false;       // false: the folder did not answer; nothing else is new
    QDate Giorno;             // today, when it was read
    TDatiEnte Ente;
    TTabellone Tabellone;
    std::array<QVector<TBigliettoSala>, 10> Biglietti; // by office position - 1, in file order
    // Mean of today's service times per office, in seconds, where the journal has one.
    std::array<std::optional<int>, 10> ServizioMedioSecondi;
    QByteArray Logo;          // a JPEG, or empty
    qint64 Letture = 0;       // readings of the folder so far
};

// Reads the folder on its own thread every second, and only then: a share
// that hangs holds that thread, never the server's.
class TLettoreSala : public QObject {
    Q_OBJECT
public:
    explicit TLettoreSala(const TCartella &cartella);
    void Avvia(); // in its thread
    TFotografia Leggi(); // one reading, also for tests and benchmarks

    qint64 Letture() const { return m_letture.load(); }

signals:
    void letta(const TFotografia &foto);

private:
    struct TCacheFile {
        std::optional<FileCondiviso::TStato> Stato;
        bool Valido = false;
    };
    TCartella m_cartella;
    TFotografia m_ultima;
    std::array<TCacheFile, 10> m_archivi;
    std::array<TCacheFile, 10> m_diari;
    QDate m_giornoDiari;
    TCacheFile m_logo;
    std::atomic<qint64> m_letture{0};
    QTimer *m_timer = nullptr;
};

// What a page of the waiting room is told, built from the last reading.
namespace Sala {
// The board page's content: header, current call, previous calls, and
// `chiamata`, which grows at every call seen (a recall of the same number too).
QJsonObject Tabellone(const TFotografia &foto, qint64 chiamata, qint64 versioneLogo);
// The customer's page for ticket `numero` ("B7"): its state, the tickets of
// today of its office still waiting before it, the estimated wait and the
// current call. `trovato` false when the office has no such ticket today's year.
QJsonObject Biglietto(const TFotografia &foto, const QString &numero);
// Today's tickets of the office still waiting before position `posizione`:
// tickets left from past days are ahead of nobody.
qint64 Davanti(const QVector<TBigliettoSala> &biglietti, qint64 posizione);
// A ticket number of one of the ten offices ("A1", "L105"), letter in capitals
// and a counter without leading zeros; empty otherwise.
QString NumeroValido(const QByteArray &testo);
// Whether `nuovo` is a further call after `vecchio`: another number, or the same
// number published again (the old call gone into the history above it).
bool NuovaChiamata(const TTabellone &vecchio, const TTabellone &nuovo);
} // namespace Sala

// The server's side: takes each reading, counts the calls and tells the open
// pages what changed.
class TSala : public QObject {
    Q_OBJECT
public:
    explicit TSala(const TCartella &cartella, QObject *padre = nullptr);
    ~TSala() override;
    void Avvia();

    const TFotografia &Ultima() const { return m_foto; }
    qint64 Chiamata() const { return m_chiamata; }
    qint64 VersioneLogo() const { return m_versioneLogo; }
    qint64 Letture() const;
    TLettoreSala *Lettore() const { return m_lettore; }

    // Applies a reading (from the reader's thread, or from a test).
    void Applica(const TFotografia &foto);

signals:
    void cambiata(); // after each reading applied

private:
    TLettoreSala *m_lettore;
    QThread *m_filo;
    TFotografia m_foto;
    bool m_prima = true;
    qint64 m_chiamata = 0;
    qint64 m_versioneLogo = 0;
};
