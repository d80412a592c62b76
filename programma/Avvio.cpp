#include "programma/Avvio.h"

#include "app/frmAvvio.h"
#include "app/frmCambiaPassword.h"
#include "app/frmGuida.h"
#include "app/frmInfo.h"
#include "app/frmPassword.h"
#include "app/frmSplash.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmInAttesa.h"
#include "calling/frmMenuChiamate.h"
#include "calling/frmSportelli.h"
#include "setup/frmImpostaSportelli.h"
#include "setup/frmMenuSportelli.h"
#include "tickets/frmBiglietti.h"
#include "tickets/frmIstruzioni.h"
#include "tickets/frmStampaBiglietti.h"

void CreaFinestre()
{
    TFinestre &f = Finestre();
    f.frmPassword = new TfrmPassword();
    f.frmAvvio = new TfrmAvvio();
    f.frmCambiaPassword = new TfrmCambiaPassword();
    f.frmGuida = new TfrmGuida();
    f.frmInfo = new TfrmInfo();
    f.frmSplash = new TfrmSplash();
    f.frmMenuSportelli = new TfrmMenuSportelli();
    f.frmImpostaSportelli = new TfrmImpostaSportelli();
    f.frmBiglietti = new TfrmBiglietti();
    f.frmStampaBiglietti = new TfrmStampaBiglietti();
    f.frmMenuChiamate = new TfrmMenuChiamate();
    f.frmSportelli = new TfrmSportelli();
    f.frmInAttesa = new TfrmInAttesa();
    f.frmDisplayChiamate = new TfrmDisplayChiamate();
    f.frmIstruzioni = new TfrmIstruzioni();
}

void DistruggiFinestre()
{
    TFinestre &f = Finestre();
    QWidget *tutte[] = {f.frmIstruzioni, f.frmDisplayChiamate, f.frmInAttesa, f.frmSportelli,
                        f.frmMenuChiamate, f.frmStampaBiglietti, f.frmBiglietti,
                        f.frmImpostaSportelli, f.frmMenuSportelli, f.frmSplash, f.frmInfo,
                        f.frmGuida, f.frmCambiaPassword, f.frmAvvio, f.frmPassword};
    for (QWidget *finestra : tutte)
        delete finestra;
    f = TFinestre();
}
