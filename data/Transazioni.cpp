#include "data/Archivio.h"

#include "data/Blocco.h"
#include "data/Diario.h"
#include "data/FileCondiviso.h"
#include "data/Orologio.h"
#include "data/Statistiche.h"
#include "data/Uffici.h"

// The archive's changes under its lock, each also a line of the year's journal.

// What every locked change begins with: the lock taken, the archive opened
// under it and, unless the change reads it otherwise, its length (the open's
// own: no new request). The lock is declared first and released last, so the
// archive is closed before the lock goes.
class TSottoBlocco {
public:
    explicit TSottoBlocco(const QString &percorso) : Blocco(percorso), Archivio(percorso) {}

    // The archive open under the lock, or why not.
    TRiuscita Inizia(bool chiediDimensione)
    {
        if (!Blocco.Acquisito())
            return Fallimento(Motivato(Blocco.Motivo()));
        if (const TRiuscita aperto = Archivio.Apri(); !aperto)
            return Fallimento(Motivato(aperto.Motivo()));
        if (!chiediDimensione)
            return {};
        const std::optional<qint64> dimensione = Archivio.Dimensione();
        if (!dimensione)
            return Fallimento(TMotivo::Irraggiungibile);
        Dimensione = *dimensione;
        return {};
    }

    TBlocco Blocco;
    TArchivio Archivio;
    qint64 Dimensione = 0;

private:
    // A failure always names a reason, so a window never words an empty one.
    static TMotivo Motivato(TMotivo motivo)
    {
        return motivo == TMotivo::Nessuno ? TMotivo::Irraggiungibile : motivo;
    }
};

namespace {

// The journal's part: a changed record's line.
TVoceDiario Voce(TEvento evento, const TScheda &scheda, qint64 posizione, const QString &data, const QString &ora)
{
    return TVoceDiario{evento, Trim(scheda.Ufficio), Trim(scheda.Numero), posizione, Trim(scheda.Operatore),
                       Diario::Postazione(), data, ora};
}

TVoceDiario VoceAdesso(TEvento evento, const TScheda &scheda, qint64 posizione)
{
    const QDateTime adesso = Orologio::Adesso();
    return Voce(evento, scheda, posizione, TestoData(adesso.date()), TestoOra(adesso.time()));
}

bool UgualeAllaScelta(const TScheda &letta, const TScheda &scelta)
{
    return Trim(letta.Stato) == StatoPrenotato && Trim(scelta.Stato) == StatoPrenotato
           && Trim(letta.Operatore) == Trim(scelta.Operatore) && Trim(letta.Servizi) == Trim(scelta.Servizi)
           && Trim(letta.Numero) == Trim(scelta.Numero) && Trim(letta.Ufficio) == Trim(scelta.Ufficio)
           && Trim(letta.Data) == Trim(scelta.Data) && Trim(letta.Ora) == Trim(scelta.Ora);
}

} // namespace

TEsito<TAssegnazione> TArchivio::AssegnaNumero(const QString &percorso, const std::function<TScheda(qint64)> &crea,
                                               const QDate &oggi)
{
    TSottoBlocco sotto(percorso);
    if (TRiuscita iniziato = sotto.Inizia(true); !iniziato)
        return iniziato.Errore();
    TBlocco &blocco = sotto.Blocco;
    TArchivio &archivio = sotto.Archivio;
    const qint64 dimensione = sotto.Dimensione;
    const qint64 conteggio = dimensione / DimensioneScheda;
    const TScheda scheda = crea(conteggio + 1);
    // A holder whose lock was broken while it stood still writes nothing.
    if (!blocco.AncoraMio())
        return Fallimento(TMotivo::Occupato);
    // The length just asked under the lock still holds: every writer takes it.
    const TEsito<qint64> posizione = archivio.Accoda(scheda, dimensione);
    if (!posizione)
        return posizione.Errore();
    if (*posizione != conteggio + 1)
        return FileCondiviso::FallimentoDiSistema(0);
    // Only the records before the new one: a ticket issued a moment later
    // elsewhere is never ahead.
    const qint64 davanti =
        oggi.isValid() ? archivio.InAttesaDelGiornoPrima(*posizione, oggi).value_or(-1) : -1;
    archivio.Chiudi();
    // Still under the archive's lock, so the journal's order is the archive's;
    // today's part of it, for the estimated wait, read through the same open.
    Statistiche::TStimaAttesa stima(percorso, oggi);
    const Diario::TScrittoELetto diario = Diario::ScriviELeggiGiorno(
        Diario::PercorsoPerArchivio(percorso), {VoceAdesso(TEvento::Emesso, scheda, *posizione)},
        Diario::TScrittore::SottoBloccoArchivio, davanti >= 0 ? oggi : QDate(),
        [&stima](QByteArrayView riga) { stima.Riga(riga); });
    TAssegnazione assegnazione;
    assegnazione.Posizione = *posizione;
    assegnazione.Scheda = scheda;
    assegnazione.DiarioScritto = diario.Scritto;
    assegnazione.Davanti = davanti;
    if (davanti >= 0)
        assegnazione.AttesaMinuti = diario.GiornoLetto ? stima.Minuti(davanti)
                                                : Statistiche::AttesaStimataMinuti(percorso, oggi, davanti);
    return assegnazione;
}

TEsito<TSegnato> TArchivio::SegnaServito(const QString &percorso, qint64 posizione, const QString &numero,
                                         const QString &ufficio, const QString &data, const QString &ora)
{
    return SegnaServitoSe(
        percorso, posizione,
        [&](const TScheda &letta) {
            return Trim(letta.Numero) == Trim(numero) && Trim(letta.Ufficio) == Trim(ufficio)
                   && Trim(letta.Stato) == StatoPrenotato;
        },
        [&](TScheda &scheda) {
            scheda.Stato = StatoServito;
            scheda.Data = data;
            scheda.Ora = ora;
        },
        TEvento::Servito);
}

TEsito<TSegnato> TArchivio::SegnaServito(const QString &percorso, qint64 posizione, const TScheda &scelta,
                                         const QString &data, const QString &ora)
{
    return SegnaServitoSe(
        percorso, posizione, [&](const TScheda &letta) { return UgualeAllaScelta(letta, scelta); },
        [&](TScheda &scheda) {
            scheda.Stato = StatoServito;
            scheda.Data = data;
            scheda.Ora = ora;
        },
        TEvento::Servito);
}

TEsito<TSegnato> TArchivio::SegnaAssente(const QString &percorso, qint64 posizione, const TScheda &scelta)
{
    // Date and time stay those of issue: the journal has the moment of marking.
    return SegnaServitoSe(
        percorso, posizione, [&](const TScheda &letta) { return UgualeAllaScelta(letta, scelta); },
        [](TScheda &scheda) { scheda.Stato = StatoAssente; }, TEvento::Assente);
}

TEsito<TSegnato> TArchivio::SegnaServitoSe(const QString &percorso, qint64 posizione,
                                           const std::function<bool(const TScheda &)> &ancoraScelta,
                                           const std::function<void(TScheda &)> &cambia, TEvento evento)
{
    TSottoBlocco sotto(percorso);
    if (TRiuscita iniziato = sotto.Inizia(true); !iniziato)
        return iniziato.Errore();
    TBlocco &blocco = sotto.Blocco;
    TArchivio &archivio = sotto.Archivio;
    const qint64 conteggio = sotto.Dimensione / DimensioneScheda;
    if (posizione < 1 || posizione > conteggio)
        return TSegnato{TEsitoServito::Cambiato, true};
    std::optional<TScheda> scheda = archivio.Leggi(posizione);
    if (!scheda)
        return Fallimento(TMotivo::Irraggiungibile);
    // Served elsewhere meanwhile, or the archive was reset and refilled.
    if (!ancoraScelta(*scheda))
        return TSegnato{TEsitoServito::Cambiato, true};
    cambia(*scheda);
    if (!blocco.AncoraMio())
        return Fallimento(TMotivo::Occupato);
    if (const TRiuscita scritta = archivio.Riscrivi(posizione, *scheda); !scritta) {
        if (!FileCondiviso::SoloInCoda(scritta.Errore().Codice))
            return scritta.Errore();
        // The client writes only whole files or at their end: the archive is
        // replaced with the record changed. Closed first, as a share refuses to
        // replace a file its own client holds open.
        archivio.Chiudi();
        if (TRiuscita sostituita = RiscriviSostituendo(percorso, posizione, *scheda, [&] { return blocco.AncoraMio(); });
            !sostituita)
            return sostituita.Errore();
    }
    archivio.Chiudi();
    // The served record's date and time are the moment of service; a record
    // marked not present keeps those of issue, so the journal takes the clock.
    const TVoceDiario voce = evento == TEvento::Servito ? Voce(evento, *scheda, posizione, Trim(scheda->Data), Trim(scheda->Ora))
                                                       : VoceAdesso(evento, *scheda, posizione);
    const bool diario =
        Diario::Scrivi(Diario::PercorsoPerArchivio(percorso), voce, Diario::TScrittore::SottoBloccoArchivio);
    return TSegnato{evento == TEvento::Servito ? TEsitoServito::Servito : TEsitoServito::Assente, diario};
}

TEsito<TAssentiSegnati> TArchivio::SegnaAssentiPrima(const QString &percorso, const QDate &oggi)
{
    // The waiting records' reading asks the length itself.
    TSottoBlocco sotto(percorso);
    if (TRiuscita iniziato = sotto.Inizia(false); !iniziato)
        return iniziato.Errore();
    TBlocco &blocco = sotto.Blocco;
    TArchivio &archivio = sotto.Archivio;
    QList<qint64> posizioni;
    QList<TScheda> schede;
    const TEsitoLettura esito = archivio.ScorriInAttesa([&](const TSchedaPosizionata &letta) {
        // A date that cannot be read says nothing about the day: left alone.
        const QDate giorno = DataDaTesto(Trim(letta.Scheda.Data));
        if (giorno.isValid() && giorno < oggi) {
            posizioni.append(letta.Posizione);
            schede.append(letta.Scheda);
            schede.last().Stato = StatoAssente;
        }
        return true;
    });
    if (esito != TEsitoLettura::Letto)
        return Fallimento(esito == TEsitoLettura::TroppoGrande ? TMotivo::NonValido : TMotivo::Irraggiungibile);
    if (posizioni.isEmpty())
        return TAssentiSegnati{};
    if (!blocco.AncoraMio())
        return Fallimento(TMotivo::Occupato);
    // In place, record by record; where the client cannot, or a write fails
    // half-way, the whole archive is replaced with every change at once.
    bool inPosto = true;
    for (qsizetype i = 0; i < posizioni.size() && inPosto; ++i)
        inPosto = archivio.Riscrivi(posizioni.at(i), schede.at(i)).Riuscito();
    if (!inPosto) {
        // Those already rewritten stay so; the replacement carries them too.
        archivio.Chiudi();
        if (TRiuscita sostituite = SostituisciSchede(percorso, posizioni, schede, [&] { return blocco.AncoraMio(); });
            !sostituite)
            return sostituite.Errore();
    }
    archivio.Chiudi();
    QList<TVoceDiario> voci;
    for (qsizetype i = 0; i < posizioni.size(); ++i)
        voci.append(VoceAdesso(TEvento::Assente, schede.at(i), posizioni.at(i)));
    const bool diario =
        Diario::Scrivi(Diario::PercorsoPerArchivio(percorso), voci, Diario::TScrittore::SottoBloccoArchivio);
    return TAssentiSegnati{posizioni.size(), diario};
}

TRiuscita TArchivio::RiscriviSostituendo(const QString &percorso, qint64 posizione, const TScheda &scheda,
                                         const std::function<bool()> &ancoraMio)
{
    return SostituisciSchede(percorso, {posizione}, {scheda}, ancoraMio);
}

TRiuscita TArchivio::SostituisciSchede(const QString &percorso, const QList<qint64> &posizioni,
                                       const QList<TScheda> &schede, const std::function<bool()> &ancoraMio)
{
    const TEsito<FileCondiviso::TLetto> letto = FileCondiviso::LeggiProvato(
        percorso, MassimoSchede * DimensioneScheda, FileCondiviso::TContesto::SottoBlocco);
    if (!letto)
        return letto.Errore();
    const qint64 conteggio = letto->Dati.size() / DimensioneScheda;
    for (const qint64 posizione : posizioni)
        if (posizione < 1 || posizione > conteggio)
            return Fallimento(TMotivo::NonValido);
    // Whole records only: a dead desk's part of a record is left out, as
    // the next append would cut it anyway.
    QByteArray dati = letto->Dati.left(conteggio * DimensioneScheda);
    for (qsizetype i = 0; i < posizioni.size(); ++i)
        dati.replace((posizioni.at(i) - 1) * DimensioneScheda, DimensioneScheda, schede.at(i).Codifica());
    return FileCondiviso::Sostituisci(percorso, dati, ancoraMio);
}
