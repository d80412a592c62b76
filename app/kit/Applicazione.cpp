#include "app/kit/Applicazione.h"

#include "app/kit/Messaggi.h"
#include "data/Errori.h"

namespace {
bool terminazioneRichiesta = false;
}

TApplicazione::TApplicazione(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplicazione::notify(QObject *destinatario, QEvent *evento)
{
    try {
        return QApplication::notify(destinatario, evento);
    } catch (const std::exception &errore) {
        MostraErrore(errore);
    }
    return false;
}

void MostraErrore(const std::exception &errore)
{
    const auto *nostro = dynamic_cast<const EErrore *>(&errore);
    const QString testo = nostro ? nostro->Messaggio() : QString::fromUtf8(errore.what());
    Messaggi::Avviso(nullptr, testo + QLatin1Char('.'));
}

void TerminaProgramma()
{
    terminazioneRichiesta = true;
    // exit(), not quit(): quit() would first send a close event to every
    // visible window, and a window's closing handler may write its file.
    QCoreApplication::exit(0);
}

bool TerminazioneRichiesta() { return terminazioneRichiesta; }
void AzzeraTerminazione() { terminazioneRichiesta = false; }
