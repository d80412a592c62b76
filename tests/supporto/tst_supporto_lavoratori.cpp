// The worker harness judges every worker: one that crashed, ended with
// another code, never started or never ended fails the case, and none is
// left running behind the test.

#include "supporto/Lavoratori.h"

#include <QFileInfo>
#include <QtTest>

namespace {

QStringList Shell(const char *comando) { return {QStringLiteral("-c"), QString::fromLatin1(comando)}; }

bool Vivo(qint64 pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }

} // namespace

class TestLavoratori : public QObject {
    Q_OBJECT

private slots:
    void difetto_data()
    {
        QTest::addColumn<QString>("programma");
        QTest::addColumn<QList<QStringList>>("lavoratori");
        QTest::addColumn<int>("massimoMs");
        QTest::addColumn<QString>("atteso"); // the start of the text; empty: no fault
        const QString sh = QStringLiteral("/bin/sh");
        QTest::newRow("all ended well") << sh << QList<QStringList>{Shell("exit 0"), Shell("sleep 0.1")} << 20000
                                        << QString();
        QTest::newRow("one crashed") << sh << QList<QStringList>{Shell("exit 0"), Shell("kill -SEGV $$")} << 20000
                                     << QStringLiteral("worker crashed: /bin/sh -c kill -SEGV $$");
        QTest::newRow("one ended with code 3") << sh << QList<QStringList>{Shell("exit 3"), Shell("exit 0")} << 20000
                                               << QStringLiteral("worker ended with code 3: /bin/sh -c exit 3");
        QTest::newRow("one never ended") << sh << QList<QStringList>{Shell("exit 0"), Shell("exec sleep 60")} << 300
                                         << QStringLiteral("workers did not end");
        QTest::newRow("none started") << QStringLiteral("/nonexistent/lavoratore") << QList<QStringList>{{}} << 20000
                                      << QStringLiteral("worker did not start: /nonexistent/lavoratore");
    }
    void difetto()
    {
        QFETCH(QString, programma);
        QFETCH(QList<QStringList>, lavoratori);
        QFETCH(int, massimoMs);
        QFETCH(QString, atteso);
        TLavoratori gruppo(programma);
        QList<qint64> pid;
        for (const QStringList &argomenti : lavoratori)
            if (QProcess *p = gruppo.Avvia(argomenti))
                pid << p->processId();
        int sguardi = 0;
        const QString difetto = gruppo.Difetto(massimoMs, [&] { ++sguardi; });
        if (atteso.isEmpty())
            QCOMPARE(difetto, QString());
        else
            QVERIFY2(difetto.startsWith(atteso), qPrintable(difetto));
        QVERIFY(sguardi > 0);
        gruppo.Ferma();
        for (qint64 n : pid)
            QVERIFY2(!Vivo(n), qPrintable(QString::number(n)));
        // Forgotten: the next round is judged on its own.
        QVERIFY(gruppo.Avvia(Shell("exit 0")) || programma != QStringLiteral("/bin/sh"));
        if (programma == QStringLiteral("/bin/sh"))
            QCOMPARE(gruppo.Difetto(20000), QString());
    }

    // A worker still running when the harness goes (the case stopped
    // before waiting) is killed, not left to the machine.
    void nessunoRestaVivo()
    {
        qint64 pid = 0;
        {
            TLavoratori gruppo(QStringLiteral("/bin/sh"));
            QProcess *p = gruppo.Avvia(Shell("exec sleep 60"));
            QVERIFY(p);
            pid = p->processId();
            QVERIFY(Vivo(pid));
        }
        QVERIFY(!Vivo(pid));
    }
};

QTEST_GUILESS_MAIN(TestLavoratori)
#include "tst_supporto_lavoratori.moc"
