#pragma once
// The archive reset dialog: deletes the ticket archive of one office for the
// current year, so that the office's numbering starts again from 1. Created by
// the ticket window for each opening, shown modally, destroyed when it closes.

#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"


class QLabel;
class QPushButton;
class TAvvisoAttesa;
class TLavoroBiglietto;

class TfrmIstruzioni : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmIstruzioni(QWidget *padre = nullptr);

    TImmagine *imgCorpo;
    QPushButton *btnChiudi;
    QPushButton *btnElimina;
    QLabel *lblFile; // not shown: full path of the archive
    // Deletes beside the window; its notice while it waits on the shared folder.
    TLavoroBiglietto *lavArchivio;
    TAvvisoAttesa *frmAttesa;

    static const QString Didascalia;
    static const QString TestoTitolo;
    static const QString TestoIstruzione;
    static const QString TestoAnnulla;
    static const QString MessaggioConferma;
    static const QString MessaggioEliminato;
    static const QString MessaggioRifiutato;

private:
    void btnChiudiClick();
    void btnEliminaClick();
    void Azzerato(bool eliminato);
};
