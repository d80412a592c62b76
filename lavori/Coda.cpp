#include "lavori/Coda.h"

#include "data/Blocco.h"
#include "data/Diario.h"
#include "data/FileCondiviso.h"
#include "data/Orologio.h"
#include "data/Password.h"
#include "data/ProvaCartella.h"
#include "data/Uffici.h"

#include <QFileInfo>
#include <tuple>

namespace {
// Runs a write of the data layer; nothing when it succeeded, otherwise the
// error's own text and reason for the window to word.
std::optional<TErroreScrittura> Scrivendo(const std::function<void()> &scrittura)
{
    // EErrore is caught first to keep its reason; other standard exceptions have only a text and
    // get TMotivo::Nessuno. Turning the exception into a value lets the error travel in the job's
    // result like any other data.
    try {
        scrittura();
    } catch (const EErrore &errore) {
        return TErroreScrittura{errore.Messaggio(), errore.Motivo()};
    } catch (const std::exception &errore) {
        return TErroreScrittura{QString::fromUtf8(errore.what()), TMotivo::Nessuno};
    }
    return std::nullopt;
}
} // namespace

bool TLavoroBiglietto::Assegna(const QString &percorso, const TScheda &modello, QChar lettera)
{
    using TRisultato = std::pair<std::optional<TAssegnazione>, TMotivo>;
    return Avvia<TRisultato>(
        [percorso, modello, lettera] {
            TMotivo motivo = TMotivo::Nessuno;
            // Today's tickets waiting before this one: counted while the
            // archive is open for the number; one left from a past day is
            // ahead of nobody.
            const QDate oggi = Orologio::Adesso().date();
            auto assegnato = TArchivio::AssegnaNumero(
                percorso,
                [&](qint64 contatore) {
                    TScheda scheda = modello;
                    scheda.Numero = QString(lettera) + QString::number(contatore);
                    return scheda;
                },
                oggi, &motivo);
            if (assegnato) {
                // A settings file that cannot be read leaves the A4 ticket as it always was.
                try {
                    const TSceltaBiglietto scelta =
                        TImpostazioni(TCartella(QFileInfo(percorso).absolutePath())).LeggiSceltaBiglietto();
                    assegnato->AttesaSuA4 = scelta.AttesaSuA4;
                    assegnato->IndirizzoWeb = scelta.IndirizzoWeb;
                } catch (const std::exception &) {
                    assegnato->AttesaSuA4 = false;
                }
            }
            return TRisultato{std::move(assegnato), motivo};
        },
        [this](TRisultato risultato) {
            if (risultato.first && !risultato.first->DiarioScritto)
                TAvvisoDiario::Istanza().Segnala();
            if (risultato.first)
                emit assegnato(*risultato.first);
            else
                emit nonAssegnato(risultato.second);
        });
}

bool TLavoroBiglietto::Azzera(const QString &percorso)
{
    return Avvia<bool>([percorso] { return TArchivio::Elimina(percorso); },
                       [this](bool eliminato) { emit azzerato(eliminato); });
}

bool TLavoroSportello::Chiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                              const QString &servizi, const QString &numero)
{
    using TRisultato = std::pair<TTabellone, std::optional<TErroreScrittura>>;
    // Reads the board, then publishes the call, and emits the board as it was before. If A4 was
    // current and A5 is called, chiamato carries A4 as Numero while the file already has A5.
    // Swapping the two steps would hand the window the new call in place of the one that is
    // leaving.
    return Avvia<TRisultato>(
        [=] {
            TRisultato risultato;
            // Scratch copies of what the publication moves; a board that
            // cannot be read gives empty texts, as a missing one does.
            risultato.first = ProvaLeggiTabellone(cartella).value_or(TTabellone{});
            risultato.second = Scrivendo([&] { PubblicaChiamata(cartella, ufficio, operatore, servizi, numero); });
            return risultato;
        },
        [this](TRisultato risultato) {
            if (risultato.second)
                emit nonChiamato(*risultato.second);
            else
                emit chiamato(risultato.first);
        });
}

bool TLavoroSportello::Servi(const QString &percorso, qint64 posizione, const TScheda &scelta,
                             const QString &data, const QString &ora)
{
    // Marks the chosen client as served. The outcome and its reason go to the window together,
    // since the outcome alone does not say why a write failed.
    return Avvia<std::tuple<TEsitoServito, TMotivo, bool>>(
        [=] {
            TMotivo motivo = TMotivo::Nessuno;
            // Starts as true, so that an operation ending before it touches the journal raises no
            // notice.
            bool diario = true;
            const TEsitoServito esito =
                TArchivio::SegnaServito(percorso, posizione, scelta, data, ora, &motivo, &diario);
            return std::tuple<TEsitoServito, TMotivo, bool>{esito, motivo, diario};
        },
        [this](std::tuple<TEsitoServito, TMotivo, bool> risultato) {
            if (!std::get<2>(risultato))
                TAvvisoDiario::Istanza().Segnala();
            emit servito(std::get<0>(risultato), std::get<1>(risultato));
        });
}

bool TLavoroSportello::ApriArchivio(const QString &percorso)
{
    // Opens the archive only for the effect of opening it: the result is dropped, no signal
    // follows, and the local object ends with the job.
    return Avvia<bool>(
        [percorso] {
            TArchivio archivio(percorso);
            return archivio.Apri();
        },
        [](bool) {});
}

bool TLavoroTabellone::Leggi(const TCartella &cartella)
{
    // An unreadable board is passed on as nothing and not as empty texts, so the receiver can tell
    // it from a board with no calls and keep what it shows.
    return Avvia<std::optional<TTabellone>>([cartella] { return ProvaLeggiTabellone(cartella); },
                                            [this](std::optional<TTabellone> tabellone) { emit letto(tabellone); });
}

bool TLavoroImpostazioni::LeggiEnte(const TCartella &cartella, bool conLogo)
{
    using TRisultato = std::pair<TDatiEnte, TFileLetto>;
    return Avvia<TRisultato>(
        [cartella, conLogo] {
            // The second half starts as an empty TFileLetto, and this is what the window receives
            // when the logo was not asked for.
            TRisultato risultato{TImpostazioni(cartella).LeggiDatiEnte(), {}};
            if (conLogo) {
                // Read whole first: another desk may be replacing it at this moment.
                FileCondiviso::TLettura lettura =
                    FileCondiviso::LeggiProvato(cartella.Logo(), FileCondiviso::LimiteImmagine);
                risultato.second = TFileLetto{std::move(lettura.Dati), lettura.Mancante};
            }
            return risultato;
        },
        [this](TRisultato risultato) { emit enteLetto(risultato.first, risultato.second); });
}

bool TLavoroImpostazioni::LeggiUffici(const TCartella &cartella)
{
    return Avvia<QList<TDatiUfficio>>([cartella] { return TImpostazioni(cartella).LeggiUffici(); },
                                      [this](QList<TDatiUfficio> uffici) { emit ufficiLetti(uffici); });
}

bool TLavoroImpostazioni::LeggiImmagine(const QString &percorso)
{
    // The path comes back with the image, so a window that has asked for another file in the
    // meantime can tell which one this answer is about.
    return Avvia<TFileLetto>(
        [percorso] {
            FileCondiviso::TLettura lettura = FileCondiviso::LeggiProvato(percorso, FileCondiviso::LimiteImmagine);
            return TFileLetto{std::move(lettura.Dati), lettura.Mancante};
        },
        [this, percorso](TFileLetto letto) { emit immagineLetta(percorso, letto); });
}

bool TLavoroImpostazioni::Verifica(const TCartella &cartella)
{
    return Avvia<bool>(
        [cartella] { return FileCondiviso::NonValido(cartella.Impostazioni(), FileCondiviso::LimiteTesto); },
        [this](bool nonValida) { emit verificata(nonValida); });
}

bool TLavoroImpostazioni::ProvaCartella(const TCartella &cartella)
{
    // The qualified name reaches the ProvaCartella namespace although this method has the same
    // name: before "::" C++ looks only for namespaces and types. The missing items become a
    // message within the job, ready to show.
    return Avvia<QString>([cartella] { return ProvaCartella::Messaggio(ProvaCartella::Prova(cartella.Percorso()).Mancanti); },
                          [this](QString messaggio) { emit cartellaProvata(messaggio); });
}

bool TLavoroImpostazioni::SalvaEnte(const TCartella &cartella, const std::optional<TDatiEnte> &dati,
                                    const std::optional<QByteArray> &logo)
{
    using TRisultato = std::pair<bool, std::optional<TErroreScrittura>>;
    // Saves the data, the logo or both; an absent one is left as it is on disk. The two kinds of
    // failure are reported differently: failed data gives nonSalvato, while a failed logo gives
    // enteSalvato(false), because by then the data has been written.
    return Avvia<TRisultato>(
        [=] {
            // The data goes first and its failure ends the job, so the logo is not replaced when
            // the texts could not be saved.
            if (dati)
                if (auto errore = Scrivendo([&] { TImpostazioni(cartella).ScriviDatiEnte(*dati); }))
                    return TRisultato{false, errore};
            // The old logo stays whole when the new one cannot be written.
            const bool logoSalvato = !logo || SostituisciSottoBlocco(cartella.Logo(), *logo);
            // logoSalvato is also true when no logo was given: nothing to write counts as success.
            return TRisultato{logoSalvato, std::nullopt};
        },
        [this](TRisultato risultato) {
            if (risultato.second)
                emit nonSalvato(*risultato.second);
            else
                emit enteSalvato(risultato.first);
        });
}

bool TLavoroImpostazioni::LeggiUfficio(const TCartella &cartella, const TUfficio &ufficio)
{
    const TUfficio copia = ufficio;
    return Avvia<TDatiUfficio>([cartella, copia] { return TImpostazioni(cartella).LeggiUfficio(copia); },
                               [this](TDatiUfficio dati) { emit ufficioLetto(dati); });
}

bool TLavoroImpostazioni::SalvaUfficio(const TCartella &cartella, const TUfficio &ufficio,
                                       const TDatiUfficio &dati)
{
    const TUfficio copia = ufficio;
    return Avvia<std::optional<TErroreScrittura>>(
        [cartella, copia, dati] { return Scrivendo([&] { TImpostazioni(cartella).ScriviUfficio(copia, dati); }); },
        [this](std::optional<TErroreScrittura> errore) {
            if (errore)
                emit nonSalvato(*errore);
            else
                emit ufficioSalvato();
        });
}

bool TLavoroPassword::Verifica(const TCartella &cartella, const QString &digitata)
{
    using TRisultato = std::pair<TEsitoPassword, TMotivo>;
    // Tells three cases apart: right, wrong, and a stored password that could not be read.
    return Avvia<TRisultato>(
        [cartella, digitata] {
            // Read anew at every attempt: a change made at another
            // workstation holds from the next attempt on.
            TMotivo motivo = TMotivo::NonValido;
            std::optional<QString> memorizzata;
            try {
                memorizzata = Password::Leggi(cartella, &motivo);
            } catch (const std::exception &) {
                // An exception is treated like an empty answer, so both end in Illeggibile below.
                memorizzata.reset();
            }
            // Must precede the comparison, which dereferences the stored value. It also keeps a
            // read failure from being shown as a wrong password.
            if (!memorizzata)
                return TRisultato{TEsitoPassword::Illeggibile, motivo};
            // The comparison is exact, with case and blanks counting, and an empty entry is
            // refused whatever is stored.
            const bool corretta = !digitata.isEmpty() && digitata == *memorizzata;
            return TRisultato{corretta ? TEsitoPassword::Corretta : TEsitoPassword::Errata, TMotivo::Nessuno};
        },
        [this](TRisultato risultato) { emit verificata(risultato.first, risultato.second); });
}

bool TLavoroPassword::Scrivi(const TCartella &cartella, const QString &preparata)
{
    // The qualified Password::Scrivi is the data layer's function; the bare name would find this
    // method instead.
    return Avvia<std::optional<TErroreScrittura>>(
        [cartella, preparata] { return Scrivendo([&] { Password::Scrivi(cartella, preparata); }); },
        [this](std::optional<TErroreScrittura> errore) {
            if (errore)
                emit nonScritta(*errore);
            else
                emit scritta();
        });
}

TAvvisoDiario &TAvvisoDiario::Istanza()
{
    // One object for the whole program, so that the jobs of every window share the same flag.
    static TAvvisoDiario avviso;
    return avviso;
}

void TAvvisoDiario::Segnala()
{
    // Many jobs may fail to write the journal for the same cause; after the first notice the
    // others are silent.
    if (m_segnalato)
        return;
    // Set before the signal, so a receiver that causes another call to Segnala() does not get a
    // second notice.
    m_segnalato = true;
    emit mancato();
}

bool TLavoroSportello::Chiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                              const QString &servizi, const QString &numero, const QString &percorso,
                              qint64 posizione)
{
    return ChiamaVolta(cartella, ufficio, operatore, servizi, numero, percorso, posizione, false);
}

bool TLavoroSportello::Richiama(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                                const QString &servizi, const QString &numero, const QString &percorso,
                                qint64 posizione)
{
    return ChiamaVolta(cartella, ufficio, operatore, servizi, numero, percorso, posizione, true);
}

bool TLavoroSportello::ChiamaVolta(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                                   const QString &servizi, const QString &numero, const QString &percorso,
                                   qint64 posizione, bool richiamo)
{
    using TRisultato = std::tuple<TTabellone, std::optional<TErroreScrittura>, bool>;
    return Avvia<TRisultato>(
        [=] {
            TRisultato risultato;
            std::get<0>(risultato) = ProvaLeggiTabellone(cartella).value_or(TTabellone{});
            std::get<1>(risultato) = Scrivendo([&] {
                if (richiamo)
                    RichiamaChiamata(cartella, ufficio, operatore, servizi, numero);
                else
                    PubblicaChiamata(cartella, ufficio, operatore, servizi, numero);
            });
            // Only a call that reached the board is one.
            std::get<2>(risultato) = true;
            if (!std::get<1>(risultato)) {
                const QDateTime adesso = Orologio::Adesso();
                std::get<2>(risultato) = Diario::Scrivi(
                    Diario::PercorsoPerArchivio(percorso),
                    TVoceDiario{TEvento::Chiamato, Trim(ufficio), Trim(numero), posizione, Trim(operatore),
                                Diario::Postazione(), TestoData(adesso.date()), TestoOra(adesso.time())});
            }
            return risultato;
        },
        [this](TRisultato risultato) {
            if (!std::get<2>(risultato))
                TAvvisoDiario::Istanza().Segnala();
            if (std::get<1>(risultato))
                emit nonChiamato(*std::get<1>(risultato));
            else
                emit chiamato(std::get<0>(risultato));
        });
}

bool TLavoroAssenti::SegnaAssente(const QString &percorso, qint64 posizione, const TScheda &scelta)
{
    using TRisultato = std::tuple<TEsitoServito, TMotivo, bool>;
    // The counterpart of Servi for a client who did not come. The outcome, reason and journal flag
    // are handled in the same way, but no date or time is passed.
    return Avvia<TRisultato>(
        [=] {
            TMotivo motivo = TMotivo::Nessuno;
            bool diario = true;
            const TEsitoServito esito = TArchivio::SegnaAssente(percorso, posizione, scelta, &motivo, &diario);
            return TRisultato{esito, motivo, diario};
        },
        [this](TRisultato risultato) {
            if (!std::get<2>(risultato))
                TAvvisoDiario::Istanza().Segnala();
            emit segnato(std::get<0>(risultato), std::get<1>(risultato));
        });
}

bool TLavoroAssenti::SegnaAssentiPrima(const TCartella &cartella, const QDate &oggi, const QList<int> &posizioni)
{
    using TRisultato = std::tuple<qint64, TMotivo, bool>;
    // Handles the offices one by one and adds up the tickets marked. An office that fails does not
    // stop the others, so the total and a reason can arrive together: with 3 marked, a failure,
    // then 2 marked, the signal carries 5 and the reason of the failure.
    return Avvia<TRisultato>(
        [=] {
            TRisultato risultato{0, TMotivo::Nessuno, true};
            // The year comes from oggi, so only the archives of that year are looked at, not those
            // of earlier ones.
            const QString anno = TestoAnno(oggi);
            for (const int posizione : posizioni) {
                const TUfficio *ufficio = Uffici::PerPosizione(posizione);
                // A position outside the table gives null and is skipped without counting as an
                // error.
                if (!ufficio)
                    continue;
                const QString percorso = cartella.File(anno + ufficio->Estensione);
                // An office that never issued a ticket this year has nothing to mark.
                if (!QFileInfo::exists(percorso))
                    continue;
                TMotivo motivo = TMotivo::Nessuno;
                bool diario = true;
                const std::optional<qint64> segnati = TArchivio::SegnaAssentiPrima(percorso, oggi, &motivo, &diario);
                // The first failure's reason is kept and later ones do not replace it. A failure
                // that gives no reason becomes Irraggiungibile, because Nessuno here would tell
                // the window that all went well.
                if (segnati)
                    std::get<0>(risultato) += *segnati;
                else if (std::get<1>(risultato) == TMotivo::Nessuno)
                    std::get<1>(risultato) = motivo == TMotivo::Nessuno ? TMotivo::Irraggiungibile : motivo;
                // One office with a missing journal entry is enough to make the flag false, and
                // later offices cannot set it back.
                std::get<2>(risultato) = std::get<2>(risultato) && diario;
            }
            return risultato;
        },
        [this](TRisultato risultato) {
            if (!std::get<2>(risultato))
                TAvvisoDiario::Istanza().Segnala();
            emit assentiSegnati(std::get<0>(risultato), std::get<1>(risultato));
        });
}

bool TLavoroStatistiche::Calcola(const TCartella &cartella, const QDate &dal, const QDate &al,
                                 const QList<int> &posizioni)
{
    const QString percorso = cartella.Percorso();
    // The job needs only the folder's path, and whatever Calcola returns is emitted as it is:
    // there is no separate signal for a failure.
    return Avvia<TStatistiche>([=] { return Statistiche::Calcola(percorso, dal, al, posizioni); },
                               [this](TStatistiche statistiche) { emit calcolate(statistiche); });
}

bool TLavoroImpostazioni::LeggiAttesaSuA4(const TCartella &cartella)
{
    return Avvia<bool>(
        [cartella] {
            try {
                return TImpostazioni(cartella).LeggiAttesaSuA4();
            } catch (const std::exception &) {
                return false; // unreadable: the ticket as it always was
            }
        },
        [this](bool stampa) { emit attesaSuA4Letta(stampa); });
}

bool TLavoroImpostazioni::SalvaAttesaSuA4(const TCartella &cartella, bool stampa)
{
    // nonSalvato is also used by the saving of the firm's data and of an office, and it carries
    // the error but not which of the saves failed.
    return Avvia<std::optional<TErroreScrittura>>(
        [cartella, stampa] { return Scrivendo([&] { TImpostazioni(cartella).ScriviAttesaSuA4(stampa); }); },
        [this](std::optional<TErroreScrittura> errore) {
            if (errore)
                emit nonSalvato(*errore);
            else
                emit attesaSuA4Salvata();
        });
}

bool TLavoroImpostazioni::LeggiIndirizzoWeb(const TCartella &cartella)
{
    return Avvia<QString>([cartella] { return TImpostazioni(cartella).LeggiIndirizzoWeb(); },
                          [this](QString indirizzo) { emit indirizzoWebLetto(indirizzo); });
}

bool TLavoroImpostazioni::SalvaIndirizzoWeb(const TCartella &cartella, const QString &indirizzo)
{
    return Avvia<std::optional<TErroreScrittura>>(
        [cartella, indirizzo] { return Scrivendo([&] { TImpostazioni(cartella).ScriviIndirizzoWeb(indirizzo); }); },
        [this](std::optional<TErroreScrittura> errore) {
            if (errore)
                emit nonSalvato(*errore);
            else
                emit indirizzoWebSalvato();
        });
}

bool TLavoroAttesa::Conta(const QString &percorso, const QDate &oggi)
{
    using TRisultato = std::pair<std::optional<TConteggioAttesa>, TMotivo>;
    return Avvia<TRisultato>(
        [percorso, oggi] {
            TArchivio archivio(percorso);
            if (!archivio.ApriInLettura())
                return TRisultato{std::nullopt, archivio.MotivoApertura()};
            TConteggioAttesa conteggio;
            const TEsitoLettura esito = archivio.ScorriInAttesa([&](const TSchedaPosizionata &scheda) {
                ++conteggio.InAttesa;
                const QDate giorno = DataDaTesto(Trim(scheda.Scheda.Data));
                conteggio.GiorniPassati += giorno.isValid() && giorno < oggi;
                return true;
            });
            if (esito == TEsitoLettura::TroppoGrande)
                return TRisultato{std::nullopt, TMotivo::NonValido};
            if (esito != TEsitoLettura::Letto)
                return TRisultato{std::nullopt, TMotivo::Irraggiungibile};
            return TRisultato{conteggio, TMotivo::Nessuno};
        },
        [this](TRisultato risultato) { emit contati(risultato.first, risultato.second); });
}

bool TLavoroAttesa::Prossimo(const QString &percorso, const QDate &oggi)
{
    struct TRisultato {
        std::optional<TSchedaPosizionata> Scheda;
        bool Letto = false;
        TMotivo Motivo = TMotivo::Nessuno;
    };
    return Avvia<TRisultato>(
        [percorso, oggi] {
            TRisultato r;
            TArchivio archivio(percorso);
            if (!archivio.ApriInLettura()) {
                r.Motivo = archivio.MotivoApertura();
                return r;
            }
            const TEsitoLettura esito = archivio.ScorriInAttesa([&](const TSchedaPosizionata &scheda) {
                if (DataDaTesto(Trim(scheda.Scheda.Data)) != oggi)
                    return true;
                r.Scheda = scheda;
                return false;
            });
            // Stopped at the ticket found, or read to the end.
            r.Letto = r.Scheda || esito == TEsitoLettura::Letto;
            if (!r.Letto)
                r.Motivo = esito == TEsitoLettura::TroppoGrande ? TMotivo::NonValido : TMotivo::Irraggiungibile;
            return r;
        },
        [this](TRisultato r) { emit prossimo(r.Scheda, r.Letto, r.Motivo); });
}
