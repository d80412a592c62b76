#pragma once
// The guide window: one topic of the built-in guide and a link to the whole
// guide "Guida.pdf". Every opening makes a fresh window (ApriGuida).

#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"
#include "data/TestiGuida.h"

class QPlainTextEdit;
class QPushButton;

class TfrmGuida : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *padre = nullptr);

    TRettangolo *shpSfondo;
    TImmagine *imgLogo;
    QLabel *lblTitolo;
    QPlainTextEdit *txtGuida;
    TImmagine *imgPDF;
    TCollegamento *lnkWeb;
    QPushButton *btnChiudi;

    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
    void btnChiudiClick();

    // What the link hands to the shell: the program folder's "Guida.pdf" in
    // double quotes, so a folder with blanks stays one path.
    static QString Bersaglio();
};

// Creates a new guide window owned by `proprietario` on that topic, shows it
// modally and destroys it when it closes.
void ApriGuida(QWidget *proprietario, TArgomentoGuida argomento);
