#pragma once
// Start-up: the fifteen windows created hidden, in a fixed order, the login
// window first (the main window).

#include "app/kit/Finestre.h"

#include <QString>

void CreaFinestre();
void DistruggiFinestre(); // tests

// Shown once in a run when the journal missed an event.
extern const QString MessaggioDiarioMancato;
