#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmPassword : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget *padre = nullptr);
};
