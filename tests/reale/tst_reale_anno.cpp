// A year of work on a real share: offices A, B and C with 25,000 records
// each and their journal. What issuing a ticket, opening the waiting list and
// opening the statistics cost is counted by the Samba server itself (bytes of file data it read for
// the clients, SMB2 requests it answered), never timed: the cost follows the
// day, not the year.

#include "supporto/Anno.h"
#include "supporto/Condivisione.h"

#include "data/Archivio.h"
#include "data/Orologio.h"
#include "data/Statistiche.h"
#include "lavori/LavoroBiglietto.h"
#include "lavori/LavoroStatistiche.h"
#include "lavori/ListaAttesa.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QDateTime Adesso(QDate(2026, 11, 20), QTime(10, 0));
constexpr qint64 MassimoByte = 256 * 1024;
constexpr qint64 MassimoByteStatistiche = 1024 * 1024;
// The whole job of a ticket (number and journal line, each under its lock,
// people ahead, estimated wait, the A4 choice). Each look at a name costs
// smbnetfs up to ten round trips and each lock taken and released about
// twenty (gvfs more): these bounds keep what was won, not the floor.
qint64 MassimoViaggi(TClientSmb client)
{
    return client == TClientSmb::Gvfs ? 160 : 100;
}
constexpr int InAttesa = 5;

TScheda Modello()
{
    return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), QString(), QStringLiteral("UFFICIO A"),
                   TestoData(Adesso.date()), TestoOra(Adesso.time()), StatoPrenotato};
}
} // namespace

class TestAnno : public QObject {
    Q_OBJECT
public:
    explicit TestAnno(TClientSmb client) : m_client(client) {}

private slots:
    void initTestCase()
    {
        if (!TCondivisione::MotivoSalto().isEmpty())
            QSKIP(qPrintable(TCondivisione::MotivoSalto()));
        m_condivisione = std::make_unique<TCondivisione>(m_client);
        SM_RICHIEDI_CONDIVISIONE(m_condivisione);
        const QString nome = m_condivisione->NuovaCartella(QStringLiteral("anno"));
        QVERIFY(!nome.isEmpty());
        QVERIFY(PiantaAnno(m_condivisione->Server() + nome, Adesso.date(),
                           {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')}, 25000, InAttesa, &m_anno));
        for (int n = 0; n < 2; ++n)
            m_archivio[n] = m_condivisione->Postazione(n) + nome + QStringLiteral("/2026.ufa");
        Orologio::Imposta([] { return Adesso; });
    }

    void cleanupTestCase()
    {
        Orologio::Ripristina();
        m_condivisione.reset();
    }

    // Reception issues a ticket: the number, the people ahead (today's five
    // waiting) and the estimated wait (six minutes each, from today's
    // journal), reading about what the day added.
    void biglietto()
    {
        const auto prima = m_condivisione->Traffico();
        QVERIFY(prima);
        TLavoroBiglietto lavoro;
        QSignalSpy assegnati(&lavoro, &TLavoroBiglietto::assegnato);
        QVERIFY(lavoro.Assegna(m_archivio[1], Modello(), QLatin1Char('A')));
        QTRY_COMPARE_WITH_TIMEOUT(assegnati.size(), 1, 30000);
        const auto dopo = m_condivisione->Traffico();
        QVERIFY(dopo);
        const auto a = assegnati.first().first().value<TAssegnazione>();
        QCOMPARE(a.Posizione, qint64(25001));
        QCOMPARE(a.Davanti, qint64(InAttesa));
        QCOMPARE(a.AttesaMinuti, std::optional<int>(6 * InAttesa));
        const qint64 letti = dopo->ByteLetti - prima->ByteLetti;
        const qint64 viaggi = dopo->Viaggi - prima->Viaggi;
        qInfo("ticket: %lld bytes read (the day added %lld), %lld round trips, %lld SMB2 requests", letti,
              m_anno.ByteDelGiorno, viaggi, dopo->Richieste - prima->Richieste);
        QVERIFY2(letti <= MassimoByte, qPrintable(QString::number(letti)));
        QVERIFY2(viaggi <= MassimoViaggi(m_client), qPrintable(QString::number(viaggi)));
    }

    // Office A opens its waiting list: the first opening at a desk reads the
    // year once; from then on, with tickets issued meanwhile by another desk,
    // only from where waiting begins.
    void listaAttesa()
    {
        const auto carica = [&](int attese) -> qint64 {
            const auto prima = m_condivisione->Traffico();
            TListaAttesa lista;
            QSignalSpy caricate(&lista, &TListaAttesa::caricata);
            if (!prima || !lista.Carica(m_archivio[0]))
                return -1;
            if (!caricate.wait(30000) || caricate.first().first().value<TEsitoLettura>() != TEsitoLettura::Letto
                || lista.Righe().size() != attese)
                return -1;
            const auto dopo = m_condivisione->Traffico();
            return dopo ? dopo->ByteLetti - prima->ByteLetti : -1;
        };
        const qint64 prima = carica(InAttesa + 1);
        QVERIFY(prima >= 0);
        TLavoroBiglietto lavoro;
        QSignalSpy assegnati(&lavoro, &TLavoroBiglietto::assegnato);
        QVERIFY(lavoro.Assegna(m_archivio[1], Modello(), QLatin1Char('A')));
        QTRY_COMPARE_WITH_TIMEOUT(assegnati.size(), 1, 30000);
        const qint64 seconda = carica(InAttesa + 2);
        qInfo("waiting list: first opening %lld bytes, the next %lld (archive %lld)", prima, seconda,
              m_anno.ByteArchivio);
        QVERIFY(seconda >= 0);
        QVERIFY2(seconda <= MassimoByte, qPrintable(QString::number(seconda)));
    }

    // The statistics of today, all offices, opened twice at a desk with a
    // ticket issued meanwhile by another: the second opening reads what
    // changed, not the year again, and sees the new ticket.
    void statistiche()
    {
        const QString cartella = QFileInfo(m_archivio[0]).path();
        QList<int> uffici;
        for (int u = 1; u <= 10; ++u)
            uffici << u;
        // Bytes read are counted only where they matter: each count asks the server.
        const auto apri = [&](qint64 *letti) -> std::optional<TStatistiche> {
            const auto prima = letti ? m_condivisione->Traffico() : std::nullopt;
            TLavoroStatistiche lavoro;
            QSignalSpy calcolate(&lavoro, &TLavoroStatistiche::calcolate);
            if ((letti && !prima) || !lavoro.Calcola(TCartella(cartella), Adesso.date(), Adesso.date(), uffici)
                || !calcolate.wait(60000))
                return std::nullopt;
            if (letti) {
                const auto dopo = m_condivisione->Traffico();
                if (!dopo)
                    return std::nullopt;
                *letti = dopo->ByteLetti - prima->ByteLetti;
            }
            return calcolate.first().first().value<TStatistiche>();
        };
        const std::optional<TStatistiche> prima = apri(nullptr);
        QVERIFY(prima && prima->Completa);
        TLavoroBiglietto lavoro;
        QSignalSpy assegnati(&lavoro, &TLavoroBiglietto::assegnato);
        QVERIFY(lavoro.Assegna(m_archivio[1], Modello(), QLatin1Char('A')));
        QTRY_COMPARE_WITH_TIMEOUT(assegnati.size(), 1, 30000);
        qint64 secondaLettura = -1;
        const std::optional<TStatistiche> seconda = apri(&secondaLettura);
        qInfo("statistics: the second opening read %lld bytes (archive %lld, journal %lld)", secondaLettura,
              m_anno.ByteArchivio, m_anno.ByteDiario);
        QVERIFY(seconda && seconda->Completa);
        QCOMPARE(seconda->Totale.Emessi, prima->Totale.Emessi + 1);
        QCOMPARE(seconda->Totale.InAttesa, prima->Totale.InAttesa + 1);
        QVERIFY2(secondaLettura <= MassimoByteStatistiche, qPrintable(QString::number(secondaLettura)));
    }

private:
    TClientSmb m_client;
    std::unique_ptr<TCondivisione> m_condivisione;
    TAnnoPiantato m_anno;
    QString m_archivio[2]; // as workstations 0 and 1 see it
};

SM_TEST_PER_CLIENT(TestAnno, QCoreApplication)
#include "tst_reale_anno.moc"
