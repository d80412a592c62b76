// The share behind a delaying link (server in a network namespace of its own,
// two virtual switches and a delaying filter between): each round trip really
// takes twice the delay, the delay can be changed while the share stays
// mounted, a file still goes from one workstation to the other, and the
// server's counters are still read.

#include "supporto/Condivisione.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

class TestRitardo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!TCollegamentoLento::MotivoSalto().isEmpty())
            QSKIP(qPrintable(TCollegamentoLento::MotivoSalto()));
        m_condivisione = std::make_unique<TCondivisione>(TClientSmb::Smbnetfs, 20);
        SM_RICHIEDI_CONDIVISIONE(m_condivisione);
        QVERIFY(m_condivisione->Collegamento());
        m_cartella = m_condivisione->NuovaCartella(QStringLiteral("lento"));
        QVERIFY(!m_cartella.isEmpty());
    }

    void cleanupTestCase()
    {
        const TCollegamentoLento *collegamento = m_condivisione ? m_condivisione->Collegamento() : nullptr;
        const QString spazio = collegamento ? collegamento->Spazio() : QString();
        const QString tap = collegamento ? collegamento->Interfaccia() : QString();
        m_condivisione.reset();
        // Nothing of the link outlives it.
        if (!spazio.isEmpty()) {
            QVERIFY2(!QFileInfo::exists(QStringLiteral("/run/netns/") + spazio), qPrintable(spazio));
            QVERIFY2(!QFileInfo::exists(QStringLiteral("/sys/class/net/") + tap), qPrintable(tap));
        }
    }

    // A TCP handshake with the server is one round trip: twice the delay,
    // as the delay is changed on the way.
    void viaggio_data()
    {
        QTest::addColumn<int>("ritardo");
        QTest::newRow("5 ms") << 5;
        QTest::newRow("50 ms") << 50;
        QTest::newRow("20 ms") << 20;
    }
    void viaggio()
    {
        QFETCH(int, ritardo);
        TCollegamentoLento *collegamento = m_condivisione->Collegamento();
        QVERIFY(collegamento->ImpostaRitardo(ritardo));
        const double ms = collegamento->ViaggioMs(445);
        qInfo("one round trip with %d ms each way: %.1f ms", ritardo, ms);
        // The filter's clock ticks in whole milliseconds.
        QVERIFY2(ms >= 2 * ritardo - 1, qPrintable(QString::number(ms)));
        // The new delay, not the one before (the longest differs by 60 ms and more).
        QVERIFY2(ms < 2 * ritardo + 60, qPrintable(QString::number(ms)));
    }

    // A look at a name the client never saw goes to the server and back:
    // at least one round trip. What workstation 0 writes lands on the
    // server's disk and workstation 1 reads it back whole.
    void operazioneSmb()
    {
        QVERIFY(m_condivisione->Collegamento()->ImpostaRitardo(20));
        const QString nome = m_cartella + QStringLiteral("/nuovo.txt");
        const QByteArray percorso = QFile::encodeName(m_condivisione->Postazione(0) + nome);
        struct stat s {};
        QElapsedTimer tempo;
        tempo.start();
        QCOMPARE(::stat(percorso.constData(), &s), -1);
        const double ms = double(tempo.nsecsElapsed()) / 1e6;
        qInfo("stat of a missing name with 20 ms each way: %.1f ms", ms);
        QVERIFY2(ms >= 40, qPrintable(QString::number(ms)));

        const auto prima = m_condivisione->Traffico();
        QVERIFY(prima);
        const QByteArray dati = QByteArray("A1;Rossi;Paghe\r\n").repeated(500);
        {
            QFile f(QFile::decodeName(percorso));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(dati), dati.size());
        }
        QFile server(m_condivisione->Server() + nome);
        QVERIFY(server.open(QIODevice::ReadOnly));
        QCOMPARE(server.readAll(), dati);
        QFile altra(m_condivisione->Postazione(1) + nome);
        QVERIFY(altra.open(QIODevice::ReadOnly));
        QCOMPARE(altra.readAll(), dati);
        // The server's counters, over the link too.
        const auto dopo = m_condivisione->Traffico();
        QVERIFY(dopo);
        QVERIFY(dopo->Richieste > prima->Richieste);
        QVERIFY(dopo->Viaggi > prima->Viaggi);
        QVERIFY(dopo->ByteLetti - prima->ByteLetti >= dati.size());
    }

private:
    std::unique_ptr<TCondivisione> m_condivisione;
    QString m_cartella;
};

QTEST_GUILESS_MAIN(TestRitardo)
#include "tst_reale_ritardo.moc"
