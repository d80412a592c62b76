#include "app/kit/Applicazione.h"

#include "app/kit/Messaggi.h"
#include "data/Errori.h"

#include <QLibraryInfo>

namespace {
bool terminazioneRichiesta = false;
int eccezioniAlReport = 0;
} // namespace

TApplicazione::TApplicazione(int &argc, char **argv) : QApplication(argc, argv)
{
    // The toolkit's own dialogs and standard buttons in Italian, as on the
    // systems the program is made for; the message-box titles the program
    // sets itself stay as they are. Without the file they stay English.
    if (m_traduzioni.load(QStringLiteral("qtbase_it"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_traduzioni);
}

bool TApplicazione::notify(QObject *destinatario, QEvent *evento)
{
    if (m_doppioClic.Scarta(destinatario, evento))
        return true;
    try {
        return QApplication::notify(destinatario, evento);
    } catch (const std::exception &errore) {
        ++eccezioniAlReport;
        MostraErrore(errore);
    }
    return false;
}

int TApplicazione::EccezioniAlReport() { return eccezioniAlReport; }

namespace {
QString TestoErrore(const std::exception &errore)
{
    const auto *nostro = dynamic_cast<const EErrore *>(&errore);
    return (nostro ? nostro->Messaggio() : QString::fromUtf8(errore.what())) + QLatin1Char('.');
}

// "text.\n\nwhy consequence": the error's text, why (when the data layer
// knows it), and what it left.
void AvvisaConConseguenza(const QString &testo, TMotivo motivo, const QString &conseguenza)
{
    const QString perche = FraseMotivo(motivo);
    Messaggi::Avviso(nullptr, testo + QStringLiteral("\n\n")
                                  + (perche.isEmpty() ? QString() : perche + QLatin1Char(' ')) + conseguenza);
}
} // namespace

void MostraErrore(const std::exception &errore)
{
    Messaggi::Avviso(nullptr, TestoErrore(errore));
}

void MostraErrore(const std::exception &errore, const QString &conseguenza)
{
    const auto *nostro = dynamic_cast<const EErrore *>(&errore);
    AvvisaConConseguenza(TestoErrore(errore), nostro ? nostro->Motivo() : TMotivo::Nessuno, conseguenza);
}

void MostraErrore(const TFallimento &errore)
{
    Messaggi::Avviso(nullptr, errore.Testo + QLatin1Char('.'));
}

void MostraErrore(const TFallimento &errore, const QString &conseguenza)
{
    AvvisaConConseguenza(errore.Testo + QLatin1Char('.'), errore.Motivo, conseguenza);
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
