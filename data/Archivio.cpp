#include "data/Sistema.h"
#include "data/Archivio.h"

#include "data/Blocco.h"
#include "data/FileCondiviso.h"
#include "data/MemoriaAttesa.h"
#include "data/Orologio.h"
#include "data/PuntiDiProva.h"
#include "data/Uffici.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Records read per block when reading the whole archive.
constexpr qint64 SchedePerBlocco = 4096;

// Where waiting began at the last reading on this desk (in this process,
// or stored before it started), if the file and the record before that place
// prove unchanged and the archive is no shorter than it was then: records are
// only ever appended, so a shorter archive was cut or made anew.
std::optional<TInizioAttesa> InizioProvato(QFile &file, const QString &chiave,
                                           const FileCondiviso::TIdentitaFile &identita, qint64 conteggio)
{
    std::optional<TInizioAttesa> ricordato = MemoriaAttesa::Ricordato(chiave);
    if (!ricordato || !ricordato->File.StessoFile(identita) || ricordato->Posizione < 2
        || ricordato->Posizione - 1 > conteggio || ricordato->File.Dimensione / DimensioneScheda > conteggio)
        return std::nullopt;
    QByteArray precedente(DimensioneScheda, Qt::Uninitialized);
    if (!file.seek((ricordato->Posizione - 2) * DimensioneScheda)
        || file.read(precedente.data(), DimensioneScheda) != DimensioneScheda || precedente != ricordato->Precedente)
        return std::nullopt;
    return ricordato;
}

// All of `dati` appended through the append-only open `d`, on the device,
// and `d` closed, as such a client may send the bytes only then: 0, or the
// system's error.
int AccodaEChiudi(int d, const QByteArray &dati)
{
    int errore = 0;
    if (!FileCondiviso::ScriviTutto(d, dati.constData(), dati.size()) || !FileCondiviso::SuDisco(d))
        errore = errno ? errno : EIO;
    if (::close(d) != 0 && errore == 0)
        errore = errno ? errno : EIO;
    return errore;
}

} // namespace

TArchivio::TArchivio(QString percorso) : m_percorso(std::move(percorso)) {}

TArchivio::~TArchivio()
{
    Chiudi();
}

TRiuscita TArchivio::Apri()
{
    Chiudi();
    m_file.setFileName(m_percorso);
    // A read-only archive stays as it is, even for a privileged user. Opening
    // for reading and writing never truncates: an existing file that cannot
    // be opened is never replaced by an empty one.
    FileCondiviso::TAperto aperto;
    const int d = FileCondiviso::ApriRegolare(m_percorso, O_RDWR | O_CREAT, &aperto);
    if (d < 0 && FileCondiviso::SoloInCoda(errno)) {
        if (FileCondiviso::InSolaLettura(m_percorso))
            return Fallimento(TMotivo::SolaLettura);
        // A client that writes only at the end: read through a read-only
        // open; Accoda has its own, Riscrivi says it cannot.
        const int nuovo = FileCondiviso::ApriRegolare(m_percorso, O_WRONLY | O_CREAT | O_EXCL);
        if (nuovo >= 0)
            ::close(nuovo);
        const int lettura = FileCondiviso::ApriRegolare(m_percorso, O_RDONLY, &aperto);
        if (lettura < 0)
            return Fallimento(FileCondiviso::MotivoErrore(errno));
        m_identitaApertura = aperto.Identita;
        m_soloInCoda =
            m_file.open(lettura, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
        if (!m_soloInCoda)
            return Fallimento(TMotivo::Irraggiungibile);
        return {};
    }
    if (d < 0)
        return Fallimento(FileCondiviso::MotivoErrore(errno));
    // Its mode, from the open file: a privileged user opens a file without
    // write permission all the same, and closes it untouched. (A read-only
    // file system or a refused permission has already failed the open.)
    struct stat s {};
    if (::fstat(d, &s) != 0 || (s.st_mode & 0222) == 0) {
        ::close(d);
        return Fallimento(TMotivo::SolaLettura);
    }
    if (!m_file.open(d, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return Fallimento(TMotivo::Irraggiungibile);
    m_dimensioneApertura = aperto.Stato.Dimensione;
    m_identitaApertura = aperto.Identita;
    return {};
}

TRiuscita TArchivio::ApriInLettura()
{
    Chiudi();
    m_file.setFileName(m_percorso);
    // A missing archive is created empty, and only if it is still missing at
    // that moment: a file another desk has just created is never truncated.
    FileCondiviso::TAperto aperto;
    int d = FileCondiviso::ApriRegolare(m_percorso, O_RDONLY, &aperto);
    if (d < 0 && errno == ENOENT) {
        const int nuovo = FileCondiviso::ApriRegolare(m_percorso, O_WRONLY | O_CREAT | O_EXCL);
        if (nuovo >= 0)
            ::close(nuovo);
        d = FileCondiviso::ApriRegolare(m_percorso, O_RDONLY, &aperto);
    }
    if (d < 0)
        return Fallimento(FileCondiviso::MotivoErrore(errno));
    if (!m_file.open(d, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return Fallimento(TMotivo::Irraggiungibile);
    m_dimensioneApertura = aperto.Stato.Dimensione;
    return {};
}

std::optional<qint64> TArchivio::Conta()
{
    const std::optional<qint64> dimensione = Dimensione();
    if (!dimensione)
        return std::nullopt;
    return *dimensione / DimensioneScheda;
}

std::optional<qint64> TArchivio::Dimensione()
{
    if (!m_file.isOpen())
        return std::nullopt;
    if (const std::optional<qint64> aperta = std::exchange(m_dimensioneApertura, std::nullopt))
        return aperta;
    // The length the file server has now, not the one this client cached:
    // another desk may have appended a moment ago.
    const QDeadlineTimer scadenza(FileCondiviso::AttesaLetturaMs);
    FileCondiviso::TPausa pausa;
    std::optional<FileCondiviso::TStato> stato;
    while (!(stato = FileCondiviso::StatoAggiornato(m_file.handle()))) {
        if (!FileCondiviso::Passeggero(errno) || scadenza.hasExpired())
            return std::nullopt;
        pausa();
    }
    return stato->Dimensione;
}

TEsito<qint64> TArchivio::Accoda(const TScheda &scheda)
{
    return Accoda(scheda, std::nullopt);
}

TEsito<qint64> TArchivio::Accoda(const TScheda &scheda, std::optional<qint64> dimensioneNota)
{
    // Counted again at the moment of writing, unless the caller has just
    // asked under the lock; a trailing incomplete record is overwritten.
    errno = 0;
    const std::optional<qint64> dimensione = dimensioneNota ? dimensioneNota : Dimensione();
    if (!dimensione)
        return FileCondiviso::FallimentoDiSistema(errno);
    const qint64 conteggio = *dimensione / DimensioneScheda;
    const qint64 inizio = conteggio * DimensioneScheda;
    const QByteArray dati = scheda.Codifica();
    errno = 0;
    if (!m_soloInCoda) {
        // Written at its place through the read-write open. Not every client
        // takes an append-only open (smbnetfs answers it with I/O errors,
        // then refuses the share for seconds). A client busy with other desks
        // may fail one write: written again at the same place, the record
        // lands once.
        const QDeadlineTimer scadenza(FileCondiviso::AttesaLetturaMs);
        FileCondiviso::TPausa pausa;
        bool scritto;
        PuntiDiProva::Punto("scrittura", m_percorso);
        while (!(scritto = m_file.seek(inizio) && m_file.write(dati) == DimensioneScheda && m_file.flush()
                           && FileCondiviso::SuDisco(m_file.handle()))
               && FileCondiviso::Passeggero(errno) && !scadenza.hasExpired())
            pausa();
        // A part of a record written on a full disk stays: the next append
        // writes over it, at the same place. Never cut back: another desk
        // may have written after it.
        if (!scritto)
            return FileCondiviso::FallimentoDiSistema(errno);
        PuntiDiProva::Punto("scritto", m_percorso);
        return conteggio + 1;
    }
    // A client that writes an existing file only at its end (gvfs): an
    // append-only open of its own, closed before the length is checked, as
    // such a client may send the bytes only then.
    const int d = FileCondiviso::ApriRegolare(m_percorso, O_WRONLY | O_APPEND);
    if (d < 0)
        return FileCondiviso::FallimentoDiSistema(errno);
    // A trailing incomplete record (a desk that died mid-write) is completed
    // with zeros rather than cut: the new one lands at the place after it.
    const QByteArray riempimento(*dimensione == inizio ? 0 : int(inizio + DimensioneScheda - *dimensione), '\0');
    const QByteArray tutto = riempimento + dati;
    PuntiDiProva::Punto("scrittura", m_percorso);
    int errore = AccodaEChiudi(d, tutto);
    const bool scritto = errore == 0;
    if (scritto) {
        // Where it landed, as the server has it now.
        const std::optional<qint64> dopo = Dimensione();
        if (dopo && *dopo == *dimensione + tutto.size())
            return (*dopo / DimensioneScheda);
        errore = dopo ? EIO : errno;
    }
    return FileCondiviso::FallimentoDiSistema(errore ? errore : EIO);
}

TRiuscita TArchivio::Riscrivi(qint64 posizione, const TScheda &scheda)
{
    // Only an existing record: a rewrite never grows the file nor leaves a gap.
    errno = 0;
    const std::optional<qint64> conteggio = Conta();
    if (!conteggio)
        return FileCondiviso::FallimentoDiSistema(errno);
    if (posizione < 1 || posizione > *conteggio)
        return Fallimento(TMotivo::NonValido);
    // Opened for reading only by a client that writes only at the end.
    if (m_soloInCoda)
        return FileCondiviso::FallimentoDiSistema(EOPNOTSUPP);
    const QByteArray dati = scheda.Codifica();
    errno = 0;
    if (!(m_file.seek((posizione - 1) * DimensioneScheda) && m_file.write(dati) == DimensioneScheda && m_file.flush()
          && FileCondiviso::SuDisco(m_file.handle())))
        return FileCondiviso::FallimentoDiSistema(errno);
    return {};
}

TEsito<bool> TArchivio::ScriviSottoBlocco(qint64 posizione, const TScheda &scheda, qint64 dimensione, TBlocco &blocco)
{
    const QByteArray dati = scheda.Codifica();
    const qint64 inizio = (posizione - 1) * DimensioneScheda;
    if (posizione < 1 || inizio > dimensione + DimensioneScheda)
        return Fallimento(TMotivo::NonValido);
    if (!m_soloInCoda) {
        // Written at its place in one call; a client busy with other desks
        // may fail one write, tried again at the same place after a new look.
        const QDeadlineTimer scadenza(FileCondiviso::AttesaLetturaMs);
        FileCondiviso::TPausa pausa;
        for (;;) {
            if (!blocco.PrimaDiScrivere())
                return Fallimento(TMotivo::Fermato);
            PuntiDiProva::Punto("scrittura", m_percorso);
            errno = 0;
            if (Sistema::ScriviDa(m_file.handle(), dati.constData(), DimensioneScheda, inizio) == DimensioneScheda
                && FileCondiviso::SuDisco(m_file.handle()))
                break;
            const int errore = errno;
            if (!FileCondiviso::Passeggero(errore) || scadenza.hasExpired())
                return FileCondiviso::FallimentoDiSistema(errore);
            pausa();
        }
        PuntiDiProva::Punto("scritto", m_percorso);
        // Proved by the watches alone, the lock was this desk's through the
        // write: nobody else touched the file. Otherwise the lock is asked,
        // and the file it went to must still be the one at the name and hold it.
        const bool daRiprovare = blocco.DaRiprovare();
        if (!blocco.RimastoMio())
            return false;
        if (!daRiprovare)
            return true;
        const std::optional<FileCondiviso::TIdentitaFile> dopo = Identita();
        return dopo && dopo->StessoFile(m_identitaApertura) && dopo->Dimensione >= inizio + DimensioneScheda;
    }
    // A client that writes an existing file only at its end: only the next
    // record, through an append-only open made before the last look, closed
    // before the length is checked (such a client may send the bytes only
    // then).
    if (inizio < dimensione)
        return FileCondiviso::FallimentoDiSistema(EOPNOTSUPP);
    const int d = FileCondiviso::ApriRegolare(m_percorso, O_WRONLY | O_APPEND);
    if (d < 0)
        return FileCondiviso::FallimentoDiSistema(errno);
    const QByteArray tutto = QByteArray(int(inizio - dimensione), '\0') + dati;
    if (!blocco.PrimaDiScrivere()) {
        ::close(d);
        return Fallimento(TMotivo::Fermato);
    }
    PuntiDiProva::Punto("scrittura", m_percorso);
    if (const int errore = AccodaEChiudi(d, tutto)) {
        // Some of it may be there: the caller looks, as for a late write.
        if (FileCondiviso::Passeggero(errore))
            return false;
        return FileCondiviso::FallimentoDiSistema(errore);
    }
    PuntiDiProva::Punto("scritto", m_percorso);
    if (!blocco.RimastoMio())
        return false;
    const std::optional<qint64> dopo = Dimensione();
    return dopo && *dopo == inizio + DimensioneScheda;
}

void TArchivio::Recinto(const QString &percorso)
{
    FileCondiviso::TAperto aperto;
    int d = FileCondiviso::ApriRegolare(percorso, O_RDWR, &aperto);
    if (d >= 0) {
        const qint64 fine = (aperto.Stato.Dimensione / DimensioneScheda + 1) * DimensioneScheda;
        const char zero = 0;
        if (Sistema::ScriviDa(d, &zero, 1, fine - 1) == 1)
            FileCondiviso::SuDisco(d);
        ::close(d);
        return;
    }
    if (!FileCondiviso::SoloInCoda(errno))
        return;
    // Only at the end, zeros in one write: the place such a holder's append
    // goes to (after a dead writer's part of a record, completed).
    d = FileCondiviso::ApriRegolare(percorso, O_WRONLY | O_APPEND, &aperto);
    if (d < 0)
        return;
    const qint64 dimensione = aperto.Stato.Dimensione;
    const qint64 fine = (dimensione / DimensioneScheda + (dimensione % DimensioneScheda ? 2 : 1)) * DimensioneScheda;
    const QByteArray zeri(int(fine - dimensione), '\0');
    if (FileCondiviso::ScriviTutto(d, zeri.constData(), zeri.size()))
        FileCondiviso::SuDisco(d);
    ::close(d);
}

std::optional<TScheda> TArchivio::Leggi(qint64 posizione)
{
    const std::optional<qint64> conteggio = Conta();
    if (!conteggio || posizione < 1 || posizione > *conteggio)
        return std::nullopt;
    char dati[DimensioneScheda];
    if (!m_file.seek((posizione - 1) * DimensioneScheda) || m_file.read(dati, DimensioneScheda) != DimensioneScheda)
        return std::nullopt;
    return TScheda::Decodifica(dati);
}

std::optional<QList<TSchedaPosizionata>> TArchivio::LeggiTutte()
{
    QList<TSchedaPosizionata> schede;
    const TEsitoLettura esito = Scorri([&](const TSchedaPosizionata &scheda) {
        schede.append(scheda);
        return true;
    });
    if (esito != TEsitoLettura::Letto)
        return std::nullopt;
    return schede;
}

TEsitoLettura TArchivio::Scorri(const TVisita &visita)
{
    return ScorriBlocchi(false, visita);
}

TEsitoLettura TArchivio::ScorriInAttesa(const TVisita &visita)
{
    return ScorriBlocchi(true, visita);
}

std::optional<FileCondiviso::TIdentitaFile> TArchivio::Identita()
{
    if (!m_file.isOpen())
        return std::nullopt;
    const QDeadlineTimer scadenza(FileCondiviso::AttesaLetturaMs);
    FileCondiviso::TPausa pausa;
    std::optional<FileCondiviso::TIdentitaFile> identita;
    while (!(identita = FileCondiviso::IdentitaAggiornata(m_file.handle()))) {
        if (!FileCondiviso::Passeggero(errno) || scadenza.hasExpired())
            return std::nullopt;
        pausa();
    }
    return identita;
}

TEsitoLettura TArchivio::ScorriBlocchi(bool soloInAttesa, const TVisita &visita)
{
    const std::optional<FileCondiviso::TIdentitaFile> identita = Identita();
    if (!identita)
        return TEsitoLettura::Errore;
    const qint64 conteggio = identita->Dimensione / DimensioneScheda;
    if (conteggio > MassimoSchede)
        return TEsitoLettura::TroppoGrande;
    // The waiting records are read from where waiting began at this desk's
    // last reading, when that still holds; otherwise from the first record.
    const QString chiave = QFileInfo(m_percorso).absoluteFilePath();
    const std::optional<TInizioAttesa> provato =
        soloInAttesa ? InizioProvato(m_file, chiave, *identita, conteggio) : std::nullopt;
    const qint64 da = provato ? provato->Posizione : 1;
    if (!m_file.seek((da - 1) * DimensioneScheda))
        return TEsitoLettura::Errore;
    // What this reading learns of where waiting begins now.
    TInizioAttesa inizio{chiave, *identita, 0, provato ? provato->Precedente : QByteArray(), 0};
    const auto ricorda = [&] {
        if (soloInAttesa && inizio.Posizione > 0)
            MemoriaAttesa::Ricorda(inizio);
    };
    QByteArray blocco;
    qint64 inAttesa = 0;
    for (qint64 letti = da - 1; letti < conteggio;) {
        const qint64 quanti = qMin(SchedePerBlocco, conteggio - letti);
        blocco.resize(quanti * DimensioneScheda);
        if (m_file.read(blocco.data(), blocco.size()) != blocco.size())
            return TEsitoLettura::Errore;
        for (qint64 i = 0; i < quanti; ++i) {
            const char *dati = blocco.constData() + i * DimensioneScheda;
            if (soloInAttesa) {
                if (!TScheda::InAttesa(dati))
                    continue;
                if (inizio.Posizione == 0) {
                    inizio.Posizione = letti + i + 1;
                    if (i > 0)
                        inizio.Precedente = QByteArray(dati - DimensioneScheda, DimensioneScheda);
                }
                if (++inAttesa > MassimoInAttesa)
                    return TEsitoLettura::TroppoGrande;
            }
            if (!visita(TSchedaPosizionata{letti + i + 1, TScheda::Decodifica(dati)})) {
                ricorda();
                return TEsitoLettura::Letto;
            }
        }
        if (inizio.Posizione == 0)
            inizio.Precedente = blocco.right(DimensioneScheda);
        letti += quanti;
    }
    // Nothing waits: waiting begins after the last record.
    if (inizio.Posizione == 0) {
        inizio.Posizione = conteggio + 1;
        if (conteggio == 0)
            inizio.Precedente.clear();
    }
    ricorda();
    return TEsitoLettura::Letto;
}

std::optional<qint64> TArchivio::InAttesaDelGiornoPrima(qint64 prima, const QDate &oggi)
{
    if (!m_file.isOpen())
        return std::nullopt;
    qint64 davanti = 0;
    QByteArray blocco;
    qint64 quanti = 16; // a quiet day costs one small read, a busy one a few more
    for (qint64 fine = prima - 1; fine > 0;) {
        const qint64 inizio = qMax<qint64>(0, fine - quanti);
        blocco.resize((fine - inizio) * DimensioneScheda);
        if (!m_file.seek(inizio * DimensioneScheda) || m_file.read(blocco.data(), blocco.size()) != blocco.size())
            return std::nullopt;
        for (qint64 i = fine - inizio - 1; i >= 0; --i) {
            const char *dati = blocco.constData() + i * DimensioneScheda;
            const QDate giorno = DataDaTesto(Trim(TScheda::DataCodificata(dati)));
            if (giorno.isValid() && giorno < oggi)
                return davanti;
            davanti += TScheda::InAttesa(dati);
        }
        fine = inizio;
        quanti = qMin(quanti * 2, SchedePerBlocco);
    }
    return davanti;
}

void TArchivio::Chiudi()
{
    m_soloInCoda = false;
    m_dimensioneApertura.reset();
    if (m_file.isOpen())
        m_file.close();
}

bool TArchivio::Elimina(const QString &percorso)
{
    if (!QFileInfo::exists(percorso))
        return true;
    // Under the archive's lock, so that a desk never appends into a file that
    // is being removed. A read-only archive is refused, as on the
    // workstations' own systems.
    TBlocco blocco(percorso);
    if (!blocco.Acquisito() || FileCondiviso::InSolaLettura(percorso))
        return false;
    // A waiting list reading it at this moment holds it open, and a share
    // refuses to delete an open file: try again for a while, each time right
    // after a look at the watch (a desk that stood still meanwhile deletes
    // nothing: tickets issued since would go with it).
    const QDeadlineTimer scadenza(FileCondiviso::AttesaRimozioneMs);
    FileCondiviso::TPausa pausa;
    for (;;) {
        if (!blocco.PrimaDiScrivere())
            return false;
        PuntiDiProva::Punto("scrittura", percorso);
        if (FileCondiviso::Rimuovi(percorso, 0))
            return !QFileInfo::exists(percorso);
        if (FileCondiviso::MotivoErrore(errno) != TMotivo::Occupato || scadenza.hasExpired())
            return false;
        pausa();
    }
}
