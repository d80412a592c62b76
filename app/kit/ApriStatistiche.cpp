/*
 * Keeps one shared callback, empty until assigned, that callers reach by reference.
 */
#include "app/kit/ApriStatistiche.h"

std::function<void(QWidget *padre)> &AperturaStatistiche()
{
    static std::function<void(QWidget *)> apertura;
    return apertura;
}
