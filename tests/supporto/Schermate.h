#pragma once
// Pictures of the windows, saved for a look against what they should show:
// one way to take them, so every picture is checked the same way.

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

// What is wrong with a window's picture expected `attesa` pixels large:
// unreadable, another size, or blank (one colour over a grid of samples).
// Empty when nothing is.
QString DifettoSchermata(const QImage &immagine, const QSize &attesa);

// Saves `finestra` as `cartella`/`nome`.png once it is on screen and the
// program's jobs have shown their results, in place of an older picture of
// that name, then reads it back and checks it. On any fault the running test
// fails, saying what went wrong, and the answer is false.
bool Fotografa(QWidget *finestra, const QString &cartella, const QString &nome);
