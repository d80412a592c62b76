// Several workstations at once on one folder, as real processes: the locked
// numbering and the whole-file settings writes.

#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"
#include "supporto/FileIntero.h"
#include "supporto/Lavoratori.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Ini.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QSet>
#include <QTest>
#include <memory>

#ifndef SM_LAVORATORE_DATI
#error "SM_LAVORATORE_DATI must name the worker executable"
#endif

class TestConcorrenza : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;
    TLavoratori m_lavoratori{QStringLiteral(SM_LAVORATORE_DATI)};

private slots:
    void init()
    {
        m_temporanea = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_temporanea->isValid());
    }
    void cleanup()
    {
        m_lavoratori.Ferma();
        m_temporanea.reset();
    }

    // 8 desks issue 250 tickets each for one office at the same time.
    void ottoPostazioniCentoBiglietti()
    {
        const QString archivio = m_temporanea->filePath(QStringLiteral("2022.ufa"));
        const QString via = m_temporanea->filePath(QStringLiteral("via"));
        for (int i = 0; i < 8; ++i)
            m_lavoratori.Avvia({QStringLiteral("biglietti"), archivio, QStringLiteral("250"), via});
        QVERIFY(FileProva::Scrivi(via, "1"));
        m_lavoratori.AttendiTutti([] {});
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(QFileInfo(archivio).size(), 2000 * DimensioneScheda);
        TArchivio a(archivio);
        QVERIFY(a.Apri());
        const auto schede = a.LeggiTutte();
        QVERIFY(schede);
        QCOMPARE(schede->size(), 2000);
        // Position k holds number A<k>: each of A1..A2000 exactly once.
        for (const TSchedaPosizionata &s : *schede)
            QCOMPARE(s.Scheda.Numero, QStringLiteral("A") + QString::number(s.Posizione));
        QVERIFY(!QFile::exists(archivio + QStringLiteral(".lock")));
    }

    // 4 workstations write their own key 200 times while the display reads
    // the file every few milliseconds.
    void quattroScrittoriUnLettore()
    {
        const QString ini = m_temporanea->filePath(QStringLiteral("Smistaturni.ini"));
        const QString via = m_temporanea->filePath(QStringLiteral("via"));
        const QByteArray testa = "[Dati Ente]\r\nDenominazione=Studio Associato\r\n[Prova]\r\n";
        const QByteArray coda = "[Chiamata Corrente]\r\nNumero=B7\r\n";
        QVERIFY(FileProva::Scrivi(ini, testa + coda));
        const int scrittori = 4;
        const int scritture = 200;
        for (int i = 0; i < scrittori; ++i)
            m_lavoratori.Avvia({QStringLiteral("scrivi"), ini, QStringLiteral("K%1").arg(i), QString::number(scritture), via});
        QVERIFY(FileProva::Scrivi(via, "1"));

        TFileIntero controllo(testa, coda, scrittori, scritture);
        int letture = 0;
        QString difetto;
        m_lavoratori.AttendiTutti([&] {
            if (!difetto.isEmpty())
                return;
            QThread::msleep(2);
            QFile f(ini);
            if (!f.open(QIODevice::ReadOnly)) {
                difetto = QStringLiteral("file missing");
                return;
            }
            const QByteArray dati = f.readAll();
            ++letture;
            difetto = controllo.Difetto(dati);
        });
        QVERIFY2(difetto.isEmpty(), qPrintable(difetto));
        QVERIFY2(letture >= 10, "the reader did not overlap the writers");

        const TIniFile finale(ini);
        for (int k = 0; k < scrittori; ++k)
            QCOMPARE(finale.ReadString(QStringLiteral("Prova"), QStringLiteral("K%1").arg(k)),
                     QStringLiteral("K%1-%2").arg(k).arg(scritture));
        QCOMPARE(finale.ReadString(QStringLiteral("Chiamata Corrente"), QStringLiteral("Numero")), QStringLiteral("B7"));
        QCOMPARE(FileProva::Contenuto(m_temporanea->path()),
                 (QStringList{QStringLiteral("Smistaturni.ini"), QStringLiteral("via")}));
    }

    // Desks of two offices issue and serve at once; the year's journal, shared
    // by both, has one line per ticket action: nothing lost, nothing doubled.
    void diarioDiPiuPostazioni()
    {
        const QString archivioA = m_temporanea->filePath(QStringLiteral("2022.ufa"));
        const QString archivioB = m_temporanea->filePath(QStringLiteral("2022.ufb"));
        const QString via = m_temporanea->filePath(QStringLiteral("via"));
        for (int i = 0; i < 3; ++i)
            m_lavoratori.Avvia({QStringLiteral("biglietti"), archivioA, QStringLiteral("40"), via});
        for (int i = 0; i < 2; ++i)
            m_lavoratori.Avvia({QStringLiteral("biglietti"), archivioB, QStringLiteral("40"), via, QStringLiteral("B")});
        QVERIFY(FileProva::Scrivi(via, "1"));
        m_lavoratori.AttendiTutti([] {});
        if (QTest::currentTestFailed())
            return;
        m_lavoratori.Ferma();
        const QString via2 = m_temporanea->filePath(QStringLiteral("via2"));
        for (int i = 0; i < 2; ++i)
            m_lavoratori.Avvia({QStringLiteral("servi"), archivioA, QStringLiteral("30"), via2});
        for (int i = 0; i < 2; ++i)
            m_lavoratori.Avvia({QStringLiteral("biglietti"), archivioB, QStringLiteral("20"), via2, QStringLiteral("B")});
        QVERIFY(FileProva::Scrivi(via2, "1"));
        m_lavoratori.AttendiTutti([] {});
        if (QTest::currentTestFailed())
            return;

        const QByteArray diario = FileProva::Leggi(m_temporanea->filePath(QStringLiteral("Diario2022.csv")));
        QVERIFY(diario.startsWith(Diario::Intestazione()));
        QVERIFY(diario.endsWith("\r\n"));
        const QList<QByteArray> righe = diario.mid(Diario::Intestazione().size()).chopped(2).split('\n');
        QCOMPARE(righe.size(), 120 + 120 + 60);
        QSet<QByteArray> viste;
        QMap<QByteArray, int> perEvento;
        for (const QByteArray &riga : righe) {
            QVERIFY2(riga.endsWith('\r') || &riga == &righe.last(), riga.constData());
            const QList<QByteArray> campi = Diario::Campi(riga.endsWith('\r') ? riga.chopped(1) : riga);
            QCOMPARE(campi.size(), 8);
            // Position k holds number <letter>k; each event of a ticket once.
            QCOMPARE(campi.at(2), campi.at(1).right(1) + campi.at(3));
            const QByteArray chiave = campi.at(0) + ' ' + campi.at(2);
            QVERIFY2(!viste.contains(chiave), chiave.constData());
            viste.insert(chiave);
            ++perEvento[campi.at(0) + ' ' + campi.at(1)];
        }
        QCOMPARE(perEvento.value("EMESSO UFFICIO A"), 120);
        QCOMPARE(perEvento.value("EMESSO UFFICIO B"), 120);
        QCOMPARE(perEvento.value("SERVITO UFFICIO A"), 60);
        // Exactly the tickets the archive has as served.
        TArchivio a(archivioA);
        QVERIFY(a.ApriInLettura());
        int servite = 0;
        QCOMPARE(a.Scorri([&](const TSchedaPosizionata &s) {
            const bool servita = s.Scheda.Stato == StatoServito;
            servite += servita;
            if (servita != viste.contains("SERVITO " + s.Scheda.Numero.toLatin1()))
                return false;
            return true;
        }), TEsitoLettura::Letto);
        QCOMPARE(servite, 60);
        QVERIFY(!QFile::exists(m_temporanea->filePath(QStringLiteral("Diario2022.csv.lock"))));
    }

    // A desk that dies holding the lock does not stop the others.
    void postazioneCaduta()
    {
        const QString archivio = m_temporanea->filePath(QStringLiteral("2022.ufb"));
        QVERIFY(m_lavoratori.Avvia({QStringLiteral("blocca-e-muori"), archivio}));
        QVERIFY(m_lavoratori.Ultimo()->waitForFinished());
        QCOMPARE(m_lavoratori.Ultimo()->exitCode(), 3);
        QVERIFY(QFile::exists(archivio + QStringLiteral(".lock")));
        const auto a = TArchivio::AssegnaNumero(archivio, [](qint64 n) {
            TScheda s;
            s.Numero = QStringLiteral("B") + QString::number(n);
            return s;
        });
        QVERIFY(a);
        QCOMPARE(a->Posizione, 1);
        QVERIFY(!QFile::exists(archivio + QStringLiteral(".lock")));
    }
};

QTEST_GUILESS_MAIN(TestConcorrenza)
#include "tst_data_concorrenza.moc"
