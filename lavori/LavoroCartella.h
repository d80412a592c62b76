#pragma once
// The start menu's checks of the program's folder: the settings file, what
// its file client cannot do for several desks at once, and this desk's clock
// against the file server's.

#include "data/Cartella.h"
#include "lavori/Lavoro.h"

class TLavoroCartella : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // Whether the settings file is unusable (a pipe, a device, oversized).
    bool Verifica(const TCartella &cartella);
    // cartellaProvata with the notice for what is missing and the one for
    // this desk's clock off the server's, each empty when there is nothing
    // to say. The server's time is learnt as the shared folder's clock.
    bool ProvaCartella(const TCartella &cartella);

signals:
    void verificata(bool nonValida);
    void cartellaProvata(const QString &messaggio, const QString &orologio);
};
