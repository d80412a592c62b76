#pragma once
// The splash window: the maker's picture and a link to the maker's web site.
// Every opening makes a fresh window, centred on the one that opened it.

#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"

class QPushButton;

class TfrmSplash : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *padre = nullptr);

    TImmagine *imgLogo;
    TImmagine *imgWeb;
    TCollegamento *lnkWeb;
    QPushButton *btnChiudi;

    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
    void btnChiudiClick();

    static QString Bersaglio(); // the maker's web site, as it is
};
