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

void CreaFinestre(const std::function<void(QWidget *)> &dopoOgni)
{
    TFinestre &f = Finestre();
    const auto creata = [&](QWidget *finestra) {
        if (dopoOgni)
            dopoOgni(finestra);
    };
    f.frmPassword = new TfrmPassword();
    creata(f.frmPassword);
    f.frmAvvio = new TfrmAvvio();
    creata(f.frmAvvio);
    f.frmCambiaPassword = new TfrmCambiaPassword();
    creata(f.frmCambiaPassword);
    f.frmGuida = new TfrmGuida();
    creata(f.frmGuida);
    f.frmInfo = new TfrmInfo();
    creata(f.frmInfo);
    f.frmSplash = new TfrmSplash();
    creata(f.frmSplash);
    f.frmMenuSportelli = new TfrmMenuSportelli();
    creata(f.frmMenuSportelli);
    f.frmImpostaSportelli = new TfrmImpostaSportelli();
    creata(f.frmImpostaSportelli);
    f.frmBiglietti = new TfrmBiglietti();
    creata(f.frmBiglietti);
    f.frmStampaBiglietti = new TfrmStampaBiglietti();
    creata(f.frmStampaBiglietti);
    f.frmMenuChiamate = new TfrmMenuChiamate();
    creata(f.frmMenuChiamate);
    f.frmSportelli = new TfrmSportelli();
    creata(f.frmSportelli);
    f.frmInAttesa = new TfrmInAttesa();
    creata(f.frmInAttesa);
    f.frmDisplayChiamate = new TfrmDisplayChiamate();
    creata(f.frmDisplayChiamate);
    f.frmIstruzioni = new TfrmIstruzioni();
    creata(f.frmIstruzioni);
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
    // The exact reverse of the order in CreaFinestre(): the login window, created first, goes
    // last.
    QWidget *tutte[] = {f.frmIstruzioni, f.frmDisplayChiamate, f.frmInAttesa, f.frmSportelli,
                        f.frmMenuChiamate, f.frmStampaBiglietti, f.frmBiglietti,
                        f.frmImpostaSportelli, f.frmMenuSportelli, f.frmSplash, f.frmInfo,
                        f.frmGuida, f.frmCambiaPassword, f.frmAvvio, f.frmPassword};
    for (QWidget *finestra : tutte)
        delete finestra;
    // Drops the pointers just deleted, so that nothing reaches a dead window through Finestre().
    f = TFinestre();
}
