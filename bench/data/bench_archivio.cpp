// Reading a 100,000-record archive against reading the same bytes raw (goal:
// within 20x), and the locked count-and-append. Serving a ticket on a year's
// archive of one office (25,000 records: 100 a day, 250 days): rewritten in
// place, and by replacing the whole archive as on a share client that writes
// only at a file's end (gvfs). Run with -median 9.

#include "data/Archivio.h"
#include "data/Blocco.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class BenchArchivio : public QObject {
    Q_OBJECT

    QTemporaryDir m_cartella;
    QString m_grande;

    static TScheda Scheda(qint64 n)
    {
        return TScheda{QStringLiteral("Dott.ssa Maria Teresa Colombo"),
                       QStringLiteral("Dichiarazioni dei redditi, 730, IMU, successioni"),
                       QStringLiteral("A") + QString::number(n), QStringLiteral("UFFICIO A"),
                       QStringLiteral("14/12/2021"), QStringLiteral("09:05:07"),
                       n % 3 ? StatoServito : StatoPrenotato};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cartella.isValid());
        m_grande = m_cartella.filePath(QStringLiteral("2021.ufa"));
        QByteArray dati;
        dati.reserve(100000 * DimensioneScheda);
        for (qint64 n = 1; n <= 100000; ++n)
            dati += Scheda(n).Codifica();
        QFile f(m_grande);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(dati), dati.size());
    }

    void letturaGrezza()
    {
        qint64 byte = 0;
        QBENCHMARK {
            QFile f(m_grande);
            if (f.open(QIODevice::ReadOnly))
                byte += f.readAll().size();
        }
        QVERIFY(byte > 0);
    }

    void leggiTutte()
    {
        qint64 schede = 0;
        QBENCHMARK {
            TArchivio a(m_grande);
            if (a.Apri())
                schede += a.LeggiTutte().value_or(QList<TSchedaPosizionata>()).size();
        }
        QVERIFY(schede > 0);
    }

    void servito_data()
    {
        QTest::addColumn<bool>("sostituendo");
        QTest::newRow("in place") << false;
        QTest::newRow("replacing the archive") << true;
    }
    void servito()
    {
        QFETCH(bool, sostituendo);
        const QString percorso = m_cartella.filePath(QStringLiteral("2021.ufc"));
        QByteArray dati;
        dati.reserve(25000 * DimensioneScheda);
        for (qint64 n = 1; n <= 25000; ++n)
            dati += Scheda(n).Codifica();
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(dati), dati.size());
        f.close();
        TScheda servita = Scheda(12345);
        servita.Stato = StatoServito;
        QBENCHMARK {
            // Under the lock, as the desk that serves holds it.
            TBlocco blocco(percorso);
            if (sostituendo) {
                if (!TArchivio::RiscriviSostituendo(percorso, 12345, servita, [&] { return blocco.AncoraMio(); }))
                    QFAIL("replacement failed");
            } else {
                TArchivio a(percorso);
                if (!a.Apri() || !a.Riscrivi(12345, servita))
                    QFAIL("rewrite failed");
            }
        }
        QCOMPARE(QFileInfo(percorso).size(), 25000 * DimensioneScheda);
    }

    void assegnaNumero()
    {
        const QString percorso = m_cartella.filePath(QStringLiteral("2021.ufb"));
        QBENCHMARK {
            if (!TArchivio::AssegnaNumero(percorso, &BenchArchivio::Scheda))
                QFAIL("append failed");
        }
    }
};

QTEST_GUILESS_MAIN(BenchArchivio)
#include "bench_archivio.moc"
