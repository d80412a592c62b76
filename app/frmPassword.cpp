#include "app/frmPassword.h"

TfrmPassword::TfrmPassword(QWidget *padre) : TDialogoFisso(QStringLiteral(" Smistaturni Pro 3.0"), QSize(400, 300), Colori::BluAcciaio, padre) {}
