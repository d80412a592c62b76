// A year of work on a real share: offices A, B and C with 25,000 records
// each and their journal. What issuing a ticket, opening the waiting list and
// opening the statistics cost is counted by the Samba server itself (bytes of file data it read for
// the clients, SMB2 requests it answered), never timed: the cost follows the
// day, not the year.

#include "supporto/Anno.h"
#include "supporto/Condivisione.h"

#include "data/Archivio.h"
#include "data/MemoriaAttesa.h"
#include "data/Orologio.h"
#include "data/Statistiche.h"
#include "data/Uffici.h"
#include "lavori/LavoroBiglietto.h"
#include "lavori/LavoroStatistiche.h"
#include "lavori/ListaAttesa.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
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
        // This desk's own settings, where it keeps what it remembers across starts.
        QVERIFY(m_utente.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_utente.path());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_utente.filePath(QStringLiteral("cache"))));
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
        MemoriaAttesa::Dimentica();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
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
        qint64 prima = -1;
        QCOMPARE(ListaA(&prima).value_or(QStringList()).size(), qsizetype(InAttesa + 1));
        QVERIFY(Assegna());
        qint64 seconda = -1;
        QCOMPARE(ListaA(&seconda).value_or(QStringList()).size(), qsizetype(InAttesa + 2));
        qInfo("waiting list: first opening %lld bytes, the next %lld (archive %lld)", prima, seconda,
              m_anno.ByteArchivio);
        QVERIFY2(seconda <= MassimoByte, qPrintable(QString::number(seconda)));
    }

    // The next morning, or after any restart: what this desk stored in its
    // own settings (this process's memory forgotten) lets the first opening
    // read from where waiting begins, with a ticket issued meanwhile by
    // another desk; and it finds what a desk that remembers nothing finds by
    // reading the whole year.
    void listaAttesaDopoUnAvvio()
    {
        QVERIFY(ListaA(nullptr));
        MemoriaAttesa::Dimentica();
        QVERIFY(Assegna());
        qint64 letti = -1;
        const std::optional<QStringList> dopoUnAvvio = ListaA(&letti);
        QVERIFY(dopoUnAvvio);
        MemoriaAttesa::Dimentica();
        QVERIFY(QFile::remove(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Smistaturni"),
                                        QStringLiteral("Memoria"))
                                  .fileName()));
        qint64 tutti = -1;
        const std::optional<QStringList> intera = ListaA(&tutti);
        QVERIFY(intera);
        qInfo("waiting list: first opening after a start %lld bytes (%lld waiting; a desk that remembers "
              "nothing %lld, archive %lld)",
              letti, qint64(dopoUnAvvio->size()), tutti, m_anno.ByteArchivio);
        QCOMPARE(*dopoUnAvvio, *intera);
        QVERIFY2(tutti >= m_anno.ByteArchivio, "the desk that remembers nothing reads the year");
        // Every waiting record, counted from all of them.
        TArchivio archivio(m_archivio[0]);
        QVERIFY(archivio.ApriInLettura());
        qsizetype attese = 0;
        QCOMPARE(archivio.Scorri([&](const TSchedaPosizionata &s) {
            attese += Trim(s.Scheda.Stato) == StatoPrenotato;
            return true;
        }),
                 TEsitoLettura::Letto);
        QCOMPARE(dopoUnAvvio->size(), attese);
        QVERIFY2(letti <= MassimoByte, qPrintable(QString::number(letti)));
    }

    // The statistics of today, all offices, opened twice at a desk with a
    // ticket issued meanwhile by another: the second opening reads what
    // changed, not the year again, and sees the new ticket.
    void statistiche()
    {
        const std::optional<TStatistiche> prima = Oggi(nullptr);
        QVERIFY(prima && prima->Completa);
        QVERIFY(Assegna());
        qint64 secondaLettura = -1;
        const std::optional<TStatistiche> seconda = Oggi(&secondaLettura);
        qInfo("statistics: the second opening read %lld bytes (archive %lld, journal %lld)", secondaLettura,
              m_anno.ByteArchivio, m_anno.ByteDiario);
        QVERIFY(seconda && seconda->Completa);
        QCOMPARE(seconda->Totale.Emessi, prima->Totale.Emessi + 1);
        QCOMPARE(seconda->Totale.InAttesa, prima->Totale.InAttesa + 1);
        QVERIFY2(secondaLettura <= MassimoByteStatistiche, qPrintable(QString::number(secondaLettura)));
    }

    // The program started again, a ticket issued meanwhile at another desk:
    // "Oggi" reads what changed since the last run, through what this desk
    // keeps in its cache folder, and gives the figures of a reading from the
    // start.
    void statisticheDopoUnAvvio()
    {
        QVERIFY(Oggi(nullptr));
        Statistiche::AttendiMemoria();
        Statistiche::NuovoAvvio();
        QVERIFY(Assegna());
        qint64 letti = -1;
        const std::optional<TStatistiche> dopoUnAvvio = Oggi(&letti);
        Statistiche::DimenticaLetture();
        qint64 tutti = -1;
        const std::optional<TStatistiche> intera = Oggi(&tutti);
        qInfo("statistics: the first opening after a start read %lld bytes (from the start %lld)", letti, tutti);
        QVERIFY(dopoUnAvvio && dopoUnAvvio->Completa && intera && intera->Completa);
        const auto uguali = [](const TConteggi &a, const TConteggi &b) {
            const auto tempi = [](const TTempi &x, const TTempi &y) {
                return x.Campioni == y.Campioni && x.Media == y.Media && x.Mediana == y.Mediana
                       && x.Percentile90 == y.Percentile90;
            };
            return a.Emessi == b.Emessi && a.Serviti == b.Serviti && a.Assenti == b.Assenti && a.InAttesa == b.InAttesa
                   && a.ChiamatiDopo == b.ChiamatiDopo && tempi(a.Attesa, b.Attesa) && tempi(a.Servizio, b.Servizio)
                   && a.PerOra == b.PerOra && a.PerGiorno == b.PerGiorno;
        };
        QVERIFY(uguali(dopoUnAvvio->Totale, intera->Totale));
        QCOMPARE(dopoUnAvvio->Uffici.size(), intera->Uffici.size());
        for (qsizetype i = 0; i < intera->Uffici.size(); ++i)
            QVERIFY(uguali(dopoUnAvvio->Uffici.at(i).Conteggi, intera->Uffici.at(i).Conteggi));
        QCOMPARE(dopoUnAvvio->Operatori.size(), intera->Operatori.size());
        QVERIFY2(tutti >= m_anno.ByteArchivio + m_anno.ByteDiario, "the reading from the start reads the year");
        QVERIFY2(letti <= MassimoByteStatistiche, qPrintable(QString::number(letti)));
    }

private:
    // Today's statistics of every office at workstation 0; bytes read are
    // counted only where asked: each count asks the server.
    std::optional<TStatistiche> Oggi(qint64 *letti)
    {
        QList<int> uffici;
        for (int u = 1; u <= 10; ++u)
            uffici << u;
        const auto prima = letti ? m_condivisione->Traffico() : std::nullopt;
        TLavoroStatistiche lavoro;
        QSignalSpy calcolate(&lavoro, &TLavoroStatistiche::calcolate);
        if ((letti && !prima)
            || !lavoro.Calcola(TCartella(QFileInfo(m_archivio[0]).path()), Adesso.date(), Adesso.date(), uffici)
            || !calcolate.wait(60000))
            return std::nullopt;
        if (letti) {
            const auto dopo = m_condivisione->Traffico();
            if (!dopo)
                return std::nullopt;
            *letti = dopo->ByteLetti - prima->ByteLetti;
        }
        return calcolate.first().first().value<TStatistiche>();
    }

    // Office A's waiting list opened at workstation 0, and the bytes the
    // server read for it.
    std::optional<QStringList> ListaA(qint64 *letti)
    {
        const auto prima = m_condivisione->Traffico();
        TListaAttesa lista;
        QSignalSpy caricate(&lista, &TListaAttesa::caricata);
        if (!prima || !lista.Carica(m_archivio[0]) || !caricate.wait(30000)
            || caricate.first().first().value<TEsitoLettura>() != TEsitoLettura::Letto)
            return std::nullopt;
        const auto dopo = m_condivisione->Traffico();
        if (!dopo)
            return std::nullopt;
        if (letti)
            *letti = dopo->ByteLetti - prima->ByteLetti;
        return lista.Righe();
    }

    // A ticket of office A issued at workstation 1.
    bool Assegna()
    {
        TLavoroBiglietto lavoro;
        QSignalSpy assegnati(&lavoro, &TLavoroBiglietto::assegnato);
        return lavoro.Assegna(m_archivio[1], Modello(), QLatin1Char('A'))
               && QTest::qWaitFor([&] { return assegnati.size() == 1; }, 30000);
    }

    QTemporaryDir m_utente;
    TClientSmb m_client;
    std::unique_ptr<TCondivisione> m_condivisione;
    TAnnoPiantato m_anno;
    QString m_archivio[2]; // as workstations 0 and 1 see it
};

SM_TEST_PER_CLIENT(TestAnno, QCoreApplication)
#include "tst_reale_anno.moc"
