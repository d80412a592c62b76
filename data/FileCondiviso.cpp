#include "data/FileCondiviso.h"

#include "data/Interruzione.h"
#include "data/PuntiDiProva.h"
#include "data/Sistema.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace FileCondiviso {
namespace {

// What a share answers while some client still has the file open, or while a
// replacement or deletion of it is under way: worth another try. A refused
// permission is not: the file or folder is read-only.
bool Occupato(int errore)
{
    return errore == EBUSY || errore == ETXTBSY || errore == EAGAIN || errore == EINTR;
}

// A rename over a file that another client of the share holds open is
// refused as if the name were taken.
bool SostituzioneRifiutata(int errore)
{
    return Occupato(errore) || errore == EEXIST;
}

std::optional<TStato> Stato(const std::optional<Sistema::TInfo> &info)
{
    if (!info)
        return std::nullopt;
    return TStato{info->Dimensione, info->Secondi, info->Nanosecondi};
}



} // namespace

std::optional<TStato> StatoAggiornato(const QString &percorso)
{
    return Stato(Sistema::Info(percorso));
}

std::optional<TStato> StatoAggiornato(int descrittore)
{
    return Stato(Sistema::Info(descrittore));
}

std::optional<TIdentitaFile> IdentitaAggiornata(int descrittore)
{
    const std::optional<Sistema::TInfo> info = Sistema::Info(descrittore);
    if (!info)
        return std::nullopt;
    return TIdentitaFile{info->Dimensione, info->Identita, info->Nascita};
}

void TPausa::operator()()
{
    QThread::usleep(1000 * m_ms + QRandomGenerator::global()->bounded(1000 * m_ms));
    m_ms = qMin(m_ms * 2, 20);
}

bool InSolaLettura(const QString &percorso)
{
    // Not there, or not there for this instant of a replacement: not read-only.
    return Sistema::SolaLettura(percorso);
}

bool CartellaRaggiungibile(const QString &cartella)
{
    // A share client that lost its server may still show the folder and
    // its attributes (made up, or cached), but cannot list it.
    return Sistema::Elenca(cartella).has_value();
}

bool Regolare(const QString &percorso)
{
    const std::optional<Sistema::TInfo> info = Sistema::Info(percorso, false);
    return info && info->Regolare;
}

namespace {

// What a whole-file read found in one attempt.
enum class TTentativo { Letto, Cambiato, Assente, NonValido, Errore };

struct TIdentita {
    quint64 Inode = 0;
    qint64 Dimensione = 0;
    qint64 Secondi = 0;
    qint64 Nanosecondi = 0;
    bool operator==(const TIdentita &a) const
    {
        return Inode == a.Inode && Dimensione == a.Dimensione && Secondi == a.Secondi && Nanosecondi == a.Nanosecondi;
    }
};

TIdentita Identita(const Sistema::TInfo &s)
{
    return {s.Identita, s.Dimensione, s.Secondi, s.Nanosecondi};
}

// One read of the whole file, and whether it proved whole. The server is
// asked (forced past the client's cache) for the open file's identity before
// and after the read, and for the name's after it: a length cached by the
// client can stop a read short, a replacement can land meanwhile.
// `sottoBlocco`: nobody else may replace the file meanwhile, so the read
// needs no second look at it afterwards.
TTentativo Tentativo(const QString &nome, qint64 limite, QByteArray &dati, int &errore, bool sottoBlocco)
{
    // Non-blocking: a named pipe would otherwise wait in open() for a writer.
    const int d = Sistema::Apri(nome, O_RDONLY | Sistema::SenzaAttesa);
    if (d < 0) {
        errore = errno;
        return errore == ENOENT ? TTentativo::Assente : TTentativo::Errore;
    }
    const auto chiudi = [d](TTentativo esito) {
        ::close(d);
        return esito;
    };
    const std::optional<Sistema::TInfo> prima = Sistema::Info(d);
    if (!prima) {
        errore = errno;
        return chiudi(TTentativo::Errore);
    }
    if (!prima->Regolare || prima->Dimensione > limite)
        return chiudi(TTentativo::NonValido);

    dati.clear();
    dati.reserve(qsizetype(prima->Dimensione));
    char blocco[65536];
    for (;;) {
        // Never past the bound: a file that grows without end stays outside.
        const qint64 resto = limite + 1 - dati.size();
        if (resto <= 0)
            return chiudi(TTentativo::NonValido);
        const ssize_t letti = ::read(d, blocco, unsigned(qMin<qint64>(resto, sizeof blocco)));
        if (letti == 0)
            break;
        if (letti < 0) {
            if (errno == EINTR)
                continue;
            errore = errno;
            return chiudi(TTentativo::Errore);
        }
        dati.append(blocco, letti);
    }
    const TIdentita aperto = Identita(*prima);
    if (sottoBlocco) {
        ::close(d);
        return qint64(dati.size()) == aperto.Dimensione ? TTentativo::Letto : TTentativo::Cambiato;
    }
    // What stands at the name now, asked of the server: the same file, with
    // the same length and time as at the open, is one that no replacement
    // and no change in place touched while it was read.
    const std::optional<Sistema::TInfo> nome_ = Sistema::Info(nome);
    ::close(d);
    if (!nome_)
        return TTentativo::Cambiato;
    if (!(Identita(*nome_) == aperto) || qint64(dati.size()) != aperto.Dimensione)
        return TTentativo::Cambiato;
    return TTentativo::Letto;
}

enum class TAssenza { Mancante, Elencato, InSostituzione, Irraggiungibile };

// Why a file is not there, by the folder's listing (which a share client
// asks of its server each time, where it may still hold a stale view of the
// file itself): never written, or listed after all (the client's view of it
// is stale, or a replacement has just ended), or in the gap of a replacement
// (its temporary file, "<name>.<hex>.tmp", lies beside it), or the folder
// itself cannot be listed (the share is gone).
TAssenza Assenza(const QString &percorso)
{
    const QFileInfo info(percorso);
    const std::optional<QStringList> voci = Sistema::Elenca(info.absolutePath());
    if (!voci)
        return TAssenza::Irraggiungibile;
    const QString file = info.fileName();
    const QString prefisso = file + QLatin1Char('.');
    TAssenza esito = TAssenza::Mancante;
    for (const QString &nome : *voci) {
        if (nome == file)
            return TAssenza::Elencato;
        if (nome.startsWith(prefisso) && nome.endsWith(QLatin1String(".tmp")))
            esito = TAssenza::InSostituzione;
    }
    return esito;
}

// The files this process has already found: the program never deletes a
// shared file it reads this way, so one of them missing while its
// replacement's temporary file lies beside it is in that replacement's gap.
// A file never seen is not waited for: on a new installation it is simply
// not there yet, and a temporary file beside it is a dead first save's.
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

TEsito<TLetto> LeggiProvato(const QString &percorso, qint64 limite, TContesto contesto)
{
    QDeadlineTimer scadenza(contesto == TContesto::SottoBlocco ? AttesaLetturaSottoBloccoMs : AttesaLetturaMs);
    TPausa pausa;
    // Why the last try failed, when the time is up.
    TMotivo motivo = TMotivo::Irraggiungibile;
    const TLetto mancante{QByteArray(), true};
    int assenze = 0;
    for (;;) {
        QByteArray dati;
        int errore = 0;
        switch (Tentativo(percorso, limite, dati, errore, contesto == TContesto::SottoBlocco)) {
        case TTentativo::Letto:
            GiaVisto(percorso, true);
            return TLetto{std::move(dati), false};
        case TTentativo::NonValido:
            return Fallimento(TMotivo::NonValido);
        case TTentativo::Errore:
            // An I/O error may be a share client's passing state right after
            // a replacement, and so may a refusal while the server still
            // deletes the old file: tried again, within the same bound.
            motivo = MotivoErrore(errore);
            if (errore != EIO && errore != EBUSY && errore != EAGAIN && errore != ESTALE && errore != EACCES)
                return Fallimento(motivo);
            break;
        case TTentativo::Cambiato:
            motivo = TMotivo::Occupato;
            break;
        case TTentativo::Assente:
            switch (Assenza(percorso)) {
            case TAssenza::Mancante:
                // A listing taken while a replacement renames its temporary
                // file may show neither name: a file that was there must be
                // missing from two listings in a row.
                if (++assenze >= 2 || (contesto == TContesto::Libero && !GiaVisto(percorso, false)))
                    return mancante;
                motivo = TMotivo::Occupato;
                break;
            case TAssenza::InSostituzione:
                if (contesto == TContesto::SottoBlocco || !GiaVisto(percorso, false))
                    return mancante;
                motivo = TMotivo::Occupato;
                break;
            case TAssenza::Elencato:
                motivo = TMotivo::Occupato;
                break;
            case TAssenza::Irraggiungibile:
                motivo = TMotivo::Irraggiungibile;
                break;
            }
            break;
        }
        if (scadenza.hasExpired())
            return Fallimento(motivo);
        if (Interruzione::Richiesta())
            return Fallimento(TMotivo::Annullato);
        pausa();
    }
}

bool Passeggero(int errore)
{
    const bool momentaneo =
        errore == EIO || errore == EBUSY || errore == EAGAIN || errore == EINTR || errore == ESTALE;
    return momentaneo && MotivoPassaggero(MotivoErrore(errore));
}

bool SoloInCoda(int errore)
{
    return errore == EOPNOTSUPP; // the same number as ENOTSUP on Linux
}

TMotivo MotivoErrore(int errore)
{
    switch (errore) {
    case EACCES:
    case EPERM:
    case EROFS:
        return TMotivo::SolaLettura;
    case ENOSPC:
    case EDQUOT:
        return TMotivo::DiscoPieno;
    case EISDIR:
    case ENXIO:
    case ENODEV:
    case ELOOP:
    case ENOTDIR:
    case EFBIG:
    case EINVAL:
        return TMotivo::NonValido;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return TMotivo::Occupato;
    default:
        return TMotivo::Irraggiungibile;
    }
}

TFallimento FallimentoDiSistema(int errore)
{
    return TFallimento{MotivoErrore(errore), errore ? qt_error_string(errore) : QString(), errore};
}

bool NonValido(const QString &percorso, qint64 limite)
{
    const std::optional<Sistema::TInfo> info = Sistema::Info(percorso, false);
    return info && (!info->Regolare || info->Dimensione > limite);
}

int ApriRegolare(const QString &percorso, int flags, TAperto *aperto)
{
    const QDeadlineTimer scadenza(AttesaLetturaMs);
    const QDeadlineTimer scadenzaCreazione(AttesaSostituzioneMs);
    TPausa pausa;
    int d;
    // A busy share client may refuse one open with an I/O error and take the
    // next. One that is still closing the file for another of its desks, or
    // has not yet seen it created by another client, may even answer a
    // create with "no such file" (seen for more than half a second under
    // load), which for a create means only a missing folder.
    while ((d = Sistema::Apri(percorso, flags | Sistema::SenzaAttesa)) < 0) {
        const int errore = errno;
        const bool creazioneMancata =
            errore == ENOENT && (flags & O_CREAT) && !(flags & O_EXCL)
            && QFileInfo(QFileInfo(percorso).absolutePath()).isDir();
        if (creazioneMancata ? scadenzaCreazione.hasExpired() : (!Passeggero(errore) || scadenza.hasExpired())) {
            errno = errore;
            return -1;
        }
        pausa();
    }
    std::optional<Sistema::TInfo> info;
    while (!(info = Sistema::Info(d)) && Passeggero(errno) && !scadenza.hasExpired())
        pausa();
    if (!info || !info->Regolare) {
        const int errore = !info ? errno : EINVAL;
        ::close(d);
        errno = errore;
        return -1;
    }
    // Regular files never block anyway; the flag goes so that reads and
    // writes behave as on any open file.
    Sistema::Bloccante(d);
    if (aperto)
        *aperto = TAperto{TStato{info->Dimensione, info->Secondi, info->Nanosecondi},
                          TIdentitaFile{info->Dimensione, info->Identita, info->Nascita}};
    return d;
}

std::optional<QByteArray> Leggi(const QString &percorso)
{
    TEsito<TLetto> letto = LeggiProvato(percorso);
    if (!letto)
        return std::nullopt;
    return std::move(letto->Dati);
}

bool Rimuovi(const QString &percorso, int attesaMassimaMs)
{
    return Rimuovi(percorso, attesaMassimaMs, false);
}

bool RimuoviCartella(const QString &percorso, int attesaMassimaMs)
{
    return Rimuovi(percorso, attesaMassimaMs, true);
}

bool Rimuovi(const QString &percorso, int attesaMassimaMs, bool cartella)
{
    QDeadlineTimer scadenza(attesaMassimaMs);
    TPausa pausa;
    for (;;) {
        // A file, or an empty folder (a lock); a folder expected there is
        // removed as one, without first being tried as a file.
        const bool tolto = cartella ? Sistema::RimuoviCartella(percorso) || (errno == ENOTDIR && Sistema::Rimuovi(percorso))
                                    : Sistema::Rimuovi(percorso);
        if (tolto || errno == ENOENT)
            return true;
        if (!Occupato(errno) || scadenza.hasExpired())
            return false;
        pausa();
    }
}

bool LeggiEsatti(int descrittore, qint64 da, qint64 quanti, QByteArray &dati)
{
    dati.resize(quanti);
    qint64 letti = 0;
    while (letti < quanti) {
        const qint64 n = Sistema::LeggiDa(descrittore, dati.data() + letti, quanti - letti, da + letti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        letti += n;
    }
    return true;
}

bool ScriviTutto(int descrittore, const char *dati, qint64 quanti)
{
    while (quanti > 0) {
        // At most 1 GiB a call: Windows' write() counts in an unsigned int.
        const ssize_t scritti = ::write(descrittore, dati, unsigned(qMin<qint64>(quanti, qint64(1) << 30)));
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
    while (Sistema::Sincronizza(descrittore) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EINVAL || errno == EROFS; // nothing to sync on such a file system
    }
    return true;
}

void CartellaSuDisco(const QString &cartella)
{
    // Asked once per folder whether a sync can do anything there.
    static QMutex mutex;
    static QSet<QString> inutile;
    {
        const QMutexLocker guardia(&mutex);
        if (inutile.contains(cartella))
            return;
    }
    if (!Sistema::SincronizzaCartella(cartella)) {
        const QMutexLocker guardia(&mutex);
        inutile.insert(cartella);
    }
}

namespace {

// Removes the temporary files that dead writers left beside the file: those
// older, by the file server's own clock, than `nostro` (the one just
// written) by more than the stale limit. A live writer's temporary file is a
// few milliseconds old; no machine's clock is compared with another's.
void RimuoviAvanzi(const QFileInfo &info, const QString &nostro)
{
    const std::optional<TStato> adesso = StatoAggiornato(nostro);
    if (!adesso)
        return;
    const std::optional<QStringList> voci = Sistema::Elenca(info.absolutePath());
    if (!voci)
        return;
    const QString prefisso = info.fileName() + QLatin1Char('.');
    const QString nomeNostro = QFileInfo(nostro).fileName();
    QStringList avanzi;
    for (const QString &nome : *voci) {
        if (nome.startsWith(prefisso) && nome.endsWith(QLatin1String(".tmp")) && nome != nomeNostro)
            avanzi.append(info.absolutePath() + QLatin1Char('/') + nome);
    }
    for (const QString &avanzo : avanzi) {
        const std::optional<TStato> stato = StatoAggiornato(avanzo);
        if (stato && (adesso->Secondi - stato->Secondi) * 1000 > TempoScadenzaAvanziMs)
            Rimuovi(avanzo, 0);
    }
}

// Whether this process looks for dead writers' leftovers beside the file at
// this replacement: at its first one, then every few minutes. Leftovers cost
// only room, and a listing of the program folder costs every replacement
// many requests.
bool AvanziDaCercare(const QString &destinazione)
{
    static QMutex mutex;
    static QHash<QString, QElapsedTimer> cercati;
    const QMutexLocker guardia(&mutex);
    QElapsedTimer &ultimo = cercati[destinazione];
    if (ultimo.isValid() && !ultimo.hasExpired(IntervalloAvanziMs))
        return false;
    ultimo.start();
    return true;
}

} // namespace

TRiuscita Sostituisci(const QString &percorso, const QByteArray &dati, const std::function<bool()> &ancoraMio)
{
    const QFileInfo info(percorso);
    const QString cartella = info.absolutePath();
    // A rename would replace a read-only file as well. A read-only folder
    // refuses the temporary file to anyone but a privileged user.
    if ((Sistema::ScriveOltreIPermessi() && InSolaLettura(cartella)) || InSolaLettura(percorso))
        return Fallimento(TMotivo::SolaLettura);

    const QString destinazione = info.absoluteFilePath();
    const std::optional<Sistema::TProprieta> vecchio = Sistema::Proprieta(destinazione);

    QString temporaneo;
    int d = -1;
    TPausa pausa;
    for (int tentativo = 0; d < 0 && tentativo < 8; ++tentativo) {
        temporaneo = info.absoluteFilePath() + QLatin1Char('.')
                     + QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".tmp");
        d = Sistema::Apri(temporaneo, O_WRONLY | O_CREAT | O_EXCL);
        if (d < 0 && Passeggero(errno) && tentativo + 1 < 8) {
            pausa();
            continue;
        }
        if (d < 0 && errno != EEXIST) {
            const int errore = errno;
            // A client may hide a read-only folder behind another error.
            return Fallimento(InSolaLettura(cartella) ? TMotivo::SolaLettura : MotivoErrore(errore),
                              qt_error_string(errore));
        }
    }
    if (d < 0)
        return Fallimento(TMotivo::Occupato);

    PuntiDiProva::Punto("sostituzione", destinazione);
    bool riuscito = ScriviTutto(d, dati.constData(), dati.size());
    int errore = riuscito ? 0 : errno;
    if (riuscito && vecchio)
        Sistema::Assegna(d, *vecchio);
    if (riuscito && !SuDisco(d)) {
        riuscito = false;
        errore = errno;
    }
    if (::close(d) != 0 && riuscito) {
        riuscito = false;
        errore = errno;
    }

    if (riuscito) {
        if (AvanziDaCercare(destinazione))
            RimuoviAvanzi(info, temporaneo);
        QDeadlineTimer scadenza(AttesaSostituzioneMs);
        for (;;) {
            if (ancoraMio && !ancoraMio()) {
                Rimuovi(temporaneo);
                return Fallimento(TMotivo::Fermato);
            }
            PuntiDiProva::Punto("scrittura", destinazione);
            if (Sistema::Rinomina(temporaneo, destinazione)) {
                PuntiDiProva::Punto("scritto", destinazione);
                CartellaSuDisco(cartella);
                return {};
            }
            errore = errno;
            // Fenced: a desk found this writer's lock stale and removed the
            // temporary file before taking it over.
            if (errore == ENOENT && !Sistema::Info(temporaneo, true))
                return Fallimento(TMotivo::Fermato);
            if (!SostituzioneRifiutata(errore))
                break;
            if (scadenza.hasExpired()) {
                errore = EBUSY;
                break;
            }
            pausa();
        }
    }
    Rimuovi(temporaneo);
    return Fallimento(MotivoErrore(errore), qt_error_string(errore));
}

void RecintaSostituzioni(const QString &percorso)
{
    const QFileInfo info(percorso);
    const std::optional<QStringList> voci = Sistema::Elenca(info.absolutePath());
    if (!voci)
        return;
    const QString prefisso = info.fileName() + QLatin1Char('.');
    QStringList messiDaParte;
    for (const QString &nome : *voci) {
        if (!nome.startsWith(prefisso) || !nome.endsWith(SuffissoTemporaneo))
            continue;
        const QString voce = info.absolutePath() + QLatin1Char('/') + nome;
        if (nome.endsWith(SuffissoMessoDaParte))
            messiDaParte.append(voce);
        else
            Rimuovi(voce, 200);
    }
    // The old file, moved aside by a holder that stood still before putting
    // the new one in its place, goes back where readers look for it.
    if (!messiDaParte.isEmpty() && !Sistema::Info(percorso, true) && errno == ENOENT)
        Sistema::Rinomina(messiDaParte.constFirst(), percorso);
}

} // namespace FileCondiviso
