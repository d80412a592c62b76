#pragma once
// A result as the tests compare it: its value, or nothing when it failed.

#include "data/Esito.h"

#include <optional>

template <typename T>
std::optional<T> Valore(const TEsito<T> &esito)
{
    if (!esito)
        return std::nullopt;
    return *esito;
}
