#include "programma/Avvio.h"

#include "app/frmAvvio.h"
#include "app/kit/ApriStatistiche.h"
#include "app/kit/Messaggi.h"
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
#include "statistiche/frmStatistiche.h"
#include "setup/frmMenuSportelli.h"
#include "tickets/frmBiglietti.h"
#include "tickets/frmIstruzioni.h"
#include "tickets/frmStampaBiglietti.h"
#include "lavori/AvvisoDiario.h"

#include <QApplication>

const QString MessaggioDiarioMancato =
    QStringLiteral("Il diario dei biglietti nella cartella del programma non si può scrivere: il biglietto è "
                   "registrato, ma le statistiche non ne conosceranno gli orari.");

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
    AperturaStatistiche() = [](QWidget *padre) {
        TfrmStatistiche statistiche(padre);
        statistiche.exec();
    };
    // Said once in a run, over whichever window is in front: the ticket
    // stands, only its times are missing from the statistics.
    QObject::connect(&TAvvisoDiario::Istanza(), &TAvvisoDiario::mancato, f.frmAvvio, [] {
        QWidget *davanti = QApplication::activeModalWidget();
        Messaggi::Avviso(davanti ? davanti : QApplication::activeWindow(), MessaggioDiarioMancato);
    });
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
