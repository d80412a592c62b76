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
    const double msApplicazione = inizio.nsecsElapsed() / 1e6;
    struct TCosto {
        QByteArray Nome;
        double Ms;
        qint64 KiB;
        qint64 Letti;
    };
    QList<TCosto> costi;
    QElapsedTimer passo;
    passo.start();
    qint64 memoriaPrima = memoria0;
    qint64 lettiPrima = letti0;
    CreaFinestre([&](QWidget *finestra) {
        const qint64 m = MemoriaKiB();
        const qint64 l = ByteLetti();
        costi << TCosto{finestra->metaObject()->className(), double(passo.nsecsElapsed()) / 1e6, m - memoriaPrima,
                        l - lettiPrima};
        memoriaPrima = m;
        lettiPrima = l;
        passo.restart();
    });
    const double msCreate = inizio.nsecsElapsed() / 1e6;
    const double ms = FinoAMostrata(Finestre().frmPassword, inizio);
    const qint64 memoria = MemoriaKiB();
    qInfo("login shown after %.1f ms (application object %.1f ms, windows created by %.1f ms) = %.2f x a bare dialog "
          "(%.1f ms)",
          ms, msApplicazione, msCreate, ms / msNudo, msNudo);
    qInfo("memory at start %lld KiB = %.2f x a bare dialog (%lld KiB); the windows added %lld KiB and read %lld bytes",
          memoria, double(memoria) / double(memoriaNuda), memoriaNuda, memoria - memoria0, ByteLetti() - letti0);
    for (const TCosto &c : costi)
        qInfo("  %-22s %7.2f ms %6lld KiB %8lld bytes read", c.Nome.constData(), c.Ms, c.KiB, c.Letti);
    DistruggiFinestre();
    return 0;
}
