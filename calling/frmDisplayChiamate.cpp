#include "calling/frmDisplayChiamate.h"

TfrmDisplayChiamate::TfrmDisplayChiamate(QWidget *padre) : TFinestraLavoro(QStringLiteral(" Smistaturni Pro 3.0"), Colori::BluAcciaio, QSize(995, 692), padre) {}
