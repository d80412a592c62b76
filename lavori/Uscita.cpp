#include "lavori/Uscita.h"

#include "lavori/Lavoro.h"

#include <QDeadlineTimer>
#include <QString>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace Uscita {

int Concludi(int codice, int attesaMs)
{
    TLavoro::AbbandonaTutti();
    const QDeadlineTimer scadenza(attesaMs);
    while (TLavoro::ThreadAttivi() > 0 && !scadenza.hasExpired())
        QThread::msleep(10);
    const int fermi = TLavoro::ThreadAttivi();
    if (fermi == 0)
        return codice;
    // Said for whoever reads the program's output (support, a test).
    const QString quanti = fermi == 1 ? QStringLiteral("1 lavoro ancora fermo")
                                      : QStringLiteral("%1 lavori ancora fermi").arg(fermi);
    // Straight to standard error: the toolkit's log may go to the system journal instead.
    std::fprintf(stderr, "%s\n",
                 qUtf8Printable(QStringLiteral("Uscita senza attendere %1 sulla cartella condivisa.").arg(quanti)));
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(codice);
}

} // namespace Uscita
