#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmCambiaPassword : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(QWidget *padre = nullptr);
};
