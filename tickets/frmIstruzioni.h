#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmIstruzioni : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmIstruzioni(QWidget *padre = nullptr);
};
