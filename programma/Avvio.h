#pragma once
// Start-up: the fifteen windows created hidden, in a fixed order, the login
// window first (the main window).

#include "app/kit/Finestre.h"

void CreaFinestre();
void DistruggiFinestre(); // tests
