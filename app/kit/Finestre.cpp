/*
 * Keeps the shared window table, built on first call.
 */
#include "app/kit/Finestre.h"

#include <QWidget>

TFinestre &Finestre()
{
    static TFinestre finestre;
    return finestre;
}

void MostraAvvio()
{
    if (QWidget *avvio = Finestre().frmAvvio)
        avvio->showMaximized();
}
