#include "data/Diario.h"

#include "data/Blocco.h"
#include "data/FileCondiviso.h"
#include "data/PuntiDiProva.h"
#include "data/Sistema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray Campo(const QString &testo)
{
    // One event, one line: a line break (never in a stored name) becomes a blank.
    QByteArray utf8 = testo.toUtf8();
    utf8.replace('\r', ' ').replace('\n', ' ');
    if (!utf8.contains(';') && !utf8.contains('"'))
        return utf8;
    utf8.replace("\"", "\"\"");
    return '"' + utf8 + '"';
}

// The last byte of the journal as the server has it, or nothing when it
// cannot be read.
std::optional<char> UltimoByte(const QString &percorso, qint64 dimensione)
{
    const int d = FileCondiviso::ApriRegolare(percorso, O_RDONLY);
    if (d < 0)
        return std::nullopt;
    char c = 0;
    const bool letto = Sistema::LeggiDa(d, &c, 1, dimensione - 1) == 1;
    ::close(d);
    return letto ? std::optional<char>(c) : std::nullopt;
}

// Bytes read back from the end at a time while looking for a day's start:
// a quiet morning costs one small read, a busy day a few larger ones.
constexpr qint64 PrimoBloccoCoda = 8 * 1024;
constexpr qint64 MassimoBloccoCoda = 256 * 1024;
// Times a write is taken up again after its writer lost the lock on the way.
constexpr int GiriDiario = 4;

// No real line is longer; a longer one is not remembered.
constexpr qsizetype MassimaRiga = 4096;

// Where a day's part of a journal begins, as this process last found it.
struct TInizioGiorno {
    FileCondiviso::TIdentitaFile File;
    qint64 Giorno = 0;     // Julian day
    qint64 Inizio = 0;     // offset of the day's first line
    QByteArray Precedente; // the whole line ending at Inizio
};

QMutex &MutexGiorni()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, TInizioGiorno> &Giorni()
{
    static QHash<QString, TInizioGiorno> giorni;
    return giorni;
}

// The day's part of the journal open at `d` (of length `dimensione`), from
// the remembered start when it proves still right, else found from the end.
// `inizio` gets the offset of the bytes returned.
std::optional<QByteArray> ParteDelGiorno(int d, const QString &chiave, const FileCondiviso::TIdentitaFile &identita,
                                         const QDate &giorno, qint64 &inizio)
{
    const qint64 dimensione = identita.Dimensione;
    std::optional<TInizioGiorno> ricordato;
    {
        const QMutexLocker guardia(&MutexGiorni());
        const auto trovato = Giorni().constFind(chiave);
        if (trovato != Giorni().cend())
            ricordato = *trovato;
    }
    QByteArray dati;
    if (ricordato && ricordato->File.StessoFile(identita) && ricordato->Giorno == giorno.toJulianDay()
        && ricordato->Inizio <= dimensione) {
        const qint64 da = ricordato->Inizio - ricordato->Precedente.size();
        if (!FileCondiviso::LeggiEsatti(d, da, dimensione - da, dati))
            return std::nullopt;
        if (dati.startsWith(ricordato->Precedente)) {
            inizio = ricordato->Inizio;
            return dati.sliced(ricordato->Precedente.size());
        }
    }
    // Back from the end a block at a time, until a line of an earlier day.
    qint64 blocco = dimensione;
    qint64 misura = PrimoBloccoCoda;
    std::optional<qint64> trovato; // offset in `dati` where the day begins
    while (!trovato) {
        if (blocco == 0) {
            trovato = 0;
            break;
        }
        const qint64 passo = qMin(misura, blocco);
        misura = qMin(misura * 2, MassimoBloccoCoda);
        blocco -= passo;
        QByteArray nuovi;
        if (!FileCondiviso::LeggiEsatti(d, blocco, passo, nuovi))
            return std::nullopt;
        dati.prepend(nuovi);
        // The lines that begin in the new block; the first one, when the
        // block is not the file's start, may begin before it.
        qsizetype riga = 0;
        if (blocco > 0) {
            const qsizetype a = dati.indexOf('\n');
            riga = a < 0 || a >= passo ? passo : a + 1;
        }
        while (riga < passo) {
            const qsizetype fine = dati.indexOf('\n', riga);
            if (fine < 0)
                break;
            const QDate data = Diario::DataDellaRiga(QByteArrayView(dati).sliced(riga, fine - riga));
            if (data.isValid() && data < giorno)
                trovato = fine + 1; // the last such line in the block wins
            riga = fine + 1;
        }
    }
    inizio = blocco + *trovato;
    if (inizio > 0) {
        // The line before the day's start proves it at the next reading.
        const qsizetype a = *trovato >= 2 ? dati.lastIndexOf('\n', *trovato - 2) + 1 : 0;
        const QByteArray precedente = dati.sliced(a, *trovato - a);
        if ((a > 0 || blocco == 0) && precedente.size() <= MassimaRiga) {
            const QMutexLocker guardia(&MutexGiorni());
            Giorni().insert(chiave, TInizioGiorno{identita, giorno.toJulianDay(), inizio, precedente});
        }
    }
    return dati.sliced(*trovato);
}

// Hands `visita` the whole lines of `giorno`'s part of the open journal `d`.
bool VisitaGiorno(int d, const QString &chiave, const FileCondiviso::TIdentitaFile &identita, const QDate &giorno,
                  const std::function<void(QByteArrayView)> &visita)
{
    qint64 inizio = 0;
    const std::optional<QByteArray> dati = ParteDelGiorno(d, chiave, identita, giorno, inizio);
    if (!dati)
        return false;
    QByteArrayView resto(*dati);
    // From the start of the file: its heading is no day's line.
    if (inizio == 0 && resto.startsWith("\xEF\xBB\xBF")) {
        const qsizetype fine = resto.indexOf('\n');
        resto = fine < 0 ? QByteArrayView() : resto.sliced(fine + 1);
    }
    // A last line without its end is a desk that died writing it: skipped.
    for (qsizetype fine; (fine = resto.indexOf('\n')) >= 0; resto = resto.sliced(fine + 1))
        visita(resto.first(fine));
    return true;
}

} // namespace

QString TestoEvento(TEvento evento)
{
    switch (evento) {
    case TEvento::Emesso:
        return QStringLiteral("EMESSO");
    case TEvento::Chiamato:
        return QStringLiteral("CHIAMATO");
    case TEvento::Servito:
        return QStringLiteral("SERVITO");
    case TEvento::Assente:
        return QStringLiteral("ASSENTE");
    }
    return {};
}

std::optional<TEvento> EventoDaTesto(QByteArrayView testo)
{
    if (testo == "EMESSO")
        return TEvento::Emesso;
    if (testo == "CHIAMATO")
        return TEvento::Chiamato;
    if (testo == "SERVITO")
        return TEvento::Servito;
    if (testo == "ASSENTE")
        return TEvento::Assente;
    return std::nullopt;
}

namespace Diario {

QString PercorsoPerArchivio(const QString &percorsoArchivio)
{
    const QFileInfo archivio(percorsoArchivio);
    return archivio.dir().filePath(QStringLiteral("Diario") + archivio.completeBaseName() + QStringLiteral(".csv"));
}

QByteArray Intestazione()
{
    return QByteArrayLiteral("\xEF\xBB\xBF"
                             "Evento;Ufficio;Numero;Posizione;Operatore;Postazione;Data;Ora\r\n");
}

QByteArray Riga(const TVoceDiario &voce)
{
    return Campo(TestoEvento(voce.Evento)) + ';' + Campo(voce.Ufficio) + ';' + Campo(voce.Numero) + ';'
           + QByteArray::number(voce.Posizione) + ';' + Campo(voce.Operatore) + ';' + Campo(voce.Postazione) + ';'
           + Campo(voce.Data) + ';' + Campo(voce.Ora) + "\r\n";
}

QString Postazione()
{
    return QSysInfo::machineHostName();
}

bool Scrivi(const QString &percorsoDiario, const TVoceDiario &voce)
{
    return Scrivi(percorsoDiario, QList<TVoceDiario>{voce});
}

bool Scrivi(const QString &percorsoDiario, const QList<TVoceDiario> &voci)
{
    return Scrivi(percorsoDiario, voci, TScrittore::Libero);
}

bool Scrivi(const QString &percorsoDiario, const TVoceDiario &voce, TScrittore scrittore)
{
    return Scrivi(percorsoDiario, QList<TVoceDiario>{voce}, scrittore);
}

bool Scrivi(const QString &percorsoDiario, const QList<TVoceDiario> &voci, TScrittore scrittore)
{
    return ScriviELeggiGiorno(percorsoDiario, voci, scrittore, QDate(), {}).Scritto;
}

namespace {

// The lines to write, in writes of at most RiservaDiario - 2 bytes each,
// whole lines only: no write of a stale holder is longer than the room a
// breaker leaves for it.
QList<QByteArray> Pezzi(const QList<TVoceDiario> &voci)
{
    QList<QByteArray> pezzi;
    QByteArray pezzo;
    for (const TVoceDiario &voce : voci) {
        const QByteArray riga = Riga(voce);
        if (!pezzo.isEmpty() && pezzo.size() + riga.size() > RiservaDiario - 2) {
            pezzi.append(pezzo);
            pezzo.clear();
        }
        pezzo += riga;
    }
    if (!pezzo.isEmpty())
        pezzi.append(pezzo);
    return pezzi;
}

// Whether `dati` lie at `dove` of the journal, read through a new open.
bool StaA(const QString &percorso, qint64 dove, const QByteArray &dati)
{
    const int d = FileCondiviso::ApriRegolare(percorso, O_RDONLY);
    if (d < 0)
        return false;
    QByteArray letti;
    const bool letto = FileCondiviso::LeggiEsatti(d, dove, dati.size(), letti);
    ::close(d);
    return letto && letti == dati;
}

} // namespace

void Recinto(const QString &percorsoDiario)
{
    bool inCoda = false;
    FileCondiviso::TAperto aperto;
    int d = FileCondiviso::ApriRegolare(percorsoDiario, O_RDWR, &aperto);
    if (d < 0 && FileCondiviso::SoloInCoda(errno)) {
        inCoda = true;
        d = FileCondiviso::ApriRegolare(percorsoDiario, O_WRONLY | O_APPEND, &aperto);
    }
    if (d < 0)
        return;
    const qint64 dimensione = aperto.Stato.Dimensione;
    // A line of blanks, which every reader skips; on a new journal after
    // its heading, which the stale holder would have written first.
    QByteArray riserva;
    if (dimensione == 0) {
        riserva = Intestazione();
    } else {
        char c = 0;
        const std::optional<char> ultimo = !inCoda && Sistema::LeggiDa(d, &c, 1, dimensione - 1) == 1
                                               ? std::optional<char>(c)
                                               : UltimoByte(percorsoDiario, dimensione);
        if (ultimo && *ultimo != '\n')
            riserva = "\r\n";
    }
    riserva += QByteArray(int(RiservaDiario - 2), ' ') + "\r\n";
    const bool scritto = inCoda ? FileCondiviso::ScriviTutto(d, riserva.constData(), riserva.size())
                                : Sistema::ScriviDa(d, riserva.constData(), riserva.size(), dimensione) == riserva.size();
    if (scritto)
        FileCondiviso::SuDisco(d);
    ::close(d);
}

TScrittoELetto ScriviELeggiGiorno(const QString &percorsoDiario, const QList<TVoceDiario> &voci, TScrittore scrittore,
                                  const QDate &giorno, const std::function<void(QByteArrayView)> &visita)
{
    TScrittoELetto esito;
    if (voci.isEmpty()) {
        esito.Scritto = true;
        return esito;
    }
    const QList<QByteArray> pezzi = Pezzi(voci);
    qsizetype prossimo = 0; // the first part not yet in the journal for sure
    // A part written while the lock was lost, and where it was meant to go:
    // looked for there under the next lock (a breaker leaves it room).
    QByteArray inSospeso;
    qint64 dove = 0;
    for (int giro = 0; giro < GiriDiario; ++giro) {
        TBlocco blocco(percorsoDiario, &Recinto,
                       scrittore == TScrittore::SottoBloccoArchivio ? TBlocco::TCartella::GiaProvata
                                                                    : TBlocco::TCartella::DaProvare);
        if (!blocco.Acquisito())
            return esito;
        if (!inSospeso.isEmpty()) {
            if (StaA(percorsoDiario, dove, inSospeso))
                ++prossimo;
            inSospeso.clear();
        }
        // Written at its end through a read-write open; a client that writes an
        // existing file only at its end gets an append-only one.
        bool inCoda = false;
        FileCondiviso::TAperto aperto;
        int d = FileCondiviso::ApriRegolare(percorsoDiario, O_RDWR | O_CREAT, &aperto);
        if (d < 0 && FileCondiviso::SoloInCoda(errno)) {
            inCoda = true;
            d = FileCondiviso::ApriRegolare(percorsoDiario, O_WRONLY | O_APPEND | O_CREAT, &aperto);
        }
        if (d < 0)
            return esito;
        PuntiDiProva::Punto("diario-aperto", percorsoDiario);
        // The length the server gave at the open, under the lock: no writer has
        // moved it since.
        const qint64 dimensione = aperto.Stato.Dimensione;
        QByteArray inizio;
        if (dimensione == 0) {
            inizio = Intestazione();
        } else {
            // A desk that died mid-line left it open: closed here, so the new
            // line is not glued to it. Read through the open file where it can be.
            std::optional<char> ultimo;
            char c = 0;
            if (!inCoda && Sistema::LeggiDa(d, &c, 1, dimensione - 1) == 1)
                ultimo = c;
            else
                ultimo = UltimoByte(percorsoDiario, dimensione);
            if (!ultimo) {
                ::close(d);
                return esito;
            }
            if (*ultimo != '\n')
                inizio = "\r\n";
        }
        PuntiDiProva::Punto("diario-letto", percorsoDiario);
        qint64 posizione = dimensione;
        bool perso = false;
        bool scritto = true;
        while (prossimo < pezzi.size() && !perso && scritto) {
            const QByteArray dati = std::exchange(inizio, QByteArray()) + pezzi.at(prossimo);
            // A client that appends only may send the bytes at the close: each
            // part gets an open of its own, made before the look at the watch.
            if (d < 0 && (d = FileCondiviso::ApriRegolare(percorsoDiario, O_WRONLY | O_APPEND)) < 0) {
                scritto = false;
                break;
            }
            // A share client busy with other desks may fail one write: written
            // again at the same place, the line still lands once. An append
            // cannot be told to land at its place: it goes once.
            const QDeadlineTimer scadenza(FileCondiviso::AttesaLetturaMs);
            FileCondiviso::TPausa pausa;
            for (;;) {
                if (!blocco.PrimaDiScrivere()) {
                    perso = true;
                    break;
                }
                PuntiDiProva::Punto("scrittura", percorsoDiario);
                scritto = (inCoda ? FileCondiviso::ScriviTutto(d, dati.constData(), dati.size())
                                  : Sistema::ScriviDa(d, dati.constData(), dati.size(), posizione) == dati.size())
                          && FileCondiviso::SuDisco(d);
                if (scritto || inCoda || !FileCondiviso::Passeggero(errno) || scadenza.hasExpired())
                    break;
                pausa();
            }
            if (perso || !scritto)
                break;
            if (inCoda) {
                scritto = ::close(d) == 0;
                d = -1;
                if (!scritto)
                    break;
            }
            PuntiDiProva::Punto("scritto", percorsoDiario);
            // Bytes written on a full disk stay: the next line starts on a
            // line of its own. Never cut back: another desk may have written.
            if (!blocco.RimastoMio()) {
                inSospeso = dati;
                dove = posizione;
                perso = true;
                break;
            }
            posizione += dati.size();
            ++prossimo;
        }
        if (perso) {
            if (d >= 0)
                ::close(d);
            continue;
        }
        // The day's part through the same open, still under the lock: no
        // second open and size of the file the same action has just written.
        if (scritto && !inCoda && giorno.isValid() && visita) {
            FileCondiviso::TIdentitaFile identita = aperto.Identita;
            identita.Dimensione = posizione;
            esito.GiornoLetto = VisitaGiorno(d, QFileInfo(percorsoDiario).absoluteFilePath(), identita, giorno, visita);
        }
        esito.Scritto = (d < 0 || ::close(d) == 0) && scritto;
        return esito;
    }
    return esito;
}

QList<QByteArray> Campi(QByteArrayView riga)
{
    QList<QByteArray> campi;
    QByteArray campo;
    bool tra = false;
    for (qsizetype i = 0; i < riga.size(); ++i) {
        const char c = riga[i];
        if (tra) {
            if (c == '"') {
                if (i + 1 < riga.size() && riga[i + 1] == '"') {
                    campo += '"';
                    ++i;
                } else {
                    tra = false;
                }
            } else {
                campo += c;
            }
        } else if (c == '"') {
            tra = true;
        } else if (c == ';') {
            campi.append(campo);
            campo.clear();
        } else {
            campo += c;
        }
    }
    campi.append(campo);
    return campi;
}

QDate DataDellaRiga(QByteArrayView riga)
{
    QByteArrayView data;
    QList<QByteArray> lente;
    if (riga.contains('"')) {
        lente = Campi(riga);
        if (lente.size() < 7)
            return {};
        data = lente.at(6);
    } else {
        int campo = 0;
        qsizetype inizio = 0;
        for (qsizetype i = 0; i <= riga.size(); ++i) {
            if (i < riga.size() && riga[i] != ';')
                continue;
            if (campo++ == 6) {
                data = riga.sliced(inizio, i - inizio);
                break;
            }
            inizio = i + 1;
        }
    }
    if (data.size() != 10 || data[2] != '/' || data[5] != '/')
        return {};
    bool g = false, m = false, a = false;
    const QDate d(data.sliced(6, 4).toInt(&a), data.sliced(3, 2).toInt(&m), data.sliced(0, 2).toInt(&g));
    return g && m && a ? d : QDate();
}

bool ScorriGiorno(const QString &percorsoDiario, const QDate &giorno, const std::function<void(QByteArrayView)> &visita)
{
    FileCondiviso::TAperto aperto;
    const int d = FileCondiviso::ApriRegolare(percorsoDiario, O_RDONLY, &aperto);
    if (d < 0)
        return errno == ENOENT;
    const bool letto = VisitaGiorno(d, QFileInfo(percorsoDiario).absoluteFilePath(), aperto.Identita, giorno, visita);
    ::close(d);
    return letto;
}

} // namespace Diario
