#include "app/frmInfo.h"

TfrmInfo::TfrmInfo(QWidget *padre) : TDialogoFisso(QStringLiteral(" Smistaturni Pro 3.0"), QSize(400, 300), Colori::BluAcciaio, padre) {}
