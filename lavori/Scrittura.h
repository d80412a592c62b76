#pragma once
// The settings' and the password's writes in the data layer throw their
// failure; a job runs them through Scrivendo to hand it on as a value.

#include "data/Esito.h"

#include <functional>

// The error's own text and reason when the write failed.
TRiuscita Scrivendo(const std::function<void()> &scrittura);
