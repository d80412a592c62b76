#pragma once
// Low-level file work that must hold on a folder shared over SMB as well as
// on a local disk: deletes and renames that the share refuses for a moment
// while some client still has the file open, writes that count only once
// their bytes are on the device, and the replacement of a whole file.

#include "data/Errori.h"
#include "data/Esito.h"

#include <QByteArray>
#include <QString>
#include <functional>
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

// What tells one file from another that later took its name (an archive
// deleted and made again): the server's file id and, where the client
// reports it, the creation time (0 when not). With the length, from one
// question to the server.
struct TIdentitaFile {
    qint64 Dimensione = 0;
    quint64 Inode = 0;
    qint64 Nascita = 0; // nanoseconds since 1970, 0 when unknown
    bool StessoFile(const TIdentitaFile &a) const { return Inode == a.Inode && Nascita == a.Nascita; }
};
std::optional<TIdentitaFile> IdentitaAggiornata(int descrittore);

// What a real file of each kind never reaches: past it the file counts as
// damaged (a link to a device would otherwise be read for ever).
inline constexpr qint64 LimiteTesto = qint64(1) << 20;     // settings file, password store
inline constexpr qint64 LimiteImmagine = qint64(64) << 20; // the logo

// How long a read tries again while the file changes under it, or the share
// shows it in the gap of a replacement. Under the file's lock nobody else
// changes it, so what remains is a share client that answers only errors for
// a moment after a replacement: the writer, which must not lose its turn,
// waits that out longer.
inline constexpr int AttesaLetturaMs = 600;
inline constexpr int AttesaLetturaSottoBloccoMs = 5000;

// A file read whole: empty, and Mancante, when it is not there.
struct TLetto {
    QByteArray Dati;
    bool Mancante = false;
};

// Who reads: a reader under the file's lock knows that nobody is replacing
// it, so a temporary file beside a missing one is a dead writer's leftover.
enum class TContesto { Libero, SottoBlocco };

// One whole read that proves itself whole: only a regular file, opened
// without blocking, not larger than `limite`; its length and time asked of
// the server before and after the read, and those of the name after it, all
// agree with what was read. A share client's cached length can cut a read
// short, and a replacement can land between the open and the end: either
// counts as "not this time", tried again for AttesaLetturaMs, then fails
// Occupato. A file that is not there (its folder answering and
// listing neither it nor, for a free reader of a file it has read before, its
// replacement's temporary file) is empty and `Mancante`.
TEsito<TLetto> LeggiProvato(const QString &percorso, qint64 limite = LimiteTesto, TContesto contesto = TContesto::Libero);

// Opens a regular file with `flags` (O_RDONLY, O_RDWR, optionally O_CREAT)
// without ever blocking: a named pipe, a device or a folder at that name, or
// a link to one, is refused (errno EINVAL) before anything is read. Returns
// the descriptor, or -1 with errno set. `aperto`, when given, gets what the
// server said of the file at the open: asked once in an action, not again.
struct TAperto {
    TStato Stato;
    TIdentitaFile Identita;
};
int ApriRegolare(const QString &percorso, int flags, TAperto *aperto = nullptr);

// Whether what stands at that name can never be read as a file of its kind:
// not a regular file (a pipe, a device, a folder, or a link to one), or
// larger than `limite`. Asked without opening it; false when nothing is there.
bool NonValido(const QString &percorso, qint64 limite);

// Whether a regular file (or a link to one) stands at that name now.
bool Regolare(const QString &percorso);

// The reason a system error stands for.
TMotivo MotivoErrore(int errore);
// A failure for a system error: its reason, the system's words and number
// (none for 0, an error the system did not name).
TFallimento FallimentoDiSistema(int errore);

// An error that a busy share client gives for a moment, worth another try at
// once. Always of a passing reason (MotivoPassaggero of MotivoErrore), though
// not every error of one: a missing name or a server timing out is not asked
// again within the same action.
bool Passeggero(int errore);

// A share client that writes a file only whole or at its end (GNOME's gvfs
// refuses a read-write open, an in-place write and a truncation of an
// existing file): the bytes go at the end (O_APPEND), a change in the middle
// goes by replacing the whole file.
bool SoloInCoda(int errore);

// The same, for callers that need only the bytes.
std::optional<QByteArray> Leggi(const QString &percorso);

// Whether an existing file or folder is marked read-only (or on a read-only
// file system). A file that is not there is not: a share may be in the middle
// of replacing it; nor is one that does not answer for the moment. Permission
// bits count even for a privileged user, as on the workstations' own systems.
bool InSolaLettura(const QString &percorso);

// Whether the folder answers from its file server: it can be listed (a share
// client that lost its server may still show the folder itself).
bool CartellaRaggiungibile(const QString &cartella);

// Removes the file (or empty folder), trying again while the share says it is in use, for at
// most `attesaMassimaMs`. True when the file is gone (also when it was never
// there).
bool Rimuovi(const QString &percorso, int attesaMassimaMs = AttesaRimozioneMs);
// The same for what should be an empty folder (a lock): asked as a folder first.
bool RimuoviCartella(const QString &percorso, int attesaMassimaMs = AttesaRimozioneMs);
bool Rimuovi(const QString &percorso, int attesaMassimaMs, bool cartella);

// Exactly `quanti` bytes from offset `da` of the open file into `dati`
// (interruptions and short reads resumed); false on an error or the file's end.
bool LeggiEsatti(int descrittore, qint64 da, qint64 quanti, QByteArray &dati);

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
// was, no temporary file is left, and the failure says why.
// Temporary files that dead writers left beside it, older than
// TempoScadenzaAvanziMs by the server's clock, are removed on the way (looked
// for at this process's first replacement of the file, then at most every
// IntervalloAvanziMs).
// `ancoraMio`, when given, is asked immediately before the rename: a writer
// whose lock was broken meanwhile replaces nothing (Occupato).
// `ancoraMio` is, as a rule, the lock's PrimaDiScrivere: nothing but the
// rename comes after it. A temporary file that vanished before its rename was
// removed by a desk that broke this writer's stale lock: Fermato.
TRiuscita Sostituisci(const QString &percorso, const QByteArray &dati, const std::function<bool()> &ancoraMio = {});

// What a desk breaking the stale lock of `percorso` does first: removes the
// replacement's temporary files beside it ("<name>.<hex>.tmp"), so that a
// holder that only stood still finds nothing to rename when it wakes; and,
// where a holder stood still between the two renames of a replacement that
// moves the old file aside first ("<name>.<hex>.via.tmp"), puts the old
// file back when the name is empty.
void RecintaSostituzioni(const QString &percorso);
inline const QString SuffissoTemporaneo = QStringLiteral(".tmp");
inline const QString SuffissoMessoDaParte = QStringLiteral(".via.tmp");
inline constexpr int TempoScadenzaAvanziMs = 5000;
inline constexpr int IntervalloAvanziMs = 10 * 60 * 1000;

} // namespace FileCondiviso
