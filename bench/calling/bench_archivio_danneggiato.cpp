// The waiting list on a damaged 1 GB archive (run by hand:
// bench_archivio_danneggiato). Each case builds the file, opens the waiting
// list on it as the counter window does, and prints the time, the lines
// listed, any notice, and the process's peak resident memory (getrusage),
// which must stay under 100 MB: the list keeps only the waiting tickets.
//
// - sparse: a file of 1 GB of holes (zeros), as a disk fault or a
//   truncation leaves it;
// - random: 1 GB of random bytes;
// - planted: 1 GB of copies of one waiting record, more waiting tickets than
//   any office could have, which the list refuses with a notice;
// - and the choice of a ticket (a double click reads the archive again, every
//   record) on 1 GB of random bytes followed by ten waiting tickets.

#include "supporto/Principale.h"
#include "app/kit/Messaggi.h"
#include "calling/frmInAttesa.h"
#include "data/Archivio.h"
#include "supporto/Lavori.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {
// 1 GiB, down to a whole number of records.
constexpr qint64 UnGiga = ((qint64(1) << 30) / DimensioneScheda) * DimensioneScheda;

// Peak resident memory of this process so far, in MB.
double PiccoMB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0; // kilobytes on Linux
}

bool ScriviABlocchi(const QString &percorso, const std::function<void(QByteArray &)> &riempi)
{
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray blocco(DimensioneScheda * 4096, '\0'); // whole records per block
    for (qint64 scritti = 0; scritti < UnGiga;) {
        riempi(blocco);
        const qint64 quanti = qMin<qint64>(blocco.size(), UnGiga - scritti);
        if (file.write(blocco.constData(), quanti) != quanti)
            return false;
        scritti += quanti;
    }
    return true;
}
} // namespace

class BenchArchivioDanneggiato : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listaInAttesa_data();
    void listaInAttesa();
    void sceltaInArchivioGrande();

private:
    QTemporaryDir m_cartella;
    QStringList m_avvisi;
};

void BenchArchivioDanneggiato::initTestCase()
{
    QVERIFY(m_cartella.isValid());
    Messaggi::ImpostaRisponditore([this](const Messaggi::TMessaggio &messaggio) {
        m_avvisi << messaggio.Testo;
        return true;
    });
    qInfo("peak RSS before the cases: %.1f MB", PiccoMB());
}

void BenchArchivioDanneggiato::cleanupTestCase() { Messaggi::RimuoviRisponditore(); }

void BenchArchivioDanneggiato::listaInAttesa_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("sparse") << QStringLiteral("sparse");
    QTest::newRow("random") << QStringLiteral("random");
    QTest::newRow("planted") << QStringLiteral("planted");
}

void BenchArchivioDanneggiato::listaInAttesa()
{
    QFETCH(QString, caso);
    const QString percorso = m_cartella.filePath(QStringLiteral("2026.ufb"));
    if (caso == QLatin1String("sparse")) {
        QFile file(percorso);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.resize(UnGiga));
    } else if (caso == QLatin1String("random")) {
        QVERIFY(ScriviABlocchi(percorso, [](QByteArray &blocco) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(blocco.data()),
                                                  blocco.size() / qsizetype(sizeof(quint32)));
        }));
    } else {
        const QByteArray scheda = TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                                          QStringLiteral("B1"), QStringLiteral("UFFICIO B"),
                                          QStringLiteral("14/12/2026"), QStringLiteral("09:00:00"),
                                          StatoPrenotato}
                                      .Codifica();
        bool pronto = false;
        QVERIFY(ScriviABlocchi(percorso, [&](QByteArray &blocco) {
            if (!pronto)
                blocco = scheda.repeated(blocco.size() / DimensioneScheda);
            pronto = true;
        }));
    }
    m_avvisi.clear();

    int righe = -1;
    QElapsedTimer cronometro;
    cronometro.start();
    QBENCHMARK_ONCE
    {
        TfrmInAttesa lista;
        lista.txtTitolo->setText(QStringLiteral("CLIENTI IN ATTESA UFFICIO B"));
        lista.lblFile->setText(percorso);
        lista.show();
        AttendiLavori();
        righe = lista.lstRecords->model()->rowCount();
        lista.hide();
    }
    const qint64 ms = cronometro.elapsed();
    const double picco = PiccoMB();
    qInfo("%s: %d lines, %lld ms, notice: %s; peak RSS %.1f MB", qPrintable(caso), righe, ms,
          m_avvisi.isEmpty() ? "none" : qPrintable(m_avvisi.join(QLatin1Char(' '))), picco);
    QFile::remove(percorso);
    QVERIFY2(picco < 100.0, "peak resident memory over 100 MB");
}

void BenchArchivioDanneggiato::sceltaInArchivioGrande()
{
    const QString percorso = m_cartella.filePath(QStringLiteral("2026.ufc"));
    QVERIFY(ScriviABlocchi(percorso, [](QByteArray &blocco) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(blocco.data()),
                                              blocco.size() / qsizetype(sizeof(quint32)));
    }));
    {
        QFile file(percorso);
        QVERIFY(file.open(QIODevice::Append));
        for (int i = 1; i <= 10; ++i)
            file.write(TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                               QStringLiteral("C%1").arg(i), QStringLiteral("UFFICIO C"),
                               QStringLiteral("14/12/2026"), QStringLiteral("09:00:00"), StatoPrenotato}
                           .Codifica());
    }
    qint64 scelta = 0;
    QElapsedTimer cronometro;
    QBENCHMARK_ONCE
    {
        TfrmInAttesa lista;
        lista.lblFile->setText(percorso);
        lista.show();
        AttendiLavori();
        QCOMPARE(lista.lstRecords->model()->rowCount(), 10);
        lista.lstRecords->setCurrentIndex(lista.lstRecords->model()->index(9, 0));
        connect(&lista, &TfrmInAttesa::BigliettoScelto, this,
                [&](const TScheda &, qint64 posizione) { scelta = posizione; });
        cronometro.start();
        lista.lstRecordsDblClick();
        AttendiLavori();
    }
    const qint64 ms = cronometro.elapsed();
    const double picco = PiccoMB();
    qInfo("choice in a 1 GB archive: record %lld, %lld ms; peak RSS %.1f MB", scelta, ms, picco);
    QFile::remove(percorso);
    QCOMPARE(scelta, UnGiga / DimensioneScheda + 10);
    QVERIFY2(picco < 100.0, "peak resident memory over 100 MB");
}

SM_TEST_MAIN(BenchArchivioDanneggiato)
#include "bench_archivio_danneggiato.moc"
