// The lock shared by desks: a live holder keeps it however long it works, a
// dead one's lock is broken once and by one waiter, and a holder always
// clears its own.

#include "supporto/FileProva.h"

#include "data/Archivio.h"
#include "data/Blocco.h"

#include <QDateTime>
#include <QThread>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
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

} // namespace

class TestBlocco : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_temporanea;

    QString Archivio() const { return m_temporanea->filePath(QStringLiteral("2026.ufc")); }

private slots:
    void init()
    {
        m_temporanea = std::make_unique<QTemporaryDir>();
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
        QCOMPARE(FileProva::Contenuto(m_temporanea->path()), QStringList{QStringLiteral("2026.ufc")});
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

    // A folder where nothing may be written fails at once, without waiting.
    void cartellaInSolaLettura()
    {
        QVERIFY(FileProva::SolaLettura(m_temporanea->path()));
        {
            TBlocco blocco(Archivio());
            QVERIFY(!blocco.Acquisito());
        }
        QVERIFY(FileProva::Scrivibile(m_temporanea->path()));
        QCOMPARE(FileProva::Contenuto(m_temporanea->path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBlocco)
#include "tst_data_blocco.moc"
