// The display's tick: LeggiTabellone against one plain open, read and close
// of the same settings file (goal: within 3x). Run with -median 15.

#include "data/Impostazioni.h"
#include "data/Ini.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class BenchTabellone : public QObject {
    Q_OBJECT

    QTemporaryDir m_cartella;

    // Built anew at each call; the benchmarks call it before their measured loop, so its cost
    // stays out of the figures.
    TCartella Cartella() const { return TCartella(m_cartella.path()); }

private slots:
    // Every section filled, as on an installation in use.
    void initTestCase()
    {
        QVERIFY(m_cartella.isValid());
        TImpostazioni imp(Cartella());
        QVERIFY(imp.ScriviDatiEnte({QStringLiteral("Studio Associato Commercialisti Rossi, Bianchi & Verdi"),
                                    QStringLiteral("Via Giuseppe Garibaldi 123, 20121 Milano (MI)"),
                                    QStringLiteral("Tel. 02 1234567 - Fax 02 7654321 - info@studiorossi.it"),
                                    QStringLiteral("Lunedì-Venerdì 9:00-13:00 e 14:30-18:30, Sabato 9:00-12:00")}));
        for (const TUfficio &u : Uffici::Tutti())
            QVERIFY(imp.ScriviUfficio(u, {QStringLiteral("Dott.ssa Maria Teresa Colombo ") + u.Lettera,
                                          QStringLiteral("Dichiarazioni dei redditi, 730, IMU, successioni, contratti")}));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(PubblicaChiamata(Cartella(), Uffici::PerPosizione(i)->NomeVisualizzato, QStringLiteral("Dott. Ferrari"),
                                     QStringLiteral("Paghe e contributi"), QString(Uffici::PerPosizione(i)->Lettera) + QString::number(i * 17)));
        QVERIFY(!LeggiTabellone(Cartella()).Quarta.isEmpty());
        qInfo("settings file: %lld bytes", QFileInfo(Cartella().Impostazioni()).size());
    }

    // The QFile is created inside the loop, so each pass pays for the open, the read and the close
    // done by its destructor.
    void letturaGrezza()
    {
        const QString percorso = Cartella().Impostazioni();
        qsizetype byte = 0;
        QBENCHMARK {
            QFile f(percorso);
            if (f.open(QIODevice::ReadOnly))
                byte += f.readAll().size();
        }
        QVERIFY(byte > 0);
    }

    void leggiTabellone()
    {
        const TCartella cartella = Cartella();
        qsizetype caratteri = 0;
        QBENCHMARK {
            caratteri += LeggiTabellone(cartella).Numero.size();
        }
        QVERIFY(caratteri > 0);
    }

    // For reference: one publication (locked read-modify-write, file replaced).
    void pubblicaChiamata()
    {
        const TCartella cartella = Cartella();
        int n = 0;
        QBENCHMARK {
            QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO B"), QStringLiteral("Dott. Ferrari"),
                                     QStringLiteral("Paghe"), QStringLiteral("B") + QString::number(++n)));
        }
    }
};

QTEST_GUILESS_MAIN(BenchTabellone)
#include "bench_tabellone.moc"
