#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmDisplayChiamate : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmDisplayChiamate(QWidget *padre = nullptr);
};
