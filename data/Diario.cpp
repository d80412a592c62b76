#include "data/Diario.h"

#include "data/Blocco.h"
#include "data/FileCondiviso.h"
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

TScrittoELetto ScriviELeggiGiorno(const QString &percorsoDiario, const QList<TVoceDiario> &voci, TScrittore scrittore,
                                  const QDate &giorno, const std::function<void(QByteArrayView)> &visita)
{
    TScrittoELetto esito;
    if (voci.isEmpty()) {
        esito.Scritto = true;
        return esito;
    }
    TBlocco blocco(percorsoDiario, scrittore == TScrittore::SottoBloccoArchivio ? TBlocco::TCartella::GiaProvata
                                                                              : TBlocco::TCartella::DaProvare);
    if (!blocco.Acquisito())
        return esito;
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
    // A share client busy with other desks may fail one write: written
    // again at the same place, the line still lands once.
    const QDeadlineTimer scadenza(FileCondiviso::AttesaLetturaMs);
    FileCondiviso::TPausa pausa;
    // The length the server gave at the open, under the lock: no writer has
    // moved it since.
    const qint64 dimensione = aperto.Stato.Dimensione;
    bool scritto = true;
    QByteArray dati;
    if (dimensione == 0) {
        dati = Intestazione();
    } else {
        // A desk that died mid-line left it open: closed here, so the new
        // line is not glued to it. Read through the open file where it can be.
        std::optional<char> ultimo;
        char c = 0;
        if (!inCoda && Sistema::LeggiDa(d, &c, 1, dimensione - 1) == 1)
            ultimo = c;
        else
            ultimo = UltimoByte(percorsoDiario, dimensione);
        scritto = ultimo.has_value();
        if (ultimo && *ultimo != '\n')
            dati = "\r\n";
    }
    for (const TVoceDiario &voce : voci)
        dati += Riga(voce);
    const auto scrivi = [&] {
        return blocco.AncoraMio() && (inCoda || Sistema::Posiziona(d, dimensione) == dimensione)
               && FileCondiviso::ScriviTutto(d, dati.constData(), dati.size()) && FileCondiviso::SuDisco(d);
    };
    if (scritto) {
        // An append cannot be told to land at its place: it goes once.
        while (!(scritto = scrivi()) && !inCoda && FileCondiviso::Passeggero(errno) && !scadenza.hasExpired())
            pausa();
    }
    // Bytes written on a full disk go again where the client allows it.
    if (!scritto && !inCoda)
        (void)!Sistema::Tronca(d, dimensione);
    // The day's part through the same open, still under the lock: no
    // second open and size of the file the same action has just written.
    if (scritto && !inCoda && giorno.isValid() && visita) {
        FileCondiviso::TIdentitaFile identita = aperto.Identita;
        identita.Dimensione = dimensione + dati.size();
        esito.GiornoLetto = VisitaGiorno(d, QFileInfo(percorsoDiario).absoluteFilePath(), identita, giorno, visita);
    }
    esito.Scritto = ::close(d) == 0 && scritto;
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
