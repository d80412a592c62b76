#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmAvvio : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmAvvio(QWidget *padre = nullptr);
};
