#pragma once
// Typed access to the settings file "Smistaturni.ini": organisation data and
// the ten office sections. Readers return values as stored; writers trim.

#include "data/Cartella.h"
#include "data/Ini.h"
#include <QList>
#include <QString>

struct TUfficio;

struct TDatiEnte {
    QString Denominazione;
    QString Indirizzo;
    QString Recapiti;
    QString Orari;
};

struct TDatiUfficio {
    QString Operatore;
    QString Servizi;
};

// How tickets are printed: LeggiAttesaSuA4 and LeggiIndirizzoWeb at once.
struct TSceltaBiglietto {
    bool AttesaSuA4 = false;
    QString IndirizzoWeb;
};

class TImpostazioni {
public:
    explicit TImpostazioni(const TCartella &cartella);

    TDatiEnte LeggiDatiEnte() const;
    // The same, from a snapshot of the file already read.
    static TDatiEnte DatiEnteDa(const TIniFile::TInstantanea &ini);
    // The four keys trimmed, in one write.
    TRiuscita ScriviDatiEnte(const TDatiEnte &dati);

    TDatiUfficio LeggiUfficio(const TUfficio &ufficio) const;
    // The ten offices, in position order, from one reading of the file.
    QList<TDatiUfficio> LeggiUffici() const;
    // Operatore then Servizi, trimmed, in one write.
    TRiuscita ScriviUfficio(const TUfficio &ufficio, const TDatiUfficio &dati);

    // Section [Biglietto], key AttesaSuA4: whether the A4 ticket also
    // prints the people waiting before it and the estimated wait, as the
    // receipt roll always does. Off unless the key says "1".
    bool LeggiAttesaSuA4() const;
    TRiuscita ScriviAttesaSuA4(bool stampa);

    // Section [Rete], key IndirizzoWeb: the address of the waiting-room pages
    // ("http://192.168.1.20:8080"), which the tickets carry as a QR code.
    // Empty: tickets carry none.
    QString LeggiIndirizzoWeb() const;
    // Trimmed.
    TRiuscita ScriviIndirizzoWeb(const QString &indirizzo);

    // What a new ticket needs of the settings, from one reading of them.
    TSceltaBiglietto LeggiSceltaBiglietto() const;

    QString Percorso() const;

private:
    QString m_percorso;
};
