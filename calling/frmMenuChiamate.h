#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

class TfrmMenuChiamate : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmMenuChiamate(QWidget *padre = nullptr);
};
