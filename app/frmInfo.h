#pragma once
// The information window: the product and the installation, and a link that
// starts an e-mail to the maker. Every opening makes a fresh window.

#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"

class QPushButton;

class TfrmInfo : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *padre = nullptr);

    TRettangolo *shpSfondo;
    TImmagine *imgLogo;
    QLabel *lblTitolo;
    TImmagine *imgUtente;
    TImmagine *imgWarning;
    TImmagine *imgEmail;
    TCollegamento *lnkWeb;
    QPushButton *btnChiudi;

    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
    void btnChiudiClick();

    // The mailto text handed to the shell, unencoded, in double quotes.
    static QString Bersaglio();
};
