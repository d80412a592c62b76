#include "data/Errori.h"

QString FraseMotivo(TMotivo motivo)
{
    switch (motivo) {
    case TMotivo::Nessuno:
        break;
    case TMotivo::Irraggiungibile:
        return QStringLiteral("La cartella del programma non risponde: controllare la rete e il computer che la "
                              "condivide.");
    case TMotivo::Occupato:
        return QStringLiteral("Il file è tenuto occupato troppo a lungo da un'altra postazione.");
    case TMotivo::DiscoPieno:
        return QStringLiteral("Il disco della cartella del programma è pieno.");
    case TMotivo::SolaLettura:
        return QStringLiteral("Il file o la cartella del programma è in sola lettura.");
    case TMotivo::NonValido:
        return QStringLiteral("Il file è danneggiato o non è un file valido.");
    case TMotivo::Annullato:
        return QStringLiteral("L'operazione è stata annullata.");
    case TMotivo::Fermato:
        return QStringLiteral("Questa postazione è rimasta ferma a lungo durante il lavoro (computer sospeso o rete "
                              "assente) e nel frattempo un'altra postazione ha preso il suo turno.");
    }
    return QString();
}
