
#include "lavori/Lavoro.h"
#include "supporto/Lavori.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTest>

bool AttendiLavori(int massimoMs)
{
    const QDeadlineTimer scadenza(massimoMs);
    while (TLavoro::InCorsoTotali() > 0) {
        if (scadenza.hasExpired()) {
            // The running test fails here, whatever it checks next.
            QTest::qFail("a job of the program did not finish in time", __FILE__, __LINE__);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // What the result set off (a notice, a repaint) is handled too.
    QCoreApplication::processEvents();
    return true;
}
