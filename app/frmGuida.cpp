#include "app/frmGuida.h"

TfrmGuida::TfrmGuida(QWidget *padre) : TDialogoFisso(QStringLiteral(" Smistaturni Pro 3.0"), QSize(400, 300), Colori::BluAcciaio, padre) {}

void ApriGuida(QWidget *proprietario, TArgomentoGuida)
{
    TfrmGuida guida(proprietario);
    guida.exec();
}
