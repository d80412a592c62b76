#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmMenuSportelli : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmMenuSportelli(QWidget *padre = nullptr);
};
