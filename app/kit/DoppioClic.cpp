#include "app/kit/DoppioClic.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

bool TDoppioClic::Cliccabile(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget))
        return true;
    // Every clickable picture, link and tile part shows the hand pointer.
    return widget->testAttribute(Qt::WA_SetCursor)
        && widget->cursor().shape() == Qt::PointingHandCursor;
}

bool TDoppioClic::SecondaPressione(quint64 tempo, QPoint posizione, Qt::MouseButton pulsante) const
{
    if (!m_registrata || pulsante != m_pulsante)
        return false;
    const QStyleHints *suggerimenti = QGuiApplication::styleHints();
    if (tempo - m_tempo >= quint64(suggerimenti->mouseDoubleClickInterval()))
        return false;
    const int distanza = suggerimenti->mouseDoubleClickDistance();
    const QPoint scarto = posizione - m_posizione;
    if (qAbs(scarto.x()) > distanza || qAbs(scarto.y()) > distanza)
        return false;
    return true;
}

bool TDoppioClic::Scarta(QObject *destinatario, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonDblClick
        && tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseMove)
        return false;
    // Decided once per event, where it reaches a widget (not its window handle).
    if (!destinatario->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(destinatario);
    auto *mouse = static_cast<QMouseEvent *>(evento);

    if (m_scartato != Qt::NoButton) {
        if (tipo == QEvent::MouseButtonRelease && mouse->button() == m_scartato) {
            m_scartato = Qt::NoButton;
            return true;
        }
        if (tipo == QEvent::MouseMove && (mouse->buttons() & m_scartato))
            return true;
        if (tipo == QEvent::MouseButtonDblClick && mouse->button() == m_scartato)
            return true;
        if (tipo == QEvent::MouseButtonPress)
            m_scartato = Qt::NoButton; // a release that never came
    }
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonDblClick)
        return false;

    const QPoint posizione = mouse->globalPosition().toPoint();
    const quint64 tempo = mouse->timestamp();
    // The toolkit turns the second press of a double click into a double-click
    // event; a second press it did not recognise as such is judged the same way.
    const bool seconda = SecondaPressione(tempo, posizione, mouse->button());
    if (!seconda) {
        // A double click on its own (no first press seen) is an ordinary one.
        if (tipo == QEvent::MouseButtonPress) {
            m_finestra = widget->window();
            m_tempo = tempo;
            m_posizione = posizione;
            m_pulsante = mouse->button();
            m_registrata = true;
        }
        return false;
    }
    // A third press starts afresh.
    m_registrata = false;
    const bool altraFinestra = m_finestra.isNull() || m_finestra != widget->window();
    if (!altraFinestra && !Cliccabile(widget))
        return false;
    m_scartato = mouse->button();
    return true;
}
