#pragma once
// Placeholder until this window is built.

#include "app/kit/Finestra.h"

// The four guide topics.
enum class TArgomentoGuida { Generale, ImpostazioneUffici, StampaBiglietti, ChiamataClienti };

class TfrmGuida : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *padre = nullptr);
};

// Creates a new guide window owned by `proprietario` on that topic, shows it
// modally and destroys it when it closes.
void ApriGuida(QWidget *proprietario, TArgomentoGuida argomento);
