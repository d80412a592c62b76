/*
 * Polls with a timer until a lookup yields a visible window, then hands that window once to the
 * answer. The outcome goes into a state shared by the caller and the timers' lambdas. Poll and
 * grace timers are named direct children of qApp, which is how AnnullaAttese() finds them, while
 * ConModale() drops just its own through the list in the state.
 */
#include "supporto/Modale.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {
const QString NomeAttesa = QStringLiteral("smAttesaModale");
constexpr int IntervalloMs = 5;
constexpr int ScadenzaMs = 10000;
constexpr int GraziaMs = 2000;

struct TAttesaInterna : TAttesaFinestra {
    QList<QPointer<QTimer>> Timer; // what to stop when this wait alone is dropped
};

void Chiudi(QWidget *finestra)
{
    // done() ends a dialog's exec(); another window may refuse close(), hence the hide() after it.
    if (auto *dialogo = qobject_cast<QDialog *>(finestra))
        dialogo->done(QDialog::Rejected);
    else
        finestra->close();
    finestra->hide();
}
} // namespace

namespace {
std::shared_ptr<TAttesaInterna> Attendi(std::function<QWidget *()> cerca, std::function<void(QWidget *)> risposta)
{
    auto stato = std::make_shared<TAttesaInterna>();
    auto *timer = new QTimer(qApp);
    timer->setObjectName(NomeAttesa);
    // A child of the poll's timer, so deleting the poll by whatever route also ends the deadline.
    auto *scadenza = new QTimer(timer);
    scadenza->setSingleShot(true);
    QObject::connect(scadenza, &QTimer::timeout, timer, &QObject::deleteLater);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, stato, cerca, risposta] {
        timer->setInterval(IntervalloMs);
        QWidget *finestra = cerca();
        if (!finestra || !finestra->isVisible())
            return;
        // Stopped before the answer runs: an answer that spins the event loop would otherwise be
        // called again from inside itself.
        timer->stop();
        stato->Eseguita = true;
        stato->Classe = QString::fromLatin1(finestra->metaObject()->className());
        QPointer<QWidget> aperta(finestra);
        // The grace period's timer belongs to qApp: the poll's own timer may
        // be gone by then.
        auto *grazia = new QTimer(qApp);
        grazia->setObjectName(NomeAttesa);
        grazia->setSingleShot(true);
        QObject::connect(grazia, &QTimer::timeout, grazia, [grazia, stato, aperta] {
            if (aperta && aperta->isVisible()) {
                stato->LasciataAperta = true;
                Chiudi(aperta);
            }
            grazia->deleteLater();
        });
        // Started before the answer, which may not return while the window stays open.
        grazia->start(GraziaMs);
        stato->Timer << grazia;
        // Not a plain delete: this lambda and its captures belong to the timer's connection and
        // are still in use.
        timer->deleteLater();
        risposta(finestra);
    });
    // The first look at the first turn of the event loop: the window as it
    // was just shown.
    timer->start(0);
    scadenza->start(ScadenzaMs);
    stato->Timer << timer;
    return stato;
}
} // namespace

std::shared_ptr<const TAttesaFinestra> QuandoAppare(std::function<QWidget *()> cerca,
                                                    std::function<void(QWidget *)> risposta)
{
    return Attendi(std::move(cerca), std::move(risposta));
}

std::shared_ptr<const TAttesaFinestra> QuandoModale(std::function<void(QWidget *)> risposta)
{
    return QuandoAppare([] { return QApplication::activeModalWidget(); }, std::move(risposta));
}

QString ConModale(const std::function<void()> &azione, const std::function<void(QWidget *)> &risposta)
{
    const auto stato = Attendi([] { return QApplication::activeModalWidget(); }, risposta);
    azione();
    // Entries already deleted read as null, and deleting null does nothing.
    for (const QPointer<QTimer> &timer : std::as_const(stato->Timer))
        delete timer.data();
    if (!stato->Eseguita)
        return QString();
    return stato->Classe + (stato->LasciataAperta ? QStringLiteral(" (left open)") : QString());
}

void AnnullaAttese()
{
    for (QTimer *attesa : qApp->findChildren<QTimer *>(NomeAttesa, Qt::FindDirectChildrenOnly))
        delete attesa;
}
