// The statistics read only what changed since this process last read a
// folder, and still give what a reading from the start gives: after each
// kind of change another desk or copy makes, the remembered computation is
// compared with one whose memory was cleared. What a desk remembers also
// survives a program start, through its cache folder. Bytes are counted by
// the kernel (this process's read calls), never timed.

#include "lavori/EsitoSegnato.h"
#include "supporto/Anno.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"
#include "supporto/Piantagione.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/FileCondiviso.h"
#include "data/Orologio.h"
#include "data/Statistiche.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

const QDate Oggi(2026, 3, 10);
const QList<int> Tutti{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// A year of 25,000 tickets in each of offices A, B and C, five of today's
// still waiting in each.
bool PiantaAnnoGrande(const QString &cartella, TAnnoPiantato *anno)
{
    return PiantaAnno(cartella, Oggi, {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')}, 25000, 5, anno);
}

QString Testo(const TTempi &t)
{
    const auto n = [](const auto &v) { return v ? QString::number(double(*v), 'g', 17) : QStringLiteral("-"); };
    return QStringLiteral("%1/%2/%3/%4").arg(t.Campioni).arg(n(t.Media), n(t.Mediana), n(t.Percentile90));
}

QString Testo(const TConteggi &c)
{
    QString t = QStringLiteral("emessi %1 serviti %2 assenti %3 attesa %4 dopo %5 non valide %6 %7 attese %8 "
                               "servizi %9 ore")
                    .arg(c.Emessi)
                    .arg(c.Serviti)
                    .arg(c.Assenti)
                    .arg(c.InAttesa)
                    .arg(c.ChiamatiDopo)
                    .arg(c.AtteseNonValide)
                    .arg(c.ServiziNonValidi)
                    .arg(Testo(c.Attesa), Testo(c.Servizio));
    for (const qint64 o : c.PerOra)
        t += QLatin1Char(' ') + QString::number(o);
    for (auto g = c.PerGiorno.cbegin(); g != c.PerGiorno.cend(); ++g)
        t += QStringLiteral(" | %1: %2 %3 %4 %5 %6")
                 .arg(g.key().toString(Qt::ISODate))
                 .arg(g->Emessi)
                 .arg(g->Serviti)
                 .arg(g->Assenti)
                 .arg(g->Attese)
                 .arg(g->SommaAttese);
    return t;
}

// Every figure, so that two computations compare as texts and a difference
// shows where it lies.
QString Testo(const TStatistiche &s)
{
    QString t = QStringLiteral("completa %1\n").arg(s.Completa);
    for (const TStatisticheUfficio &u : s.Uffici)
        t += QStringLiteral("ufficio %1: %2\n").arg(u.Posizione).arg(Testo(u.Conteggi));
    t += QStringLiteral("totale: %1\n").arg(Testo(s.Totale));
    for (const TStatisticheOperatore &o : s.Operatori)
        t += QStringLiteral("%1: %2 %3 %4 %5\n").arg(o.Nome).arg(o.Serviti).arg(o.Assenti).arg(Testo(o.Attesa),
                                                                                              Testo(o.Servizio));
    return t;
}

TScheda Nuova(const QString &ufficio, const QString &operatore)
{
    return TScheda{operatore, QStringLiteral("Paghe"), QString(), ufficio, TestoData(Orologio::Adesso().date()),
                   TestoOra(Orologio::Adesso().time()), StatoPrenotato};
}

} // namespace

class TestStatisticheRicordate : public QObject {
    Q_OBJECT

    QDateTime m_adesso;
    TCartellaTemporanea m_cache; // this desk's cache folder, where its reads are kept across starts

    QString FileCache() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Letture.bin");
    }

    // The clock moves on a few minutes at every event, so waits differ.
    void Avanza(int minuti) { m_adesso = m_adesso.addSecs(60 * minuti); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    }

    void init()
    {
        m_adesso = QDateTime(Oggi, QTime(8, 0));
        Orologio::Imposta([this] { return m_adesso; });
        Statistiche::DimenticaLetture();
    }
    void cleanup()
    {
        Orologio::Ripristina();
        Statistiche::DimenticaLetture();
    }

    // One folder through every kind of change a working day brings; after
    // each, the remembered figures are the fresh ones.
    void ugualeAUnaLetturaIntera()
    {
        TCartellaTemporanea cartella;
        QVERIFY(cartella.isValid());
        const QString a = cartella.filePath(QStringLiteral("2026.ufa"));
        const QString b = cartella.filePath(QStringLiteral("2026.ufb"));
        const QString diario = cartella.filePath(QStringLiteral("Diario2026.csv"));
        const QList<int> uffici{1, 2, 3, 1};
        QList<TScheda> schede; // of office A, as issued
        QString passo;
        const auto controlla = [&](const QString &dopo) {
            passo = dopo;
            const QString ricordata = Testo(Statistiche::Calcola(cartella.path(), Oggi.addDays(-1), Oggi, uffici));
            Statistiche::DimenticaLetture();
            const QString intera = Testo(Statistiche::Calcola(cartella.path(), Oggi.addDays(-1), Oggi, uffici));
            if (ricordata != intera)
                qWarning("%s\nremembered:\n%s\nfresh:\n%s", qPrintable(dopo), qPrintable(ricordata),
                         qPrintable(intera));
            return ricordata == intera;
        };
        const auto emetti = [&](const QString &archivio, const QString &ufficio, const QString &operatore) {
            Avanza(3);
            const auto assegnato = TArchivio::AssegnaNumero(archivio, [&](qint64 n) {
                TScheda s = Nuova(ufficio, operatore);
                s.Numero = ufficio.right(1) + QString::number(n);
                return s;
            });
            if (assegnato && archivio == a)
                schede << assegnato->Scheda;
            return assegnato.Riuscito();
        };
        const auto chiama = [&](qint64 posizione, const char *operatore) {
            Avanza(2);
            const TScheda &s = schede.at(posizione - 1);
            return Diario::Scrivi(diario, TVoceDiario{TEvento::Chiamato, QStringLiteral("UFFICIO A"), s.Numero,
                                                      posizione, QString::fromLatin1(operatore),
                                                      QStringLiteral("desk"), TestoData(m_adesso.date()),
                                                      TestoOra(m_adesso.time())});
        };
        const auto servi = [&](qint64 posizione) {
            Avanza(4);
            return EsitoSegnato(TArchivio::SegnaServito(a, posizione, schede.at(posizione - 1), TestoData(m_adesso.date()),
                                                        TestoOra(m_adesso.time()))).Esito
                   == TEsitoServito::Servito;
        };

        // Yesterday's tickets, then a morning's: issued, called, served.
        m_adesso = m_adesso.addDays(-1);
        for (int i = 0; i < 6; ++i)
            QVERIFY(emetti(a, QStringLiteral("UFFICIO A"), i % 2 ? QStringLiteral("Rossi") : QStringLiteral("Bianchi")));
        QVERIFY(emetti(b, QStringLiteral("UFFICIO B"), QStringLiteral("Verdi")));
        for (qint64 p = 1; p <= 4; ++p) {
            QVERIFY(chiama(p, p % 2 ? "Rossi" : "Bianchi"));
            QVERIFY(servi(p));
        }
        m_adesso = QDateTime(Oggi, QTime(8, 0));
        QVERIFY(emetti(a, QStringLiteral("UFFICIO A"), QStringLiteral("Rossi")));
        QVERIFY(controlla(QStringLiteral("first reading")));
        QVERIFY(controlla(QStringLiteral("nothing changed")));

        // Another desk issues tickets; a copy that keeps no journal appends one.
        QVERIFY(emetti(a, QStringLiteral("UFFICIO A"), QStringLiteral("Rossi")));
        QVERIFY(emetti(b, QStringLiteral("UFFICIO B"), QStringLiteral("Verdi")));
        {
            QFile f(a);
            QVERIFY(f.open(QIODevice::Append));
            const TScheda senzaDiario =
                Scheda(qPrintable(QStringLiteral("A%1").arg(schede.size() + 1)), "UFFICIO A", "10/03/2026",
                       "09:00:00", StatoPrenotato);
            QVERIFY(f.write(senzaDiario.Codifica()) == DimensioneScheda);
            schede << senzaDiario;
        }
        QVERIFY(controlla(QStringLiteral("tickets appended")));

        // Served: yesterday's first still waiting, and one of today's.
        QVERIFY(chiama(5, "Bianchi"));
        QVERIFY(servi(5));
        QVERIFY(chiama(8, "Rossi"));
        QVERIFY(servi(8));
        QVERIFY(controlla(QStringLiteral("served")));

        // Not present, and yesterday's still waiting marked not present.
        QVERIFY(chiama(7, "Rossi"));
        QCOMPARE(EsitoSegnato(TArchivio::SegnaAssente(a, 7, schede.at(6))).Esito, TEsitoServito::Assente);
        QVERIFY(controlla(QStringLiteral("not present")));
        QCOMPARE(TArchivio::SegnaAssentiPrima(a, Oggi).ValoreO({-1, false}).Segnati, qint64(1));
        QVERIFY(controlla(QStringLiteral("marked not present before today")));

        // The journal appended by hand, with a quoted name.
        {
            QFile f(diario);
            QVERIFY(f.open(QIODevice::Append));
            QVERIFY(f.write(Riga("CHIAMATO", "UFFICIO A", "A9", 9, "10/03/2026", "09:40:00", "\"Neri; jr\"")) > 0);
        }
        QVERIFY(controlla(QStringLiteral("journal appended")));

        // A desk died writing a line, then another finished it.
        const QByteArray tagliata = Riga("SERVITO", "UFFICIO A", "A9", 9, "10/03/2026", "09:50:00", "Neri");
        {
            QFile f(diario);
            QVERIFY(f.open(QIODevice::Append));
            QVERIFY(f.write(tagliata.left(30)) == 30);
        }
        QVERIFY(controlla(QStringLiteral("cut last line")));
        {
            QFile f(diario);
            QVERIFY(f.open(QIODevice::Append));
            QVERIFY(f.write(tagliata.mid(30)) == tagliata.size() - 30);
        }
        QVERIFY(servi(9));
        QVERIFY(controlla(QStringLiteral("cut line completed")));

        // The record just before the remembered first waiting one changed in
        // place: this desk cannot follow it and reads the archive again.
        {
            QFile f(a);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(qint64(schede.size() - 1) * DimensioneScheda));
            TScheda cambiata = schede.last();
            cambiata.Data = QStringLiteral("09/03/2026");
            QVERIFY(f.write(cambiata.Codifica()) == DimensioneScheda);
        }
        QVERIFY(controlla(QStringLiteral("record before the first waiting one changed")));

        // The journal replaced by a shorter one; then written over in place.
        QByteArray nuovo = Diario::Intestazione()
                           + Riga("EMESSO", "UFFICIO A", "A1", 1, "10/03/2026", "08:03:00", "Gialli")
                           + Riga("CHIAMATO", "UFFICIO A", "A1", 1, "10/03/2026", "08:20:00", "Gialli");
        QVERIFY(FileCondiviso::Sostituisci(diario, nuovo));
        QVERIFY(controlla(QStringLiteral("journal replaced")));
        nuovo.replace("08:20:00", "08:25:00");
        QVERIFY(FileProva::Scrivi(diario, nuovo));
        QVERIFY(controlla(QStringLiteral("journal written over in place")));

        // Office A's archive reset: a new file, fewer records; the journal's
        // lines of the old one no longer match.
        QVERIFY(TArchivio::Elimina(a));
        schede.clear();
        QVERIFY(emetti(a, QStringLiteral("UFFICIO A"), QStringLiteral("Rossi")));
        QVERIFY(emetti(a, QStringLiteral("UFFICIO A"), QStringLiteral("Bianchi")));
        QVERIFY(controlla(QStringLiteral("archive reset")));
        QVERIFY(chiama(2, "Bianchi"));
        QVERIFY(servi(2));
        QVERIFY(controlla(QStringLiteral("served after the reset")));

        // The journal removed, and office B's archive too.
        QVERIFY(FileCondiviso::Rimuovi(diario));
        QVERIFY(FileCondiviso::Rimuovi(b));
        QVERIFY(controlla(QStringLiteral("journal and archive removed")));
    }

    // Jobs of several windows at once share the memory: each gets the
    // figures of a reading from the start while another desk issues tickets.
    void calcoliInsieme()
    {
        TCartellaTemporanea cartella;
        QVERIFY(cartella.isValid());
        QVERIFY(PiantaAnno(cartella.path(), Oggi, {QLatin1Char('A'), QLatin1Char('B')}, 2000, 5));
        const QString a = cartella.filePath(QStringLiteral("2026.ufa"));
        const QList<int> uffici{1, 2};
        std::atomic<int> diversi{0};
        const auto calcola = [&] {
            for (int i = 0; i < 20; ++i) {
                const TStatistiche s = Statistiche::Calcola(cartella.path(), Oggi, Oggi, uffici);
                // Tickets only ever add up: a count outside what the desk issued is wrong.
                if (s.Totale.Emessi < 6 || s.Totale.Emessi > 6 + 10 || !s.Completa)
                    ++diversi;
            }
        };
        std::vector<std::thread> fili;
        for (int i = 0; i < 4; ++i)
            fili.emplace_back(calcola);
        for (int i = 0; i < 10; ++i)
            QVERIFY(TArchivio::AssegnaNumero(a, [](qint64 n) {
                return Scheda(qPrintable(QStringLiteral("A%1").arg(n)), "UFFICIO A", "10/03/2026", "10:00:00",
                              StatoPrenotato);
            }));
        for (std::thread &f : fili)
            f.join();
        QCOMPARE(diversi.load(), 0);
        const QString ricordata = Testo(Statistiche::Calcola(cartella.path(), Oggi, Oggi, uffici));
        Statistiche::DimenticaLetture();
        QCOMPARE(ricordata, Testo(Statistiche::Calcola(cartella.path(), Oggi, Oggi, uffici)));
    }

    // A second computation on an unchanged year of 75,000 tickets reads a
    // few KiB: the records from the first one waiting, and what proves the rest.
    void secondaLetturaBreve()
    {
#ifdef Q_OS_WIN
        QSKIP("bytes read are counted through Linux's /proc/self/io: the Linux build measures them");
#endif
        TCartellaTemporanea cartella;
        QVERIFY(cartella.isValid());
        TAnnoPiantato anno;
        QVERIFY(PiantaAnnoGrande(cartella.path(), &anno));
        const qint64 prima = ByteLetti();
        const TStatistiche primaVolta = Statistiche::Calcola(cartella.path(), Oggi, Oggi, Tutti);
        const qint64 mezzo = ByteLetti();
        const TStatistiche secondaVolta = Statistiche::Calcola(cartella.path(), Oggi, Oggi, Tutti);
        const qint64 dopo = ByteLetti();
        QVERIFY(prima >= 0 && mezzo >= 0 && dopo >= 0);
        qInfo("statistics of a year: first %lld bytes, second %lld (archive A %lld, journal %lld)", mezzo - prima,
              dopo - mezzo, anno.ByteArchivio, anno.ByteDiario);
        QVERIFY(mezzo - prima >= 3 * anno.ByteArchivio); // the first one read it all
        QVERIFY2(dopo - mezzo <= 16 * 1024, qPrintable(QString::number(dopo - mezzo)));
        QCOMPARE(secondaVolta.Totale.Emessi, qint64(6));
        QCOMPARE(Testo(secondaVolta), Testo(primaVolta));
    }

    // After the program starts again, a computation reads what changed since
    // the last run (a ticket issued meanwhile), not the year, and gives what
    // a reading from the start gives; a stored copy that is damaged or no
    // longer fits the folder is not believed.
    void dopoUnAvvio_data()
    {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<bool>("usata");
        QTest::newRow("sound") << QString() << true;
        QTest::newRow("cut short") << QStringLiteral("cut") << false;
        QTest::newRow("one byte changed") << QStringLiteral("byte") << false;
        QTest::newRow("empty") << QStringLiteral("empty") << false;
        QTest::newRow("another program's file") << QStringLiteral("foreign") << false;
        QTest::newRow("archive reset since") << QStringLiteral("reset") << false;
    }

    void dopoUnAvvio()
    {
#ifdef Q_OS_WIN
        QSKIP("bytes read are counted through Linux's /proc/self/io: the Linux build measures them");
#endif
        QFETCH(QString, guasto);
        QFETCH(bool, usata);
        TCartellaTemporanea cartella;
        QVERIFY(cartella.isValid());
        TAnnoPiantato anno;
        QVERIFY(PiantaAnnoGrande(cartella.path(), &anno));
        const QString a = cartella.filePath(QStringLiteral("2026.ufa"));
        QCOMPARE(Statistiche::Calcola(cartella.path(), Oggi, Oggi, Tutti).Totale.Emessi, qint64(6));
        Statistiche::AttendiMemoria();
        QVERIFY(QFile::exists(FileCache()));
        Statistiche::NuovoAvvio();
        QByteArray copia = FileProva::Leggi(FileCache());
        QVERIFY(!copia.isEmpty());
        if (guasto == QStringLiteral("cut"))
            copia.chop(100);
        else if (guasto == QStringLiteral("byte"))
            copia[copia.size() / 2] = char(copia.at(copia.size() / 2) ^ 0x10);
        else if (guasto == QStringLiteral("empty"))
            copia.clear();
        else if (guasto == QStringLiteral("foreign"))
            copia = QByteArray("[General]\nchiave=valore\n").repeated(1000);
        if (guasto == QStringLiteral("reset")) {
            // The same name, a new file with the same records and a new one waiting.
            QByteArray vecchio = FileProva::Leggi(a);
            vecchio.replace(9 * DimensioneScheda, DimensioneScheda,
                            Scheda("A10", "UFFICIO A", "10/03/2026", "09:00:00", StatoPrenotato).Codifica());
            QVERIFY(TArchivio::Elimina(a));
            QVERIFY(FileProva::Scrivi(a, vecchio));
        } else {
            QVERIFY(FileProva::Scrivi(FileCache(), copia));
        }
        Avanza(3);
        QVERIFY(TArchivio::AssegnaNumero(a, [](qint64 n) {
            TScheda nuova = Nuova(QStringLiteral("UFFICIO A"), QStringLiteral("Bianchi"));
            nuova.Numero = QStringLiteral("A%1").arg(n);
            return nuova;
        }));
        const qint64 memoria = QFileInfo(FileCache()).size();
        const qint64 prima = ByteLetti();
        const TStatistiche dopoUnAvvio = Statistiche::Calcola(cartella.path(), Oggi, Oggi, Tutti);
        const qint64 letti = ByteLetti() - prima - memoria;
        Statistiche::DimenticaLetture();
        const TStatistiche intera = Statistiche::Calcola(cartella.path(), Oggi, Oggi, Tutti);
        qInfo("statistics after a start: %lld bytes of the folder read (stored copy %lld bytes)", letti, memoria);
        QCOMPARE(Testo(dopoUnAvvio), Testo(intera));
        QCOMPARE(dopoUnAvvio.Totale.Emessi, qint64(7));
        if (usata)
            QVERIFY2(letti <= 64 * 1024, qPrintable(QString::number(letti)));
        else
            QVERIFY2(letti >= anno.ByteArchivio, qPrintable(QString::number(letti)));
    }
};

QTEST_GUILESS_MAIN(TestStatisticheRicordate)
#include "tst_data_statistichericordate.moc"
