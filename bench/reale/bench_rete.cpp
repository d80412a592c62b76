// What each action costs the network on a real SMB share (private Samba
// server, smbnetfs client; SM_CLIENT_SMB=gvfs for GNOME's client), counted
// by the server itself: bytes of file data read for the clients and SMB2
// requests answered. On a year of 25,000 records per office (A, B, C) and
// their journal:
// - issuing a ticket of office A (number, people ahead, estimated wait, the
//   A4 choice), in its parts, and opening A's waiting list, first and second
//   time and first after a start (from the desk's stored memory), and the
//   statistics likewise, each beside the bytes the day added;
// - the requests of a ticket, a serve, a call and a settings write, beside
//   the bare operations a ticket needs (create the lock folder, open and size
//   the archive, write, flush, close, remove the lock).
// Counts, not times: the same on any machine. Run by hand as root:
// build/bench/bench_rete

#include "AnnoDiRete.h"
#include "supporto/Anno.h"
#include "supporto/Condivisione.h"

#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/Cartella.h"
#include "data/Diario.h"
#include "data/FileCondiviso.h"
#include "data/Impostazioni.h"
#include "data/MemoriaAttesa.h"
#include "data/Orologio.h"
#include "data/Statistiche.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using AnnoDiRete::Adesso;
using AnnoDiRete::InAttesa;
using AnnoDiRete::Modello;
} // namespace

class BenchRete : public QObject {
    Q_OBJECT
public:
    explicit BenchRete(TClientSmb client) : m_client(client) {}

private:
    TClientSmb m_client;
    QTemporaryDir m_utente; // this desk's own settings and cache: it starts knowing nothing
    std::unique_ptr<TCondivisione> m_condivisione;
    TAnnoPiantato m_anno;
    QString m_cartella; // as workstation 0 sees it
    QString m_archivio;

    // Requests and bytes of `azione`, printed under `cosa`.
    void Conta(const char *cosa, const std::function<void()> &azione)
    {
        const auto prima = m_condivisione->Traffico();
        azione();
        const auto dopo = m_condivisione->Traffico();
        if (!prima || !dopo) {
            qWarning("%s: the server's counters could not be read", cosa);
            return;
        }
        const qint64 letti = dopo->ByteLetti - prima->ByteLetti;
        qInfo("%-46s %4lld round trips %5lld SMB2 requests %10lld bytes read = %8.2f x the day's %lld", cosa,
              dopo->Viaggi - prima->Viaggi, dopo->Richieste - prima->Richieste, letti, double(letti) / double(m_anno.ByteDelGiorno),
              m_anno.ByteDelGiorno);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_utente.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_utente.path());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_utente.filePath(QStringLiteral("cache"))));
        m_condivisione = std::make_unique<TCondivisione>(m_client);
        SM_RICHIEDI_CONDIVISIONE(m_condivisione);
        const QString nome = m_condivisione->NuovaCartella(QStringLiteral("anno"));
        QVERIFY(!nome.isEmpty());
        QVERIFY(PiantaAnno(m_condivisione->Server() + nome, Adesso.date(),
                           {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')}, 25000, InAttesa, &m_anno));
        m_cartella = m_condivisione->Postazione(0) + nome;
        m_archivio = m_cartella + QStringLiteral("/2026.ufa");
        Orologio::Imposta([] { return Adesso; });
        QVERIFY(TImpostazioni(TCartella(m_cartella)).ScriviAttesaSuA4(false));
    }

    void cleanupTestCase()
    {
        Orologio::Ripristina();
        m_condivisione.reset();
    }

    void nulla() { Conta("nothing (the clients' own background)", [] {}); }

    void operazioniNude()
    {
        const QByteArray blocco = QFile::encodeName(m_archivio + QStringLiteral(".lock"));
        const QByteArray archivio = QFile::encodeName(m_archivio);
        const QByteArray scheda = Modello(99999).Codifica();
        Conta("bare ticket: mkdir, open, size, write, sync, close, rmdir", [&] {
            ::mkdir(blocco.constData(), 0777);
            const int d = ::open(archivio.constData(), O_RDWR);
            struct stat s {};
            ::fstat(d, &s);
            (void)!::pwrite(d, scheda.constData(), size_t(scheda.size()), s.st_size);
            ::fsync(d);
            (void)!::ftruncate(d, s.st_size);
            ::close(d);
            ::rmdir(blocco.constData());
        });
        Conta("bare lock: mkdir, rmdir", [&] {
            ::mkdir(blocco.constData(), 0777);
            ::rmdir(blocco.constData());
        });
        const int d = ::open(archivio.constData(), O_RDWR);
        struct stat s {};
        Conta("  one stat of the name", [&] { ::stat(archivio.constData(), &s); });
        Conta("  one access of the name", [&] { ::access(archivio.constData(), W_OK); });
        Conta("  one fstat", [&] { ::fstat(d, &s); });
        Conta("  one forced statx of the open file", [&] { FileCondiviso::StatoAggiornato(d); });
        Conta("  one forced statx of the name", [&] { FileCondiviso::StatoAggiornato(m_archivio); });
        Conta("  one pread of a record", [&] { char c[217]; (void)!::pread(d, c, 217, 217 * 100); });
        Conta("  one write and fsync", [&] { (void)!::pwrite(d, scheda.constData(), 217, s.st_size); ::fsync(d); });
        Conta("  ftruncate", [&] { (void)!::ftruncate(d, s.st_size); });
        Conta("  close", [&] { ::close(d); });
        Conta("  open", [&] { ::close(::open(archivio.constData(), O_RDWR)); });
        Conta("  mkdir", [&] { ::mkdir(blocco.constData(), 0777); });
        Conta("  rmdir", [&] { ::rmdir(blocco.constData()); });
        Conta("bare open, forced size, close", [&] {
            const int d = ::open(archivio.constData(), O_RDONLY);
            FileCondiviso::StatoAggiornato(d);
            ::close(d);
        });
    }

    void biglietto()
    {
        TEsito<TAssegnazione> assegnato = Fallimento(TMotivo::Irraggiungibile); // until one is issued
        Conta("ticket, as a desk issues it (the whole job)", [&] {
            assegnato = TArchivio::AssegnaNumero(m_archivio, [](qint64 n) { return Modello(n); }, Adesso.date());
            TImpostazioni(TCartella(m_cartella)).LeggiSceltaBiglietto();
        });
        QVERIFY(assegnato);
        QCOMPARE(assegnato->Davanti, qint64(InAttesa));
        Conta("ticket: number, people ahead, wait, journal (locked)", [&] {
            assegnato = TArchivio::AssegnaNumero(m_archivio, [](qint64 n) { return Modello(n); }, Adesso.date());
        });
        QVERIFY(assegnato);
        QCOMPARE(assegnato->Davanti, qint64(InAttesa + 1));
        Conta("ticket: lock taken and released alone", [&] { TBlocco blocco(m_archivio); });
        Conta("ticket: a journal line alone", [&] {
            Diario::Scrivi(Diario::PercorsoPerArchivio(m_archivio),
                           TVoceDiario{TEvento::Emesso, QStringLiteral("UFFICIO A"), QStringLiteral("A0"), 0,
                                       QStringLiteral("Rossi"), QStringLiteral("d"), TestoData(Adesso.date()),
                                       QStringLiteral("10:00:00")});
        });
        std::optional<qint64> davanti;
        Conta("ticket: people ahead, as an opening of its own", [&] {
            TArchivio a(m_archivio);
            if (a.ApriInLettura())
                davanti = a.InAttesaDelGiornoPrima(assegnato->Posizione, Adesso.date());
        });
        QCOMPARE(davanti, std::optional<qint64>(InAttesa + 1));
        Conta("ticket: estimated wait (first, second time)", [&] {
            Statistiche::AttesaStimataMinuti(m_archivio, Adesso.date(), *davanti);
        });
        Conta("ticket: estimated wait (again)", [&] {
            Statistiche::AttesaStimataMinuti(m_archivio, Adesso.date(), *davanti);
        });
        Conta("ticket: its settings (A4 choice, web address)", [&] {
            TImpostazioni(TCartella(m_cartella)).LeggiSceltaBiglietto();
        });
    }

    void listaAttesa()
    {
        const auto leggi = [&] {
            TArchivio a(m_archivio);
            qint64 n = 0;
            if (a.ApriInLettura())
                a.ScorriInAttesa([&](const TSchedaPosizionata &) { return ++n; });
        };
        Conta("waiting list: first opening", leggi);
        Conta("waiting list: second opening", leggi);
        // As a new start: this process's memory gone, the desk's settings kept.
        MemoriaAttesa::Dimentica();
        Conta("waiting list: first opening after a start", leggi);
    }

    // Today's statistics of every office: the first opening at a desk reads
    // the year, the next ones what changed since (here a ticket issued).
    void statistiche()
    {
        const auto calcola = [&] {
            Statistiche::Calcola(m_cartella, Adesso.date(), Adesso.date(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        };
        Conta("statistics: first opening", calcola);
        Conta("statistics: second opening, nothing changed", calcola);
        QVERIFY(TArchivio::AssegnaNumero(m_archivio, [](qint64 n) { return Modello(n); }, Adesso.date()));
        Conta("statistics: after a ticket", calcola);
        // As a new start: this process's memory gone, the desk's cache kept.
        Statistiche::AttendiMemoria();
        Statistiche::NuovoAvvio();
        Conta("statistics: first opening after a start", calcola);
    }

    void altreAzioni()
    {
        const qint64 posizione = 25000; // waiting, today's
        std::optional<TScheda> letta;
        {
            TArchivio a(m_archivio);
            if (a.ApriInLettura())
                letta = a.Leggi(posizione);
        }
        QVERIFY(letta);
        Conta("serve", [&] {
            (void)TArchivio::SegnaServito(m_archivio, posizione, *letta, TestoData(Adesso.date()), QStringLiteral("10:05:00"));
        });
        const TCartella cartella(m_cartella);
        Conta("call (board and journal)", [&] {
            QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                                     QStringLiteral("A24999")));
            Diario::Scrivi(Diario::PercorsoPerArchivio(m_archivio),
                           TVoceDiario{TEvento::Chiamato, QStringLiteral("UFFICIO A"), QStringLiteral("A24999"), 24999,
                                       QStringLiteral("Rossi"), QStringLiteral("d"), TestoData(Adesso.date()),
                                       QStringLiteral("10:06:00")});
        });
        Conta("settings write (one key)", [&] { QVERIFY(TImpostazioni(cartella).ScriviAttesaSuA4(true)); });
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TClientSmb client = TClientSmb::Smbnetfs;
    if (qgetenv("SM_CLIENT_SMB") == "gvfs")
        client = TClientSmb::Gvfs;
    BenchRete bench(client);
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_rete.moc"
