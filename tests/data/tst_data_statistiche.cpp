// Statistics of a planted year against figures worked out by hand: counts,
// waits and their percentiles, a day whose tickets a copy without journal
// wrote, journal lines that belong to an archive since reset, a cut last line.

#include "supporto/FileProva.h"
#include "supporto/Piantagione.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Statistiche.h"

#include <QTemporaryDir>
#include <QTest>

class TestStatistiche : public QObject {
    Q_OBJECT

    QTemporaryDir m_cartella;

    TStatistiche Calcola(const QDate &dal, const QDate &al, const QList<int> &uffici)
    {
        return Statistiche::Calcola(m_cartella.path(), dal, al, uffici);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cartella.isValid());
        const char *a = "UFFICIO A";
        const char *b = "UFFICIO B";
        QByteArray archivioA;
        archivioA += Scheda("A1", a, "10/03/2026", "09:20:00", StatoServito).Codifica();
        archivioA += Scheda("A2", a, "10/03/2026", "09:40:00", StatoServito).Codifica();
        archivioA += Scheda("A3", a, "10/03/2026", "09:30:00", StatoAssente).Codifica();
        archivioA += Scheda("A4", a, "10/03/2026", "10:15:00", StatoPrenotato).Codifica();
        // 11/03: written by a copy that keeps no journal.
        archivioA += Scheda("A5", a, "11/03/2026", "15:00:00", StatoServito).Codifica();
        archivioA += Scheda("A6", a, "11/03/2026", "16:10:00", StatoPrenotato).Codifica();
        QVERIFY(FileProva::Scrivi(m_cartella.filePath(QStringLiteral("2026.ufa")), archivioA));
        QByteArray archivioB;
        archivioB += Scheda("B1", b, "10/03/2026", "14:10:00", StatoServito).Codifica();
        archivioB += Scheda("B2", b, "10/03/2026", "14:30:00", StatoServito).Codifica();
        QVERIFY(FileProva::Scrivi(m_cartella.filePath(QStringLiteral("2026.ufb")), archivioB));

        QByteArray diario = Diario::Intestazione();
        // A1 of an archive since reset: its new life starts at its new issue.
        diario += Riga("EMESSO", a, "A1", 1, "01/02/2026", "08:00:00");
        diario += Riga("CHIAMATO", a, "A1", 1, "01/02/2026", "08:30:00");
        diario += Riga("EMESSO", a, "A1", 1, "10/03/2026", "09:00:00");
        diario += Riga("EMESSO", a, "A2", 2, "10/03/2026", "09:05:00");
        diario += Riga("CHIAMATO", a, "A1", 1, "10/03/2026", "09:10:00");
        diario += Riga("SERVITO", a, "A1", 1, "10/03/2026", "09:20:00");
        diario += Riga("CHIAMATO", a, "A2", 2, "10/03/2026", "09:25:00");
        diario += Riga("EMESSO", a, "A3", 3, "10/03/2026", "09:30:00");
        // Called again: the wait ends at the first call, the service starts at the last.
        diario += Riga("CHIAMATO", a, "A2", 2, "10/03/2026", "09:30:00");
        diario += Riga("SERVITO", a, "A2", 2, "10/03/2026", "09:40:00");
        diario += Riga("EMESSO", a, "A4", 4, "10/03/2026", "10:15:00");
        diario += Riga("CHIAMATO", a, "A3", 3, "10/03/2026", "10:30:00");
        // Another ticket once stood at place 2, and place 7 is gone.
        diario += Riga("CHIAMATO", a, "A9", 2, "10/03/2026", "10:31:00");
        diario += Riga("EMESSO", a, "A7", 7, "10/03/2026", "10:32:00");
        diario += Riga("EMESSO", b, "B1", 1, "10/03/2026", "14:00:00");
        diario += Riga("CHIAMATO", b, "B1", 1, "10/03/2026", "14:02:00");
        diario += Riga("EMESSO", b, "B2", 2, "10/03/2026", "14:05:00");
        diario += Riga("SERVITO", b, "B1", 1, "10/03/2026", "14:10:00");
        diario += Riga("CHIAMATO", b, "B2", 2, "10/03/2026", "14:20:00");
        diario += Riga("SERVITO", b, "B2", 2, "10/03/2026", "14:30:00");
        diario += Riga("ASSENTE", a, "A3", 3, "11/03/2026", "08:00:00");
        diario += "not an event;at all\r\n";
        // A desk that died writing: the cut line gives A4 no call.
        diario += "CHIAMATO;UFFICIO A;A4;4;Rossi;desk;10/03/2026;10:4";
        QVERIFY(FileProva::Scrivi(m_cartella.filePath(QStringLiteral("Diario2026.csv")), diario));
    }

    void misura_data()
    {
        QTest::addColumn<QList<int>>("valori");
        QTest::addColumn<double>("media");
        QTest::addColumn<double>("mediana");
        QTest::addColumn<int>("percentile90");
        QTest::newRow("uno") << QList<int>{5} << 5.0 << 5.0 << 5;
        QTest::newRow("due") << QList<int>{2, 1} << 1.5 << 1.5 << 2;
        QTest::newRow("dieci") << QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1} << 5.5 << 5.5 << 9;
        QTest::newRow("undici") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100} << 155.0 / 11 << 6.0 << 10;
    }
    void misura()
    {
        QFETCH(QList<int>, valori);
        QFETCH(double, media);
        QFETCH(double, mediana);
        QFETCH(int, percentile90);
        std::vector<qint32> v(valori.begin(), valori.end());
        const TTempi t = Statistiche::Misura(v);
        QCOMPARE(t.Campioni, valori.size());
        QCOMPARE(*t.Media, media);
        QCOMPARE(*t.Mediana, mediana);
        QCOMPARE(*t.Percentile90, qint64(percentile90));
    }
    void misuraVuota()
    {
        std::vector<qint32> v;
        const TTempi t = Statistiche::Misura(v);
        QCOMPARE(t.Campioni, 0);
        QVERIFY(!t.Media && !t.Mediana && !t.Percentile90);
    }

    void dueGiorni()
    {
        const TStatistiche s = Calcola(QDate(2026, 3, 10), QDate(2026, 3, 11), {1, 2, 3});
        QVERIFY(s.Completa);
        QCOMPARE(s.Uffici.size(), 3);
        const TConteggi &a = s.Uffici.at(0).Conteggi;
        QCOMPARE(s.Uffici.at(0).Posizione, 1);
        QCOMPARE(a.Emessi, 6);
        QCOMPARE(a.Serviti, 3);
        QCOMPARE(a.Assenti, 1);
        QCOMPARE(a.InAttesa, 2);
        // A1 600 s, A2 1200 s, A3 3600 s.
        QCOMPARE(a.Attesa.Campioni, 3);
        QCOMPARE(*a.Attesa.Media, 1800.0);
        QCOMPARE(*a.Attesa.Mediana, 1200.0);
        QCOMPARE(*a.Attesa.Percentile90, 3600);
        QCOMPARE(a.Servizio.Campioni, 2);
        QCOMPARE(*a.Servizio.Media, 600.0);
        // A5's hour is unknown: its record holds the time of service.
        std::array<qint64, 24> ore{};
        ore[9] = 3;
        ore[10] = 1;
        ore[16] = 1;
        QCOMPARE(a.PerOra, ore);
        QCOMPARE(a.PerGiorno, (QMap<QDate, TGiornata>{{QDate(2026, 3, 10), TGiornata{4, 2, 1, 3, 5400}},
                                                      {QDate(2026, 3, 11), TGiornata{2, 1, 0, 0, 0}}}));
        QCOMPARE(a.ChiamatiDopo, 0);

        const TConteggi &c = s.Uffici.at(2).Conteggi;
        QCOMPARE(c.Emessi, 0);
        QVERIFY(!c.Attesa.Media);

        const TConteggi &t = s.Totale;
        QCOMPARE(t.Emessi, 8);
        QCOMPARE(t.Serviti, 5);
        QCOMPARE(t.Assenti, 1);
        QCOMPARE(t.InAttesa, 2);
        // 120, 600, 900, 1200, 3600.
        QCOMPARE(*t.Attesa.Media, 1284.0);
        QCOMPARE(*t.Attesa.Mediana, 900.0);
        QCOMPARE(*t.Attesa.Percentile90, 3600);
        // 600, 600, 480, 600.
        QCOMPARE(*t.Servizio.Media, 570.0);
        QCOMPARE(t.PerOra[14], 2);
        QCOMPARE(t.PerGiorno.value(QDate(2026, 3, 10)).Emessi, 6);
        // Every line names Rossi; A9's call belongs to no record of today.
        QCOMPARE(s.Operatori.size(), 1);
        QCOMPARE(s.Operatori.at(0).Nome, QStringLiteral("Rossi"));
        QCOMPARE(s.Operatori.at(0).Serviti, 4); // A5 has no journal
        QCOMPARE(s.Operatori.at(0).Assenti, 1);
        QCOMPARE(*s.Operatori.at(0).Attesa.Media, 1284.0);
        QCOMPARE(*s.Operatori.at(0).Servizio.Media, 570.0);
    }

    // The day that only a copy without journal wrote: counted, waits n.d.
    void giornoSenzaDiario()
    {
        const TStatistiche s = Calcola(QDate(2026, 3, 11), QDate(2026, 3, 11), {1});
        const TConteggi &a = s.Uffici.at(0).Conteggi;
        QCOMPARE(a.Emessi, 2);
        QCOMPARE(a.Serviti, 1);
        QCOMPARE(a.InAttesa, 1);
        QCOMPARE(a.Assenti, 0);
        QCOMPARE(a.Attesa.Campioni, 0);
        QVERIFY(!a.Attesa.Media && !a.Servizio.Media);
    }

    // A ticket issued one afternoon and called the next morning: its wait
    // is in no day's figures and counted apart; its service counts on the
    // day it was served, for the office and for the operator who served it.
    void attesaDopoMezzanotte_data()
    {
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<QList<qint64>>("conteggi"); // issued, served, not present, waiting, called later
        QTest::addColumn<QList<qint64>>("attese");   // samples, mean
        QTest::addColumn<QList<qint64>>("servizi");  // samples, mean
        QTest::addColumn<QStringList>("operatori");  // name:served:not present:mean wait:mean service (-1: n.d.)
        QTest::newRow("30/12") << QDate(2026, 12, 30) << QDate(2026, 12, 30) << QList<qint64>{2, 1, 0, 0, 1}
                               << QList<qint64>{1, 600} << QList<qint64>{1, 600}
                               << QStringList{QStringLiteral("Rossi:1:0:600:600")};
        QTest::newRow("31/12") << QDate(2026, 12, 31) << QDate(2026, 12, 31) << QList<qint64>{3, 2, 1, 1, 0}
                               << QList<qint64>{1, 300} << QList<qint64>{2, 450}
                               << QStringList{QStringLiteral("Bianchi:2:1:300:450")};
        QTest::newRow("30-31/12") << QDate(2026, 12, 30) << QDate(2026, 12, 31) << QList<qint64>{5, 3, 1, 1, 1}
                                  << QList<qint64>{2, 450} << QList<qint64>{3, 500}
                                  << QStringList{QStringLiteral("Bianchi:2:1:300:450"),
                                                 QStringLiteral("Rossi:1:0:600:600")};
    }
    void attesaDopoMezzanotte()
    {
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(QList<qint64>, conteggi);
        QFETCH(QList<qint64>, attese);
        QFETCH(QList<qint64>, servizi);
        QFETCH(QStringList, operatori);
        QTemporaryDir cartella;
        const char *a = "UFFICIO A";
        QByteArray archivio;
        archivio += Scheda("A1", a, "31/12/2026", "08:55:00", StatoServito).Codifica();
        archivio += Scheda("A2", a, "30/12/2026", "16:20:00", StatoServito).Codifica();
        archivio += Scheda("A3", a, "31/12/2026", "09:15:00", StatoServito).Codifica();
        archivio += Scheda("A4", a, "31/12/2026", "09:10:00", StatoAssente).Codifica();
        archivio += Scheda("A5", a, "31/12/2026", "09:20:00", StatoPrenotato).Codifica();
        QVERIFY(FileProva::Scrivi(cartella.filePath(QStringLiteral("2026.ufa")), archivio));
        QByteArray diario = Diario::Intestazione();
        diario += Riga("EMESSO", a, "A1", 1, "30/12/2026", "15:30:00");
        diario += Riga("EMESSO", a, "A2", 2, "30/12/2026", "16:00:00");
        diario += Riga("CHIAMATO", a, "A2", 2, "30/12/2026", "16:10:00");
        diario += Riga("SERVITO", a, "A2", 2, "30/12/2026", "16:20:00");
        diario += Riga("CHIAMATO", a, "A1", 1, "31/12/2026", "08:50:00", "Bianchi");
        diario += Riga("SERVITO", a, "A1", 1, "31/12/2026", "08:55:00", "Bianchi");
        diario += Riga("EMESSO", a, "A3", 3, "31/12/2026", "09:00:00", "Bianchi");
        diario += Riga("CHIAMATO", a, "A3", 3, "31/12/2026", "09:05:00", "Bianchi");
        diario += Riga("EMESSO", a, "A4", 4, "31/12/2026", "09:10:00", "Bianchi");
        diario += Riga("SERVITO", a, "A3", 3, "31/12/2026", "09:15:00", "Bianchi");
        diario += Riga("EMESSO", a, "A5", 5, "31/12/2026", "09:20:00", "Bianchi");
        diario += Riga("ASSENTE", a, "A4", 4, "31/12/2026", "09:40:00", "Bianchi");
        QVERIFY(FileProva::Scrivi(cartella.filePath(QStringLiteral("Diario2026.csv")), diario));

        const TStatistiche s = Statistiche::Calcola(cartella.path(), dal, al, {1});
        const TConteggi &t = s.Totale;
        QCOMPARE((QList<qint64>{t.Emessi, t.Serviti, t.Assenti, t.InAttesa, t.ChiamatiDopo}), conteggi);
        QCOMPARE((QList<qint64>{t.Attesa.Campioni, qint64(t.Attesa.Media.value_or(-1))}), attese);
        QCOMPARE((QList<qint64>{t.Servizio.Campioni, qint64(t.Servizio.Media.value_or(-1))}), servizi);
        QStringList visti;
        for (const TStatisticheOperatore &o : s.Operatori)
            visti << QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(o.Nome)
                         .arg(o.Serviti)
                         .arg(o.Assenti)
                         .arg(qint64(o.Attesa.Media.value_or(-1)))
                         .arg(qint64(o.Servizio.Media.value_or(-1)));
        QCOMPARE(visti, operatori);
    }

    void periodoVuoto()
    {
        const TStatistiche s = Calcola(QDate(2025, 1, 1), QDate(2025, 12, 31), {1, 2});
        QVERIFY(s.Completa);
        QCOMPARE(s.Totale.Emessi, 0);
        // Reading never creates an archive.
        QVERIFY(!QFile::exists(m_cartella.filePath(QStringLiteral("2025.ufa"))));
    }

    void attesaStimata_data()
    {
        QTest::addColumn<QString>("archivio");
        QTest::addColumn<QDate>("oggi");
        QTest::addColumn<int>("davanti");
        QTest::addColumn<int>("minuti"); // -1: none
        // Office A on 10/03: A1 and A2 took 10 minutes each from their last call.
        QTest::newRow("A, quattro davanti") << QStringLiteral("2026.ufa") << QDate(2026, 3, 10) << 4 << 40;
        QTest::newRow("A, nessuno davanti") << QStringLiteral("2026.ufa") << QDate(2026, 3, 10) << 0 << 0;
        // Office B: 8 and 10 minutes, 9 on average.
        QTest::newRow("B, uno davanti") << QStringLiteral("2026.ufb") << QDate(2026, 3, 10) << 1 << 9;
        QTest::newRow("B, tre davanti") << QStringLiteral("2026.ufb") << QDate(2026, 3, 10) << 3 << 27;
        QTest::newRow("giorno senza diario") << QStringLiteral("2026.ufa") << QDate(2026, 3, 11) << 2 << -1;
        QTest::newRow("ufficio senza servizi") << QStringLiteral("2026.ufc") << QDate(2026, 3, 10) << 2 << -1;
    }
    void attesaStimata()
    {
        QFETCH(QString, archivio);
        QFETCH(QDate, oggi);
        QFETCH(int, davanti);
        QFETCH(int, minuti);
        const std::optional<int> stima =
            Statistiche::AttesaStimataMinuti(m_cartella.filePath(archivio), oggi, davanti);
        QCOMPARE(stima.value_or(-1), minuti);
    }
};

QTEST_GUILESS_MAIN(TestStatistiche)
#include "tst_data_statistiche.moc"
