#pragma once
// What the desks of a test on a real share were told, and the server's copy
// checked against it, for the tests of a desk that stands still inside its
// lock: Linux desks (tests/reale/tst_reale_fermo) and Windows desks under
// Wine (tests/windows/fermo). The desks are the data layer's worker
// (tests/data/lavoratore), each writing its own name into what it writes
// ("Operatore F", "Postazione F"), so every record and journal line tells
// whose it is.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

// One line of what a desk's user was told.
struct TDetto {
    QString Tipo;         // detto, rifiutato, servito, cambiato, chiamato, scritto
    QStringList Campi;    // what follows the word
    bool Diario = true;   // false: the desk said the journal misses its line
};

// Everything one desk was told, under its name.
struct TDettiDi {
    QString Chi;
    QList<TDetto> Detti;
};

// A journal line that an action told done needs.
struct TRigaAttesa {
    QString Chiave;
    QString Chi;          // the desk told
    bool Scritta = true;  // the desk was told the line is there
};

// Adds every whole line the worker has printed so far to `detti`; true when
// one of them was "fermo" (it has reached its stop).
bool LeggiDetti(QIODevice &uscita, QList<TDetto> &detti);
// The actions a desk was told made: a "cambiato" only sends it to the next ticket.
qsizetype Azioni(const QList<TDetto> &detti);

// The counter a number carries ("A17" gives 17), 0 when none.
qint64 Contatore(const QString &numero);

// A journal line as the checks look it up: event, number and position, and
// for an issue or a call the acting desk's operator (a serve's line carries
// the ticket's).
QString ChiaveDiario(const QString &evento, const QString &numero, qint64 posizione, const QString &operatore);

// One case's findings: its defects, each said once, and what the server
// holds, for the log.
struct TRiscontro {
    QStringList Difetti;
    QStringList Resoconto;

    void Difetto(const QString &testo);

    // One sample of a file the desks only add to: never shorter than
    // `massimo`, the longest seen so far, which it updates. A file not there
    // (for the instant of a replacement) is no shorter one.
    void MaiPiuCorto(const QString &percorso, const char *nome, qint64 &massimo);

    // The bytes of an archive of office A: every number a desk was told lies
    // once at its place, as that desk's record; every record is a desk's
    // whole one, told to it, or empty (at most one per stop of desk F, of
    // `fermate`). Adds to `righe` the journal line each issue or serve told needs.
    void ControllaArchivio(const QByteArray &dati, const QList<TDettiDi> &postazioni, qint64 fermate,
                           QList<TRigaAttesa> &righe);

    // The bytes of a journal: every line a desk was told written is there
    // once and whole; every line is a whole one of some told action, or
    // blanks left as room.
    void ControllaDiario(const QByteArray &dati, const QList<TRigaAttesa> &righe);
};
