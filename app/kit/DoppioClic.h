#pragma once
// The second click of a double click acts only where the first one acted.
// A click that shows, hides or covers a window leaves the second click of the
// same double click on another window, which must not act on it (the setup
// screen's "Esci" over the start menu's exit cross); and a double click on a
// button or a clickable picture presses it once. Lists, edit boxes and the
// like still get their double clicks.

#include <QPoint>
#include <QPointer>
#include <Qt>

class QEvent;
class QObject;
class QWidget;

class TDoppioClic {
public:
    // Whether `evento`, on its way to `destinatario`, belongs to such a second
    // click (its press, its double click or its release) and is to be dropped.
    bool Scarta(QObject *destinatario, QEvent *evento);

    // A control that acts on a click: a button, or a widget with the hand pointer.
    static bool Cliccabile(const QWidget *widget);

private:
    bool SecondaPressione(quint64 tempo, QPoint posizione, Qt::MouseButton pulsante) const;

    // The last first press.
    QPointer<QWidget> m_finestra;
    quint64 m_tempo = 0;
    QPoint m_posizione;
    Qt::MouseButton m_pulsante = Qt::NoButton;
    bool m_registrata = false;
    // The button of a dropped second press, until it is released.
    Qt::MouseButton m_scartato = Qt::NoButton;
};
