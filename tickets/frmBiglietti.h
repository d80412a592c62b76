#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmBiglietti : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmBiglietti(QWidget *padre = nullptr);
};
