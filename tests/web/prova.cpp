// What the browser tests do to a program folder, through the data layer as the
// desktop program does it:
//   smweb_prova biglietto DIR LETTERA [DATA]    issues the office's next ticket (DATA dd/MM/yyyy: as of that day)
//   smweb_prova chiama DIR LETTERA NUMERO       publishes the call on the board (and in the journal)
//   smweb_prova servi DIR NUMERO                marks the waiting ticket served
#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Diario.h"
#include "data/Orologio.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "lavori/EsitoSegnato.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4)
        return 2;
    const TCartella cartella(a.at(2));
    const TUfficio *u = Uffici::PerLettera(a.at(3).at(0));
    if (!u)
        return 2;
    const QString percorso = cartella.ArchivioOggi(*u);
    try {
        if (a.at(1) == QLatin1String("biglietto")) {
            const QString data = a.size() > 4 ? a.at(4) : DataOggi();
            const auto fatto = TArchivio::AssegnaNumero(percorso, [&](qint64 contatore) {
                return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), QString(u->Lettera) + QString::number(contatore),
                               u->NomeVisualizzato, data, OraAdesso(), StatoPrenotato};
            });
            if (!fatto)
                return 1;
            std::printf("%s\n", qPrintable(fatto->Scheda.Numero));
        } else if (a.at(1) == QLatin1String("chiama") && a.size() > 4) {
            if (!PubblicaChiamata(cartella, u->NomeVisualizzato, QStringLiteral("Rossi"), QStringLiteral("Paghe"), a.at(4)))
                return 1;
            // And in the journal, as the counter window writes it.
            TArchivio archivio(percorso);
            const auto tutte = archivio.ApriInLettura() ? archivio.LeggiTutte() : std::nullopt;
            archivio.Chiudi();
            for (const TSchedaPosizionata &s : tutte.value_or(QList<TSchedaPosizionata>()))
                if (Trim(s.Scheda.Numero) == a.at(4))
                    Diario::Scrivi(Diario::PercorsoPerArchivio(percorso),
                                   TVoceDiario{TEvento::Chiamato, u->NomeVisualizzato, a.at(4), s.Posizione,
                                               QStringLiteral("Rossi"), Diario::Postazione(), DataOggi(), OraAdesso()});
        } else if (a.at(1) == QLatin1String("servi")) {
            TArchivio archivio(percorso);
            auto tutte = archivio.Apri() ? archivio.LeggiTutte() : std::nullopt;
            archivio.Chiudi();
            if (!tutte)
                return 1;
            for (const TSchedaPosizionata &s : *tutte)
                if (Trim(s.Scheda.Numero) == a.at(3))
                    return EsitoSegnato(TArchivio::SegnaServito(percorso, s.Posizione, s.Scheda, DataOggi(), OraAdesso())).Esito
                                   == TEsitoServito::Servito
                               ? 0
                               : 1;
            return 1;
        } else {
            return 2;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
