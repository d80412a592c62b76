#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmInfo : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *padre = nullptr);
};
