#pragma once
// Named points inside the shared-folder work, where a test can stop a desk
// (a real SIGSTOP of the whole process) exactly there: after taking a lock,
// between the last check and the write, after the write. Nothing is called
// unless a test installed its callback; the program itself never does.
//
// The points, each given the path of the file concerned (the archive, the
// journal, the settings file...):
//   "preso"        the file's lock has just been taken
//   "controllato"  the lock has just been proved this desk's, before the
//                  write's last look at the watch
//   "scrittura"    immediately before the write (or the rename of a
//                  replacement): nothing else comes between
//   "scritto"      the write done and on the device, before its check
//   "diario-aperto" the journal open under its lock, nothing read yet
//   "diario-letto"  the journal's end read under its lock
//   "sostituzione" a replacement's temporary file half written

#include <QString>

namespace PuntiDiProva {

using TRichiamo = void (*)(const char *punto, const QString &percorso);

// Tests only: the callback every point calls from now on (null: none).
void Imposta(TRichiamo richiamo);

void Punto(const char *punto, const QString &percorso);

} // namespace PuntiDiProva
