// Statistics of a planted year against figures worked out by hand: counts,
// waits and their percentiles, a day whose tickets a copy without journal
// wrote, journal lines that belong to an archive since reset, a cut last line,
// and the times of desks whose clocks disagree.

#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"
#include "supporto/Piantagione.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Statistiche.h"

#include <QRandomGenerator>
#include "data/Orologio.h"
#include <numeric>
#include <QTest>

namespace {
// One ticket of the random month, as it happened.
struct TBiglietto {
    int Ufficio = 0;   // 0..2: A, B, C
    int Posizione = 0; // in its archive, 1-based
    qint64 Emesso = 0; // seconds since the month's first day 00:00
    qint64 PrimaChiamata = -1;
    qint64 UltimaChiamata = -1;
    qint64 Servito = -1;
    qint64 Assente = -1;
    QString ChiChiama, ChiServe, ChiSegna;
};

constexpr qint64 Giorno = 86400;

QDateTime Momento(qint64 secondi)
{
    return QDateTime(QDate(2026, 12, 1), QTime(0, 0)).addSecs(secondi);
}

// The figures of a list of seconds as a person would work them out.
struct TAttese {
    qint64 Quante = 0;
    double Media = -1;
    double Mediana = -1;
    qint64 Novanta = -1;
};
TAttese Attese(QList<qint64> v)
{
    TAttese a;
    a.Quante = v.size();
    if (v.isEmpty())
        return a;
    std::sort(v.begin(), v.end());
    a.Media = double(std::accumulate(v.begin(), v.end(), qint64(0))) / double(v.size());
    const qsizetype n = v.size();
    a.Mediana = n % 2 ? double(v.at(n / 2)) : (double(v.at(n / 2 - 1)) + double(v.at(n / 2))) / 2;
    qsizetype rango = (9 * n + 9) / 10; // ceil(0.9 n)
    a.Novanta = v.at(rango - 1);
    return a;
}
} // namespace

class TestStatistiche : public QObject {
    Q_OBJECT

    TCartellaTemporanea m_cartella;

    // Both days belong to the period, as giornoSenzaDiario shows by passing 11/03 twice, and
    // offices are given by position, 1 for A.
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
        // A record's place in the file is its position, counted from 1, and the journal lines name
        // number and position together. A served record holds the time of service: A1 was issued
        // at 09:00 but carries 09:20.
        archivioA += Scheda("A1", a, "10/03/2026", "09:20:00", StatoServito).Codifica();
        archivioA += Scheda("A2", a, "10/03/2026", "09:40:00", StatoServito).Codifica();
        archivioA += Scheda("A3", a, "10/03/2026", "09:30:00", StatoAssente).Codifica();
        archivioA += Scheda("A4", a, "10/03/2026", "10:15:00", StatoPrenotato).Codifica();
        // 11/03: written by a copy that keeps no journal.
        archivioA += Scheda("A5", a, "11/03/2026", "15:00:00", StatoServito).Codifica();
        // Still waiting, so its time is still the one of issue: even without a journal line A6 can
        // be counted at hour 16.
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
        // A3 ends up as not present, yet its call counts for the waits: 09:30 to 10:30 is 3600 s.
        diario += Riga("CHIAMATO", a, "A3", 3, "10/03/2026", "10:30:00");
        // Another ticket once stood at place 2, and place 7 is gone.
        diario += Riga("CHIAMATO", a, "A9", 2, "10/03/2026", "10:31:00");
        // The archive holds six records, so this line must add nothing: otherwise hour 10 would
        // show two tickets instead of A4 alone.
        diario += Riga("EMESSO", a, "A7", 7, "10/03/2026", "10:32:00");
        diario += Riga("EMESSO", b, "B1", 1, "10/03/2026", "14:00:00");
        diario += Riga("CHIAMATO", b, "B1", 1, "10/03/2026", "14:02:00");
        diario += Riga("EMESSO", b, "B2", 2, "10/03/2026", "14:05:00");
        diario += Riga("SERVITO", b, "B1", 1, "10/03/2026", "14:10:00");
        diario += Riga("CHIAMATO", b, "B2", 2, "10/03/2026", "14:20:00");
        diario += Riga("SERVITO", b, "B2", 2, "10/03/2026", "14:30:00");
        // Marked a day after its issue, A3 still belongs to 10/03: the test of 11/03 alone expects
        // no absent ticket.
        diario += Riga("ASSENTE", a, "A3", 3, "11/03/2026", "08:00:00");
        diario += "not an event;at all\r\n";
        // A desk that died writing: the cut line gives A4 no call.
        diario += "CHIAMATO;UFFICIO A;A4;4;Rossi;desk;10/03/2026;10:4";
        QVERIFY(FileProva::Scrivi(m_cartella.filePath(QStringLiteral("Diario2026.csv")), diario));
    }

    // The 90th percentile is a value of the sample, at rank 0.9 n rounded up: for two values 1.8
    // gives the 2nd, for ten 9 gives the 9th. The median of an even count is the mean of the
    // middle two. Falling input shows that order does not matter.
    void misura_data()
    {
        QTest::addColumn<QList<int>>("valori");
        QTest::addColumn<double>("media");
        QTest::addColumn<double>("mediana");
        QTest::addColumn<int>("percentile90");
        QTest::newRow("uno") << QList<int>{5} << 5.0 << 5.0 << 5;
        QTest::newRow("due") << QList<int>{2, 1} << 1.5 << 1.5 << 2;
        QTest::newRow("dieci") << QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1} << 5.5 << 5.5 << 9;
        // Rank 9.9 rounds up to the 10th value, which is 10: the outlier 100 lifts the mean to
        // about 14.1 and leaves median and percentile alone.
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
        // No samples means no figure at all, so that a missing wait is not taken for a wait of 0
        // s.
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
        TCartellaTemporanea cartella;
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

    // A month of three offices drawn at random (waits, recalls, services,
    // tickets called the next morning, not-present marks, tickets left
    // waiting, three operators), written as the program writes archives and
    // journal; every period and office choice against figures worked out
    // straight from the events.
    void meseCasuale()
    {
        TCartellaTemporanea cartella;
        QRandomGenerator caso(20261231);
        const QStringList operatori{QStringLiteral("Rossi"), QStringLiteral("Bianchi"), QStringLiteral("Verdi")};
        QList<TBiglietto> biglietti;
        int posizioni[3] = {0, 0, 0};
        for (int g = 0; g < 31; ++g) {
            for (int u = 0; u < 3; ++u) {
                const int quanti = caso.bounded(5, 25);
                QList<qint64> emissioni;
                for (int i = 0; i < quanti; ++i)
                    emissioni << g * Giorno + 8 * 3600 + caso.bounded(9 * 3600);
                std::sort(emissioni.begin(), emissioni.end());
                for (const qint64 e : emissioni) {
                    TBiglietto b;
                    b.Ufficio = u;
                    b.Posizione = ++posizioni[u];
                    b.Emesso = e;
                    const QString &chi = operatori.at((g + u) % 3);
                    const int sorte = caso.bounded(100);
                    if (sorte < 85) {
                        // Called that day, or (one in ten) the next morning by that day's operator.
                        const bool dopo = sorte < 8;
                        b.PrimaChiamata = dopo ? (g + 1) * Giorno + 8 * 3600 + caso.bounded(3600)
                                               : e + 60 + caso.bounded(3600);
                        b.ChiChiama = dopo ? operatori.at((g + 1 + u) % 3) : chi;
                        b.UltimaChiamata = b.PrimaChiamata + (caso.bounded(5) == 0 ? 120 + caso.bounded(300) : 0);
                        if (sorte < 70) {
                            b.Servito = b.UltimaChiamata + 180 + caso.bounded(1800);
                            b.ChiServe = b.ChiChiama;
                        } else {
                            b.Assente = b.UltimaChiamata + 300;
                            b.ChiSegna = b.ChiChiama;
                        }
                    }
                    biglietti.append(b);
                }
            }
        }
        // Archives: a served record holds the moment of service, any other its issue.
        const char *nomi[3] = {"UFFICIO A", "UFFICIO B", "UFFICIO C"};
        const char *lettere = "ABC";
        QByteArray archivi[3];
        struct TEvento {
            qint64 Quando;
            QByteArray Riga;
        };
        QList<TEvento> eventi;
        for (const TBiglietto &b : biglietti) {
            const QByteArray numero = QByteArray(1, lettere[b.Ufficio]) + QByteArray::number(b.Posizione);
            const qint64 quando = b.Servito >= 0 ? b.Servito : b.Emesso;
            const QString stato = b.Servito >= 0 ? StatoServito : b.Assente >= 0 ? StatoAssente : StatoPrenotato;
            archivi[b.Ufficio] += Scheda(numero.constData(), nomi[b.Ufficio],
                                         TestoData(Momento(quando).date()).toLatin1().constData(),
                                         TestoOra(Momento(quando).time()).toLatin1().constData(), stato)
                                      .Codifica();
            const auto riga = [&](const char *evento, qint64 t, const QString &chi) {
                eventi.append({t, Riga(evento, nomi[b.Ufficio], numero.constData(), b.Posizione,
                                       TestoData(Momento(t).date()).toLatin1().constData(),
                                       TestoOra(Momento(t).time()).toLatin1().constData(),
                                       chi.isEmpty() ? "Rossi" : chi.toLatin1().constData())});
            };
            riga("EMESSO", b.Emesso, operatori.at(0));
            if (b.PrimaChiamata >= 0)
                riga("CHIAMATO", b.PrimaChiamata, b.ChiChiama);
            if (b.UltimaChiamata > b.PrimaChiamata)
                riga("CHIAMATO", b.UltimaChiamata, b.ChiChiama);
            if (b.Servito >= 0)
                riga("SERVITO", b.Servito, b.ChiServe);
            if (b.Assente >= 0)
                riga("ASSENTE", b.Assente, b.ChiSegna);
        }
        std::stable_sort(eventi.begin(), eventi.end(),
                         [](const TEvento &x, const TEvento &y) { return x.Quando < y.Quando; });
        QByteArray diario = Diario::Intestazione();
        for (const TEvento &e : eventi)
            diario += e.Riga;
        for (int u = 0; u < 3; ++u)
            QVERIFY(FileProva::Scrivi(cartella.filePath(QStringLiteral("2026.uf") + QChar::fromLatin1("abc"[u])),
                                      archivi[u]));
        QVERIFY(FileProva::Scrivi(cartella.filePath(QStringLiteral("Diario2026.csv")), diario));

        const struct {
            int Dal, Al; // days of December
            QList<int> Uffici;
        } casi[] = {{1, 31, {1, 2, 3}}, {1, 31, {1}}, {5, 5, {1, 2, 3}}, {6, 6, {2}},   {7, 13, {2, 3}},
                    {31, 31, {1, 2, 3}}, {15, 16, {3}},  {1, 1, {1, 2}},   {20, 27, {1, 3}}};
        int chiamatiDopoVisti = 0;
        for (const auto &caso : casi) {
            const QDate dal(2026, 12, caso.Dal), al(2026, 12, caso.Al);
            const auto giornoDi = [](qint64 t) { return int(t / Giorno) + 1; };
            const auto dentro = [&](qint64 t) { return t >= 0 && giornoDi(t) >= caso.Dal && giornoDi(t) <= caso.Al; };
            qint64 emessi = 0, serviti = 0, assenti = 0, inAttesa = 0, dopo = 0;
            QList<qint64> attese, servizi;
            QMap<QString, std::array<qint64, 2>> perChi; // served, not present
            QMap<QString, QList<qint64>> attesePerChi, serviziPerChi;
            for (const TBiglietto &b : biglietti) {
                if (!caso.Uffici.contains(b.Ufficio + 1))
                    continue;
                if (dentro(b.Emesso)) {
                    ++emessi;
                    if (b.Servito < 0 && b.Assente < 0)
                        ++inAttesa;
                    if (b.Assente >= 0) {
                        ++assenti;
                        ++perChi[b.ChiSegna][1];
                    }
                    if (b.PrimaChiamata >= 0 && giornoDi(b.PrimaChiamata) != giornoDi(b.Emesso)) {
                        ++dopo;
                    } else if (b.PrimaChiamata >= 0) {
                        attese << b.PrimaChiamata - b.Emesso;
                        attesePerChi[b.ChiChiama] << b.PrimaChiamata - b.Emesso;
                    }
                }
                if (dentro(b.Servito)) {
                    ++serviti;
                    ++perChi[b.ChiServe][0];
                    if (giornoDi(b.UltimaChiamata) == giornoDi(b.Servito)) {
                        servizi << b.Servito - b.UltimaChiamata;
                        serviziPerChi[b.ChiServe] << b.Servito - b.UltimaChiamata;
                    }
                }
            }
            chiamatiDopoVisti += int(dopo);
            const TStatistiche s = Statistiche::Calcola(cartella.path(), dal, al, caso.Uffici);
            const QByteArray dove = QStringLiteral("%1-%2/12 uffici %3")
                                        .arg(caso.Dal)
                                        .arg(caso.Al)
                                        .arg(caso.Uffici.size())
                                        .toLatin1();
            QVERIFY2(s.Completa, dove.constData());
            const TConteggi &t = s.Totale;
            QVERIFY2((QList<qint64>{t.Emessi, t.Serviti, t.Assenti, t.InAttesa, t.ChiamatiDopo})
                         == (QList<qint64>{emessi, serviti, assenti, inAttesa, dopo}),
                     dove.constData());
            const auto uguali = [](const TTempi &misurati, const TAttese &attesi) {
                if (misurati.Campioni != attesi.Quante)
                    return false;
                if (attesi.Quante == 0)
                    return !misurati.Media && !misurati.Mediana && !misurati.Percentile90;
                return qFuzzyCompare(*misurati.Media, attesi.Media) && *misurati.Mediana == attesi.Mediana
                       && *misurati.Percentile90 == attesi.Novanta;
            };
            QVERIFY2(uguali(t.Attesa, Attese(attese)), dove.constData());
            QVERIFY2(t.Servizio.Campioni == servizi.size()
                         && (servizi.isEmpty() || qFuzzyCompare(*t.Servizio.Media, Attese(servizi).Media)),
                     dove.constData());
            QStringList nomiAttesi;
            for (auto o = perChi.cbegin(); o != perChi.cend(); ++o)
                nomiAttesi << o.key();
            for (auto o = attesePerChi.cbegin(); o != attesePerChi.cend(); ++o)
                if (!nomiAttesi.contains(o.key()))
                    nomiAttesi << o.key();
            std::sort(nomiAttesi.begin(), nomiAttesi.end());
            QStringList nomiVisti;
            for (const TStatisticheOperatore &o : s.Operatori) {
                nomiVisti << o.Nome;
                const QByteArray chi = dove + ' ' + o.Nome.toLatin1();
                QVERIFY2(o.Serviti == perChi.value(o.Nome)[0] && o.Assenti == perChi.value(o.Nome)[1], chi.constData());
                QVERIFY2(uguali(o.Attesa, Attese(attesePerChi.value(o.Nome))), chi.constData());
                const QList<qint64> suoi = serviziPerChi.value(o.Nome);
                QVERIFY2(o.Servizio.Campioni == suoi.size()
                             && (suoi.isEmpty() || qFuzzyCompare(*o.Servizio.Media, Attese(suoi).Media)),
                         chi.constData());
            }
            QCOMPARE(nomiVisti, nomiAttesi);
        }
        // The draw did put tickets called the next morning in the periods tried.
        QVERIFY(chiamatiDopoVisti > 0);
    }

    // Times the journal's lines make impossible, one ticket of office A at
    // a time: a call before its issue (even dated the day before) leaves its
    // wait out and counts it as invalid on the day of issue, a service before
    // its last call the same for the service; a call at the very
    // second is a wait of nothing, one on the next day is called later.
    void tempiImpossibili_data()
    {
        QTest::addColumn<QList<QByteArray>>("righe"); // "event date time", in the journal's order
        QTest::addColumn<QDate>("giorno");            // the period
        // Issued, waits, invalid waits, called later, services, invalid services.
        QTest::addColumn<QList<qint64>>("atteso");
        const QDate dieci(2026, 12, 10), undici(2026, 12, 11);
        QTest::newRow("call before its issue")
            << QList<QByteArray>{"EMESSO 10/12/2026 09:10:00", "CHIAMATO 10/12/2026 09:05:00"} << dieci
            << QList<qint64>{1, 0, 1, 0, 0, 0};
        QTest::newRow("call at its issue's second")
            << QList<QByteArray>{"EMESSO 10/12/2026 09:10:00", "CHIAMATO 10/12/2026 09:10:00"} << dieci
            << QList<qint64>{1, 1, 0, 0, 0, 0};
        QTest::newRow("call dated the day before, the issue's day")
            << QList<QByteArray>{"EMESSO 11/12/2026 00:05:00", "CHIAMATO 10/12/2026 23:58:00"} << undici
            << QList<qint64>{1, 0, 1, 0, 0, 0};
        QTest::newRow("call dated the day before, the call's day")
            << QList<QByteArray>{"EMESSO 11/12/2026 00:05:00", "CHIAMATO 10/12/2026 23:58:00"} << dieci
            << QList<qint64>{0, 0, 0, 0, 0, 0};
        QTest::newRow("call on the next day")
            << QList<QByteArray>{"EMESSO 10/12/2026 23:55:00", "CHIAMATO 11/12/2026 00:02:00"} << dieci
            << QList<qint64>{1, 0, 0, 1, 0, 0};
        QTest::newRow("service before its call")
            << QList<QByteArray>{"EMESSO 10/12/2026 09:00:00", "CHIAMATO 10/12/2026 09:20:00",
                                 "SERVITO 10/12/2026 09:15:00"}
            << dieci << QList<qint64>{1, 1, 0, 0, 0, 1};
        QTest::newRow("service at its call's second")
            << QList<QByteArray>{"EMESSO 10/12/2026 09:00:00", "CHIAMATO 10/12/2026 09:20:00",
                                 "SERVITO 10/12/2026 09:20:00"}
            << dieci << QList<qint64>{1, 1, 0, 0, 1, 0};
        // The wait ends at the first call, the service starts at the last.
        QTest::newRow("first call before its issue, then called again")
            << QList<QByteArray>{"EMESSO 10/12/2026 09:10:00", "CHIAMATO 10/12/2026 09:05:00",
                                 "CHIAMATO 10/12/2026 09:12:00", "SERVITO 10/12/2026 09:20:00"}
            << dieci << QList<qint64>{1, 0, 1, 0, 1, 0};
    }
    void tempiImpossibili()
    {
        QFETCH(QList<QByteArray>, righe);
        QFETCH(QDate, giorno);
        QFETCH(QList<qint64>, atteso);
        TCartellaTemporanea cartella;
        const char *a = "UFFICIO A";
        QByteArray diario = Diario::Intestazione();
        QByteArray data, ora;
        bool servito = false;
        for (const QByteArray &riga : righe) {
            const QList<QByteArray> parti = riga.split(' ');
            diario += Riga(parti.at(0).constData(), a, "A1", 1, parti.at(1).constData(), parti.at(2).constData());
            // The record holds the issue, or the service once served.
            if (parti.at(0) == "EMESSO" || parti.at(0) == "SERVITO") {
                data = parti.at(1);
                ora = parti.at(2);
                servito = parti.at(0) == "SERVITO";
            }
        }
        QVERIFY(FileProva::Scrivi(cartella.filePath(QStringLiteral("2026.ufa")),
                                  Scheda("A1", a, data.constData(), ora.constData(),
                                         servito ? StatoServito : StatoPrenotato)
                                      .Codifica()));
        QVERIFY(FileProva::Scrivi(cartella.filePath(QStringLiteral("Diario2026.csv")), diario));
        const TStatistiche s = Statistiche::Calcola(cartella.path(), giorno, giorno, {1});
        const TConteggi &t = s.Totale;
        QCOMPARE((QList<qint64>{t.Emessi, t.Attesa.Campioni, t.AtteseNonValide, t.ChiamatiDopo, t.Servizio.Campioni,
                                t.ServiziNonValidi}),
                 atteso);
        QCOMPARE(s.Uffici.at(0).Conteggi.AtteseNonValide, t.AtteseNonValide);
        QCOMPARE(s.Uffici.at(0).Conteggi.ServiziNonValidi, t.ServiziNonValidi);
        // No time left out is in the day's figures either.
        const TGiornata g = t.PerGiorno.value(giorno);
        QCOMPARE(g.Attese, t.Attesa.Campioni);
        QCOMPARE(g.SommaAttese, qint64(t.Attesa.Media.value_or(0) * double(t.Attesa.Campioni)));
    }

    // A week on which one desk's clock ran 10 minutes ahead of the others:
    // it was the reception of office B (B's waits come out 10 minutes short,
    // those under 10 minutes below zero) and the counter of office A (A's
    // waits 10 minutes long, which nothing can tell from real ones); office
    // C's counter ran ahead each morning until its clock was put right in
    // the middle of a service (which comes out 10 minutes short). The
    // journal as the desks wrote it, against the figures worked out from it
    // straight, and the invalid ones against the real times.
    void orologioAvanti()
    {
        TCartellaTemporanea cartella;
        QRandomGenerator caso(20261207);
        constexpr qint64 Avanti = 600;
        qint64 corretto[7] = {}; // when office C's counter was put right, each day
        struct TReale {
            int Ufficio = 0; // 0..2
            int Posizione = 0;
            qint64 Emesso = 0, Chiamato = 0, Servito = -1; // real seconds since 07/12 00:00
            qint64 ScrittoEmesso = 0, ScrittoChiamato = 0, ScrittoServito = -1; // as the journal has them
        };
        const auto scarto = [&](int ufficio, bool sportello, qint64 quando) -> qint64 {
            if (!sportello)
                return ufficio == 1 ? Avanti : 0;
            if (ufficio == 0)
                return Avanti;
            return ufficio == 2 && quando < corretto[quando / Giorno] ? Avanti : 0;
        };
        const QDateTime inizio(QDate(2026, 12, 7), QTime(0, 0));
        QList<TReale> biglietti;
        int posizioni[3] = {0, 0, 0};
        for (int g = 0; g < 7; ++g) {
            for (int u = 0; u < 3; ++u) {
                const int quanti = caso.bounded(10, 20);
                QList<qint64> emissioni;
                for (int i = 0; i < quanti; ++i)
                    emissioni << g * Giorno + 8 * 3600 + caso.bounded(8 * 3600);
                std::sort(emissioni.begin(), emissioni.end());
                for (const qint64 e : emissioni) {
                    TReale b;
                    b.Ufficio = u;
                    b.Posizione = ++posizioni[u];
                    b.Emesso = e;
                    b.Chiamato = e + 30 + caso.bounded(1800);
                    if (caso.bounded(10) < 8)
                        b.Servito = b.Chiamato + 60 + caso.bounded(1200);
                    biglietti.append(b);
                }
            }
            QList<const TReale *> serviziC;
            for (const TReale &b : std::as_const(biglietti))
                if (b.Ufficio == 2 && b.Servito >= 0 && b.Emesso / Giorno == g)
                    serviziC << &b;
            if (serviziC.isEmpty())
                continue;
            const TReale *servizio = serviziC.at(caso.bounded(int(serviziC.size())));
            corretto[g] = servizio->Chiamato + 1 + caso.bounded(servizio->Servito - servizio->Chiamato);
        }
        for (TReale &b : biglietti) {
            b.ScrittoEmesso = b.Emesso + scarto(b.Ufficio, false, b.Emesso);
            b.ScrittoChiamato = b.Chiamato + scarto(b.Ufficio, true, b.Chiamato);
            if (b.Servito >= 0)
                b.ScrittoServito = b.Servito + scarto(b.Ufficio, true, b.Servito);
        }
        const char *nomi[3] = {"UFFICIO A", "UFFICIO B", "UFFICIO C"};
        const char *lettere = "ABC";
        const auto testo = [&](qint64 t, bool data) {
            const QDateTime m = inizio.addSecs(t);
            return (data ? TestoData(m.date()) : TestoOra(m.time())).toLatin1();
        };
        // The archives: a served record holds the service as its desk wrote
        // it, any other the issue. The journal in the order the lines were
        // written, each with its desk's time.
        QByteArray archivi[3];
        QList<std::pair<qint64, QByteArray>> righe;
        for (const TReale &b : std::as_const(biglietti)) {
            const QByteArray numero = QByteArray(1, lettere[b.Ufficio]) + QByteArray::number(b.Posizione);
            const qint64 record = b.Servito >= 0 ? b.ScrittoServito : b.ScrittoEmesso;
            archivi[b.Ufficio] += Scheda(numero.constData(), nomi[b.Ufficio], testo(record, true).constData(),
                                         testo(record, false).constData(),
                                         b.Servito >= 0 ? StatoServito : StatoPrenotato)
                                      .Codifica();
            const auto riga = [&](const char *evento, qint64 reale, qint64 scritto) {
                righe.append({reale, Riga(evento, nomi[b.Ufficio], numero.constData(), b.Posizione,
                                          testo(scritto, true).constData(), testo(scritto, false).constData())});
            };
            riga("EMESSO", b.Emesso, b.ScrittoEmesso);
            riga("CHIAMATO", b.Chiamato, b.ScrittoChiamato);
            if (b.Servito >= 0)
                riga("SERVITO", b.Servito, b.ScrittoServito);
        }
        std::stable_sort(righe.begin(), righe.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        QByteArray diario = Diario::Intestazione();
        for (const auto &r : std::as_const(righe))
            diario += r.second;
        for (int u = 0; u < 3; ++u)
            QVERIFY(FileProva::Scrivi(cartella.filePath(QStringLiteral("2026.uf") + QChar::fromLatin1("abc"[u])),
                                      archivi[u]));
        QVERIFY(FileProva::Scrivi(cartella.filePath(QStringLiteral("Diario2026.csv")), diario));

        const struct {
            int Dal, Al; // days of December
            QList<int> Uffici;
        } casi[] = {{7, 13, {1, 2, 3}}, {7, 13, {2}}, {9, 9, {1, 2, 3}}, {10, 12, {1, 3}}, {13, 13, {3}}};
        qint64 nonValideViste = 0, serviziNonValidiVisti = 0;
        for (const auto &caso : casi) {
            const auto giornoDi = [](qint64 t) { return int(t / Giorno) + 7; };
            const auto dentro = [&](qint64 t) { return giornoDi(t) >= caso.Dal && giornoDi(t) <= caso.Al; };
            const QByteArray dove = QStringLiteral("%1-%2/12 uffici %3")
                                        .arg(caso.Dal)
                                        .arg(caso.Al)
                                        .arg(caso.Uffici.size())
                                        .toLatin1();
            const TStatistiche s = Statistiche::Calcola(cartella.path(), QDate(2026, 12, caso.Dal),
                                                        QDate(2026, 12, caso.Al), caso.Uffici);
            QVERIFY2(s.Completa, dove.constData());
            QList<qint64> tutteAttese, tuttiServizi;
            qint64 tutteNonValide = 0, tuttiNonValidi = 0;
            for (qsizetype i = 0; i < caso.Uffici.size(); ++i) {
                const int u = caso.Uffici.at(i) - 1;
                // From the journal's times, by the rules: a wait within its
                // day of issue, a service within its day of service, and
                // neither below zero.
                QList<qint64> attese, servizi;
                qint64 nonValide = 0, serviziNonValidi = 0, corte = 0, serviziCorti = 0;
                for (const TReale &b : std::as_const(biglietti)) {
                    if (b.Ufficio != u)
                        continue;
                    if (dentro(b.ScrittoEmesso)) {
                        if (b.ScrittoChiamato < b.ScrittoEmesso)
                            ++nonValide;
                        else if (giornoDi(b.ScrittoChiamato) == giornoDi(b.ScrittoEmesso))
                            attese << b.ScrittoChiamato - b.ScrittoEmesso;
                        // And from the real times: the reception 10 minutes
                        // ahead of the counter, a wait under 10 minutes.
                        corte += scarto(u, false, b.Emesso) - scarto(u, true, b.Chiamato) > b.Chiamato - b.Emesso;
                    }
                    if (b.Servito >= 0 && dentro(b.ScrittoServito)) {
                        if (b.ScrittoServito < b.ScrittoChiamato)
                            ++serviziNonValidi;
                        else if (giornoDi(b.ScrittoServito) == giornoDi(b.ScrittoChiamato))
                            servizi << b.ScrittoServito - b.ScrittoChiamato;
                        serviziCorti +=
                            scarto(u, true, b.Chiamato) - scarto(u, true, b.Servito) > b.Servito - b.Chiamato;
                    }
                }
                const QByteArray qui = dove + ' ' + lettere[u];
                const TConteggi &c = s.Uffici.at(i).Conteggi;
                QVERIFY2(c.AtteseNonValide == nonValide && nonValide == corte, qui.constData());
                QVERIFY2(c.ServiziNonValidi == serviziNonValidi && serviziNonValidi == serviziCorti, qui.constData());
                QVERIFY2(c.ChiamatiDopo == 0, qui.constData());
                const TAttese misurate = Attese(attese);
                QVERIFY2(c.Attesa.Campioni == misurate.Quante, qui.constData());
                if (misurate.Quante > 0)
                    QVERIFY2(qFuzzyCompare(*c.Attesa.Media, misurate.Media) && *c.Attesa.Mediana == misurate.Mediana
                                 && *c.Attesa.Percentile90 == misurate.Novanta,
                             qui.constData());
                QVERIFY2(c.Servizio.Campioni == servizi.size()
                             && (servizi.isEmpty() || qFuzzyCompare(*c.Servizio.Media, Attese(servizi).Media)),
                         qui.constData());
                // Office A's waits all came out 10 minutes long, none below zero.
                if (u == 0)
                    QVERIFY2(nonValide == 0
                                 && std::all_of(attese.begin(), attese.end(), [](qint64 a) { return a >= 630; }),
                             qui.constData());
                tutteAttese << attese;
                tuttiServizi << servizi;
                tutteNonValide += nonValide;
                tuttiNonValidi += serviziNonValidi;
            }
            const TConteggi &t = s.Totale;
            QVERIFY2(t.AtteseNonValide == tutteNonValide && t.ServiziNonValidi == tuttiNonValidi, dove.constData());
            QVERIFY2(t.Attesa.Campioni == tutteAttese.size()
                         && (tutteAttese.isEmpty() || qFuzzyCompare(*t.Attesa.Media, Attese(tutteAttese).Media)),
                     dove.constData());
            QVERIFY2(t.Servizio.Campioni == tuttiServizi.size(), dove.constData());
            // Every issue either has its wait counted or is counted apart.
            QVERIFY2(t.Emessi == t.Attesa.Campioni + t.AtteseNonValide, dove.constData());
            qint64 perGiorno = 0;
            for (const TGiornata &g : t.PerGiorno)
                perGiorno += g.Attese;
            QVERIFY2(perGiorno == t.Attesa.Campioni, dove.constData());
            nonValideViste += t.AtteseNonValide;
            serviziNonValidiVisti += t.ServiziNonValidi;
        }
        // The draw did put waits and services below zero in the periods tried.
        QVERIFY(nonValideViste > 0);
        QVERIFY(serviziNonValidiVisti > 0);
    }

    void periodoVuoto()
    {
        const TStatistiche s = Calcola(QDate(2025, 1, 1), QDate(2025, 12, 31), {1, 2});
        QVERIFY(s.Completa);
        QCOMPARE(s.Totale.Emessi, 0);
        // Reading never creates an archive.
        QVERIFY(!QFile::exists(m_cartella.filePath(QStringLiteral("2025.ufa"))));
    }

    // The estimate is the tickets ahead times the office's average service of that day, in whole
    // minutes. With nobody ahead it is 0, which differs from none: none means that no service of
    // the day could be timed, as on 11/03, where A5 was served without a recorded call.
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
