#pragma once
// The calling menu: one button per office opens that office's counter
// window; "ATTIVA DISPLAY SMISTATURNI" starts the waiting-room display.

#include "app/kit/Finestra.h"

#include <array>

class QLabel;
class QPushButton;
class TImmagine;

class TfrmMenuChiamate : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmMenuChiamate(QWidget *padre = nullptr);

    // The office button at `posizione` (1..10): fixes the archive of this
    // year and opens the counter window for that office.
    void btnSportelloClick(int posizione);
    void btnDisplayClick();
    void btnChiudiClick();
    void imgGuidaClick();

    std::array<QPushButton *, 10> btnSportello; // btnSportello01 .. btnSportello10
    QPushButton *btnDisplay;
    QPushButton *btnChiudi;
    TImmagine *imgGuida;
    QLabel *lblFile; // never shown: the archive path of the last office pressed

protected:
    void closeEvent(QCloseEvent *evento) override;
};
