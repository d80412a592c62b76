// Reading a 100,000-record archive against reading the same bytes raw (goal:
// within 20x), and the locked count-and-append. Run with -median 9.

#include "data/Archivio.h"

#include <QFile>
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
