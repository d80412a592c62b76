#pragma once
// The start menu's checks of the program's folder: the settings file, and
// what its file client cannot do for several desks at once.

#include "data/Cartella.h"
#include "lavori/Lavoro.h"

class TLavoroCartella : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // Whether the settings file is unusable (a pipe, a device, oversized).
    bool Verifica(const TCartella &cartella);
    // cartellaProvata with the notice for what is missing, empty when nothing is.
    bool ProvaCartella(const TCartella &cartella);

signals:
    void verificata(bool nonValida);
    void cartellaProvata(const QString &messaggio);
};
