#include "data/Sistema.h"
#include "data/Statistiche.h"

#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Diario.h"
#include "data/FileCondiviso.h"
#include "data/Orologio.h"
#include "data/Uffici.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <cmath>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 BloccoDiario = 1 << 20;

enum class TStato : quint8 { InAttesa, Servito, Assente, Altro };

// What is kept of one record: its counter (to tell it from a record that
// once stood at its place before an archive reset), its status and its
// stored day and time.
struct TRecord {
    qint32 Contatore = -1;
    qint32 Giorno = 0;   // Julian day, 0 when unreadable
    qint32 Secondi = -1; // of the day, -1 when unreadable
    TStato Stato = TStato::Altro;
};

// Moments from the journal, in seconds of a running count of days (-1: none),
// and who made them (an index into the operators' names, -1: none).
struct TMomenti {
    qint64 Emesso = -1;
    qint64 PrimaChiamata = -1;
    qint64 UltimaChiamata = -1;
    qint64 Servito = -1;
    qint32 ChiPrimaChiamata = -1;
    qint32 ChiServito = -1;
    qint32 ChiAssente = -1;
};

// The operators' names the journal carries, each once, as met. A practice has
// a handful: a look along the list costs less than hashing every line.
class TNomi {
public:
    qint32 Indice(QByteArrayView nome)
    {
        for (std::size_t i = 0; i < m_nomi.size(); ++i)
            if (m_nomi[i] == nome)
                return qint32(i);
        m_nomi.emplace_back(nome.toByteArray());
        return qint32(m_nomi.size() - 1);
    }
    std::size_t Quanti() const { return m_nomi.size(); }
    QString Nome(std::size_t i) const { return QString::fromUtf8(m_nomi[i]); }

private:
    std::vector<QByteArray> m_nomi;
};

// The counter after the office's letter, -1 when it is not letter + digits.
qint32 Contatore(QByteArrayView numero)
{
    // At most ten characters means at most nine digits, so n stays within 999999999 and cannot
    // overflow a qint32. The first character is skipped unchecked: "A12" gives 12.
    if (numero.size() < 2 || numero.size() > 10)
        return -1;
    qint32 n = 0;
    for (qsizetype i = 1; i < numero.size(); ++i) {
        const char c = numero[i];
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

qint32 Contatore(const QString &numero)
{
    const QString n = Trim(numero);
    QByteArray ascii;
    // A character outside ASCII becomes '?', which fails the digit test in any place after the
    // first.
    for (const QChar c : n)
        ascii += c.unicode() < 128 ? char(c.unicode()) : '?';
    return Contatore(QByteArrayView(ascii));
}

// Reads the digits from `da` up to but not including `a`, -1 when one of them is not a digit. The
// caller checks the size first, as the range is not tested here.
int Cifre(QByteArrayView t, qsizetype da, qsizetype a)
{
    int n = 0;
    for (qsizetype i = da; i < a; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return -1;
        n = n * 10 + (t[i] - '0');
    }
    return n;
}

// "dd/MM/yyyy" as a Julian day, 0 when not of that form.
qint32 Giorno(QByteArrayView t)
{
    if (t.size() != 10 || t[2] != '/' || t[5] != '/')
        return 0;
    const QDate d(Cifre(t, 6, 10), Cifre(t, 3, 5), Cifre(t, 0, 2));
    return d.isValid() ? qint32(d.toJulianDay()) : 0;
}

// "hh:mm:ss" as seconds of the day, -1 when not of that form.
qint32 Secondi(QByteArrayView t)
{
    if (t.size() != 8 || t[2] != ':' || t[5] != ':')
        return -1;
    const int h = Cifre(t, 0, 2), m = Cifre(t, 3, 5), s = Cifre(t, 6, 8);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return -1;
    // "08:30:15" gives 28800 + 1800 + 15 = 30615; the largest result is 86399, so a moment's
    // remainder by 86400 gives back the time of day.
    return h * 3600 + m * 60 + s;
}

TStato StatoDi(const QString &stato)
{
    const QString s = Trim(stato);
    if (s == StatoPrenotato)
        return TStato::InAttesa;
    if (s == StatoServito)
        return TStato::Servito;
    if (s == StatoAssente)
        return TStato::Assente;
    // A record with any other status still counts as issued, but in none of the three status
    // counts.
    return TStato::Altro;
}

// The office of a display name as the journal stores it, compared as bytes:
// a year's journal has hundreds of thousands of lines.
const TUfficio *UfficioDaNome(QByteArrayView nome)
{
    // Built once, at the first call. Names are filed by Posizione - 1 but the office is fetched
    // from Tutti() by the same index, so Tutti() has to stay in the order of Posizione, from 1 to
    // 10.
    static const std::array<QByteArray, 10> nomi = [] {
        std::array<QByteArray, 10> n;
        for (const TUfficio &u : Uffici::Tutti())
            n[std::size_t(u.Posizione - 1)] = u.NomeVisualizzato.toUtf8();
        return n;
    }();
    for (std::size_t i = 0; i < nomi.size(); ++i)
        if (nome == nomi[i])
            return &Uffici::Tutti()[i];
    return nullptr;
}

// One journal line cut into its fields; quoted fields (names holding ';')
// go the slow way.
struct TRigaDiario {
    TEvento Evento;
    const TUfficio *Ufficio;
    qint32 Contatore;
    qint64 Posizione;
    qint64 Momento; // Julian day * 86400 + seconds
    qint32 Giorno;
    QByteArrayView Operatore; // trimmed; valid while the line and `lente` are
};

QByteArrayView Rifilato(QByteArrayView t)
{
    while (!t.isEmpty() && static_cast<unsigned char>(t.front()) <= 0x20)
        t = t.sliced(1);
    while (!t.isEmpty() && static_cast<unsigned char>(t.back()) <= 0x20)
        t.chop(1);
    return t;
}

// `lente` keeps the fields of a quoted line, which the result points into.
std::optional<TRigaDiario> LeggiRiga(QByteArrayView riga, QList<QByteArray> &lente)
{
    if (riga.endsWith('\r'))
        riga.chop(1);
    QByteArrayView campi[8];
    if (riga.contains('"')) {
        lente = Diario::Campi(riga);
        if (lente.size() != 8)
            return std::nullopt;
        for (int i = 0; i < 8; ++i)
            campi[i] = lente.at(i);
    } else {
        int n = 0;
        qsizetype inizio = 0;
        for (qsizetype i = 0; i <= riga.size() && n < 9; ++i) {
            if (i == riga.size() || riga[i] == ';') {
                if (n < 8)
                    campi[n] = riga.sliced(inizio, i - inizio);
                ++n;
                inizio = i + 1;
            }
        }
        if (n != 8)
            return std::nullopt;
    }
    const std::optional<TEvento> evento = EventoDaTesto(campi[0]);
    if (!evento)
        return std::nullopt;
    const TUfficio *ufficio = UfficioDaNome(campi[1]);
    bool ok = false;
    const qint64 posizione = campi[3].toLongLong(&ok);
    const qint32 giorno = Giorno(campi[6]);
    const qint32 secondi = Secondi(campi[7]);
    if (!ufficio || !ok || giorno == 0 || secondi < 0)
        return std::nullopt;
    return TRigaDiario{*evento,   ufficio, Contatore(campi[2]), posizione, qint64(giorno) * 86400 + secondi,
                       giorno,    Rifilato(campi[4])};
}

// One journal line as the figures need it, kept between computations: a
// busy year has hundreds of thousands.
struct TRigaLetta {
    qint64 Momento;
    qint32 Posizione; // 0 where no record can stand (out of an archive's reach)
    qint32 Contatore;
    qint32 Operatore; // index into the journal's names, -1: none
    quint8 Ufficio;   // its position, 1..10
    quint8 Evento;    // a TEvento
};
static_assert(sizeof(TRigaLetta) <= 24);

// What past reads of one archive established: every record's figures, and
// where the first record not yet final (still waiting, or of a status no
// rule moves on) stood. Records before it never change again while the file
// is the same one (serving and marking not present move only waiting
// records), which the record just before that place proves.
struct TArchivioLetto {
    FileCondiviso::TIdentitaFile File;
    std::vector<TRecord> Record;
    qint64 Primo = 1;      // 1-based; Record.size() + 1 when all are final
    QByteArray Precedente; // record Primo - 1 as read; empty when Primo is 1
    quint64 Uso = 0;
};

// What past reads of one journal established: its lines up to the last
// whole one, proved at the next reading by the file's identity and the
// bytes just before that end. The journal is only appended to; a cut last
// line lies after the end and is read again.
struct TDiarioLetto {
    FileCondiviso::TIdentitaFile File;
    qint64 Fine = 0;    // offset after the last whole line read
    QByteArray Coda;    // the bytes just before Fine
    std::vector<TRigaLetta> Righe;
    std::vector<QByteArray> Nomi;
    quint64 Uso = 0;
};

// Bytes kept before a journal's remembered end to prove it.
constexpr qint64 ProvaCoda = 256;
// No real line is longer; a longer one is a damaged file, skipped.
constexpr qsizetype MassimaRiga = 4096;
// Records read at a time from an archive.
constexpr qint64 SchedeAllaVolta = 4096;
// The memory's bounds: files of a few years, and what a few busy years hold.
constexpr int MassimoFile = 48;
constexpr std::size_t MassimoElementi = 3'000'000;

// What past reads established is also kept in this desk's cache folder
// (never in the shared folder), so that the first computation after a start
// reads what changed since the last run rather than every year again. It is
// proved at every read exactly as this process's memory is; a file that does
// not read back whole (its hash) and sound (every figure in its range) is
// ignored, and the files are read from their start.
const QByteArray IntestazioneCache("SMISTATURNI LETTURE\n");
constexpr quint32 VersioneCache = 1;
// Beyond this the oldest files' reads are left out of the stored copy.
constexpr qint64 MassimaCache = qint64(64) << 20;
constexpr quint64 MassimiNomi = 100'000;

QString FileCache()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Letture.bin");
}

void ScriviIdentita(QDataStream &s, const FileCondiviso::TIdentitaFile &f)
{
    s << f.Dimensione << f.Inode << f.Nascita;
}

bool LeggiIdentita(QDataStream &s, FileCondiviso::TIdentitaFile &f)
{
    s >> f.Dimensione >> f.Inode >> f.Nascita;
    return s.status() == QDataStream::Ok && f.Dimensione >= 0;
}

// Plain figures, written as they lie in memory: the cache is this machine's
// alone, and the header names the layout it was written with.
template <typename T> void ScriviVettore(QDataStream &s, const std::vector<T> &v)
{
    s << quint64(v.size());
    s.writeRawData(reinterpret_cast<const char *>(v.data()), int(v.size() * sizeof(T)));
}

template <typename T> bool LeggiVettore(QDataStream &s, std::vector<T> &v, quint64 massimo)
{
    quint64 n = 0;
    s >> n;
    if (s.status() != QDataStream::Ok || n > massimo || qint64(n * sizeof(T)) > s.device()->bytesAvailable())
        return false;
    v.resize(std::size_t(n));
    const int byte = int(n * sizeof(T));
    return s.readRawData(reinterpret_cast<char *>(v.data()), byte) == byte;
}

bool RecordSano(const TRecord &r)
{
    return quint8(r.Stato) <= quint8(TStato::Altro) && r.Secondi >= -1 && r.Secondi < 86400;
}

bool RigaSana(const TRigaLetta &r, std::size_t nomi)
{
    return r.Momento >= 0 && r.Posizione >= 0 && r.Posizione <= MassimoSchede && r.Ufficio >= 1 && r.Ufficio <= 10
           && r.Evento <= quint8(TEvento::Assente) && r.Operatore >= -1 && (r.Operatore < 0 || std::size_t(r.Operatore) < nomi);
}

std::optional<TArchivioLetto> LeggiArchivioLetto(QDataStream &s)
{
    TArchivioLetto a;
    if (!LeggiIdentita(s, a.File))
        return std::nullopt;
    s >> a.Primo >> a.Precedente >> a.Uso;
    if (s.status() != QDataStream::Ok || !LeggiVettore(s, a.Record, quint64(MassimoSchede)))
        return std::nullopt;
    const qint64 n = qint64(a.Record.size());
    if (n != a.File.Dimensione / DimensioneScheda || a.Primo < 1 || a.Primo > n + 1
        || a.Precedente.size() != (a.Primo == 1 ? 0 : DimensioneScheda)
        || !std::all_of(a.Record.cbegin(), a.Record.cend(), RecordSano))
        return std::nullopt;
    return a;
}

std::optional<TDiarioLetto> LeggiDiarioLetto(QDataStream &s)
{
    TDiarioLetto d;
    if (!LeggiIdentita(s, d.File))
        return std::nullopt;
    quint64 nomi = 0;
    s >> d.Fine >> d.Coda >> d.Uso >> nomi;
    if (s.status() != QDataStream::Ok || nomi > MassimiNomi || d.Fine < 0 || d.Fine > d.File.Dimensione
        || d.Coda.size() != qMin(d.Fine, ProvaCoda))
        return std::nullopt;
    for (quint64 i = 0; i < nomi; ++i) {
        QByteArray nome;
        s >> nome;
        if (s.status() != QDataStream::Ok || nome.size() > MassimaRiga)
            return std::nullopt;
        d.Nomi.push_back(nome);
    }
    if (!LeggiVettore(s, d.Righe, MassimoElementi)
        || !std::all_of(d.Righe.cbegin(), d.Righe.cend(), [&](const TRigaLetta &r) { return RigaSana(r, d.Nomi.size()); }))
        return std::nullopt;
    return d;
}

// A file's place in the stored copy: what, if it moved, is worth writing again.
QByteArray Firma(const TArchivioLetto &a)
{
    return "A" + QByteArray::number(a.File.Inode) + ':' + QByteArray::number(a.File.Nascita) + ':'
           + QByteArray::number(a.File.Dimensione) + ':' + QByteArray::number(a.Primo);
}

QByteArray Firma(const TDiarioLetto &d)
{
    return "D" + QByteArray::number(d.File.Inode) + ':' + QByteArray::number(d.File.Nascita) + ':'
           + QByteArray::number(d.Fine);
}

// This process's memory of past reads (never written to the shared folder).
// A computation takes a file's entry out, works on it and puts it back: two
// computations at once never share one, the second simply reads afresh.
class TMemoria {
public:
    template <typename T> std::optional<T> Prendi(QHash<QString, T> TMemoria::*mappa, const QString &chiave)
    {
        const QMutexLocker guardia(&m_mutex);
        if (!m_caricata) {
            m_caricata = true;
            Carica();
        }
        const auto trovato = (this->*mappa).find(chiave);
        if (trovato == (this->*mappa).end())
            return std::nullopt;
        std::optional<T> voce(std::move(*trovato));
        (this->*mappa).erase(trovato);
        return voce;
    }

    template <typename T> void Riponi(QHash<QString, T> TMemoria::*mappa, const QString &chiave, T voce)
    {
        const QMutexLocker guardia(&m_mutex);
        voce.Uso = ++m_uso;
        m_sporca |= m_firme.value(chiave) != Firma(voce);
        (this->*mappa).insert(chiave, std::move(voce));
        // The least recently used go first, beyond the bounds.
        while (Archivi.size() + Diari.size() > MassimoFile || Elementi() > MassimoElementi) {
            const auto vecchio = [](auto &m) {
                auto scelto = m.end();
                for (auto i = m.begin(); i != m.end(); ++i)
                    if (scelto == m.end() || i->Uso < scelto->Uso)
                        scelto = i;
                return scelto;
            };
            const auto a = vecchio(Archivi);
            const auto d = vecchio(Diari);
            if (a == Archivi.end() && d == Diari.end())
                break;
            if (d == Diari.end() || (a != Archivi.end() && a->Uso < d->Uso))
                Archivi.erase(a);
            else
                Diari.erase(d);
        }
    }

    // Forgets this process's memory once no write is under way; `caricare`
    // says whether the next use loads the stored copy (as after a start) or
    // not (the stored copy removed too: everything is read afresh).
    void Svuota(bool caricare)
    {
        QMutexLocker guardia(&m_mutex);
        while (m_inCorso)
            m_finito.wait(&m_mutex);
        Archivi.clear();
        Diari.clear();
        m_firme.clear();
        m_sporca = false;
        m_caricata = !caricare;
        if (!caricare)
            QFile::remove(FileCache());
    }

    // After a computation: when a file's remembered place moved, the stored
    // copy is written again on a worker thread (one write at a time).
    void SalvaSeCambiata()
    {
        const QMutexLocker guardia(&m_mutex);
        if (!m_sporca || m_inCorso)
            return;
        m_inCorso = true;
        QThreadPool::globalInstance()->start([this] { Salva(); });
    }

    void Attendi()
    {
        QMutexLocker guardia(&m_mutex);
        while (m_inCorso)
            m_finito.wait(&m_mutex);
    }

    // By absolute path; touched only through Prendi and Riponi, under the mutex.
    QHash<QString, TArchivioLetto> Archivi;
    QHash<QString, TDiarioLetto> Diari;

private:
    std::size_t Elementi() const
    {
        std::size_t n = 0;
        for (const TArchivioLetto &a : Archivi)
            n += a.Record.size();
        for (const TDiarioLetto &d : Diari)
            n += d.Righe.size();
        return n;
    }

    // Under the mutex: the stored copy into this process's memory.
    void Carica()
    {
        QFile file(FileCache());
        if (!file.open(QIODevice::ReadOnly) || file.size() > MassimaCache + 4096)
            return;
        const QByteArray dati = file.readAll();
        QDataStream intestazione(dati);
        QByteArray testa, contenuto, hash;
        quint32 versione = 0, record = 0, righe = 0;
        intestazione >> testa >> versione >> record >> righe >> contenuto >> hash;
        if (intestazione.status() != QDataStream::Ok || testa != IntestazioneCache || versione != VersioneCache
            || record != sizeof(TRecord) || righe != sizeof(TRigaLetta)
            || hash != QCryptographicHash::hash(contenuto, QCryptographicHash::Sha256))
            return;
        QDataStream s(contenuto);
        QHash<QString, TArchivioLetto> archivi;
        QHash<QString, TDiarioLetto> diari;
        quint32 quanti = 0;
        s >> quanti;
        for (quint32 i = 0; i < quanti && i < quint32(MassimoFile); ++i) {
            QString chiave;
            s >> chiave;
            const std::optional<TArchivioLetto> a = LeggiArchivioLetto(s);
            if (!a)
                return;
            archivi.insert(chiave, *a);
        }
        s >> quanti;
        for (quint32 i = 0; i < quanti && i < quint32(MassimoFile); ++i) {
            QString chiave;
            s >> chiave;
            const std::optional<TDiarioLetto> d = LeggiDiarioLetto(s);
            if (!d)
                return;
            diari.insert(chiave, *d);
        }
        if (s.status() != QDataStream::Ok)
            return;
        for (auto a = archivi.cbegin(); a != archivi.cend(); ++a) {
            m_firme.insert(a.key(), Firma(*a));
            m_uso = qMax(m_uso, a->Uso);
        }
        for (auto d = diari.cbegin(); d != diari.cend(); ++d) {
            m_firme.insert(d.key(), Firma(*d));
            m_uso = qMax(m_uso, d->Uso);
        }
        Archivi = std::move(archivi);
        Diari = std::move(diari);
    }

    // On a worker thread: writes what is remembered until nothing new is
    // left; the most recently used files first, up to MassimaCache. A failed
    // write costs only the memory: the next change tries again.
    void Salva()
    {
        QMutexLocker guardia(&m_mutex);
        while (m_sporca) {
            m_sporca = false;
            const QHash<QString, TArchivioLetto> archivi = Archivi;
            const QHash<QString, TDiarioLetto> diari = Diari;
            QHash<QString, QByteArray> firme;
            for (auto a = archivi.cbegin(); a != archivi.cend(); ++a)
                firme.insert(a.key(), Firma(*a));
            for (auto d = diari.cbegin(); d != diari.cend(); ++d)
                firme.insert(d.key(), Firma(*d));
            guardia.unlock();
            const bool scritta = Scrivi(archivi, diari);
            guardia.relock();
            if (scritta)
                m_firme = firme;
            else
                m_firme.clear();
        }
        m_inCorso = false;
        m_finito.wakeAll();
    }

    static bool Scrivi(const QHash<QString, TArchivioLetto> &archivi, const QHash<QString, TDiarioLetto> &diari)
    {
        // The most recently used first, while they fit.
        QList<std::pair<quint64, QString>> ordine;
        for (auto a = archivi.cbegin(); a != archivi.cend(); ++a)
            ordine.append({a->Uso, QLatin1Char('A') + a.key()});
        for (auto d = diari.cbegin(); d != diari.cend(); ++d)
            ordine.append({d->Uso, QLatin1Char('D') + d.key()});
        std::sort(ordine.begin(), ordine.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
        QList<QString> tenutiA, tenutiD;
        qint64 dimensione = 0;
        for (const auto &[uso, voce] : ordine) {
            const QString chiave = voce.mid(1);
            const qint64 peso = voce.startsWith(QLatin1Char('A'))
                                    ? qint64(archivi.value(chiave).Record.size() * sizeof(TRecord))
                                    : qint64(diari.value(chiave).Righe.size() * sizeof(TRigaLetta));
            if (dimensione + peso > MassimaCache)
                continue;
            dimensione += peso;
            (voce.startsWith(QLatin1Char('A')) ? tenutiA : tenutiD).append(chiave);
        }
        QByteArray contenuto;
        {
            QDataStream s(&contenuto, QIODevice::WriteOnly);
            s << quint32(tenutiA.size());
            for (const QString &chiave : tenutiA) {
                const TArchivioLetto &a = *archivi.constFind(chiave);
                s << chiave;
                ScriviIdentita(s, a.File);
                s << a.Primo << a.Precedente << a.Uso;
                ScriviVettore(s, a.Record);
            }
            s << quint32(tenutiD.size());
            for (const QString &chiave : tenutiD) {
                const TDiarioLetto &d = *diari.constFind(chiave);
                s << chiave;
                ScriviIdentita(s, d.File);
                s << d.Fine << d.Coda << d.Uso << quint64(d.Nomi.size());
                for (const QByteArray &nome : d.Nomi)
                    s << nome;
                ScriviVettore(s, d.Righe);
            }
        }
        if (!QDir().mkpath(QFileInfo(FileCache()).path()))
            return false;
        QSaveFile file(FileCache());
        if (!file.open(QIODevice::WriteOnly))
            return false;
        {
            QDataStream s(&file);
            s << IntestazioneCache << VersioneCache << quint32(sizeof(TRecord)) << quint32(sizeof(TRigaLetta))
              << contenuto << QCryptographicHash::hash(contenuto, QCryptographicHash::Sha256);
            if (s.status() != QDataStream::Ok)
                return false;
        }
        // A full disk shows at the flush, not at the buffered writes.
        return file.flush() && file.commit();
    }

    QMutex m_mutex;
    QWaitCondition m_finito;
    quint64 m_uso = 0;
    bool m_caricata = false; // the stored copy has been loaded since the start
    bool m_sporca = false;   // a file's place moved since the stored copy was written
    bool m_inCorso = false;  // a write is under way
    QHash<QString, QByteArray> m_firme; // of what the stored copy holds
};

TMemoria &Memoria()
{
    static TMemoria memoria;
    return memoria;
}

// The file's identity as its server has it now, asked again while the share
// is busy for a moment.
std::optional<FileCondiviso::TIdentitaFile> Identita(int d)
{
    const QDeadlineTimer scadenza(FileCondiviso::AttesaLetturaMs);
    FileCondiviso::TPausa pausa;
    std::optional<FileCondiviso::TIdentitaFile> identita;
    while (!(identita = FileCondiviso::IdentitaAggiornata(d)) && FileCondiviso::Passeggero(errno)
           && !scadenza.hasExpired())
        pausa();
    return identita;
}

TRecord RecordDi(const char *dati)
{
    const TScheda s = TScheda::Decodifica(dati);
    const QByteArray data = Trim(s.Data).toLatin1();
    const QByteArray ora = Trim(s.Ora).toLatin1();
    return TRecord{Contatore(s.Numero), Giorno(data), Secondi(ora), StatoDi(s.Stato)};
}

// Every whole record of the archive into `record`: from where the first
// record not yet final stood at this process's last reading, when the file
// proves the same, else from the first. False when the archive could not be
// read whole (the records read before the failure are kept); a file gone
// since it was seen holds none.
bool LeggiArchivio(const QString &percorso, std::vector<TRecord> &record)
{
    record.clear();
    const int d = FileCondiviso::ApriRegolare(percorso, O_RDONLY);
    if (d < 0)
        return errno == ENOENT;
    const std::optional<FileCondiviso::TIdentitaFile> identita = Identita(d);
    const qint64 conteggio = identita ? identita->Dimensione / DimensioneScheda : 0;
    if (!identita || conteggio > MassimoSchede) {
        ::close(d);
        return false;
    }
    const QString chiave = QFileInfo(percorso).absoluteFilePath();
    std::optional<TArchivioLetto> ricordato = Memoria().Prendi(&TMemoria::Archivi, chiave);
    TArchivioLetto letto;
    letto.File = *identita;
    qint64 da = 1;
    if (ricordato && ricordato->File.StessoFile(*identita) && ricordato->Primo - 1 <= conteggio
        && ricordato->Primo - 1 <= qint64(ricordato->Record.size())) {
        QByteArray precedente;
        if (ricordato->Primo == 1
            || (FileCondiviso::LeggiEsatti(d, (ricordato->Primo - 2) * DimensioneScheda, DimensioneScheda, precedente)
                && precedente == ricordato->Precedente)) {
            da = ricordato->Primo;
            letto.Record = std::move(ricordato->Record);
            letto.Record.resize(std::size_t(da - 1));
            letto.Precedente = ricordato->Precedente;
        }
    }
    letto.Primo = 0; // not found yet
    bool riuscito = true;
    QByteArray blocco;
    for (qint64 fatti = da - 1; riuscito && fatti < conteggio;) {
        const qint64 quanti = qMin(SchedeAllaVolta, conteggio - fatti);
        if (!FileCondiviso::LeggiEsatti(d, fatti * DimensioneScheda, quanti * DimensioneScheda, blocco)) {
            riuscito = false;
            break;
        }
        for (qint64 i = 0; i < quanti; ++i) {
            const char *dati = blocco.constData() + i * DimensioneScheda;
            letto.Record.push_back(RecordDi(dati));
            const TStato stato = letto.Record.back().Stato;
            if (letto.Primo == 0 && stato != TStato::Servito && stato != TStato::Assente) {
                letto.Primo = fatti + i + 1;
                if (i > 0)
                    letto.Precedente = QByteArray(dati - DimensioneScheda, DimensioneScheda);
            }
        }
        if (letto.Primo == 0)
            letto.Precedente = blocco.right(DimensioneScheda);
        fatti += quanti;
    }
    ::close(d);
    record = letto.Record;
    if (!riuscito)
        return false;
    if (letto.Primo == 0)
        letto.Primo = conteggio + 1;
    if (letto.Primo == 1)
        letto.Precedente.clear();
    Memoria().Riponi(&TMemoria::Archivi, chiave, std::move(letto));
    return true;
}

// The journal's lines as this process knows them, after reading what was
// appended since its last reading (or the whole file, when what was read
// then cannot be proved still there). `Letto` false when it exists but could
// not be read whole: the lines before the failure are there all the same.
struct TLetturaDiario {
    TDiarioLetto Diario;
    bool Letto = true;
    bool DaRicordare = false;
};

qint32 IndiceNome(std::vector<QByteArray> &nomi, QByteArrayView nome)
{
    // A practice has a handful: a look along the list costs less than hashing every line.
    for (std::size_t i = 0; i < nomi.size(); ++i)
        if (nomi[i] == nome)
            return qint32(i);
    nomi.emplace_back(nome.toByteArray());
    return qint32(nomi.size() - 1);
}

TLetturaDiario LeggiDiario(const QString &percorso)
{
    TLetturaDiario esito;
    const QString chiave = QFileInfo(percorso).absoluteFilePath();
    std::optional<TDiarioLetto> ricordato = Memoria().Prendi(&TMemoria::Diari, chiave);
    if (!QFileInfo::exists(percorso))
        return esito;
    const int d = FileCondiviso::ApriRegolare(percorso, O_RDONLY);
    if (d < 0) {
        esito.Letto = errno == ENOENT;
        return esito;
    }
    const std::optional<FileCondiviso::TIdentitaFile> identita = Identita(d);
    TDiarioLetto &diario = esito.Diario;
    if (identita) {
        diario.File = *identita;
        QByteArray coda;
        if (ricordato && ricordato->File.StessoFile(*identita) && ricordato->Fine <= identita->Dimensione
            && FileCondiviso::LeggiEsatti(d, ricordato->Fine - ricordato->Coda.size(), ricordato->Coda.size(), coda)
            && coda == ricordato->Coda)
            diario = std::move(*ricordato);
        diario.File = *identita;
    }
    const qint64 fineProvata = diario.Fine;
    // Read on from the end proved, in blocks, to the end the server has now
    // (or, not knowing it, until nothing more comes).
    qint64 posizione = diario.Fine;
    QByteArray blocco;
    QByteArray resto;
    QList<QByteArray> lente;
    bool riuscito = true;
    blocco.resize(BloccoDiario);
    while (riuscito) {
        const qint64 n = Sistema::LeggiDa(d, blocco.data(), blocco.size(), posizione);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            riuscito = false;
            break;
        }
        if (n == 0)
            break;
        const QByteArrayView dati(blocco.constData(), n);
        qsizetype inizio = 0;
        for (qsizetype i; (i = dati.indexOf('\n', inizio)) >= 0; inizio = i + 1) {
            QByteArrayView riga = dati.sliced(inizio, i - inizio);
            if (!resto.isEmpty()) {
                resto += riga;
                riga = resto;
            }
            // The heading's BOM, at the file's start.
            if (diario.Fine == 0 && riga.startsWith("\xEF\xBB\xBF"))
                riga = riga.sliced(3);
            if (riga.size() <= MassimaRiga) {
                if (const std::optional<TRigaDiario> r = LeggiRiga(riga, lente)) {
                    const qint32 chi = r->Evento == TEvento::Emesso ? -1 : IndiceNome(diario.Nomi, r->Operatore);
                    const qint32 posto =
                        r->Posizione >= 1 && r->Posizione <= MassimoSchede ? qint32(r->Posizione) : 0;
                    diario.Righe.push_back(TRigaLetta{r->Momento, posto, r->Contatore, chi,
                                                      quint8(r->Ufficio->Posizione), quint8(r->Evento)});
                }
            }
            resto.clear();
            diario.Fine = posizione + i + 1;
        }
        // A line that goes on in the next block; past any real length it is
        // only counted, not kept.
        const QByteArrayView coda = dati.sliced(inizio);
        if (resto.size() + coda.size() <= MassimaRiga + 1)
            resto += coda;
        else
            resto = QByteArray(MassimaRiga + 2, ' ');
        posizione += n;
    }
    // A last line without its end is a desk that died writing it: skipped,
    // and read again next time. What proves the end is read once it moved.
    if (riuscito && identita && diario.Fine > 0
        && (diario.Coda.isEmpty() || diario.Fine != fineProvata)) {
        const qint64 quanti = qMin<qint64>(diario.Fine, ProvaCoda);
        riuscito = FileCondiviso::LeggiEsatti(d, diario.Fine - quanti, quanti, diario.Coda);
    }
    ::close(d);
    esito.Letto = riuscito;
    esito.DaRicordare = riuscito && identita.has_value();
    return esito;
}
struct TUfficioAnno {
    const TUfficio *Ufficio = nullptr;
    std::vector<TRecord> Record;
    std::vector<TMomenti> Momenti;
};

// What one operator's tickets add up to, before the waits are measured.
struct TRaccoltaOperatore {
    qint64 Serviti = 0;
    qint64 Assenti = 0;
    std::vector<qint32> Attese;
    std::vector<qint32> Servizi;
};

qint32 GiornoDi(qint64 momento)
{
    return qint32(momento / 86400);
}

struct TRaccolta {
    TConteggi Conteggi;
    std::vector<qint32> Attese;
    std::vector<qint32> Servizi;

    void Aggiungi(const TRecord &r, const TMomenti &m, qint64 dal, qint64 al,
                  std::vector<TRaccoltaOperatore> &operatori)
    {
        const auto nelPeriodo = [dal, al](qint64 giorno) { return giorno != 0 && giorno >= dal && giorno <= al; };
        const auto di = [&operatori](qint32 chi) -> TRaccoltaOperatore * {
            return chi >= 0 && std::size_t(chi) < operatori.size() ? &operatori[std::size_t(chi)] : nullptr;
        };
        const qint32 giorno = m.Emesso >= 0 ? GiornoDi(m.Emesso) : r.Giorno;
        if (nelPeriodo(giorno)) {
            TGiornata &oggi = Conteggi.PerGiorno[QDate::fromJulianDay(giorno)];
            switch (r.Stato) {
            case TStato::InAttesa:
                ++Conteggi.InAttesa;
                break;
            case TStato::Assente:
                ++Conteggi.Assenti;
                ++oggi.Assenti;
                if (TRaccoltaOperatore *o = di(m.ChiAssente))
                    ++o->Assenti;
                break;
            case TStato::Servito:
            case TStato::Altro:
                break;
            }
            ++Conteggi.Emessi;
            ++oggi.Emessi;
            // A served record without its journal holds the time of service.
            const qint64 ora = m.Emesso >= 0 ? (m.Emesso % 86400) / 3600
                                             : (r.Stato != TStato::Servito && r.Secondi >= 0 ? r.Secondi / 3600 : -1);
            if (ora >= 0)
                ++Conteggi.PerOra[size_t(ora)];
            if (m.Emesso >= 0 && m.PrimaChiamata >= 0) {
                if (m.PrimaChiamata < m.Emesso) {
                    ++Conteggi.AtteseNonValide;
                } else if (GiornoDi(m.PrimaChiamata) == giorno) {
                    const auto attesa = qint32(m.PrimaChiamata - m.Emesso);
                    Attese.push_back(attesa);
                    ++oggi.Attese;
                    oggi.SommaAttese += attesa;
                    if (TRaccoltaOperatore *o = di(m.ChiPrimaChiamata))
                        o->Attese.push_back(attesa);
                } else {
                    ++Conteggi.ChiamatiDopo;
                }
            }
        }
        if (r.Stato != TStato::Servito)
            return;
        // The record served holds the day of service; the journal's line
        // stands in where the record's date cannot be read.
        const qint32 servito = r.Giorno != 0 ? r.Giorno : (m.Servito >= 0 ? GiornoDi(m.Servito) : 0);
        if (!nelPeriodo(servito))
            return;
        ++Conteggi.Serviti;
        ++Conteggi.PerGiorno[QDate::fromJulianDay(servito)].Serviti;
        TRaccoltaOperatore *o = di(m.ChiServito);
        if (o)
            ++o->Serviti;
        if (m.UltimaChiamata < 0 || m.Servito < 0)
            return;
        if (m.Servito < m.UltimaChiamata) {
            ++Conteggi.ServiziNonValidi;
        } else if (GiornoDi(m.UltimaChiamata) == GiornoDi(m.Servito)) {
            const auto servizio = qint32(m.Servito - m.UltimaChiamata);
            Servizi.push_back(servizio);
            if (o)
                o->Servizi.push_back(servizio);
        }
    }
};

void Somma(TConteggi &totale, const TConteggi &parte)
{
    totale.Emessi += parte.Emessi;
    totale.Serviti += parte.Serviti;
    totale.Assenti += parte.Assenti;
    totale.InAttesa += parte.InAttesa;
    totale.ChiamatiDopo += parte.ChiamatiDopo;
    totale.AtteseNonValide += parte.AtteseNonValide;
    totale.ServiziNonValidi += parte.ServiziNonValidi;
    for (size_t i = 0; i < totale.PerOra.size(); ++i)
        totale.PerOra[i] += parte.PerOra[i];
    for (auto g = parte.PerGiorno.cbegin(); g != parte.PerGiorno.cend(); ++g) {
        TGiornata &t = totale.PerGiorno[g.key()];
        t.Emessi += g->Emessi;
        t.Serviti += g->Serviti;
        t.Assenti += g->Assenti;
        t.Attese += g->Attese;
        t.SommaAttese += g->SommaAttese;
    }
}

} // namespace

namespace Statistiche {

void DimenticaLetture()
{
    Memoria().Svuota(false);
}

void NuovoAvvio()
{
    Memoria().Svuota(true);
}

void AttendiMemoria()
{
    Memoria().Attendi();
}

// With no values the three figures stay unset, which is different from a time of zero.
TTempi Misura(std::vector<qint32> &valori)
{
    TTempi t;
    t.Campioni = qint64(valori.size());
    if (valori.empty())
        return t;
    double somma = 0;
    for (const qint32 v : valori)
        somma += v;
    t.Media = somma / double(valori.size());
    std::sort(valori.begin(), valori.end());
    const size_t n = valori.size();
    // Needs the sorted order. For 10, 20, 30, 40 the median is (20 + 30) / 2 = 25; with five
    // values it is the one at index 2.
    t.Mediana = n % 2 ? double(valori[n / 2]) : (double(valori[n / 2 - 1]) + double(valori[n / 2])) / 2.0;
    // The rank counts from 1, hence the - 1 at the access: for four values ceil(3.6) = 4 takes
    // index 3, the largest.
    const size_t rango = size_t(std::ceil(0.9 * double(n)));
    t.Percentile90 = valori[std::max<size_t>(rango, 1) - 1];
    return t;
}

TStatistiche Calcola(const QString &cartella, const QDate &dal, const QDate &al, const QList<int> &posizioni)
{
    TStatistiche risultato;
    std::vector<TRaccolta> raccolte(size_t(posizioni.size()));
    TNomi nomi;
    std::vector<TRaccoltaOperatore> operatori;
    const qint64 primo = dal.toJulianDay();
    const qint64 ultimo = al.toJulianDay();
    const QString radice = TCartella(cartella).Percorso();
    for (int anno = dal.year(); dal.isValid() && al.isValid() && anno <= al.year(); ++anno) {
        std::vector<TUfficioAnno> uffici(size_t(posizioni.size()));
        const QString testoAnno = QString::number(anno).rightJustified(4, QLatin1Char('0'));
        for (qsizetype i = 0; i < posizioni.size(); ++i) {
            TUfficioAnno &u = uffici[size_t(i)];
            u.Ufficio = Uffici::PerPosizione(posizioni.at(i));
            if (!u.Ufficio)
                continue;
            const QString percorso = radice + testoAnno + u.Ufficio->Estensione;
            if (!QFileInfo::exists(percorso))
                continue;
            if (!LeggiArchivio(percorso, u.Record))
                risultato.Completa = false;
            u.Momenti.resize(u.Record.size());
        }
        // A line belongs to the first of the offices asked that it names.
        std::array<int, 11> primoUfficio{};
        primoUfficio.fill(-1);
        for (std::size_t i = uffici.size(); i-- > 0;)
            if (uffici[i].Ufficio)
                primoUfficio[std::size_t(uffici[i].Ufficio->Posizione)] = int(i);
        const QString percorsoDiario = radice + QStringLiteral("Diario") + testoAnno + QStringLiteral(".csv");
        TLetturaDiario diario = LeggiDiario(percorsoDiario);
        // The journal's names become the computation's as its lines are used.
        std::vector<qint32> chi(diario.Diario.Nomi.size(), -1);
        const auto indice = [&](qint32 nome) {
            if (chi[std::size_t(nome)] < 0)
                chi[std::size_t(nome)] = nomi.Indice(diario.Diario.Nomi[std::size_t(nome)]);
            return chi[std::size_t(nome)];
        };
        for (const TRigaLetta &riga : diario.Diario.Righe) {
            const int dove = primoUfficio[riga.Ufficio];
            if (dove < 0)
                continue;
            TUfficioAnno &u = uffici[std::size_t(dove)];
            // A line of a record that an archive reset has since removed
            // or replaced with another ticket is not this record's.
            if (riga.Posizione < 1 || riga.Posizione > qint64(u.Record.size())
                || u.Record[size_t(riga.Posizione - 1)].Contatore != riga.Contatore)
                continue;
            TMomenti &m = u.Momenti[size_t(riga.Posizione - 1)];
            switch (TEvento(riga.Evento)) {
            case TEvento::Emesso:
                m = TMomenti{};
                m.Emesso = riga.Momento;
                break;
            case TEvento::Chiamato:
                if (m.PrimaChiamata < 0) {
                    m.PrimaChiamata = riga.Momento;
                    m.ChiPrimaChiamata = indice(riga.Operatore);
                }
                m.UltimaChiamata = riga.Momento;
                break;
            case TEvento::Servito:
                m.Servito = riga.Momento;
                m.ChiServito = indice(riga.Operatore);
                break;
            case TEvento::Assente:
                m.ChiAssente = indice(riga.Operatore);
                break;
            }
        }
        if (!diario.Letto)
            risultato.Completa = false;
        if (diario.DaRicordare)
            Memoria().Riponi(&TMemoria::Diari, QFileInfo(percorsoDiario).absoluteFilePath(), std::move(diario.Diario));
        operatori.resize(nomi.Quanti());
        for (size_t i = 0; i < uffici.size(); ++i)
            for (size_t k = 0; k < uffici[i].Record.size(); ++k)
                raccolte[i].Aggiungi(uffici[i].Record[k], uffici[i].Momenti[k], primo, ultimo, operatori);
    }
    std::vector<qint32> attese, servizi;
    for (qsizetype i = 0; i < posizioni.size(); ++i) {
        TRaccolta &r = raccolte[size_t(i)];
        attese.insert(attese.end(), r.Attese.begin(), r.Attese.end());
        servizi.insert(servizi.end(), r.Servizi.begin(), r.Servizi.end());
        r.Conteggi.Attesa = Misura(r.Attese);
        r.Conteggi.Servizio = Misura(r.Servizi);
        Somma(risultato.Totale, r.Conteggi);
        risultato.Uffici.append(TStatisticheUfficio{posizioni.at(i), r.Conteggi});
    }
    Memoria().SalvaSeCambiata();
    risultato.Totale.Attesa = Misura(attese);
    risultato.Totale.Servizio = Misura(servizi);
    for (std::size_t i = 0; i < operatori.size(); ++i) {
        TRaccoltaOperatore &o = operatori[i];
        if (o.Serviti == 0 && o.Assenti == 0 && o.Attese.empty() && o.Servizi.empty())
            continue; // named only by lines outside the period
        risultato.Operatori.append(TStatisticheOperatore{nomi.Nome(i), o.Serviti, o.Assenti, Misura(o.Attese),
                                                         Misura(o.Servizi)});
    }
    std::sort(risultato.Operatori.begin(), risultato.Operatori.end(),
              [](const TStatisticheOperatore &a, const TStatisticheOperatore &b) {
                  return QString::localeAwareCompare(a.Nome, b.Nome) < 0;
              });
    return risultato;
}

TStimaAttesa::TStimaAttesa(const QString &percorsoArchivio, const QDate &oggi) : m_giorno(qint32(oggi.toJulianDay()))
{
    const QString nome = QFileInfo(percorsoArchivio).fileName();
    for (const TUfficio &u : Uffici::Tutti())
        if (nome.endsWith(u.Estensione))
            m_ufficio = &u;
}

void TStimaAttesa::Riga(QByteArrayView testo)
{
    if (!m_ufficio)
        return;
    // Today's calls of the office by the record's place; each service that
    // follows a call is one sample.
    const std::optional<TRigaDiario> riga = LeggiRiga(testo, m_lente);
    if (!riga || riga->Ufficio != m_ufficio || riga->Giorno != m_giorno)
        return;
    if (riga->Evento == TEvento::Chiamato) {
        m_chiamate[riga->Posizione] = riga->Momento;
    } else if (riga->Evento == TEvento::Servito) {
        const auto chiamata = m_chiamate.constFind(riga->Posizione);
        if (chiamata != m_chiamate.cend() && riga->Momento >= chiamata.value()) {
            m_somma += riga->Momento - chiamata.value();
            ++m_quanti;
        }
        m_chiamate.remove(riga->Posizione);
    }
}

std::optional<int> TStimaAttesa::Minuti(qint64 davanti) const
{
    if (!m_ufficio || davanti < 0 || m_quanti == 0)
        return std::nullopt;
    const double secondi = double(m_somma) / double(m_quanti) * double(davanti);
    return int(std::ceil(secondi / 60.0));
}

std::optional<int> AttesaStimataMinuti(const QString &percorsoArchivio, const QDate &oggi, qint64 davanti)
{
    TStimaAttesa stima(percorsoArchivio, oggi);
    if (!stima.Ufficio() || davanti < 0)
        return std::nullopt;
    // Only today's part of the journal, found from its end.
    Diario::ScorriGiorno(Diario::PercorsoPerArchivio(percorsoArchivio), oggi,
                         [&](QByteArrayView testo) { stima.Riga(testo); });
    return stima.Minuti(davanti);
}

} // namespace Statistiche
