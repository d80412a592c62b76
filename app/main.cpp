#include "app/kit/Applicazione.h"
#include "app/programma/Avvio.h"

#include <QWidget>

int main(int argc, char **argv)
{
    // Software rendering: the program has no use for the graphics hardware.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    TApplicazione applicazione(argc, argv);
    CreaFinestre();
    Finestre().frmPassword->show();
    return applicazione.exec();
}
