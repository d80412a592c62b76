#pragma once
// Mouse clicks as the window system delivers them: through the toolkit's own
// input path (which decides what is a double click), with timestamps a real
// hand would give. Header only, so tests of every subsystem use it.

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace ClicReale {

// The window a user sees at a point once the previous click has had its
// effect: the open modal window, or else the active window.
inline QWidget *FinestraInCima(QWidget *riserva)
{
    if (QWidget *modale = QApplication::activeModalWidget())
        return modale;
    if (QWidget *attiva = QApplication::activeWindow())
        return attiva;
    return riserva;
}

inline void Invia(QWidget *finestra, QPoint globale, QEvent::Type tipo, int tempo)
{
    QWindow *maniglia = finestra->window()->windowHandle();
    QTEST_ASSERT(maniglia);
    const bool premuto = tipo == QEvent::MouseButtonPress;
    qt_handleMouseEvent(maniglia, maniglia->mapFromGlobal(globale), globale,
                        premuto ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, tipo,
                        Qt::NoModifier, tempo);
}

// A double click with the left button at `globale`, first pressed on
// `finestra`: press, release, and the second press just inside the system's
// double-click interval after the first, delivered (as a window manager
// would) to the window on top at that point by then. Returns that window.
inline QWidget *DoppioClicGlobale(QWidget *finestra, QPoint globale)
{
    const int intervallo = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int inizio = QTest::lastMouseTimestamp + 2 * intervallo;
    Invia(finestra, globale, QEvent::MouseButtonPress, inizio);
    Invia(finestra, globale, QEvent::MouseButtonRelease, inizio + 60);
    QCoreApplication::processEvents();
    QWidget *sopra = FinestraInCima(finestra);
    const int seconda = inizio + intervallo - 40;
    Invia(sopra, globale, QEvent::MouseButtonPress, seconda);
    Invia(sopra, globale, QEvent::MouseButtonRelease, seconda + 60);
    QCoreApplication::processEvents();
    // Later clicks of the test must not pair with this one.
    QTest::lastMouseTimestamp = seconda + 4 * intervallo;
    return sopra;
}

// The same at a point of a widget.
inline QWidget *DoppioClic(QWidget *widget, QPoint punto = QPoint(-1, -1))
{
    if (punto == QPoint(-1, -1))
        punto = widget->rect().center();
    return DoppioClicGlobale(widget->window(), widget->mapToGlobal(punto));
}

} // namespace ClicReale
