#include "data/MemoriaAttesa.h"

#include "data/Archivio.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>

namespace {

constexpr qint64 MassimaPosizione = MassimoSchede + 1;
const QString Gruppo = QStringLiteral("Attesa");

struct TStato {
    QMutex Mutex;
    QWaitCondition Finito;
    bool Caricata = false;
    bool InCorso = false; // a write is under way
    bool Sporca = false;  // what is in memory differs from what was last written
    QHash<QString, TInizioAttesa> Voci;
};

TStato &Stato()
{
    static TStato stato;
    return stato;
}

QSettings Impostazioni()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Smistaturni"),
                     QStringLiteral("Memoria"));
}

// Whether the stored entries would differ: the length alone does not count,
// a shorter remembered length only proves less.
bool StessoLuogo(const TInizioAttesa &a, const TInizioAttesa &b)
{
    return a.File.StessoFile(b.File) && a.Posizione == b.Posizione && a.Precedente == b.Precedente;
}

std::optional<qint64> Numero(const QSettings &s, const QString &chiave)
{
    bool ok = false;
    const qint64 n = s.value(chiave).toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<TInizioAttesa> LeggiVoce(const QSettings &s)
{
    TInizioAttesa v;
    v.Archivio = s.value(QStringLiteral("Archivio")).toString();
    bool ok = false;
    v.File.Inode = s.value(QStringLiteral("File")).toString().toULongLong(&ok);
    const std::optional<qint64> nascita = Numero(s, QStringLiteral("Creato"));
    const std::optional<qint64> schede = Numero(s, QStringLiteral("Schede"));
    const std::optional<qint64> posizione = Numero(s, QStringLiteral("Posizione"));
    const std::optional<qint64> cambiato = Numero(s, QStringLiteral("Cambiato"));
    const auto base64 = QByteArray::fromBase64Encoding(s.value(QStringLiteral("Precedente")).toString().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    // Only a place after the first record is worth remembering; anything
    // else is not what this program writes.
    if (!ok || !nascita || !schede || !posizione || !cambiato || !base64 || v.Archivio.isEmpty()
        || !QDir::isAbsolutePath(v.Archivio) || *posizione < 2 || *posizione > MassimaPosizione
        || *schede < *posizione - 1 || *schede >= MassimaPosizione || base64.decoded.size() != DimensioneScheda)
        return std::nullopt;
    v.File.Nascita = *nascita;
    v.File.Dimensione = *schede * DimensioneScheda;
    v.Posizione = *posizione;
    v.Precedente = base64.decoded;
    v.Cambiato = *cambiato;
    return v;
}

// The newest first, at most MassimoVoci, none older than GiorniMassimi.
QList<TInizioAttesa> Recenti(QList<TInizioAttesa> voci)
{
    std::stable_sort(voci.begin(), voci.end(),
                     [](const TInizioAttesa &a, const TInizioAttesa &b) { return a.Cambiato > b.Cambiato; });
    const qint64 limite = QDateTime::currentMSecsSinceEpoch() - MemoriaAttesa::GiorniMassimi * 24 * 3600 * 1000;
    QList<TInizioAttesa> tenute;
    for (const TInizioAttesa &v : voci) {
        if (tenute.size() >= MemoriaAttesa::MassimoVoci)
            break;
        const bool doppia = std::any_of(tenute.cbegin(), tenute.cend(),
                                        [&](const TInizioAttesa &t) { return t.Archivio == v.Archivio; });
        if (v.Cambiato >= limite && !doppia)
            tenute.append(v);
    }
    return tenute;
}

// Writes what is in memory until nothing new is left to write.
void ScriviInCorso()
{
    TStato &stato = Stato();
    QMutexLocker guardia(&stato.Mutex);
    while (stato.Sporca) {
        stato.Sporca = false;
        const QList<TInizioAttesa> voci = stato.Voci.values();
        guardia.unlock();
        // A failed write costs only the memory: the next change tries again.
        MemoriaAttesa::Scrivi(voci);
        guardia.relock();
    }
    stato.InCorso = false;
    stato.Finito.wakeAll();
}

} // namespace

namespace MemoriaAttesa {

QList<TInizioAttesa> Leggi()
{
    QSettings s = Impostazioni();
    if (s.status() != QSettings::NoError)
        return {};
    // A count beyond what is ever written is not believed either.
    const int quante = qBound(0, s.beginReadArray(Gruppo), 4 * MassimoVoci);
    QList<TInizioAttesa> voci;
    for (int i = 0; i < quante; ++i) {
        s.setArrayIndex(i);
        if (const std::optional<TInizioAttesa> v = LeggiVoce(s))
            voci.append(*v);
    }
    s.endArray();
    return Recenti(voci);
}

bool Scrivi(const QList<TInizioAttesa> &voci)
{
    QList<TInizioAttesa> valide;
    for (const TInizioAttesa &v : voci)
        if (v.Posizione >= 2 && v.Precedente.size() == DimensioneScheda)
            valide.append(v);
    const QList<TInizioAttesa> tenute = Recenti(valide);
    QSettings s = Impostazioni();
    s.remove(Gruppo);
    s.beginWriteArray(Gruppo, int(tenute.size()));
    for (int i = 0; i < tenute.size(); ++i) {
        const TInizioAttesa &v = tenute.at(i);
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("Archivio"), v.Archivio);
        s.setValue(QStringLiteral("File"), QString::number(v.File.Inode));
        s.setValue(QStringLiteral("Creato"), QString::number(v.File.Nascita));
        s.setValue(QStringLiteral("Schede"), QString::number(v.File.Dimensione / DimensioneScheda));
        s.setValue(QStringLiteral("Posizione"), QString::number(v.Posizione));
        s.setValue(QStringLiteral("Precedente"), QString::fromLatin1(v.Precedente.toBase64()));
        s.setValue(QStringLiteral("Cambiato"), QString::number(v.Cambiato));
    }
    s.endArray();
    s.sync();
    return s.status() == QSettings::NoError && s.isWritable();
}

std::optional<TInizioAttesa> Ricordato(const QString &archivio)
{
    TStato &stato = Stato();
    const QMutexLocker guardia(&stato.Mutex);
    if (!stato.Caricata) {
        stato.Caricata = true;
        for (const TInizioAttesa &v : Leggi())
            stato.Voci.insert(v.Archivio, v);
    }
    const auto trovato = stato.Voci.constFind(archivio);
    if (trovato == stato.Voci.cend())
        return std::nullopt;
    return *trovato;
}

void Ricorda(const TInizioAttesa &inizio)
{
    TStato &stato = Stato();
    const QMutexLocker guardia(&stato.Mutex);
    TInizioAttesa nuovo = inizio;
    const auto vecchio = stato.Voci.constFind(inizio.Archivio);
    const bool mosso = vecchio == stato.Voci.cend() || !StessoLuogo(*vecchio, inizio);
    nuovo.Cambiato = mosso ? QDateTime::currentMSecsSinceEpoch() : vecchio->Cambiato;
    stato.Voci.insert(inizio.Archivio, nuovo);
    // A place at the first record is not stored, but it still replaces
    // what was stored of the file before.
    if (!mosso)
        return;
    stato.Sporca = true;
    if (!stato.InCorso) {
        stato.InCorso = true;
        QThreadPool::globalInstance()->start(ScriviInCorso);
    }
}

void Attendi()
{
    TStato &stato = Stato();
    QMutexLocker guardia(&stato.Mutex);
    while (stato.InCorso)
        stato.Finito.wait(&stato.Mutex);
}

void Dimentica()
{
    TStato &stato = Stato();
    QMutexLocker guardia(&stato.Mutex);
    while (stato.InCorso)
        stato.Finito.wait(&stato.Mutex);
    stato.Voci.clear();
    stato.Caricata = false;
    stato.Sporca = false;
}

} // namespace MemoriaAttesa
