#include "data/Impostazioni.h"

#include "data/Ini.h"
#include "data/Uffici.h"

namespace {
const QString SezioneEnte = QStringLiteral("Dati Ente");
const QString ChiaveDenominazione = QStringLiteral("Denominazione");
const QString ChiaveIndirizzo = QStringLiteral("Indirizzo");
const QString ChiaveRecapiti = QStringLiteral("Recapiti");
const QString ChiaveOrari = QStringLiteral("Orari");
const QString ChiaveOperatore = QStringLiteral("Operatore");
const QString ChiaveServizi = QStringLiteral("Servizi");
const QString SezioneBiglietto = QStringLiteral("Biglietto");
const QString ChiaveAttesaSuA4 = QStringLiteral("AttesaSuA4");
const QString SezioneRete = QStringLiteral("Rete");
const QString ChiaveIndirizzoWeb = QStringLiteral("IndirizzoWeb");
} // namespace

TImpostazioni::TImpostazioni(const TCartella &cartella) : m_percorso(cartella.Impostazioni()) {}

QString TImpostazioni::Percorso() const
{
    return m_percorso;
}

TDatiEnte TImpostazioni::LeggiDatiEnte() const
{
    return DatiEnteDa(TIniFile(m_percorso).Instantanea());
}

TDatiEnte TImpostazioni::DatiEnteDa(const TIniFile::TInstantanea &ini)
{
    return TDatiEnte{ini.ReadString(SezioneEnte, ChiaveDenominazione),
                     ini.ReadString(SezioneEnte, ChiaveIndirizzo),
                     ini.ReadString(SezioneEnte, ChiaveRecapiti),
                     ini.ReadString(SezioneEnte, ChiaveOrari)};
}

TRiuscita TImpostazioni::ScriviDatiEnte(const TDatiEnte &dati)
{
    return TIniFile(m_percorso).WriteStrings({
        {SezioneEnte, ChiaveDenominazione, Trim(dati.Denominazione)},
        {SezioneEnte, ChiaveIndirizzo, Trim(dati.Indirizzo)},
        {SezioneEnte, ChiaveRecapiti, Trim(dati.Recapiti)},
        {SezioneEnte, ChiaveOrari, Trim(dati.Orari)},
    });
}

TDatiUfficio TImpostazioni::LeggiUfficio(const TUfficio &ufficio) const
{
    const auto ini = TIniFile(m_percorso).Instantanea();
    return TDatiUfficio{ini.ReadString(ufficio.Sezione, ChiaveOperatore),
                        ini.ReadString(ufficio.Sezione, ChiaveServizi)};
}

QList<TDatiUfficio> TImpostazioni::LeggiUffici() const
{
    const auto ini = TIniFile(m_percorso).Instantanea();
    QList<TDatiUfficio> uffici;
    // An office with no section still gets an entry, with both texts empty, so positions stay
    // aligned with Uffici::Tutti().
    for (const TUfficio &ufficio : Uffici::Tutti())
        uffici.append(TDatiUfficio{ini.ReadString(ufficio.Sezione, ChiaveOperatore),
                                   ini.ReadString(ufficio.Sezione, ChiaveServizi)});
    return uffici;
}

TRiuscita TImpostazioni::ScriviUfficio(const TUfficio &ufficio, const TDatiUfficio &dati)
{
    return TIniFile(m_percorso).WriteStrings({
        {ufficio.Sezione, ChiaveOperatore, Trim(dati.Operatore)},
        {ufficio.Sezione, ChiaveServizi, Trim(dati.Servizi)},
    });
}

bool TImpostazioni::LeggiAttesaSuA4() const
{
    // The value arrives with blanks and enclosing quotes removed, then must match exactly: "1" in
    // quotes is on, 01 or true is off.
    return TIniFile(m_percorso).Instantanea().ReadString(SezioneBiglietto, ChiaveAttesaSuA4) == QLatin1String("1");
}

TRiuscita TImpostazioni::ScriviAttesaSuA4(bool stampa)
{
    return TIniFile(m_percorso).WriteStrings({{SezioneBiglietto, ChiaveAttesaSuA4, stampa ? QStringLiteral("1") : QStringLiteral("0")}});
}

QString TImpostazioni::LeggiIndirizzoWeb() const
{
    return TIniFile(m_percorso).Instantanea().ReadString(SezioneRete, ChiaveIndirizzoWeb);
}

TSceltaBiglietto TImpostazioni::LeggiSceltaBiglietto() const
{
    const auto ini = TIniFile(m_percorso).Instantanea();
    return TSceltaBiglietto{ini.ReadString(SezioneBiglietto, ChiaveAttesaSuA4) == QLatin1String("1"),
                            ini.ReadString(SezioneRete, ChiaveIndirizzoWeb)};
}

TRiuscita TImpostazioni::ScriviIndirizzoWeb(const QString &indirizzo)
{
    return TIniFile(m_percorso).WriteString(SezioneRete, ChiaveIndirizzoWeb, Trim(indirizzo));
}
