#include "data/FileCondiviso.h"

#include "data/Blocco.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileCondiviso {
namespace {

// What a share answers while some client still has the file open, or while a
// replacement or deletion of it is under way: worth another try.
bool Occupato(int errore)
{
    return errore == EBUSY || errore == ETXTBSY || errore == EAGAIN || errore == EINTR || errore == EACCES;
}

// A rename over a file that another client of the share holds open is
// refused as if the name were taken.
bool SostituzioneRifiutata(int errore)
{
    return Occupato(errore) || errore == EEXIST;
}

std::optional<TStato> DaStatx(int esito, const struct statx &s)
{
    if (esito != 0)
        return std::nullopt;
    return TStato{qint64(s.stx_size), qint64(s.stx_mtime.tv_sec), qint64(s.stx_mtime.tv_nsec)};
}

constexpr unsigned MascheraStato = STATX_SIZE | STATX_MTIME;

} // namespace

std::optional<TStato> StatoAggiornato(const QString &percorso)
{
    struct statx s {};
    const QByteArray nome = QFile::encodeName(percorso);
    return DaStatx(::statx(AT_FDCWD, nome.constData(), AT_STATX_FORCE_SYNC, MascheraStato, &s), s);
}

std::optional<TStato> StatoAggiornato(int descrittore)
{
    struct statx s {};
    return DaStatx(::statx(descrittore, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, MascheraStato, &s), s);
}

std::optional<QByteArray> LeggiTutto(const QString &percorso)
{
    const int d = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (d < 0)
        return std::nullopt;
    // Without this a client would stop reading at the length it cached
    // before another desk replaced the file with a longer one.
    const std::optional<TStato> stato = StatoAggiornato(d);
    QByteArray testo;
    if (stato)
        testo.reserve(stato->Dimensione);
    char blocco[65536];
    for (;;) {
        const ssize_t letti = ::read(d, blocco, sizeof blocco);
        if (letti == 0)
            break;
        if (letti < 0) {
            if (errno == EINTR)
                continue;
            const int errore = errno;
            ::close(d);
            errno = errore;
            return std::nullopt;
        }
        testo.append(blocco, letti);
    }
    ::close(d);
    return testo;
}

void TPausa::operator()()
{
    QThread::usleep(1000 * m_ms + QRandomGenerator::global()->bounded(1000 * m_ms));
    m_ms = qMin(m_ms * 2, 20);
}

bool InSolaLettura(const QString &percorso)
{
    const QByteArray nome = QFile::encodeName(percorso);
    struct stat s {};
    if (::stat(nome.constData(), &s) != 0)
        return false; // not there, or not there for this instant of a replacement
    if ((s.st_mode & 0222) == 0)
        return true;
    return ::access(nome.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

bool CartellaRaggiungibile(const QString &cartella)
{
    // A share client that lost its server may still show the folder and
    // its attributes (made up, or cached), but cannot list it.
    DIR *d = ::opendir(QFile::encodeName(cartella).constData());
    if (!d)
        return false;
    errno = 0;
    const bool letta = ::readdir(d) != nullptr || errno == 0;
    ::closedir(d);
    return letta;
}

namespace {

enum class TAssenza { Mancante, InSostituzione, Irraggiungibile };

// Why a file is not there: never written, or in the gap of a replacement
// (its temporary file, "<name>.<hex>.tmp", lies beside it), or the folder
// itself cannot be listed (the share is gone).
TAssenza Assenza(const QString &percorso)
{
    const QFileInfo info(percorso);
    DIR *d = ::opendir(QFile::encodeName(info.absolutePath()).constData());
    if (!d)
        return TAssenza::Irraggiungibile;
    const QByteArray prefisso = QFile::encodeName(info.fileName()) + '.';
    TAssenza esito = TAssenza::Mancante;
    errno = 0;
    while (const dirent *voce = ::readdir(d)) {
        const QByteArrayView nome(voce->d_name);
        if (nome.startsWith(prefisso) && nome.endsWith(".tmp")) {
            esito = TAssenza::InSostituzione;
            break;
        }
    }
    if (esito == TAssenza::Mancante && errno != 0)
        esito = TAssenza::Irraggiungibile;
    ::closedir(d);
    return esito;
}

// The files this process has already found: the program never deletes a
// shared file it reads this way, so one of them missing is most likely in
// the gap of a replacement, and worth waiting for.
bool GiaVisto(const QString &percorso, bool visto)
{
    static QMutex mutex;
    static QSet<QString> visti;
    const QMutexLocker guardia(&mutex);
    if (visto)
        visti.insert(percorso);
    return visti.contains(percorso);
}

} // namespace

std::optional<QByteArray> Leggi(const QString &percorso)
{
    constexpr int Tentativi = 20;
    constexpr int AssenzeMassime = 8;
    int assenze = 0;
    for (int tentativo = 0;; ++tentativo) {
        if (std::optional<QByteArray> testo = LeggiTutto(percorso)) {
            GiaVisto(percorso, true);
            return testo;
        }
        if (errno == ENOENT) {
            const TAssenza assenza = Assenza(percorso);
            if (assenza == TAssenza::Mancante && (!GiaVisto(percorso, false) || ++assenze >= AssenzeMassime))
                return QByteArray();
        }
        if (tentativo + 1 >= Tentativi)
            return std::nullopt;
        QThread::msleep(2 + 3 * tentativo);
    }
}

bool Rimuovi(const QString &percorso, int attesaMassimaMs)
{
    const QByteArray nome = QFile::encodeName(percorso);
    QDeadlineTimer scadenza(attesaMassimaMs);
    TPausa pausa;
    for (;;) {
        // remove(): a file, or an empty folder (a lock).
        if (::remove(nome.constData()) == 0 || errno == ENOENT)
            return true;
        if (!Occupato(errno) || scadenza.hasExpired())
            return false;
        pausa();
    }
}

bool ScriviTutto(int descrittore, const char *dati, qint64 quanti)
{
    while (quanti > 0) {
        const ssize_t scritti = ::write(descrittore, dati, size_t(quanti));
        if (scritti < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (scritti == 0)
            return false;
        dati += scritti;
        quanti -= scritti;
    }
    return true;
}

bool SuDisco(int descrittore)
{
    while (::fsync(descrittore) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EINVAL || errno == EROFS; // nothing to sync on such a file system
    }
    return true;
}

void CartellaSuDisco(const QString &cartella)
{
    const int d = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0)
        return;
    ::fsync(d); // not every file system (a FUSE share among them) can sync a folder
    ::close(d);
}

bool Sostituisci(const QString &percorso, const QByteArray &dati)
{
    const QFileInfo info(percorso);
    const QString cartella = info.absolutePath();
    // A rename would replace a read-only file as well.
    if (!Scrivibile(cartella) || InSolaLettura(percorso))
        return false;

    const QByteArray destinazione = QFile::encodeName(info.absoluteFilePath());
    struct stat vecchio {};
    const bool esiste = ::stat(destinazione.constData(), &vecchio) == 0;

    QString temporaneo;
    int d = -1;
    for (int tentativo = 0; d < 0 && tentativo < 8; ++tentativo) {
        temporaneo = info.absoluteFilePath() + QLatin1Char('.')
                     + QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".tmp");
        d = ::open(QFile::encodeName(temporaneo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (d < 0 && errno != EEXIST)
            return false;
    }
    if (d < 0)
        return false;

    bool riuscito = ScriviTutto(d, dati.constData(), dati.size());
    if (riuscito && esiste) {
        // The group (and owner) first: a change of owner clears the set-id bits.
        if (::fchown(d, vecchio.st_uid, vecchio.st_gid) != 0)
            (void)!::fchown(d, uid_t(-1), vecchio.st_gid);
        (void)!::fchmod(d, vecchio.st_mode & 07777);
    }
    riuscito = riuscito && SuDisco(d);
    riuscito = (::close(d) == 0) && riuscito;

    if (riuscito) {
        const QByteArray nomeTemporaneo = QFile::encodeName(temporaneo);
        QDeadlineTimer scadenza(AttesaSostituzioneMs);
        TPausa pausa;
        for (;;) {
            if (::rename(nomeTemporaneo.constData(), destinazione.constData()) == 0) {
                CartellaSuDisco(cartella);
                return true;
            }
            if (!SostituzioneRifiutata(errno) || scadenza.hasExpired())
                break;
            pausa();
        }
    }
    Rimuovi(temporaneo);
    return false;
}

} // namespace FileCondiviso
