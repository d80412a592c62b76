// Start-up against a bare Qt dialog: the time from nothing to the login
// window shown (the fifteen windows created hidden first, as the program
// does), and what each window costs to create, in time, memory and file
// reads; then the resident memory beside a process that shows only a bare
// QDialog. Run by hand, e.g. QT_QPA_PLATFORM=offscreen build/bench/bench_avvio,
// or on an X server (DISPLAY set) for the real one.

#include "app/kit/Finestre.h"
#include "app/frmPassword.h"
#include "programma/Avvio.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {
qint64 Campo(const QString &file, const QByteArray &nome)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith(nome))
            return riga.mid(nome.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

qint64 MemoriaKiB() { return Campo(QStringLiteral("/proc/self/status"), "VmRSS:"); }
qint64 ByteLetti() { return Campo(QStringLiteral("/proc/self/io"), "rchar:"); }

// Time until `finestra` has been shown and painted once.
double FinoAMostrata(QWidget *finestra, const QElapsedTimer &da)
{
    finestra->show();
    if (!QTest::qWaitForWindowExposed(finestra, 5000))
        return -1;
    QCoreApplication::processEvents();
    return da.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer inizio;
    inizio.start();
    // The reference: the same process steps with a bare dialog.
    if (argc > 1 && QByteArray(argv[1]) == "--nudo") {
        QApplication app(argc, argv);
        QDialog dialogo;
        const double ms = FinoAMostrata(&dialogo, inizio);
        printf("%.2f %lld\n", ms, MemoriaKiB());
        return 0;
    }
    QProcess nudo;
    nudo.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--nudo")});
    nudo.waitForFinished(30000);
    const QList<QByteArray> riferimento = nudo.readAllStandardOutput().trimmed().split(' ');
    const double msNudo = riferimento.value(0).toDouble();
    const qint64 memoriaNuda = riferimento.value(1).toLongLong();

    inizio.restart();
    QApplication app(argc, argv);
    const qint64 memoria0 = MemoriaKiB();
    const qint64 letti0 = ByteLetti();
    CreaFinestre();
    const double msCreate = inizio.nsecsElapsed() / 1e6;
    const double ms = FinoAMostrata(Finestre().frmPassword, inizio);
    const qint64 memoria = MemoriaKiB();
    qInfo("login shown after %.1f ms (windows created in %.1f ms) = %.2f x a bare dialog (%.1f ms)", ms, msCreate,
          ms / msNudo, msNudo);
    qInfo("memory at start %lld KiB = %.2f x a bare dialog (%lld KiB); the windows added %lld KiB and read %lld bytes",
          memoria, double(memoria) / double(memoriaNuda), memoriaNuda, memoria - memoria0, ByteLetti() - letti0);
    DistruggiFinestre();
    return 0;
}
