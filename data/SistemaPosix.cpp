#include "data/Sistema.h"

#include <QFile>

#include <dirent.h>
#include <sys/vfs.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sistema {
namespace {

constexpr unsigned Maschera = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME;

std::optional<TInfo> DaStatx(int esito, const struct statx &s)
{
    if (esito != 0)
        return std::nullopt;
    const qint64 nascita =
        (s.stx_mask & STATX_BTIME) ? qint64(s.stx_btime.tv_sec) * 1000000000 + s.stx_btime.tv_nsec : 0;
    return TInfo{S_ISREG(s.stx_mode), quint64(s.stx_ino), qint64(s.stx_size), qint64(s.stx_mtime.tv_sec),
                 qint64(s.stx_mtime.tv_nsec), nascita};
}

} // namespace

int Apri(const QString &percorso, int flags)
{
    return ::open(QFile::encodeName(percorso).constData(), flags | O_NOCTTY | O_CLOEXEC, 0666);
}

void Bloccante(int descrittore)
{
    ::fcntl(descrittore, F_SETFL, ::fcntl(descrittore, F_GETFL) & ~O_NONBLOCK);
}

qint64 Posiziona(int descrittore, qint64 posizione)
{
    return ::lseek(descrittore, off_t(posizione), SEEK_SET);
}

int Tronca(int descrittore, qint64 lunghezza)
{
    return ::ftruncate(descrittore, off_t(lunghezza));
}

qint64 LeggiDa(int descrittore, char *dati, qint64 quanti, qint64 posizione)
{
    return ::pread(descrittore, dati, size_t(quanti), off_t(posizione));
}

qint64 ScriviDa(int descrittore, const char *dati, qint64 quanti, qint64 posizione)
{
    return ::pwrite(descrittore, dati, size_t(quanti), off_t(posizione));
}

int Sincronizza(int descrittore)
{
    return ::fsync(descrittore);
}

bool SincronizzaCartella(const QString &cartella)
{
    const int d = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0)
        return true;
    // A share mounted through FUSE or the kernel's SMB client: the server
    // keeps its folders, and a FUSE client answers a folder's sync with
    // nothing done.
    struct statfs fs {};
    const bool rete = ::fstatfs(d, &fs) == 0
                      && (quint32(fs.f_type) == 0x65735546u /* FUSE */ || quint32(fs.f_type) == 0xFF534D42u /* CIFS */
                          || quint32(fs.f_type) == 0xFE534D42u /* SMB2 */ || quint32(fs.f_type) == 0x517Bu /* SMB */);
    if (!rete)
        ::fsync(d);
    ::close(d);
    return !rete;
}

std::optional<TInfo> Info(const QString &percorso, bool dalServer)
{
    struct statx s {};
    const QByteArray nome = QFile::encodeName(percorso);
    return DaStatx(::statx(AT_FDCWD, nome.constData(), dalServer ? AT_STATX_FORCE_SYNC : AT_STATX_SYNC_AS_STAT,
                           Maschera, &s),
                   s);
}

std::optional<TInfo> Info(int descrittore)
{
    struct statx s {};
    return DaStatx(::statx(descrittore, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, Maschera, &s), s);
}

bool SolaLettura(const QString &percorso)
{
    const QByteArray nome = QFile::encodeName(percorso);
    struct stat s {};
    if (::stat(nome.constData(), &s) != 0)
        return false;
    if ((s.st_mode & 0222) == 0)
        return true;
    return ::access(nome.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

std::optional<QStringList> Elenca(const QString &cartella)
{
    DIR *d = ::opendir(QFile::encodeName(cartella).constData());
    if (!d)
        return std::nullopt;
    QStringList voci;
    errno = 0;
    while (const dirent *voce = ::readdir(d)) {
        const QByteArrayView nome(voce->d_name);
        if (nome != "." && nome != "..")
            voci.append(QFile::decodeName(voce->d_name));
    }
    const int errore = errno;
    ::closedir(d);
    if (errore != 0) {
        errno = errore;
        return std::nullopt;
    }
    return voci;
}

bool CreaCartella(const QString &percorso)
{
    return ::mkdir(QFile::encodeName(percorso).constData(), 0777) == 0;
}

bool ImpostaTempo(const QString &percorso, qint64 secondi)
{
    const struct timespec tempi[2] = {{time_t(secondi), 0}, {time_t(secondi), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(percorso).constData(), tempi, 0) == 0;
}

bool Rimuovi(const QString &percorso)
{
    return ::remove(QFile::encodeName(percorso).constData()) == 0;
}

bool RimuoviCartella(const QString &percorso)
{
    return ::rmdir(QFile::encodeName(percorso).constData()) == 0;
}

bool Rinomina(const QString &da, const QString &a)
{
    return ::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0;
}

std::optional<TProprieta> Proprieta(const QString &percorso)
{
    struct stat s {};
    if (::stat(QFile::encodeName(percorso).constData(), &s) != 0)
        return std::nullopt;
    return TProprieta{unsigned(s.st_uid), unsigned(s.st_gid), unsigned(s.st_mode)};
}

void Assegna(int descrittore, const TProprieta &proprieta)
{
    // The group (and owner) first: a change of owner clears the set-id bits.
    if (::fchown(descrittore, uid_t(proprieta.Utente), gid_t(proprieta.Gruppo)) != 0)
        (void)!::fchown(descrittore, uid_t(-1), gid_t(proprieta.Gruppo));
    (void)!::fchmod(descrittore, proprieta.Modo & 07777);
}

qint64 OrologioConSospensioneMs()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool ScriveOltreIPermessi()
{
    return ::geteuid() == 0;
}

} // namespace Sistema
