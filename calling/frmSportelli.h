#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmSportelli : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmSportelli(QWidget *padre = nullptr);
};
