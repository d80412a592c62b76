#include "lavori/LavoroBiglietto.h"

#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/Statistiche.h"
#include "lavori/AvvisoDiario.h"

#include <QFileInfo>

bool TLavoroBiglietto::Assegna(const QString &percorso, const TScheda &modello, QChar lettera)
{
    return Avvia<TEsito<TAssegnazione>>(
        [percorso, modello, lettera]() -> TEsito<TAssegnazione> {
            // Today's tickets waiting before this one: counted while the
            // archive is open for the number; one left from a past day is
            // ahead of nobody.
            const QDate oggi = Orologio::Adesso().date();
            auto assegnato = TArchivio::AssegnaNumero(
                percorso,
                [&modello, lettera](qint64 contatore) {
                    TScheda scheda = modello;
                    scheda.Numero = QString(lettera) + QString::number(contatore);
                    return scheda;
                },
                oggi);
            if (!assegnato)
                return assegnato.Errore();
            // A settings file that cannot be read reads as empty: the A4
            // ticket as it always was, and no address.
            const TSceltaBiglietto scelta =
                TImpostazioni(TCartella(QFileInfo(percorso).absolutePath())).LeggiSceltaBiglietto();
            assegnato->AttesaSuA4 = scelta.AttesaSuA4;
            assegnato->IndirizzoWeb = scelta.IndirizzoWeb;
            return std::move(*assegnato);
        },
        [this](TEsito<TAssegnazione> risultato) {
            if (!risultato) {
                emit nonAssegnato(risultato.Motivo());
                return;
            }
            if (!risultato->DiarioScritto)
                TAvvisoDiario::Istanza().Segnala();
            emit assegnato(*risultato);
        });
}

bool TLavoroBiglietto::Azzera(const QString &percorso)
{
    return Avvia<bool>([percorso] { return TArchivio::Elimina(percorso); },
                       [this](bool eliminato) { emit azzerato(eliminato); });
}
