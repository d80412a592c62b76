#pragma once
// Start-up: the fifteen windows created hidden, in a fixed order, the login
// window first (the main window).

#include "app/kit/Finestre.h"

#include <QString>

#include <functional>

class QWidget;

// `dopoOgni`, when given, is told of each window just created (benchmarks).
void CreaFinestre(const std::function<void(QWidget *)> &dopoOgni = nullptr);
void DistruggiFinestre(); // tests

// Shown once in a run when the journal missed an event.
extern const QString MessaggioDiarioMancato;
