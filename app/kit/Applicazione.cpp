#include "app/kit/Applicazione.h"

#include "app/kit/Messaggi.h"
#include "data/Errori.h"
#include "lavori/Lavoro.h"

#include <QLibraryInfo>

namespace {
bool terminazioneRichiesta = false;
int erroriIntercettati = 0;
}

TApplicazione::TApplicazione(int &argc, char **argv) : QApplication(argc, argv)
{
    // The toolkit's own dialogs and standard buttons in Italian, as on the
    // systems the program is made for; the message-box titles the program
    // sets itself stay as they are. Without the file they stay English.
    if (m_traduzioni.load(QStringLiteral("qtbase_it"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_traduzioni);
    // A job's failure that its window does not take itself goes to the
    // same report as an exception would.
    TLavoro::ImpostaRapporto([](const TFallimento &fallimento) { MostraErrore(fallimento); });
}

bool TApplicazione::notify(QObject *destinatario, QEvent *evento)
{
    if (m_doppioClic.Scarta(destinatario, evento))
        return true;
    try {
        return QApplication::notify(destinatario, evento);
    } catch (const std::exception &errore) {
        ++erroriIntercettati;
        MostraErrore(errore);
    }
    return false;
}

int TApplicazione::ErroriIntercettati() { return erroriIntercettati; }

void MostraErrore(const std::exception &errore) { MostraErrore(TLavoro::FallimentoDa(errore)); }


void MostraErrore(const TFallimento &fallimento)
{
    Messaggi::Avviso(nullptr, fallimento.Testo + QLatin1Char('.'));
}

void MostraErrore(const TFallimento &fallimento, const QString &conseguenza)
{
    // The error's own text, why (when the data layer knows it), and what it left.
    const QString perche = FraseMotivo(fallimento.Motivo);
    Messaggi::Avviso(nullptr, fallimento.Testo + QStringLiteral(".\n\n")
                                  + (perche.isEmpty() ? QString() : perche + QLatin1Char(' ')) + conseguenza);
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
