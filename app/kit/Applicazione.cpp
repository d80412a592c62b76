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

namespace {
QString TestoErrore(const std::exception &errore)
{
    const auto *nostro = dynamic_cast<const EErrore *>(&errore);
    return (nostro ? nostro->Messaggio() : QString::fromUtf8(errore.what())) + QLatin1Char('.');
}
} // namespace

void MostraErrore(const std::exception &errore)
{
    Messaggi::Avviso(nullptr, TestoErrore(errore));
}

void MostraErrore(const std::exception &errore, const QString &conseguenza)
{
    Messaggi::Avviso(nullptr, TestoErrore(errore) + QStringLiteral("\n\n") + conseguenza);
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
