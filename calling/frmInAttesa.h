#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmInAttesa : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmInAttesa(QWidget *padre = nullptr);
};
