#pragma once
// What the program folder's file client can do for several desks at once,
// tried once at start on a small folder and file of its own: the steps the
// lock, the archive and every replacement rest on. A client that cannot do
// one of them is said once, at start, rather than as a write that fails
// later for no reason the user can see.

#include <QList>
#include <QString>
#include <functional>

enum class TCapacita {
    CartellaEsclusiva, // a folder created by exactly one of two desks: the lock
    TempoCheSiMuove,   // a folder's time set to a given time: the lock's beat
    Accodamento,       // bytes appended at a file's end: the tickets
    Sostituzione,      // a file replaced whole by a rename: settings, served tickets
};

struct TProvaCartella {
    bool Provata = false; // false: nothing could be tried (a read-only or missing folder, said elsewhere)
    QList<TCapacita> Mancanti;
};

namespace ProvaCartella {
// Tries each step in `cartella` and removes what it made.
TProvaCartella Prova(const QString &cartella);
// The notice for what is missing, in plain Italian with how to mount the
// share instead; empty when nothing is.
QString Messaggio(const QList<TCapacita> &mancanti);
// Tests replace the probe with one that answers what they need.
void Imposta(std::function<TProvaCartella(const QString &)> prova);
void Ripristina();
} // namespace ProvaCartella
