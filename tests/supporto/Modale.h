#pragma once
// The one way tests answer a window that opens modally (a message box, the
// print or file dialog, a job window running its own event loop): a poll from
// the event loop, so from inside that window's own loop too, that runs an
// answer once on the first window found. An answer that leaves its window
// open (a failed check inside it) has it closed two seconds later, so the
// test fails instead of hanging. Waits still pending after ten seconds, or
// when AnnullaAttese() is called (at the end of each test's fixture), are
// dropped, so one never answers the next test's window.

#include <QApplication>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

struct TAttesaFinestra {
    bool Eseguita = false;
    QString Classe;        // of the window answered
    bool LasciataAperta = false;
    explicit operator bool() const { return Eseguita; }
};

// Runs `risposta` on the first visible window that `cerca` returns.
std::shared_ptr<const TAttesaFinestra> QuandoAppare(std::function<QWidget *()> cerca,
                                                    std::function<void(QWidget *)> risposta);

// On the first modal window.
std::shared_ptr<const TAttesaFinestra> QuandoModale(std::function<void(QWidget *)> risposta);

// The first shown top-level window of class T, if any.
template <class T> T *Visibile()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// On the first shown window of class T, modal or not.
template <class T> std::shared_ptr<const TAttesaFinestra> QuandoAppare(std::function<void(T *)> risposta)
{
    return QuandoAppare([] { return static_cast<QWidget *>(Visibile<T>()); },
                        [risposta](QWidget *finestra) { risposta(static_cast<T *>(finestra)); });
}

// Runs `azione` (which opens a modal window) and hands that window to
// `risposta`, which must close it. Returns the modal window's class name
// ("... (left open)" if the answer did not close it), or an empty text if
// none opened.
QString ConModale(const std::function<void()> &azione, const std::function<void(QWidget *)> &risposta);

// Drops every wait still pending.
void AnnullaAttese();
