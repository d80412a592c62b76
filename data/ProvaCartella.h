#pragma once
// What the program folder's file client can do for several desks at once,
// tried once at start on a small folder and file of its own: the steps the
// lock, the archive and every replacement rest on. A client that cannot do
// one of them is said once, at start, rather than as a write that fails
// later for no reason the user can see.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

enum class TCapacita {
    CartellaEsclusiva, // a folder created by exactly one of two desks: the lock
    TempoCheSiMuove,   // a folder's time set to a given time: the lock's beat
    Accodamento,       // bytes appended at a file's end: the tickets
    Sostituzione,      // a file replaced whole by a rename: settings, served tickets
};

// One reading of the server's clock: the time it stamped on the folder the
// probe made (its modification time, asked of the server), and this desk's
// real clock read just before the creation; both in ms since 1970, UTC.
struct TOraServer {
    qint64 ServerMs = 0;
    qint64 LocaleMs = 0;
};

struct TProvaCartella {
    bool Provata = false; // false: nothing could be tried (a read-only or missing folder, said elsewhere)
    QList<TCapacita> Mancanti;
    std::optional<TOraServer> Ora; // nothing when the folder's time could not be read
};

namespace ProvaCartella {
// Tries each step in `cartella` and removes what it made. The server's time
// read there becomes the shared folder's clock of this desk
// (Orologio::ImparaOraCondivisa).
TProvaCartella Prova(const QString &cartella);
// The notice for what is missing, in plain Italian with how to mount the
// share instead; empty when nothing is.
QString Messaggio(const QList<TCapacita> &mancanti);

// Past this a desk's clock is worth putting right; a few seconds are only
// the round trip to the server.
inline constexpr qint64 ScartoDaDireMs = 60'000;
// For this desk's clock `scartoMs` off the shared folder's (the server's
// time less this desk's): the notice given once at start, and the start
// menu's line while it holds. Empty within ScartoDaDireMs.
QString MessaggioOrologio(qint64 scartoMs);
QString RigaOrologio(qint64 scartoMs);
// Tests replace the probe with one that answers what they need.
void Imposta(std::function<TProvaCartella(const QString &)> prova);
void Ripristina();
} // namespace ProvaCartella
