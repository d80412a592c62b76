#pragma once
// Low-level file work that must hold on a folder shared over SMB as well as
// on a local disk: deletes and renames that the share refuses for a moment
// while some client still has the file open, writes that count only once
// their bytes are on the device, and the replacement of a whole file.

#include <QByteArray>
#include <QString>
#include <optional>

namespace FileCondiviso {

// Short pauses with jitter, 1 ms growing to 20 ms, so that desks retrying
// together drift apart.
class TPausa {
public:
    void operator()();

private:
    int m_ms = 1;
};

// Waits used while the share reports a file busy.
inline constexpr int AttesaRimozioneMs = 10000;
inline constexpr int AttesaSostituzioneMs = 3000;

// Size and modification time as the file server has them now. A client of a
// share keeps both for a while in its own cache (a FUSE or CIFS mount up to a
// second): a count taken from that could miss another desk's last ticket.
struct TStato {
    qint64 Dimensione = 0;
    qint64 Secondi = 0;
    qint64 Nanosecondi = 0;
    bool operator==(const TStato &a) const
    {
        return Dimensione == a.Dimensione && Secondi == a.Secondi && Nanosecondi == a.Nanosecondi;
    }
    bool operator!=(const TStato &a) const { return !(*this == a); }
};
std::optional<TStato> StatoAggiornato(const QString &percorso);
std::optional<TStato> StatoAggiornato(int descrittore); // also refreshes what reads of it see

// The whole file as it is on the server now. Nothing, with errno set, when
// it cannot be opened or read.
std::optional<QByteArray> LeggiTutto(const QString &percorso);

// Whether an existing file is marked read-only (or on a read-only file
// system). A file that is not there is not: a share may be in the middle of
// replacing it. Permission bits count even for a privileged user.
bool InSolaLettura(const QString &percorso);

// Whether the folder answers from its file server: it can be listed (a share
// client that lost its server may still show the folder itself).
bool CartellaRaggiungibile(const QString &cartella);

// One whole read, for files another desk may be replacing at that moment:
// a refused open is tried again briefly, and so is a missing file while its
// replacement's temporary file lies beside it (some share clients replace a
// file by a delete and a rename). Empty when the file is not there (its
// folder answering); nothing when it cannot be read or its folder cannot be
// reached (the share is gone).
std::optional<QByteArray> Leggi(const QString &percorso);

// Removes the file (or empty folder), trying again while the share says it is in use, for at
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
