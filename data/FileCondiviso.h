#pragma once
// Low-level file work that must hold on a folder shared over SMB as well as
// on a local disk: deletes and renames that the share refuses for a moment
// while some client still has the file open, writes that count only once
// their bytes are on the device, and the replacement of a whole file.

#include <QByteArray>
#include <QString>

namespace FileCondiviso {

// Waits used while the share reports a file busy.
inline constexpr int AttesaRimozioneMs = 10000;
inline constexpr int AttesaSostituzioneMs = 3000;

// Removes the file, trying again while the share says it is in use, for at
// most `attesaMassimaMs`. True when the file is gone (also when it was never
// there).
bool Rimuovi(const QString &percorso, int attesaMassimaMs = AttesaRimozioneMs);

// All of `dati` written at the descriptor's position (short writes and
// interruptions resumed); false on any error, such as a full disk.
bool ScriviTutto(int descrittore, const char *dati, qint64 quanti);

// The file's bytes on the device. A file system that cannot sync (EINVAL)
// has nothing more to do.
bool SuDisco(int descrittore);

// The folder's entries (a rename, a new file) on the device, where the file
// system allows it.
void CartellaSuDisco(const QString &cartella);

// Replaces the whole file with `dati`: written to a new file beside it, put
// on the device, given the old file's group and mode (and owner where this
// process may set it), then renamed over the old one, trying again while a
// reader holds it open. A reader sees the whole old file or the whole new
// one, never a part and never no file. On failure (read-only file or folder,
// full disk, the share gone or busy for too long) the old file stays as it
// was, no temporary file is left, and false is returned.
bool Sostituisci(const QString &percorso, const QByteArray &dati);

} // namespace FileCondiviso
