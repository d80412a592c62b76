#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmImpostaSportelli : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmImpostaSportelli(QWidget *padre = nullptr);
};
