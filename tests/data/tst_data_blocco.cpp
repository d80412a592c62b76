// The lock shared by desks: a live holder keeps it however long it works, a
// dead one's lock is broken once and by one waiter, and a holder always
// clears its own.

#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"
#include "supporto/Voci.h"

#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/FileCondiviso.h"
#include "data/Ini.h"

#include <QDir>

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

TScheda Biglietto(qint64 contatore)
{
    TScheda s;
    s.Numero = QStringLiteral("C") + QString::number(contatore);
    s.Ufficio = QStringLiteral("UFFICIO C");
    s.Stato = StatoPrenotato;
    return s;
}

// A lock left behind by a desk that lost power a minute ago.
bool BloccoMorto(const QString &percorsoBlocco)
{
    if (::mkdir(QFile::encodeName(percorsoBlocco).constData(), 0777) != 0)
        return false;
    struct timespec vecchio[2];
    vecchio[0].tv_sec = vecchio[1].tv_sec = QDateTime::currentSecsSinceEpoch() - 60;
    vecchio[0].tv_nsec = vecchio[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, QFile::encodeName(percorsoBlocco).constData(), vecchio, 0) == 0;
}

// A waiter's watch that runs 250 ms per look: a lock that does not change
// goes stale after a few dozen looks, with no seconds of real waiting.
struct TOrologioVeloce {
    std::shared_ptr<qint64> Ora = std::make_shared<qint64>(0);
    qint64 operator()() const { return *Ora += 250; }
};

// The lock's time set again at every look of the waiter: a holder that is
// alive all through the waiter's patience.
struct TOrologioConTitolareVivo {
    QString Blocco;
    std::shared_ptr<qint64> Ora = std::make_shared<qint64>(0);
    qint64 operator()() const
    {
        *Ora += 250;
        struct timespec t[2];
        t[0].tv_sec = t[1].tv_sec = 1000000 + *Ora / 1000;
        t[0].tv_nsec = t[1].tv_nsec = (*Ora % 1000) * 1000000;
        ::utimensat(AT_FDCWD, QFile::encodeName(Blocco).constData(), t, 0);
        return *Ora;
    }
};

} // namespace

class TestBlocco : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;

    QString Archivio() const { return m_temporanea->filePath(QStringLiteral("2026.ufc")); }

private slots:
    void init()
    {
        m_temporanea = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_temporanea->isValid());
    }

    // A holder that works longer than the stale limit is not robbed: its
    // beat keeps the lock alive, and the waiter gets it only after release.
    void titolareVivoMaiDerubato()
    {
        std::atomic<bool> preso{false};
        std::atomic<bool> rilasciato{false};
        std::thread titolare([&] {
            TBlocco blocco(Archivio());
            preso = blocco.Acquisito();
            QThread::msleep(TBlocco::TempoScadenzaMs + 2500);
            rilasciato = true;
        });
        while (!preso)
            QThread::msleep(1);
        bool presoPrimaDelRilascio = true;
        {
            TBlocco attesa(Archivio());
            QVERIFY(attesa.Acquisito());
            presoPrimaDelRilascio = !rilasciato;
        }
        titolare.join();
        QVERIFY2(!presoPrimaDelRilascio, "the waiter took the lock of a live holder");
        QCOMPARE(FileProva::Contenuto(m_temporanea->path()), QStringList());
    }

    // Many desks behind the lock of a desk that died: each ticket stored
    // once, numbers without gaps or repeats (a second breaker would have
    // removed the lock of the desk that took it after the first break).
    void bloccoMortoRottoUnaVolta()
    {
        QVERIFY(BloccoMorto(TBlocco::PercorsoBlocco(Archivio())));
        constexpr int Postazioni = 6;
        constexpr int Biglietti = 15;
        std::atomic<int> falliti{0};
        std::vector<std::thread> postazioni;
        for (int p = 0; p < Postazioni; ++p)
            postazioni.emplace_back([&] {
                for (int i = 0; i < Biglietti; ++i)
                    if (!TArchivio::AssegnaNumero(Archivio(), Biglietto))
                        ++falliti;
            });
        for (auto &t : postazioni)
            t.join();
        QCOMPARE(falliti.load(), 0);
        TArchivio archivio(Archivio());
        QVERIFY(archivio.Apri());
        const auto schede = archivio.LeggiTutte();
        QVERIFY(schede);
        QCOMPARE(schede->size(), Postazioni * Biglietti);
        for (const TSchedaPosizionata &s : *schede)
            QCOMPARE(s.Scheda.Numero, QStringLiteral("C") + QString::number(s.Posizione));
        archivio.Chiudi();
        // The archive and its year's journal, no lock left.
        QCOMPARE(FileProva::Contenuto(m_temporanea->path()),
                 (QStringList{QStringLiteral("2026.ufc"), QStringLiteral("Diario2026.csv")}));
    }

    // The lock file of an earlier version of the program, left by a crash,
    // does not block the desks for good.
    void bloccoVecchioFormato()
    {
        const QString blocco = TBlocco::PercorsoBlocco(Archivio());
        QVERIFY(FileProva::Scrivi(blocco, "4242\nSmistaturni\naltra-postazione\n"));
        TBlocco preso(Archivio());
        QVERIFY(preso.Acquisito());
        QVERIFY(QFileInfo(blocco).isDir());
    }

    // Whatever a crash or a hand left at the lock's name, or a breaker's
    // leftover beside it, goes stale and is broken by the same rule.
    void avanziRotti_data()
    {
        QTest::addColumn<QString>("avanzo");
        QTest::newRow("lock holding a file") << QStringLiteral("contenuto");
        QTest::newRow("lock holding a folder") << QStringLiteral("sottocartella");
        QTest::newRow("lock as a plain file") << QStringLiteral("file");
        QTest::newRow("breaker's leftover holding a file") << QStringLiteral("rompi");
    }
    void avanziRotti()
    {
        QFETCH(QString, avanzo);
        const QString blocco = TBlocco::PercorsoBlocco(Archivio());
        if (avanzo == QLatin1String("file")) {
            QVERIFY(FileProva::Scrivi(blocco, "x"));
        } else {
            QVERIFY(QDir().mkdir(blocco));
            if (avanzo == QLatin1String("contenuto"))
                QVERIFY(FileProva::Scrivi(blocco + QStringLiteral("/x"), "x"));
            if (avanzo == QLatin1String("sottocartella"))
                QVERIFY(QDir().mkpath(blocco + QStringLiteral("/a/b")));
            if (avanzo == QLatin1String("rompi")) {
                QVERIFY(QDir().mkdir(TBlocco::PercorsoRottura(Archivio())));
                QVERIFY(FileProva::Scrivi(TBlocco::PercorsoRottura(Archivio()) + QStringLiteral("/x"), "x"));
            }
        }
        {
            TBlocco preso(Archivio(), TOrologioVeloce());
            QVERIFY(preso.Acquisito());
            QCOMPARE(int(preso.Motivo()), int(TMotivo::Nessuno));
            QCOMPARE(Voci(m_temporanea->path()), QStringList{QStringLiteral("2026.ufc.lock")});
        }
        QCOMPARE(Voci(m_temporanea->path()), QStringList());
    }

    // On the real clock: an archive's lock holding a file, left by a crash,
    // delays a ticket by the stale limit and no more.
    void bigliettoDietroBloccoConContenuto()
    {
        const QString blocco = TBlocco::PercorsoBlocco(Archivio());
        QVERIFY(QDir().mkdir(blocco));
        QVERIFY(FileProva::Scrivi(blocco + QStringLiteral("/x"), "x"));
        QElapsedTimer durata;
        durata.start();
        const auto assegnato = TArchivio::AssegnaNumero(Archivio(), Biglietto);
        QVERIFY(assegnato);
        QCOMPARE(assegnato->Posizione, qint64(1));
        QVERIFY2(durata.elapsed() < 6000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
        QCOMPARE(Voci(m_temporanea->path()), (QStringList{QStringLiteral("2026.ufc"), QStringLiteral("Diario2026.csv")}));
    }

    // A lock whose holder stays alive past the whole wait: the waiter gives
    // up and says that another workstation holds it.
    void occupatoTroppoALungo()
    {
        QVERIFY(QDir().mkdir(TBlocco::PercorsoBlocco(Archivio())));
        TBlocco attesa(Archivio(), TOrologioConTitolareVivo{TBlocco::PercorsoBlocco(Archivio())});
        QVERIFY(!attesa.Acquisito());
        QCOMPARE(int(attesa.Motivo()), int(TMotivo::Occupato));
        QVERIFY(QFileInfo(TBlocco::PercorsoBlocco(Archivio())).isDir()); // not robbed
    }

    // A holder that stands still past the stale limit (a suspended laptop)
    // loses its lock to a waiter: it never writes on the strength of what it
    // read before, never touches the new holder's lock, and makes its change
    // again once that one lets go, on what the file holds then.
    void titolarePersoRifaSopra()
    {
        const QString ini = m_temporanea->filePath(QStringLiteral("Smistaturni.ini"));
        QVERIFY(FileProva::Scrivi(ini, "[Dati Ente]\r\nDenominazione=Studio\r\n"));
        std::unique_ptr<TBlocco> nuovo;
        std::thread lascia;
        std::atomic<bool> nuovoIntatto{false};
        // The new holder keeps the lock a moment, writes its own key and lets go.
        const auto ruba = [&](const QString &percorso, const std::function<void()> &suo) {
            nuovo = std::make_unique<TBlocco>(percorso, TOrologioVeloce());
            QVERIFY(nuovo->Acquisito());
            lascia = std::thread([&, suo] {
                QThread::msleep(1500);
                nuovoIntatto = nuovo->AncoraMio();
                suo();
                nuovo.reset();
            });
        };
        int giri = 0;
        const TRiuscita scritto = TIniFile(ini).Modifica([&](TDocumentoIni &documento) {
            documento.WriteString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione"), QStringLiteral("Perso"));
            // Here the holder stands still; a waiter finds its lock stale.
            if (giri++ == 0)
                ruba(ini, [&] {
                    QVERIFY(FileCondiviso::Sostituisci(
                        ini, "[Dati Ente]\r\nDenominazione=Studio\r\nIndirizzo=Via Roma 1\r\n"));
                });
        });
        lascia.join();
        QVERIFY2(nuovoIntatto, "the holder that lost its lock touched the new one");
        QVERIFY(scritto);
        QCOMPARE(giri, 2);
        QCOMPARE(FileProva::Leggi(ini),
                 QByteArray("[Dati Ente]\r\nDenominazione=Perso\r\nIndirizzo=Via Roma 1\r\n"));
        QCOMPARE(Voci(m_temporanea->path()), QStringList{QStringLiteral("Smistaturni.ini")});

        // The same for a ticket: the number it had worked out goes to nobody,
        // the ticket takes the place after the new holder's.
        QVERIFY(TArchivio::AssegnaNumero(Archivio(), Biglietto));
        int numeri = 0;
        const auto assegnato = TArchivio::AssegnaNumero(Archivio(), [&](qint64 n) {
            if (numeri++ == 0)
                ruba(Archivio(), [&] {
                    TArchivio archivio(Archivio());
                    QVERIFY(archivio.Apri());
                    QVERIFY(archivio.Accoda(Biglietto(2)));
                });
            return Biglietto(n);
        });
        lascia.join();
        QVERIFY(nuovoIntatto);
        QVERIFY(assegnato);
        QCOMPARE(assegnato->Posizione, qint64(3));
        QCOMPARE(assegnato->Scheda.Numero, QStringLiteral("C3"));
        QCOMPARE(QFileInfo(Archivio()).size(), qint64(3 * DimensioneScheda));
        QCOMPARE(Voci(m_temporanea->path()),
                 (QStringList{QStringLiteral("2026.ufc"), QStringLiteral("Diario2026.csv"),
                              QStringLiteral("Smistaturni.ini")}));
    }

    // A folder where nothing may be written fails at once, without waiting.
    void cartellaInSolaLettura()
    {
        QVERIFY(FileProva::SolaLettura(m_temporanea->path()));
        {
            TBlocco blocco(Archivio());
            QVERIFY(!blocco.Acquisito());
            QCOMPARE(int(blocco.Motivo()), int(TMotivo::SolaLettura));
        }
        QVERIFY(FileProva::Scrivibile(m_temporanea->path()));
        QCOMPARE(FileProva::Contenuto(m_temporanea->path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBlocco)
#include "tst_data_blocco.moc"
