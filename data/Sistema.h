#pragma once
// What the shared-folder door asks of the operating system, where Linux and
// Windows differ. Only the data layer's files of the shared folder (FileCondiviso,
// Blocco, Diario, Archivio, Statistiche, ProvaCartella) call it; they keep the door's rules, this keeps the
// system's words. Every call answers as POSIX does: a descriptor, or -1 / false
// with errno set, so that one function (FileCondiviso::MotivoErrore) still
// turns every failure into a reason. On Windows each Win32 error is mapped
// onto the errno that names the same reason (a sharing violation is EBUSY, a
// lost network name ENETDOWN, a full disk ENOSPC).

#include <QString>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <optional>

#ifdef Q_OS_WIN
// Not produced by the Windows C library, but named by the door's rules.
#ifndef ESTALE
#define ESTALE 10070
#endif
#ifndef EDQUOT
#define EDQUOT 10069
#endif
#endif

namespace Sistema {

#ifdef Q_OS_WIN
// A Windows open never waits for a writer: a pipe or a device is refused by
// its type once open.
inline constexpr int SenzaAttesa = 0;
#else
// A named pipe would otherwise wait in open() for a writer.
inline constexpr int SenzaAttesa = O_NONBLOCK;
#endif

#ifdef Q_OS_WIN
// The name every Win32 call is given: the long form (\\?\C:\..., for a UNC
// folder \\?\UNC\server\share\...), absolute and cleaned of "." and "..", as
// that form is taken literally; no 260-character limit and no file name
// taken for a device. A name already long, or a device (\\.\NUL), as given.
QString NomeLungo(const QString &percorso);
#endif

// Opens with POSIX flags (O_RDONLY, O_WRONLY, O_RDWR, O_CREAT, O_EXCL,
// O_APPEND, SenzaAttesa); never inherited by child processes, never a
// controlling terminal. On Windows every open lets others read, write,
// rename and delete the file meanwhile (FILE_SHARE_READ | FILE_SHARE_WRITE |
// FILE_SHARE_DELETE): a desk reading the settings never stops another desk
// replacing them. The descriptor is the C library's, closed with ::close.
int Apri(const QString &percorso, int flags);

// Clears SenzaAttesa once a regular file is open.
void Bloccante(int descrittore);

// Moves the descriptor's position; the new position, or -1 on error (64-bit
// offsets on Windows too).
qint64 Posiziona(int descrittore, qint64 posizione);

// Cuts (or extends) the open file to `lunghezza`; 0, or -1 with errno.
int Tronca(int descrittore, qint64 lunghezza);

// Reads up to `quanti` bytes at `posizione`; -1 on error.
qint64 LeggiDa(int descrittore, char *dati, qint64 quanti, qint64 posizione);

// Writes up to `quanti` bytes at `posizione`, in one system call, leaving the
// descriptor's position alone: the write itself is the only request between
// a holder's last check and its bytes. The bytes written, or -1.
qint64 ScriviDa(int descrittore, const char *dati, qint64 quanti, qint64 posizione);

// The file's bytes on the device, as fsync() answers: 0, or -1 with errno
// (EINVAL where the file system has nothing to sync).
int Sincronizza(int descrittore);

// The folder's entries on the device, where the file system allows it.
// False when it never can there (a network share, where the server alone
// decides; Windows, where the rename itself went through): not worth asking again.
bool SincronizzaCartella(const QString &cartella);

struct TInfo {
    bool Regolare = false; // a plain file: not a folder, a device, a pipe
    quint64 Identita = 0;  // inode, or Windows' file index
    qint64 Dimensione = 0;
    qint64 Secondi = 0; // modification time, since 1970 UTC
    qint64 Nanosecondi = 0;
    qint64 Nascita = 0; // creation time, nanoseconds since 1970 UTC; 0 where the system keeps none
};

// What stands at the name (links followed). `dalServer`: asked of the file
// server itself, never answered from the client's cache (statx with
// AT_STATX_FORCE_SYNC; on Windows always a fresh handle, whose times are the
// server's, where GetFileAttributesEx may answer from the SMB client's
// 10-second cache).
std::optional<TInfo> Info(const QString &percorso, bool dalServer = true);
// Of an open file, asked of the server; also refreshes what reads of it see.
std::optional<TInfo> Info(int descrittore);

// Whether an existing file or folder may not be written: marked read-only,
// or on a read-only file system or share. False when nothing is there.
bool SolaLettura(const QString &percorso);

// The folder's entries (no "." nor ".."), or nothing with errno when it
// cannot be listed.
std::optional<QStringList> Elenca(const QString &cartella);

// Creates a folder; exactly one of several desks creating it at once
// succeeds, the others get EEXIST.
bool CreaCartella(const QString &percorso);

// Sets a file's or folder's modification (and access) time, through a
// handle on Windows.
bool ImpostaTempo(const QString &percorso, qint64 secondi);

// Removes a file, or an empty folder.
bool Rimuovi(const QString &percorso);
// Removes an empty folder, asking nothing first (ENOTDIR: not a folder).
bool RimuoviCartella(const QString &percorso);

// Renames `da` over `a`, replacing it, with the rename itself on the device
// before it returns (MoveFileExW with MOVEFILE_WRITE_THROUGH on Windows).
// A target that another desk holds open fails with EBUSY.
bool Rinomina(const QString &da, const QString &a);

// Owner, group and mode of an existing file, carried over to its
// replacement; nothing to carry on Windows, where the folder's permissions
// are inherited.
struct TProprieta {
    unsigned Utente = 0;
    unsigned Gruppo = 0;
    unsigned Modo = 0;
};
std::optional<TProprieta> Proprieta(const QString &percorso);
void Assegna(int descrittore, const TProprieta &proprieta);

// Whether this process writes where permissions say no (root on Linux), so
// that a read-only folder must be asked for before writing into it.
bool ScriveOltreIPermessi();

// A watch in milliseconds that keeps counting while the machine sleeps
// (CLOCK_BOOTTIME; GetTickCount64 on Windows): a suspended desk sees the
// time it was away.
qint64 OrologioConSospensioneMs();

} // namespace Sistema
