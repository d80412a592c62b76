#pragma once
// The application object. An exception that no handler catches ends here:
// the standard error report (a plain notice with the text and a full stop),
// the rest of that action skipped, the event loop going on.

#include "app/kit/DoppioClic.h"
#include "data/Esito.h"

#include <QApplication>
#include <QTranslator>
#include <exception>

// It also loads the toolkit's Italian texts (its dialogs and standard buttons)
// and keeps the second click of a double click from acting elsewhere
// (TDoppioClic).
class TApplicazione final : public QApplication {
public:
    TApplicazione(int &argc, char **argv);
    bool notify(QObject *destinatario, QEvent *evento) override;

    // How many exceptions reached notify() in this run: none of the
    // program's own paths should (tests).
    static int ErroriIntercettati();

private:
    TDoppioClic m_doppioClic;
    QTranslator m_traduzioni;
};

// The error report itself: "text." in a plain notice.
void MostraErrore(const std::exception &errore);
// The same notice for a failure handed back as a value (a job's).
void MostraErrore(const TFallimento &fallimento);
// The same, with why (its reason's sentence, when it has one) and what the
// failure left undone said in Italian after an empty line:
// "text.\n\nperché conseguenza". One box, not two.
void MostraErrore(const TFallimento &fallimento, const QString &conseguenza);

// Ends the program: the event loop stops and the process exits. No window is
// asked whether it may close, so nothing is written on the way out.
void TerminaProgramma();
// Whether TerminaProgramma() was called since the last AzzeraTerminazione().
// Without a running event loop (tests) the request has no other effect.
bool TerminazioneRichiesta();
void AzzeraTerminazione();
