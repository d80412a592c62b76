#pragma once
// Where waiting begins in each archive, as this workstation last read it.
// A record before the first waiting one never waits again (serving and
// marking only move records out of waiting), so a later reading of the
// waiting records may start there, once the archive proves to be the same
// file (an archive reset makes a new one), no shorter than it was, and the
// record just before that place still holds the bytes seen then (TArchivio
// proves it at every reading).
//
// Kept in this process and, across program starts, in the user's own
// settings (on Linux ~/.config/Smistaturni/Memoria.ini), never in the shared
// folder: other copies of the program neither read nor need it. Writing it
// back is done on a worker thread, only when a place moved; a failed write
// costs nothing but the memory, and stored entries that do not read back as
// sound are ignored (the archive is then read from its first record).
//
// What no check can see: a record before the place, other than the one just
// before it, rewritten to waiting by hand in the same file (no copy of the
// program ever does that). Such a ticket stays out of this desk's list until
// the file is replaced (a new file id) or this desk's Memoria.ini deleted.
// Where a share gives no creation time and reuses file ids, a reset archive
// is told from the old one by the record before the place and its length.

#include "data/FileCondiviso.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct TInizioAttesa {
    QString Archivio;                   // absolute path on this desk: where to look, not what proves
    FileCondiviso::TIdentitaFile File;  // file id, creation, and its length at that reading
    qint64 Posizione = 1;               // the first record still waiting (count + 1: none)
    QByteArray Precedente;              // record Posizione - 1 as read; empty when Posizione is 1
    qint64 Cambiato = 0;                // when the place last moved, ms since 1970 (this desk's clock)
};

namespace MemoriaAttesa {

// So many archives are remembered (offices times years, with room to spare);
// the ones whose place has not moved for longest go first, and any that has
// not moved for a year and a month goes anyway: old years go.
inline constexpr int MassimoVoci = 32;
inline constexpr qint64 GiorniMassimi = 400;

// What this process knows of `archivio` (absolute path); at the first call
// after a start (or after Dimentica) the stored entries are loaded first.
std::optional<TInizioAttesa> Ricordato(const QString &archivio);
// Remembers a reading's result in this process; when the place, the file or
// the record before it differs from what is stored, a write of the stored
// entries is started on a worker thread (at most one at a time).
void Ricorda(const TInizioAttesa &inizio);
// Waits for a write under way, if any (at exit, and for tests).
void Attendi();
// As a new start: waits for a write under way, then forgets this process's
// memory; the next call loads the stored entries again.
void Dimentica();

// The stored entries that read back as sound (at most MassimoVoci, newest
// first); the others are left out.
QList<TInizioAttesa> Leggi();
// Replaces the stored entries with the newest MassimoVoci of `voci` not older
// than GiorniMassimi. False when they could not be written.
bool Scrivi(const QList<TInizioAttesa> &voci);

} // namespace MemoriaAttesa
