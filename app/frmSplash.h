#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmSplash : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *padre = nullptr);
};
