#include "data/Archivio.h"

#include "data/Blocco.h"
#include "data/Diario.h"
#include "data/FileCondiviso.h"
#include "data/Orologio.h"
#include "data/PuntiDiProva.h"
#include "data/Statistiche.h"
#include "data/Uffici.h"

// The archive's changes under its lock, each also a line of the year's journal.

// What every locked change begins with: the lock taken, the archive opened
// under it and, unless the change reads it otherwise, its length (the open's
// own: no new request). The lock is declared first and released last, so the
// archive is closed before the lock goes.
class TSottoBlocco {
public:
    explicit TSottoBlocco(const QString &percorso) : Blocco(percorso, &TArchivio::Recinto), Archivio(percorso) {}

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

// The journal's times are the shared folder's clock, so that every desk's
// lines compare (a desk whose clock is off would make waits negative).
TVoceDiario VoceAdesso(TEvento evento, const TScheda &scheda, qint64 posizione)
{
    const QDateTime adesso = Orologio::AdessoCondiviso();
    return Voce(evento, scheda, posizione, TestoData(adesso.date()), TestoOra(adesso.time()));
}

// A moment of this desk's clock, as the record keeps it, on the journal's.
TVoceDiario VoceDel(TEvento evento, const TScheda &scheda, qint64 posizione)
{
    const QDateTime locale(DataDaTesto(Trim(scheda.Data)), QTime::fromString(Trim(scheda.Ora), QStringLiteral("hh:mm:ss")));
    if (!locale.isValid())
        return Voce(evento, scheda, posizione, Trim(scheda.Data), Trim(scheda.Ora));
    const QDateTime condiviso = Orologio::InOraCondivisa(locale);
    return Voce(evento, scheda, posizione, TestoData(condiviso.date()), TestoOra(condiviso.time()));
}

// How many times a change that lost its lock on the way is taken up again
// under a new one, before the desk says it could not be done.
constexpr int GiriMassimi = 4;

// Where a record this desk wrote, possibly late, now lies: at `posizione`,
// or further on (a write that went to the end the server had then); 0 when
// it is nowhere (overwritten by a desk that had the lock, or never landed).
qint64 DoveSta(TArchivio &archivio, qint64 conteggio, qint64 posizione, const QByteArray &dati)
{
    for (qint64 p = posizione; p >= 1 && p <= conteggio; ++p) {
        const std::optional<TScheda> letta = archivio.Leggi(p);
        if (letta && letta->Codifica() == dati)
            return p;
    }
    return 0;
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
    // A record written while the lock was lost: its bytes and the place
    // they were meant for, looked for under the next lock.
    QByteArray inSospeso; // empty: none
    TScheda schedaInSospeso;
    qint64 posizioneInSospeso = 0;
    const auto sospendi = [&](const TScheda &scritta, qint64 dove) {
        inSospeso = scritta.Codifica();
        schedaInSospeso = scritta;
        posizioneInSospeso = dove;
    };
    for (int giro = 0; giro < GiriMassimi; ++giro) {
        TSottoBlocco sotto(percorso);
        if (TRiuscita iniziato = sotto.Inizia(true); !iniziato)
            return iniziato.Errore();
        TBlocco &blocco = sotto.Blocco;
        TArchivio &archivio = sotto.Archivio;
        const qint64 dimensione = sotto.Dimensione;
        const qint64 conteggio = dimensione / DimensioneScheda;
        qint64 posizione = 0;
        TScheda scheda;
        if (!inSospeso.isEmpty()) {
            // The number told is the place's: a record found at the place its
            // number says stands; one found further on is renumbered to its
            // place; one found nowhere is appended again.
            const qint64 trovata = DoveSta(archivio, conteggio, posizioneInSospeso, inSospeso);
            inSospeso.clear();
            if (trovata == posizioneInSospeso) {
                posizione = trovata;
                scheda = schedaInSospeso;
            } else if (trovata > 0) {
                scheda = crea(trovata);
                if (archivio.SoloInCoda()) {
                    archivio.Chiudi();
                    const TRiuscita rinumerata =
                        SostituisciSchede(percorso, {trovata}, {scheda}, [&] { return blocco.PrimaDiScrivere(); });
                    if (!rinumerata && rinumerata.Motivo() != TMotivo::Fermato)
                        return rinumerata.Errore();
                    if (!rinumerata || !blocco.RimastoMio()) {
                        sospendi(scheda, trovata);
                        continue;
                    }
                    if (TRiuscita riaperto = archivio.Apri(); !riaperto)
                        return riaperto.Errore();
                } else {
                    const TEsito<bool> rinumerata = archivio.ScriviSottoBlocco(trovata, scheda, dimensione, blocco);
                    if (!rinumerata && rinumerata.Motivo() != TMotivo::Fermato)
                        return rinumerata.Errore();
                    if (!rinumerata || !*rinumerata) {
                        sospendi(scheda, trovata);
                        continue;
                    }
                }
                posizione = trovata;
            }
        }
        if (posizione == 0) {
            // After a dead writer's part of a record: at the next place where
            // the client cannot write over it.
            posizione = conteggio + 1 + (archivio.SoloInCoda() && dimensione % DimensioneScheda ? 1 : 0);
            scheda = crea(posizione);
            const TEsito<bool> scritta = archivio.ScriviSottoBlocco(posizione, scheda, dimensione, blocco);
            if (!scritta && scritta.Motivo() == TMotivo::Fermato)
                continue; // nothing written: taken up again, with the number of then
            if (!scritta)
                return scritta.Errore();
            if (!*scritta) {
                sospendi(scheda, posizione);
                continue;
            }
        }
        // Only the records before the new one: a ticket issued a moment later
        // elsewhere is never ahead.
        const qint64 davanti = oggi.isValid() ? archivio.InAttesaDelGiornoPrima(posizione, oggi).value_or(-1) : -1;
        archivio.Chiudi();
        // Still under the archive's lock, so the journal's order is the archive's;
        // today's part of it, for the estimated wait, read through the same open.
        Statistiche::TStimaAttesa stima(percorso, oggi);
        const Diario::TScrittoELetto diario = Diario::ScriviELeggiGiorno(
            Diario::PercorsoPerArchivio(percorso), {VoceAdesso(TEvento::Emesso, scheda, posizione)},
            Diario::TScrittore::SottoBloccoArchivio, davanti >= 0 ? oggi : QDate(),
            [&stima](QByteArrayView riga) { stima.Riga(riga); });
        TAssegnazione assegnazione;
        assegnazione.Posizione = posizione;
        assegnazione.Scheda = scheda;
        assegnazione.DiarioScritto = diario.Scritto;
        assegnazione.Davanti = davanti;
        if (davanti >= 0)
            assegnazione.AttesaMinuti = diario.GiornoLetto ? stima.Minuti(davanti)
                                                           : Statistiche::AttesaStimataMinuti(percorso, oggi, davanti);
        return assegnazione;
    }
    return Fallimento(TMotivo::Fermato);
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
    // The record as this desk wrote it while the lock was lost: found so at
    // the next lock, the change stands.
    QByteArray inSospeso; // empty: none
    for (int giro = 0; giro < GiriMassimi; ++giro) {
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
        const bool giaFatto = !inSospeso.isEmpty() && scheda->Codifica() == inSospeso;
        // Served elsewhere meanwhile, or the archive was reset and refilled.
        if (!giaFatto && !ancoraScelta(*scheda))
            return TSegnato{TEsitoServito::Cambiato, true};
        if (!giaFatto) {
            cambia(*scheda);
            const TEsito<bool> scritta = archivio.ScriviSottoBlocco(posizione, *scheda, sotto.Dimensione, blocco);
            if (!scritta && FileCondiviso::SoloInCoda(scritta.Errore().Codice)) {
                // The client writes only whole files or at their end: the archive is
                // replaced with the record changed. Closed first, as a share refuses to
                // replace a file its own client holds open.
                archivio.Chiudi();
                const TRiuscita sostituita =
                    RiscriviSostituendo(percorso, posizione, *scheda, [&] { return blocco.PrimaDiScrivere(); });
                if (!sostituita && sostituita.Motivo() == TMotivo::Fermato)
                    continue;
                if (!sostituita)
                    return sostituita.Errore();
            } else if (!scritta && scritta.Motivo() == TMotivo::Fermato) {
                continue;
            } else if (!scritta) {
                return scritta.Errore();
            } else if (!*scritta) {
                inSospeso = scheda->Codifica();
                continue;
            }
        }
        archivio.Chiudi();
        // The served record's date and time are the moment of service; a record
        // marked not present keeps those of issue, so the journal takes the clock.
        const TVoceDiario voce = evento == TEvento::Servito ? VoceDel(evento, *scheda, posizione)
                                                           : VoceAdesso(evento, *scheda, posizione);
        const bool diario =
            Diario::Scrivi(Diario::PercorsoPerArchivio(percorso), voce, Diario::TScrittore::SottoBloccoArchivio);
        return TSegnato{evento == TEvento::Servito ? TEsitoServito::Servito : TEsitoServito::Assente, diario};
    }
    return Fallimento(TMotivo::Fermato);
}

TEsito<TAssentiSegnati> TArchivio::SegnaAssentiPrima(const QString &percorso, const QDate &oggi)
{
    // Taken up again where the lock was lost on the way: what this desk
    // marked for certain counts, what it wrote while the lock was lost counts
    // once found so under the next lock, the rest is marked then.
    QList<TVoceDiario> certe;
    QList<TSchedaPosizionata> forse;
    for (int giro = 0; giro < GiriMassimi; ++giro) {
        // The waiting records' reading asks the length itself.
        TSottoBlocco sotto(percorso);
        if (TRiuscita iniziato = sotto.Inizia(false); !iniziato)
            return iniziato.Errore();
        TBlocco &blocco = sotto.Blocco;
        TArchivio &archivio = sotto.Archivio;
        for (const TSchedaPosizionata &scritta : std::exchange(forse, {})) {
            const std::optional<TScheda> letta = archivio.Leggi(scritta.Posizione);
            if (letta && letta->Codifica() == scritta.Scheda.Codifica())
                certe.append(VoceAdesso(TEvento::Assente, scritta.Scheda, scritta.Posizione));
        }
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
        // In place, record by record; where the client cannot, or a write fails
        // half-way, the whole archive is replaced with every change at once.
        bool inPosto = true;
        bool perso = false;
        const std::optional<qint64> dimensione = posizioni.isEmpty() ? std::nullopt : archivio.Dimensione();
        qsizetype fatti = 0;
        for (; fatti < posizioni.size() && inPosto && !perso; ++fatti) {
            const TEsito<bool> scritta =
                dimensione ? archivio.ScriviSottoBlocco(posizioni.at(fatti), schede.at(fatti), *dimensione, blocco)
                           : TEsito<bool>(Fallimento(TMotivo::Irraggiungibile));
            if (!scritta && scritta.Motivo() == TMotivo::Fermato) {
                perso = true;
            } else if (!scritta) {
                inPosto = false;
            } else if (!*scritta) {
                perso = true;
                forse.append({posizioni.at(fatti), schede.at(fatti)});
            } else {
                certe.append(VoceAdesso(TEvento::Assente, schede.at(fatti), posizioni.at(fatti)));
            }
        }
        if (perso)
            continue;
        if (!inPosto) {
            // Those already rewritten stay so; the replacement carries them
            // too (counted once: the replacement's are all counted below).
            certe.resize(certe.size() - (fatti - 1));
            archivio.Chiudi();
            const TRiuscita sostituite =
                SostituisciSchede(percorso, posizioni, schede, [&] { return blocco.PrimaDiScrivere(); });
            if (!sostituite && sostituite.Motivo() == TMotivo::Fermato)
                continue;
            if (!sostituite)
                return sostituite.Errore();
            for (qsizetype i = 0; i < posizioni.size(); ++i)
                certe.append(VoceAdesso(TEvento::Assente, schede.at(i), posizioni.at(i)));
        }
        archivio.Chiudi();
        const bool diario = certe.isEmpty()
                            || Diario::Scrivi(Diario::PercorsoPerArchivio(percorso), certe,
                                              Diario::TScrittore::SottoBloccoArchivio);
        return TAssentiSegnati{certe.size(), diario};
    }
    return Fallimento(TMotivo::Fermato);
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
