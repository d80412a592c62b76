#include "data/ProvaCartella.h"

#include "data/Archivio.h"
#include "data/FileCondiviso.h"
#include "data/Orologio.h"
#include "data/Sistema.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <unistd.h>

namespace ProvaCartella {
namespace {

QMutex &Mutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<TProvaCartella(const QString &)> &Sostituta()
{
    static std::function<TProvaCartella(const QString &)> prova;
    return prova;
}

bool ScriviFile(const QString &nome, int flags, const char *dati)
{
    const int d = Sistema::Apri(nome, flags);
    if (d < 0)
        return false;
    const bool scritto = FileCondiviso::ScriviTutto(d, dati, qint64(qstrlen(dati)));
    return ::close(d) == 0 && scritto;
}

// Read as a writer under a lock reads: nobody else writes the probe's file,
// and a client may answer errors for a moment after its replacement.
bool Contiene(const QString &percorso, const QByteArray &atteso)
{
    const TEsito<FileCondiviso::TLetto> letto =
        FileCondiviso::LeggiProvato(percorso, FileCondiviso::LimiteTesto, FileCondiviso::TContesto::SottoBlocco);
    return letto && letto->Dati == atteso;
}

TProvaCartella ProvaReale(const QString &cartella)
{
    TProvaCartella esito;
    // A name no desk's file has, nor another desk's probe.
    const QString prova = cartella + QStringLiteral("/.prova-")
                          + QString::number(QRandomGenerator::global()->generate64(), 16);
    const qint64 locale = QDateTime::currentMSecsSinceEpoch();
    if (!Sistema::CreaCartella(prova)) {
        // A folder that cannot be written, or is not there, is said by the
        // windows that write; anything else is a client that cannot.
        if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOENT || errno == ENOTDIR
            || errno == ENOSPC || errno == EDQUOT)
            return esito;
        esito.Provata = true;
        esito.Mancanti.append(TCapacita::CartellaEsclusiva);
        return esito;
    }
    esito.Provata = true;
    // The server stamps a new folder with its own time: this desk's clock
    // against the one every desk's journal lines follow. Asked before the
    // lock's beat below moves that time.
    if (const std::optional<Sistema::TInfo> creata = Sistema::Info(prova); creata && creata->Secondi > 0)
        esito.Ora = TOraServer{creata->Secondi * 1000 + creata->Nanosecondi / 1'000'000, locale};
    const QString file = prova + QStringLiteral("/prova");
    const auto pulisci = qScopeGuard([&] {
        FileCondiviso::Rimuovi(file, 2000);
        FileCondiviso::Rimuovi(prova, 2000);
    });

    // The second creation of the same folder must be refused as existing.
    if (Sistema::CreaCartella(prova) || errno != EEXIST)
        esito.Mancanti.append(TCapacita::CartellaEsclusiva);

    // The lock's beat sets an explicit time, in whole seconds, from the
    // server's own: it must land as given.
    const std::optional<FileCondiviso::TStato> prima = FileCondiviso::StatoAggiornato(prova);
    bool tempo = false;
    if (prima) {
        const qint64 voluto = prima->Secondi + 3;
        const std::optional<FileCondiviso::TStato> dopo =
            Sistema::ImpostaTempo(prova, voluto) ? FileCondiviso::StatoAggiornato(prova) : std::nullopt;
        tempo = dopo && dopo->Secondi == voluto;
    }
    if (!tempo)
        esito.Mancanti.append(TCapacita::TempoCheSiMuove);

    // Two records appended as tickets are, the second to the file once it
    // exists (the step some clients allow only at a file's end).
    TScheda scheda;
    scheda.Numero = QStringLiteral("A1");
    bool accodate = false;
    {
        TArchivio archivio(file);
        accodate = archivio.Apri() && archivio.Accoda(scheda).ValoreO(0) == 1;
    }
    scheda.Numero = QStringLiteral("A2");
    if (accodate) {
        TArchivio archivio(file);
        accodate = archivio.Apri() && archivio.Accoda(scheda).ValoreO(0) == 2;
    }
    QByteArray attese = TScheda{{}, {}, QStringLiteral("A1"), {}, {}, {}, {}}.Codifica() + scheda.Codifica();
    if (!accodate || !Contiene(file, attese))
        esito.Mancanti.append(TCapacita::Accodamento);

    // Replaced whole, as every replacement is.
    const bool creato = QFileInfo::exists(file) || ScriviFile(file, O_WRONLY | O_CREAT | O_EXCL, "");
    if (!creato || !FileCondiviso::Sostituisci(file, "abc") || !Contiene(file, "abc"))
        esito.Mancanti.append(TCapacita::Sostituzione);
    return esito;
}

// What the administrator can do about it, on this system.
QString Rimedio()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Chiedere all'amministratore di raggiungere la cartella condivisa con il client di rete di "
                          "Windows (una lettera di unità collegata alla condivisione, oppure il percorso "
                          "\\\\server\\condivisione), come descritto nel file README del programma, e di "
                          "avviare il programma da lì.");
#else
    return QStringLiteral("Chiedere all'amministratore di collegare la cartella condivisa con il client SMB del "
                          "sistema (cifs) oppure con smbnetfs, come descritto nel file README del programma, e di "
                          "avviare il programma da lì.");
#endif
}

QString Voce(TCapacita capacita)
{
    switch (capacita) {
    case TCapacita::CartellaEsclusiva:
        return QStringLiteral("creare una cartella in modo esclusivo (serve a far scrivere una postazione alla volta)");
    case TCapacita::TempoCheSiMuove:
        return QStringLiteral("cambiare l'ora di una cartella (serve a mostrare alle altre postazioni che chi "
                              "scrive è ancora al lavoro)");
    case TCapacita::Accodamento:
        return QStringLiteral("aggiungere dati alla fine di un file (serve a registrare i biglietti)");
    case TCapacita::Sostituzione:
        return QStringLiteral("sostituire un file con uno nuovo (serve a salvare le impostazioni e a segnare i "
                              "clienti serviti)");
    }
    return {};
}

} // namespace

TProvaCartella Prova(const QString &cartella)
{
    std::function<TProvaCartella(const QString &)> sostituta;
    {
        const QMutexLocker guardia(&Mutex());
        sostituta = Sostituta();
    }
    const TProvaCartella esito = sostituta ? sostituta(cartella) : ProvaReale(cartella);
    if (esito.Ora)
        Orologio::ImparaOraCondivisa(esito.Ora->ServerMs, esito.Ora->LocaleMs);
    return esito;
}

QString Messaggio(const QList<TCapacita> &mancanti)
{
    if (mancanti.isEmpty())
        return {};
    QStringList voci;
    for (const TCapacita capacita : mancanti)
        voci.append(Voce(capacita));
    return QStringLiteral("Attenzione: la cartella del programma è raggiunta attraverso un collegamento di rete "
                          "che non permette di ")
           + voci.join(QStringLiteral("; né di "))
           + QStringLiteral(".\n\nCon questo collegamento più postazioni non possono lavorare insieme sulla "
                            "stessa cartella: i biglietti potrebbero non essere registrati. ")
           + Rimedio();
}

namespace {
// "10 minuti", "1 ora e 5 minuti", "3 giorni e 2 ore": to the minute, or to
// the hour past a day (a wrong date is put right, not its minutes).
QString DurataInParole(qint64 ms)
{
    const auto quanti = [](qint64 n, const char *uno, const char *molti) -> QString {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? uno : molti);
    };
    const auto e = [](const QString &prima, const QString &poi) -> QString {
        return prima + QStringLiteral(" e ") + poi;
    };
    const qint64 minuti = (ms + 30'000) / 60'000;
    if (minuti < 60)
        return quanti(minuti, "minuto", "minuti");
    if (minuti < 24 * 60) {
        const QString ore = quanti(minuti / 60, "ora", "ore");
        return minuti % 60 ? e(ore, quanti(minuti % 60, "minuto", "minuti")) : ore;
    }
    const qint64 ore = (minuti + 30) / 60;
    const QString giorni = quanti(ore / 24, "giorno", "giorni");
    return ore % 24 ? e(giorni, quanti(ore % 24, "ora", "ore")) : giorni;
}

// "è avanti di 10 minuti rispetto a quello della cartella condivisa"
QString Scarto(qint64 scartoMs)
{
    // The server's time less this desk's: below zero this desk runs ahead.
    return (scartoMs < 0 ? QStringLiteral("è avanti di ") : QStringLiteral("è indietro di "))
           + DurataInParole(qAbs(scartoMs)) + QStringLiteral(" rispetto a quello della cartella condivisa");
}
} // namespace

QString MessaggioOrologio(qint64 scartoMs)
{
    if (qAbs(scartoMs) <= ScartoDaDireMs)
        return {};
    return QStringLiteral("Attenzione: l'orologio di questo computer ") + Scarto(scartoMs)
           + QStringLiteral(". Gli orari scritti nel diario dei biglietti seguono l'orologio della cartella "
                            "condivisa, come quelli delle altre postazioni.\n\nCorreggere la data e l'ora di "
                            "questo computer.");
}

QString RigaOrologio(qint64 scartoMs)
{
    if (qAbs(scartoMs) <= ScartoDaDireMs)
        return {};
    return QStringLiteral("L'orologio di questo computer ") + Scarto(scartoMs)
           + QStringLiteral(": correggere la data e l'ora.");
}

void Imposta(std::function<TProvaCartella(const QString &)> prova)
{
    const QMutexLocker guardia(&Mutex());
    Sostituta() = std::move(prova);
}

void Ripristina()
{
    Imposta({});
}

} // namespace ProvaCartella
