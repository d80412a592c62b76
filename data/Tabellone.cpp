#include "data/Tabellone.h"

#include "data/FileCondiviso.h"
#include "data/Ini.h"
#include "data/Uffici.h"

namespace {
const QString SezioneCorrente = QStringLiteral("Chiamata Corrente");
const QString SezionePrecedente = QStringLiteral("Chiamata Precedente");
const QString ChiaveUfficio = QStringLiteral("Ufficio");
const QString ChiaveOperatore = QStringLiteral("Operatore");
const QString ChiaveServizi = QStringLiteral("Servizi");
const QString ChiaveNumero = QStringLiteral("Numero");
const QString ChiavePrima = QStringLiteral("Prima");
const QString ChiaveSeconda = QStringLiteral("Seconda");
const QString ChiaveTerza = QStringLiteral("Terza");
const QString ChiaveQuarta = QStringLiteral("Quarta");
const QString SezioneRecenti = QStringLiteral("Chiamate Recenti");
const QString ChiaveProgressivo = QStringLiteral("Progressivo");

QString Chiave(const QString &nome, int indice) { return nome + QString::number(indice); }

template <typename TIni>
qint64 LeggiProgressivo(const TIni &ini)
{
    bool valido = false;
    const qint64 progressivo = Trim(ini.ReadString(SezioneRecenti, ChiaveProgressivo)).toLongLong(&valido);
    return valido && progressivo > 0 ? progressivo : 0;
}

// The latest calls as stored, newest first; they stop at the first empty one.
template <typename TIni>
QList<TChiamataRecente> LeggiRecenti(const TIni &ini, qint64 progressivo)
{
    QList<TChiamataRecente> recenti;
    for (int i = 1; i <= ChiamateRecentiTenute && progressivo - i + 1 > 0; ++i) {
        TChiamataRecente chiamata{progressivo - i + 1, ini.ReadString(SezioneRecenti, Chiave(ChiaveUfficio, i)),
                                  ini.ReadString(SezioneRecenti, Chiave(ChiaveOperatore, i)),
                                  ini.ReadString(SezioneRecenti, Chiave(ChiaveServizi, i)),
                                  ini.ReadString(SezioneRecenti, Chiave(ChiaveNumero, i))};
        if (Trim(chiamata.Ufficio).isEmpty() && Trim(chiamata.Numero).isEmpty())
            break;
        recenti << chiamata;
    }
    return recenti;
}

// The counter up by one and the call on top of the latest ones.
void AggiungiRecente(TDocumentoIni &ini, const QString &ufficio, const QString &operatore, const QString &servizi,
                     const QString &numero)
{
    const qint64 progressivo = LeggiProgressivo(ini) + 1;
    QList<TChiamataRecente> recenti = LeggiRecenti(ini, progressivo - 1);
    recenti.prepend({progressivo, Trim(ufficio), Trim(operatore), Trim(servizi), Trim(numero)});
    while (recenti.size() > ChiamateRecentiTenute)
        recenti.removeLast();
    ini.WriteString(SezioneRecenti, ChiaveProgressivo, QString::number(progressivo));
    for (int i = 1; i <= recenti.size(); ++i) {
        const TChiamataRecente &chiamata = recenti.at(i - 1);
        ini.WriteString(SezioneRecenti, Chiave(ChiaveUfficio, i), Trim(chiamata.Ufficio));
        ini.WriteString(SezioneRecenti, Chiave(ChiaveOperatore, i), Trim(chiamata.Operatore));
        ini.WriteString(SezioneRecenti, Chiave(ChiaveServizi, i), Trim(chiamata.Servizi));
        ini.WriteString(SezioneRecenti, Chiave(ChiaveNumero, i), Trim(chiamata.Numero));
    }
    // What a counter edited by hand left below them ends there.
    const int dopo = int(recenti.size()) + 1;
    if (dopo <= ChiamateRecentiTenute
        && (!Trim(ini.ReadString(SezioneRecenti, Chiave(ChiaveUfficio, dopo))).isEmpty()
            || !Trim(ini.ReadString(SezioneRecenti, Chiave(ChiaveNumero, dopo))).isEmpty())) {
        ini.WriteString(SezioneRecenti, Chiave(ChiaveUfficio, dopo), QString());
        ini.WriteString(SezioneRecenti, Chiave(ChiaveNumero, dopo), QString());
    }
}

template <typename TIni>
TTabellone TabelloneDa(const TIni &ini)
{
    TTabellone t;
    t.Ufficio = ini.ReadString(SezioneCorrente, ChiaveUfficio);
    t.Operatore = ini.ReadString(SezioneCorrente, ChiaveOperatore);
    t.Servizi = ini.ReadString(SezioneCorrente, ChiaveServizi);
    t.Numero = ini.ReadString(SezioneCorrente, ChiaveNumero);
    t.Prima = ini.ReadString(SezionePrecedente, ChiavePrima);
    t.Seconda = ini.ReadString(SezionePrecedente, ChiaveSeconda);
    t.Terza = ini.ReadString(SezionePrecedente, ChiaveTerza);
    t.Quarta = ini.ReadString(SezionePrecedente, ChiaveQuarta);
    t.Progressivo = LeggiProgressivo(ini);
    t.Recenti = LeggiRecenti(ini, t.Progressivo);
    return t;
}

TEsito<TTabellone> Pubblica(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                            const QString &servizi, const QString &numero, bool richiamo)
{
    // One locked read-modify-write: two offices calling at the same moment
    // each see the other's call, so no leaving call is lost or doubled.
    TTabellone trovato;
    const TRiuscita scritto = TIniFile(cartella.Impostazioni()).Modifica([&](TDocumentoIni &ini) {
        trovato = TabelloneDa(ini);
        const QString quarta = ini.ReadString(SezionePrecedente, ChiaveQuarta);
        Q_UNUSED(quarta); // drops off the board
        const QString terza = ini.ReadString(SezionePrecedente, ChiaveTerza);
        const QString seconda = ini.ReadString(SezionePrecedente, ChiaveSeconda);
        const QString prima = ini.ReadString(SezionePrecedente, ChiavePrima);
        const QString uscenteUfficio = ini.ReadString(SezioneCorrente, ChiaveUfficio);
        const QString uscenteNumero = ini.ReadString(SezioneCorrente, ChiaveNumero);
        // A recall of the call still current leaves the history as it is.
        const bool stessa = Trim(uscenteUfficio) == Trim(ufficio) && Trim(uscenteNumero) == Trim(numero);

        // An empty current call (nothing published yet) is not a call: the
        // history is left as it is rather than given a "- Biglietto n." entry.
        if ((!richiamo || !stessa) && (!Trim(uscenteUfficio).isEmpty() || !Trim(uscenteNumero).isEmpty())) {
            const QString voce = uscenteUfficio + QStringLiteral(" - Biglietto n. ") + uscenteNumero;
            ini.WriteString(SezionePrecedente, ChiaveQuarta, Trim(terza));
            ini.WriteString(SezionePrecedente, ChiaveTerza, Trim(seconda));
            ini.WriteString(SezionePrecedente, ChiaveSeconda, Trim(prima));
            ini.WriteString(SezionePrecedente, ChiavePrima, Trim(voce));
        }
        ini.WriteString(SezioneCorrente, ChiaveUfficio, Trim(ufficio));
        ini.WriteString(SezioneCorrente, ChiaveOperatore, Trim(operatore));
        ini.WriteString(SezioneCorrente, ChiaveServizi, Trim(servizi));
        ini.WriteString(SezioneCorrente, ChiaveNumero, Trim(numero));
        AggiungiRecente(ini, ufficio, operatore, servizi, numero);
    });
    if (!scritto)
        return scritto.Errore();
    return trovato;
}
} // namespace

TEsito<TTabellone> PubblicaChiamata(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                                    const QString &servizi, const QString &numero)
{
    return Pubblica(cartella, ufficio, operatore, servizi, numero, false);
}

TEsito<TTabellone> RichiamaChiamata(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                                    const QString &servizi, const QString &numero)
{
    return Pubblica(cartella, ufficio, operatore, servizi, numero, true);
}

TTabellone TabelloneDaInstantanea(const TIniFile::TInstantanea &ini)
{
    return TabelloneDa(ini);
}

TTabellone LeggiTabellone(const TCartella &cartella)
{
    // One snapshot per call: the eight values always come from one whole file.
    return TabelloneDaInstantanea(TIniFile(cartella.Impostazioni()).Instantanea());
}

std::optional<TTabellone> ProvaLeggiTabellone(const TCartella &cartella)
{
    const auto ini = TIniFile(cartella.Impostazioni()).ProvaInstantanea();
    if (!ini)
        return std::nullopt;
    return TabelloneDaInstantanea(*ini);
}

TAvvisoSonoro CercaAvvisoSonoro(const TCartella &cartella)
{
    const QString percorso = cartella.Avviso();
    return TAvvisoSonoro{percorso, FileCondiviso::Regolare(percorso)};
}
