#include "app/Disegni.h"
#include "app/kit/Applicazione.h"
#include "lavori/Uscita.h"
#include "programma/Avvio.h"

#include <QWidget>

int main(int argc, char **argv)
{
    // Software rendering: the program has no use for the graphics hardware.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    TApplicazione applicazione(argc, argv);
    applicazione.setApplicationName(QStringLiteral("Smistaturni Pro 3.0"));
    applicazione.setWindowIcon(Disegni::IconaProgramma());
    // The login window is created first and is the main window; the event
    // loop shows it. The program ends only through its own ways out.
    CreaFinestre();
    Finestre().frmPassword->show();
    // Work still running on a share that stopped answering does not hold
    // the exit up, nor run under the static destructors.
    return Uscita::Concludi(applicazione.exec());
}
