#include "data/Sistema.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace Sistema {

QString NomeLungo(const QString &percorso)
{
    QString pieno = QDir::toNativeSeparators(percorso);
    // Already long, or a device: as given (cleaning would take "\\.\" apart).
    if (pieno.startsWith(QLatin1String("\\\\?\\")) || pieno.startsWith(QLatin1String("\\\\.\\")))
        return pieno;
    pieno = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(percorso).absoluteFilePath()));
    if (pieno.startsWith(QLatin1String("\\\\")))
        return QStringLiteral("\\\\?\\UNC\\") + pieno.mid(2);
    return QStringLiteral("\\\\?\\") + pieno;
}

namespace {

// Every open lets other desks read, write, rename and delete the file: Qt's
// own QFile leaves out FILE_SHARE_DELETE, and a reader holding the settings
// would then stop another desk's replacement of them.
constexpr DWORD Condivisione = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring NomeW(const QString &percorso) { return NomeLungo(percorso).toStdWString(); }

// The reason a Win32 error stands for, in errno's words.
int Errno(DWORD errore)
{
    switch (errore) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DELETE_PENDING:
    case ERROR_BUSY:
    case ERROR_USER_MAPPED_FILE:
        return EBUSY;
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_REM_NOT_LIST:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETWORK_BUSY:
    case ERROR_SEM_TIMEOUT:
    case ERROR_CONNECTION_ABORTED:
    case ERROR_NOT_CONNECTED:
        return ENETDOWN;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return EOPNOTSUPP;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

bool Fallito(DWORD errore)
{
    errno = Errno(errore);
    return false;
}

DWORD Attributi(const std::wstring &nome)
{
    return GetFileAttributesW(nome.c_str());
}

// ERROR_ACCESS_DENIED says many things on Windows: a read-only file or
// share, but also a name whose deletion is pending or a file another desk
// holds open without FILE_SHARE_DELETE (a moment's business), or a folder
// opened as a file. Told apart by what stands at the name.
int AccessoNegato(const std::wstring &nome, bool scrittura)
{
    const DWORD attributi = Attributi(nome);
    if (attributi == INVALID_FILE_ATTRIBUTES) {
        const DWORD errore = GetLastError();
        // Nothing there: the folder refused the creation.
        return errore == ERROR_FILE_NOT_FOUND || errore == ERROR_PATH_NOT_FOUND ? EACCES : EBUSY;
    }
    if (attributi & FILE_ATTRIBUTE_DIRECTORY)
        return EISDIR;
    if (scrittura && (attributi & FILE_ATTRIBUTE_READONLY))
        return EACCES;
    return scrittura ? EBUSY : EACCES;
}

qint64 Nanosecondi100(const FILETIME &tempo)
{
    return (qint64(tempo.dwHighDateTime) << 32) | qint64(tempo.dwLowDateTime);
}

// 100 ns steps since 1601 against seconds since 1970.
constexpr qint64 Dal1601 = 116444736000000000LL;

std::optional<TInfo> InfoManiglia(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION i {};
    if (!GetFileInformationByHandle(h, &i)) {
        Fallito(GetLastError());
        return std::nullopt;
    }
    const qint64 passi = Nanosecondi100(i.ftLastWriteTime) - Dal1601;
    TInfo info;
    info.Regolare = GetFileType(h) == FILE_TYPE_DISK && !(i.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    info.Identita = (quint64(i.nFileIndexHigh) << 32) | i.nFileIndexLow;
    info.Dimensione = (qint64(i.nFileSizeHigh) << 32) | i.nFileSizeLow;
    info.Secondi = passi >= 0 ? passi / 10000000 : -((-passi + 9999999) / 10000000);
    info.Nanosecondi = (passi - info.Secondi * 10000000) * 100;
    info.Nascita = (Nanosecondi100(i.ftCreationTime) - Dal1601) * 100;
    return info;
}

HANDLE ApriAttributi(const std::wstring &nome, DWORD accesso)
{
    // FILE_FLAG_BACKUP_SEMANTICS: folders (a lock) open as well.
    return CreateFileW(nome.c_str(), accesso, Condivisione, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

} // namespace

int Apri(const QString &percorso, int flags)
{
    const std::wstring nome = NomeW(percorso);
    DWORD accesso = 0;
    switch (flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY:
        accesso = GENERIC_WRITE;
        break;
    case O_RDWR:
        accesso = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        accesso = GENERIC_READ;
        break;
    }
    // Appends only: each write lands at the end, as one.
    if (flags & O_APPEND)
        accesso = (accesso & GENERIC_READ) | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
    // The door asks every open file its length and time (GENERIC_WRITE
    // alone does not allow that on Windows).
    accesso |= FILE_READ_ATTRIBUTES;
    const bool scrittura = accesso & (GENERIC_WRITE | FILE_APPEND_DATA);
    DWORD creazione = OPEN_EXISTING;
    if ((flags & O_CREAT) && (flags & O_EXCL))
        creazione = CREATE_NEW;
    else if (flags & O_CREAT)
        creazione = OPEN_ALWAYS;
    HANDLE h = CreateFileW(nome.c_str(), accesso, Condivisione, nullptr, creazione, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD errore = GetLastError();
        errno = errore == ERROR_ACCESS_DENIED ? AccessoNegato(nome, scrittura) : Errno(errore);
        return -1;
    }
    // Only plain files on a disk: a device name (CON, NUL), a pipe, a
    // serial port is refused before anything is read.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        errno = EINVAL;
        return -1;
    }
    int modo = _O_BINARY;
    if (!scrittura)
        modo |= _O_RDONLY;
    if (flags & O_APPEND)
        modo |= _O_APPEND;
    const int d = _open_osfhandle(intptr_t(h), modo);
    if (d < 0) {
        CloseHandle(h);
        errno = EMFILE;
        return -1;
    }
    return d;
}

void Bloccante(int)
{
}

qint64 Posiziona(int descrittore, qint64 posizione)
{
    return _lseeki64(descrittore, posizione, SEEK_SET);
}

int Tronca(int descrittore, qint64 lunghezza)
{
    const errno_t esito = _chsize_s(descrittore, lunghezza);
    if (esito == 0)
        return 0;
    errno = esito;
    return -1;
}

qint64 LeggiDa(int descrittore, char *dati, qint64 quanti, qint64 posizione)
{
    const HANDLE h = HANDLE(_get_osfhandle(descrittore));
    OVERLAPPED dove {};
    dove.Offset = DWORD(quint64(posizione) & 0xffffffffu);
    dove.OffsetHigh = DWORD(quint64(posizione) >> 32);
    DWORD letti = 0;
    if (!ReadFile(h, dati, DWORD(quanti), &letti, &dove)) {
        const DWORD errore = GetLastError();
        if (errore == ERROR_HANDLE_EOF)
            return 0;
        Fallito(errore);
        return -1;
    }
    return qint64(letti);
}

qint64 ScriviDa(int descrittore, const char *dati, qint64 quanti, qint64 posizione)
{
    const HANDLE h = HANDLE(_get_osfhandle(descrittore));
    OVERLAPPED dove {};
    dove.Offset = DWORD(quint64(posizione) & 0xffffffffu);
    dove.OffsetHigh = DWORD(quint64(posizione) >> 32);
    DWORD scritti = 0;
    if (!WriteFile(h, dati, DWORD(quanti), &scritti, &dove)) {
        Fallito(GetLastError());
        return -1;
    }
    return qint64(scritti);
}

int Sincronizza(int descrittore)
{
    const HANDLE h = HANDLE(_get_osfhandle(descrittore));
    if (FlushFileBuffers(h))
        return 0;
    const DWORD errore = GetLastError();
    // A handle open for reading has nothing to flush.
    errno = errore == ERROR_ACCESS_DENIED || errore == ERROR_INVALID_HANDLE ? EINVAL : Errno(errore);
    return -1;
}

bool SincronizzaCartella(const QString &)
{
    // The rename went with MOVEFILE_WRITE_THROUGH: nothing is left to flush.
    return false;
}

std::optional<TInfo> Info(const QString &percorso, bool)
{
    // Always through a fresh handle: its information is the server's.
    const HANDLE h = ApriAttributi(NomeW(percorso), FILE_READ_ATTRIBUTES);
    if (h == INVALID_HANDLE_VALUE) {
        Fallito(GetLastError());
        return std::nullopt;
    }
    const std::optional<TInfo> info = InfoManiglia(h);
    const int errore = errno;
    CloseHandle(h);
    errno = errore;
    return info;
}

std::optional<TInfo> Info(int descrittore)
{
    return InfoManiglia(HANDLE(_get_osfhandle(descrittore)));
}

bool SolaLettura(const QString &percorso)
{
    const std::wstring nome = NomeW(percorso);
    const DWORD attributi = Attributi(nome);
    if (attributi == INVALID_FILE_ATTRIBUTES)
        return false;
    // On a folder the read-only mark means nothing to Windows itself.
    if ((attributi & FILE_ATTRIBUTE_READONLY) && !(attributi & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    const HANDLE h = ApriAttributi(nome, FILE_READ_ATTRIBUTES);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD flags = 0;
    const bool volume = GetVolumeInformationByHandleW(h, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
    CloseHandle(h);
    return volume && (flags & FILE_READ_ONLY_VOLUME);
}

std::optional<QStringList> Elenca(const QString &cartella)
{
    const std::wstring modello = NomeW(cartella) + L"\\*";
    WIN32_FIND_DATAW voce {};
    const HANDLE h = FindFirstFileExW(modello.c_str(), FindExInfoBasic, &voce, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD errore = GetLastError();
        if (errore == ERROR_FILE_NOT_FOUND)
            return QStringList(); // an empty root folder
        Fallito(errore);
        return std::nullopt;
    }
    QStringList voci;
    do {
        const QString nome = QString::fromWCharArray(voce.cFileName);
        if (nome != QLatin1String(".") && nome != QLatin1String(".."))
            voci.append(nome);
    } while (FindNextFileW(h, &voce));
    const DWORD errore = GetLastError();
    FindClose(h);
    if (errore != ERROR_NO_MORE_FILES) {
        Fallito(errore);
        return std::nullopt;
    }
    return voci;
}

bool CreaCartella(const QString &percorso)
{
    const std::wstring nome = NomeW(percorso);
    if (CreateDirectoryW(nome.c_str(), nullptr))
        return true;
    const DWORD errore = GetLastError();
    errno = errore == ERROR_ACCESS_DENIED ? AccessoNegato(nome, false) : Errno(errore);
    // A folder there already (also one whose deletion is pending) is taken.
    if (errno == EISDIR)
        errno = EEXIST;
    return false;
}

bool ImpostaTempo(const QString &percorso, qint64 secondi)
{
    const HANDLE h = ApriAttributi(NomeW(percorso), FILE_WRITE_ATTRIBUTES);
    if (h == INVALID_HANDLE_VALUE)
        return Fallito(GetLastError());
    const quint64 passi = quint64(secondi * 10000000 + Dal1601);
    FILETIME tempo;
    tempo.dwLowDateTime = DWORD(passi & 0xffffffffu);
    tempo.dwHighDateTime = DWORD(passi >> 32);
    const bool fatto = SetFileTime(h, nullptr, &tempo, &tempo);
    const DWORD errore = GetLastError();
    CloseHandle(h);
    return fatto || Fallito(errore);
}

bool Rimuovi(const QString &percorso)
{
    const std::wstring nome = NomeW(percorso);
    const DWORD attributi = Attributi(nome);
    if (attributi == INVALID_FILE_ATTRIBUTES)
        return Fallito(GetLastError());
    const bool cartella = attributi & FILE_ATTRIBUTE_DIRECTORY;
    if (cartella ? RemoveDirectoryW(nome.c_str()) : DeleteFileW(nome.c_str()))
        return true;
    const DWORD errore = GetLastError();
    if (errore == ERROR_ACCESS_DENIED && !cartella) {
        errno = attributi & FILE_ATTRIBUTE_READONLY ? EACCES : EBUSY;
        return false;
    }
    return Fallito(errore);
}

bool RimuoviCartella(const QString &percorso)
{
    if (RemoveDirectoryW(NomeW(percorso).c_str()))
        return true;
    const DWORD errore = GetLastError();
    if (errore == ERROR_DIRECTORY) {
        errno = ENOTDIR;
        return false;
    }
    return Fallito(errore);
}

bool Rinomina(const QString &da, const QString &a)
{
    const std::wstring nome = NomeW(a);
    const std::wstring nuovo = NomeW(da);
    if (MoveFileExW(nuovo.c_str(), nome.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD errore = GetLastError();
    if (errore != ERROR_ACCESS_DENIED)
        return Fallito(errore);
    // Refused because a desk holds the old file open without
    // FILE_SHARE_DELETE (or is deleting it): busy, unless it is read-only.
    errno = AccessoNegato(nome, true);
    if (errno == EISDIR)
        errno = EBUSY;
    if (errno != EBUSY)
        return false;
    // Some file servers (Wine's among them) refuse to replace a file that is
    // open at all, whatever its share modes, yet let it be renamed. Moved
    // aside under a replacement's temporary name, so readers see the gap of
    // a replacement and wait it out, then the new one takes its place.
    const std::wstring via =
        NomeW(a + QLatin1Char('.') + QString::number(GetTickCount64() ^ GetCurrentProcessId(), 16)
             + QStringLiteral(".via.tmp"));
    if (!MoveFileExW(nome.c_str(), via.c_str(), MOVEFILE_WRITE_THROUGH))
        return false; // held without FILE_SHARE_DELETE: busy
    if (MoveFileExW(nuovo.c_str(), nome.c_str(), MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(via.c_str()); // gone once its last reader closes it
        return true;
    }
    const DWORD mancato = GetLastError();
    MoveFileExW(via.c_str(), nome.c_str(), MOVEFILE_WRITE_THROUGH);
    return Fallito(mancato);
}

std::optional<TProprieta> Proprieta(const QString &)
{
    return std::nullopt;
}

void Assegna(int, const TProprieta &)
{
}

qint64 OrologioConSospensioneMs()
{
    return qint64(GetTickCount64());
}

bool ScriveOltreIPermessi()
{
    // A share's refusal holds for administrators too.
    return false;
}

} // namespace Sistema
