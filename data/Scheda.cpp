#include "data/Scheda.h"

#include "data/Cp1252.h"
#include "data/Uffici.h"

#include <cstring>

namespace {

struct TCampo {
    int Posizione; // of the length byte
    int Capacita;
};

// Operatore, Servizi, Numero, Ufficio, Data, Ora, Stato.
constexpr TCampo Campi[7] = {{0, 60}, {61, 60}, {122, 20}, {143, 30}, {174, 10}, {185, 10}, {196, 20}};
static_assert(Campi[6].Posizione + 1 + Campi[6].Capacita == DimensioneScheda);

void ScriviCampo(char *scheda, const TCampo &campo, const QString &testo)
{
    const QByteArray byte = Cp1252::Codifica(Trim(testo)).left(campo.Capacita);
    scheda[campo.Posizione] = char(byte.size());
    memcpy(scheda + campo.Posizione + 1, byte.constData(), size_t(byte.size()));
}

QString LeggiCampo(const char *scheda, const TCampo &campo)
{
    // A damaged length byte never reaches into the next field.
    const int lunghezza = qMin(int(static_cast<unsigned char>(scheda[campo.Posizione])), campo.Capacita);
    return Cp1252::Decodifica(scheda + campo.Posizione + 1, lunghezza);
}

} // namespace

QByteArray TScheda::Codifica() const
{
    QByteArray dati(DimensioneScheda, '\0');
    char *p = dati.data();
    ScriviCampo(p, Campi[0], Operatore);
    ScriviCampo(p, Campi[1], Servizi);
    ScriviCampo(p, Campi[2], Numero);
    ScriviCampo(p, Campi[3], Ufficio);
    ScriviCampo(p, Campi[4], Data);
    ScriviCampo(p, Campi[5], Ora);
    ScriviCampo(p, Campi[6], Stato);
    return dati;
}

TScheda TScheda::Decodifica(const char *dati)
{
    TScheda s;
    s.Operatore = LeggiCampo(dati, Campi[0]);
    s.Servizi = LeggiCampo(dati, Campi[1]);
    s.Numero = LeggiCampo(dati, Campi[2]);
    s.Ufficio = LeggiCampo(dati, Campi[3]);
    s.Data = LeggiCampo(dati, Campi[4]);
    s.Ora = LeggiCampo(dati, Campi[5]);
    s.Stato = LeggiCampo(dati, Campi[6]);
    return s;
}

// Told from the bytes alone: Windows-1252 keeps the codes up to the blank and
// the ASCII letters as they are, so this agrees with decoding, trimming and
// comparing.
bool TScheda::InAttesa(const char *dati)
{
    static const QByteArray prenotato = StatoPrenotato.toLatin1();
    const TCampo &stato = Campi[6];
    const char *inizio = dati + stato.Posizione + 1;
    const char *fine = inizio + qMin(int(static_cast<unsigned char>(dati[stato.Posizione])), stato.Capacita);
    while (inizio < fine && static_cast<unsigned char>(*inizio) <= 0x20)
        ++inizio;
    while (fine > inizio && static_cast<unsigned char>(fine[-1]) <= 0x20)
        --fine;
    return fine - inizio == prenotato.size() && memcmp(inizio, prenotato.constData(), size_t(prenotato.size())) == 0;
}

QString TScheda::DataCodificata(const char *dati)
{
    return LeggiCampo(dati, Campi[4]);
}
