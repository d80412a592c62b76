#include "data/Tabellone.h"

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
} // namespace

void PubblicaChiamata(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                      const QString &servizi, const QString &numero)
{
    // One locked read-modify-write: two offices calling at the same moment
    // each see the other's call, so no leaving call is lost or doubled.
    TIniFile(cartella.Impostazioni()).Modifica([&](TDocumentoIni &ini) {
        const QString quarta = ini.ReadString(SezionePrecedente, ChiaveQuarta);
        Q_UNUSED(quarta); // drops off the board
        const QString terza = ini.ReadString(SezionePrecedente, ChiaveTerza);
        const QString seconda = ini.ReadString(SezionePrecedente, ChiaveSeconda);
        const QString prima = ini.ReadString(SezionePrecedente, ChiavePrima);
        const QString uscenteUfficio = ini.ReadString(SezioneCorrente, ChiaveUfficio);
        const QString uscenteNumero = ini.ReadString(SezioneCorrente, ChiaveNumero);

        // An empty current call (nothing published yet) is not a call: the
        // history is left as it is rather than given a "- Biglietto n." entry.
        if (!Trim(uscenteUfficio).isEmpty() || !Trim(uscenteNumero).isEmpty()) {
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
    });
}

TTabellone TabelloneDaInstantanea(const TIniFile::TInstantanea &ini)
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
    return t;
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
