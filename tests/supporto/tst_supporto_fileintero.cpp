// The whole-file check the concurrent-writes tests rely on: it takes what a
// whole file can be, and says no to every way a read can be cut or mixed.

#include "supporto/FileIntero.h"

#include <QtTest>

namespace {
const QByteArray Testa = "[Dati Ente]\r\nDenominazione=Studio Associato\r\n[Prova]\r\n";
const QByteArray Coda = "[Chiamata Corrente]\r\nNumero=B7\r\n";

QByteArray File(const QByteArray &righe) { return Testa + righe + Coda; }
} // namespace

class TestFileIntero : public QObject {
    Q_OBJECT

private slots:
    void intero()
    {
        TFileIntero controllo(Testa, Coda, 3, 5);
        QCOMPARE(controllo.Difetto(File("")), QString());
        QCOMPARE(controllo.Difetto(File("K1=K1-1\r\n")), QString());
        QCOMPARE(controllo.Difetto(File("K1=K1-2\r\nK0=K0-1\r\n")), QString());
        // The same values again, then the last write of each.
        QCOMPARE(controllo.Difetto(File("K0=K0-1\r\nK1=K1-2\r\n")), QString());
        QCOMPARE(controllo.Difetto(File("K0=K0-5\r\nK1=K1-5\r\nK2=K2-5\r\n")), QString());
    }

    void difettoso_data()
    {
        QTest::addColumn<QByteArray>("prima");
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("inizio");
        QTest::newRow("empty") << QByteArray() << QByteArray() << QStringLiteral("partial file");
        QTest::newRow("head cut") << QByteArray() << File("K0=K0-1\r\n").mid(5) << QStringLiteral("partial file");
        QTest::newRow("tail cut") << QByteArray() << File("K0=K0-1\r\n").chopped(3) << QStringLiteral("partial file");
        QTest::newRow("head only") << QByteArray() << Testa << QStringLiteral("partial file");
        QTest::newRow("line without CR") << QByteArray() << File("K0=K0-1\n") << QStringLiteral("bad line");
        QTest::newRow("line cut") << QByteArray() << File("K0=K0-\r\n") << QStringLiteral("bad line");
        QTest::newRow("key of another") << QByteArray() << File("K0=K1-1\r\n") << QStringLiteral("bad line");
        QTest::newRow("key twice") << QByteArray() << File("K0=K0-1\r\nK0=K0-2\r\n") << QStringLiteral("bad line");
        QTest::newRow("no such writer") << QByteArray() << File("K3=K3-1\r\n") << QStringLiteral("bad line");
        QTest::newRow("never written") << QByteArray() << File("K0=K0-0\r\n") << QStringLiteral("bad line");
        QTest::newRow("stray line") << QByteArray() << File("K0=K0-1\r\nNumero=B7\r\n") << QStringLiteral("bad line");
        QTest::newRow("beyond the last write") << QByteArray() << File("K2=K2-6\r\n")
                                               << QStringLiteral("value went back");
        QTest::newRow("going back") << File("K1=K1-4\r\n") << File("K1=K1-3\r\n")
                                    << QStringLiteral("value went back");
        QTest::newRow("lost") << File("K0=K0-1\r\nK2=K2-2\r\n") << File("K0=K0-2\r\n")
                              << QStringLiteral("key K2 lost");
    }
    void difettoso()
    {
        QFETCH(QByteArray, prima);
        QFETCH(QByteArray, dati);
        QFETCH(QString, inizio);
        TFileIntero controllo(Testa, Coda, 3, 5);
        if (!prima.isEmpty())
            QCOMPARE(controllo.Difetto(prima), QString());
        const QString difetto = controllo.Difetto(dati);
        QVERIFY2(difetto.startsWith(inizio), qPrintable(difetto));
    }

    // Lines around that could share their edge: a file too short to hold
    // both is not whole, even if it begins with one and ends with the other.
    void testaECodaSovrapposte()
    {
        TFileIntero controllo("[A]\r\n", "\r\n[B]\r\n", 1, 1);
        QCOMPARE(controllo.Difetto("[A]\r\n\r\n[B]\r\n"), QString());
        QVERIFY(controllo.Difetto("[A]\r\n[B]\r\n").startsWith(QStringLiteral("partial file")));
    }
};

QTEST_GUILESS_MAIN(TestFileIntero)
#include "tst_supporto_fileintero.moc"
