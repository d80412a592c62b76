#pragma once
// How the start menu opens the statistics window, which lives above the
// shell: start-up sets it, the menu calls it with itself as the owner.

#include <functional>

class QWidget;

std::function<void(QWidget *padre)> &AperturaStatistiche();
