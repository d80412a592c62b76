#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmStampaBiglietti : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmStampaBiglietti(QWidget *padre = nullptr);
};
