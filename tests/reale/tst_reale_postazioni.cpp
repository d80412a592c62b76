// Workstations on a real SMB share, as separate processes on two independent
// SMB clients (smbnetfs, then gvfs as two desktops): numbering, serving,
// whole-file settings writes, files replaced under a reader's nose, a desk
// that dies holding a lock, a live one holding it long.

#include "supporto/Esiti.h"
#include "supporto/FileProva.h"
#include "supporto/Voci.h"
#include "supporto/AmbienteChiamata.h"
#include "supporto/Condivisione.h"
#include "supporto/FileIntero.h"
#include "supporto/Lavoratori.h"

#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/Cartella.h"
#include "data/Crypt.h"
#include "data/Diario.h"
#include "data/Ini.h"
#include "data/Password.h"
#include "data/ProvaCartella.h"
#include "setup/FileLogo.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

#ifndef SM_LAVORATORE_DATI
#error "SM_LAVORATORE_DATI must name the worker executable"
#endif

class TestPostazioni : public QObject {
    Q_OBJECT
public:
    explicit TestPostazioni(TClientSmb client) : m_client(client) {}

private:
    TClientSmb m_client;
    std::unique_ptr<TCondivisione> m_condivisione;
    std::unique_ptr<QTemporaryDir> m_locale; // start and stop files, off the share
    QString m_caso;                          // this case's folder in the share
    TLavoratori m_lavoratori{QStringLiteral(SM_LAVORATORE_DATI)};
    int m_numeroCaso = 0;

    QString Via() const { return m_locale->filePath(QStringLiteral("via")); }
    QString Server(const QString &nome = QString()) const { return m_condivisione->Server() + m_caso + nome; }
    QString Postazione(int n, const QString &nome = QString()) const
    {
        return m_condivisione->Postazione(n) + m_caso + nome;
    }

    // A worker on the first workstation, or on `altraMacchina` of the share.
    QProcess *Avvia(const QStringList &argomenti, const QString &altraMacchina = QString())
    {
        if (altraMacchina.isEmpty())
            return m_lavoratori.Avvia(argomenti);
        return m_lavoratori.AvviaRiga(
            m_condivisione->AltraMacchina(altraMacchina, m_lavoratori.Programma(), argomenti));
    }

    // A worker that takes the archive's lock and holds it; returns once it has it.
    QProcess *Trattieni(const QString &archivio, int ms, const QString &numero, const QString &macchina)
    {
        QProcess *p = Avvia({QStringLiteral("tieni"), archivio, QString::number(ms), numero}, macchina);
        if (!p)
            return nullptr;
        QDeadlineTimer scadenza(20000);
        while (!p->canReadLine() && p->state() == QProcess::Running && !scadenza.hasExpired())
            p->waitForReadyRead(100);
        return p->readLine().trimmed() == "preso" ? p : nullptr;
    }

    // Every entry of this case's folder on the server but `tenere` gets that
    // time: a lock made by a workstation whose clock differs.
    void Retrodata(const QString &tenere, qint64 secondi)
    {
        const qint64 quando = QDateTime::currentSecsSinceEpoch() + secondi;
        for (const QString &nome : Voci(Server())) {
            if (nome == tenere)
                continue;
            utimbuf tempi{time_t(quando), time_t(quando)};
            ::utime(QFile::encodeName(Server(nome)).constData(), &tempi);
        }
    }

private slots:
    void initTestCase()
    {
        if (TCondivisione::MotivoSalto().isEmpty())
            m_condivisione = std::make_unique<TCondivisione>(m_client);
    }
    void cleanupTestCase() { m_condivisione.reset(); }

    void init()
    {
        SM_RICHIEDI_CONDIVISIONE(m_condivisione);
        m_locale = std::make_unique<QTemporaryDir>();
        QVERIFY(m_locale->isValid());
        m_caso = m_condivisione->NuovaCartella(QStringLiteral("caso%1").arg(++m_numeroCaso));
        QVERIFY2(!m_caso.isEmpty(), "the case's folder did not reach both workstations");
        m_caso += QLatin1Char('/');
    }
    void cleanup()
    {
        m_lavoratori.Ferma();
        if (m_condivisione && !m_caso.isEmpty())
            QDir(Server()).removeRecursively();
        m_caso.clear();
        m_locale.reset();
    }

    // 8 desks, four on each workstation, issue 250 tickets each for one office at once.
    void ottoPostazioniDueClient()
    {
        for (int i = 0; i < 8; ++i)
            QVERIFY(Avvia({QStringLiteral("biglietti"), Postazione(i % 2, QStringLiteral("2026.ufa")),
                           QStringLiteral("250"), Via()}));
        QVERIFY(FileProva::Scrivi(Via(), "1"));
        m_lavoratori.AttendiTutti([] {}, 400000);
        if (QTest::currentTestFailed())
            return;

        const QString archivio = Server(QStringLiteral("2026.ufa"));
        QCOMPARE(QFileInfo(archivio).size(), 2000 * DimensioneScheda);
        const auto schede = TAmbienteChiamata::Schede(archivio);
        QCOMPARE(schede.size(), 2000);
        // Position k holds number A<k>: each of A1..A2000 exactly once.
        for (const TSchedaPosizionata &s : schede)
            QCOMPARE(s.Scheda.Numero, QStringLiteral("A") + QString::number(s.Posizione));
        QCOMPARE(Voci(Server()), (QStringList{QStringLiteral("2026.ufa"), QStringLiteral("Diario2026.csv")}));
    }

    // The start-up probe, through either workstation, finds every step the
    // desks need and leaves nothing behind.
    void provaCartella()
    {
        for (int n = 0; n < 2; ++n) {
            const TProvaCartella esito = ProvaCartella::Prova(Postazione(n));
            QVERIFY(esito.Provata);
            QCOMPARE(esito.Mancanti, QList<TCapacita>{});
            QCOMPARE(Voci(Server()), QStringList{});
        }
    }

    // Two desks on each workstation issue 25 tickets each, then one desk on
    // each serves 5: every ticket once, the first ten served. On a client
    // that writes only at a file's end the serving replaces the archive.
    void bigliettiPoiServiti()
    {
        const QString nome = QStringLiteral("2026.ufd");
        for (int i = 0; i < 4; ++i)
            QVERIFY(Avvia({QStringLiteral("biglietti"), Postazione(i % 2, nome), QStringLiteral("25"), Via()}));
        QVERIFY(FileProva::Scrivi(Via(), "1"));
        m_lavoratori.AttendiTutti([] {}, 400000);
        if (QTest::currentTestFailed())
            return;
        m_lavoratori.Ferma();
        const QString via = Via() + QStringLiteral(".servi");
        for (int n = 0; n < 2; ++n)
            QVERIFY(Avvia({QStringLiteral("servi"), Postazione(n, nome), QStringLiteral("5"), via}));
        QVERIFY(FileProva::Scrivi(via, "1"));
        m_lavoratori.AttendiTutti([] {}, 400000);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(QFileInfo(Server(nome)).size(), 100 * DimensioneScheda);
        const auto schede = TAmbienteChiamata::Schede(Server(nome));
        QCOMPARE(schede.size(), 100);
        QSet<QString> numeri;
        QList<qint64> servite;
        for (const TSchedaPosizionata &s : schede) {
            QCOMPARE(s.Scheda.Numero, QStringLiteral("A") + QString::number(s.Posizione));
            numeri.insert(s.Scheda.Numero);
            if (s.Scheda.Stato == StatoServito)
                servite.append(s.Posizione);
            else
                QCOMPARE(s.Scheda.Stato, StatoPrenotato);
        }
        QCOMPARE(numeri.size(), 100);
        QCOMPARE(servite, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // The journal on the share: one line per ticket action, none lost,
        // none doubled.
        const QByteArray diario = FileProva::Leggi(Server(QStringLiteral("Diario2026.csv")));
        QVERIFY(diario.startsWith(Diario::Intestazione()));
        QMap<QByteArray, int> eventi;
        for (const QByteArray &riga : diario.mid(Diario::Intestazione().size()).split('\n')) {
            if (riga.isEmpty())
                continue;
            const QList<QByteArray> campi = Diario::Campi(riga.chopped(riga.endsWith('\r') ? 1 : 0));
            QCOMPARE(campi.size(), 8);
            QCOMPARE(campi.at(2), "A" + campi.at(3));
            ++eventi[campi.at(0) + ' ' + campi.at(2)];
        }
        QCOMPARE(eventi.size(), 110);
        for (auto e = eventi.cbegin(); e != eventi.cend(); ++e)
            QVERIFY2(e.value() == 1, e.key().constData());
        for (const qint64 servita : servite)
            QVERIFY(eventi.contains("SERVITO A" + QByteArray::number(servita)));
        QCOMPARE(Voci(Server()), (QStringList{nome, QStringLiteral("Diario2026.csv")}));
    }

    // A desk of another machine holds the lock far past the stale limit,
    // alive: its beats keep it, the waiter's ticket comes after its record.
    void bloccoTenutoOltreLaScadenza()
    {
        const QString nome = QStringLiteral("2026.ufe");
        QProcess *titolare = Trattieni(Postazione(0, nome), 12000, QStringLiteral("E-tit"), QStringLiteral("ricezione"));
        QVERIFY2(titolare, "the holder did not get the lock");
        QVERIFY(Avvia({QStringLiteral("biglietti"), Postazione(1, nome), QStringLiteral("1"), Via()}));
        QVERIFY(FileProva::Scrivi(Via(), "1"));
        m_lavoratori.AttendiTutti([] {}, 400000);
        if (QTest::currentTestFailed())
            return;
        const auto schede = TAmbienteChiamata::Schede(Server(nome));
        QCOMPARE(schede.size(), 2);
        QCOMPARE(schede[0].Scheda.Numero, QStringLiteral("E-tit"));
        QCOMPARE(schede[1].Scheda.Numero, QStringLiteral("A2"));
        QCOMPARE(Voci(Server()), (QStringList{nome, QStringLiteral("Diario2026.csv")}));
    }

    // 4 desks, two on each workstation, write their own key while a display
    // reads the file through both workstations in turn, and the server's
    // copy is watched.
    void quattroScrittoriUnLettore()
    {
        const QByteArray testa = "[Dati Ente]\r\nDenominazione=Studio Associato\r\n[Prova]\r\n";
        const QByteArray coda = "[Chiamata Corrente]\r\nNumero=B7\r\n";
        QVERIFY(FileProva::Scrivi(Server(QStringLiteral("Smistaturni.ini")), testa + coda));
        const int scrittori = 4;
        const int scritture = 60;
        for (int i = 0; i < scrittori; ++i)
            QVERIFY(Avvia({QStringLiteral("scrivi"), Postazione(i % 2, QStringLiteral("Smistaturni.ini")),
                           QStringLiteral("K%1").arg(i), QString::number(scritture), Via()}));
        QVERIFY(FileProva::Scrivi(Via(), "1"));

        TFileIntero controllo(testa, coda, scrittori, scritture);
        int letture = 0;
        int illeggibili = 0;
        int assenze = 0;
        int intermedie = 0;
        QString difetto;
        m_lavoratori.AttendiTutti([&] {
            if (!difetto.isEmpty())
                return;
            QThread::msleep(20);
            ++letture;
            // The program's own read, through either workstation, sees a
            // whole file, or says it could not read it this time (then the
            // display keeps what it shows): never a part, never empty texts.
            // Right after a replacement this client can answer nothing but
            // I/O errors for that file for a few seconds.
            const auto ini = TIniFile(Postazione(letture % 2, QStringLiteral("Smistaturni.ini"))).ProvaInstantanea();
            if (!ini) {
                ++illeggibili;
                return;
            }
            const QString ente = ini->ReadString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione"));
            const QString numero = ini->ReadString(QStringLiteral("Chiamata Corrente"), QStringLiteral("Numero"));
            if (ente != QLatin1String("Studio Associato") || numero != QLatin1String("B7")) {
                difetto = QStringLiteral("the program read a part of the file through workstation %1: "
                                         "Denominazione \"%2\", Numero \"%3\"")
                              .arg(letture % 2)
                              .arg(ente, numero);
                return;
            }
            // A read that saw some writes but not all happened while the writers worked.
            int scritte = 0;
            int finali = 0;
            for (int k = 0; k < scrittori; ++k) {
                const QString v = ini->ReadString(QStringLiteral("Prova"), QStringLiteral("K%1").arg(k));
                scritte += v.isEmpty() ? 0 : 1;
                finali += v == QStringLiteral("K%1-%2").arg(k).arg(scritture) ? 1 : 0;
            }
            if (scritte > 0 && finali < scrittori)
                ++intermedie;
            // The file as the server holds it: whole, and no key going back.
            // (A plain read through a client may be cut at a stale cached length.)
            const QString percorso = Server(QStringLiteral("Smistaturni.ini"));
            const int d = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
            if (d < 0) {
                // An SMB client may replace a file as delete-then-rename: a
                // plain open can meet the gap.
                if (errno == ENOENT)
                    ++assenze;
                else
                    difetto = QStringLiteral("cannot open: ") + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            QFile f;
            f.open(d, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            const QByteArray dati = f.readAll();
            f.close();
            difetto = controllo.Difetto(dati);
        }, 400000);
        QVERIFY2(difetto.isEmpty(), qPrintable(difetto));
        if (QTest::currentTestFailed())
            return;
        qInfo("%d reads, %d of them between the first and the last write, %d unreadable at that moment, "
              "%d plain opens found no file",
              letture, intermedie, illeggibili, assenze);
        // The reader reads until the writers are done, however slow the run:
        // some of its reads must have seen the writes under way.
        QVERIFY2(intermedie >= 1, "the reader did not overlap the writers");

        for (int n = 0; n < 2; ++n) {
            const TIniFile finale(Postazione(n, QStringLiteral("Smistaturni.ini")));
            for (int k = 0; k < scrittori; ++k)
                QCOMPARE(finale.ReadString(QStringLiteral("Prova"), QStringLiteral("K%1").arg(k)),
                         QStringLiteral("K%1-%2").arg(k).arg(scritture));
        }
        QCOMPARE(Voci(Server()), QStringList{QStringLiteral("Smistaturni.ini")});
    }

    // One workstation replaces a file again and again while a reader on the
    // other keeps opening it: every replacement lands, every read is whole
    // (through the program; on the server, whenever the file is there).
    void sostituzioneSottoLettore_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("inizio");
        QTest::addColumn<QByteArray>("fine");
        QTest::newRow("settings") << QStringLiteral("ini") << QStringLiteral("Smistaturni.ini")
                                  << QByteArray("[Dati Ente]\r\n") << QByteArray("[Chiamata Corrente]\r\nNumero=B7\r\n");
        QTest::newRow("password store") << QStringLiteral("password") << QStringLiteral("unins000.dll")
                                        << QByteArray("[Accesso]\r\nValore=") << QByteArray("\r\n");
        QTest::newRow("logo") << QStringLiteral("logo") << QStringLiteral("Logo.jpg") << QByteArray("\xff\xd8")
                              << QByteArray("\xff\xd9");
    }
    void sostituzioneSottoLettore()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, nome);
        QFETCH(QByteArray, inizio);
        QFETCH(QByteArray, fine);
        const TCartella server(Server());
        if (tipo == QLatin1String("ini")) {
            QVERIFY(FileProva::Scrivi(server.Impostazioni(), "[Dati Ente]\r\nDenominazione=Studio\r\n[Prova]\r\n"
                                                              "Valore=V-0\r\n[Chiamata Corrente]\r\nNumero=B7\r\n"));
        } else if (tipo == QLatin1String("password")) {
            QVERIFY(Password::Scrivi(server, QStringLiteral("PAROLA0")));
        } else {
            QImage logo(64, 48, QImage::Format_RGB32);
            logo.fill(Qt::darkBlue);
            QVERIFY(SalvaImmagine(logo, server.Logo()));
        }
        const int sostituzioni = 40;
        const QString stop = m_locale->filePath(QStringLiteral("stop"));
        // The writer begins once the reader has read the file a first time.
        QProcess *scrittore = Avvia({QStringLiteral("sostituisci"), tipo, Postazione(0),
                                     QString::number(sostituzioni), Via() + QStringLiteral(".letto")});
        QProcess *lettore = Avvia({QStringLiteral("leggi"), tipo, Postazione(1), Server(), QString::fromLatin1(inizio.toHex()),
                                   QString::fromLatin1(fine.toHex()), stop, Via()});
        QVERIFY(scrittore && lettore);
        QVERIFY(FileProva::Scrivi(Via(), "1"));
        QVERIFY(scrittore->waitForFinished(300000));
        QVERIFY(FileProva::Scrivi(stop, "1"));
        m_lavoratori.AttendiTutti([] {}, 400000);
        if (QTest::currentTestFailed())
            return;
        const QList<QByteArray> conti = lettore->readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(conti.size(), 4);
        qInfo("%s reads, %s whole ones overlapping the replacements, %s unreadable at that moment, "
              "%s plain opens found no file",
              conti[0].constData(), conti[1].constData(), conti[2].constData(), conti[3].constData());
        // However slow the run, the reader keeps reading until the writer is
        // done: some of its reads must fall between two replacements.
        QVERIFY2(conti[1].toInt() >= 1, "the reader did not overlap the writer");

        // The last version, as the other workstation reads it; nothing else left.
        const TCartella altra(Postazione(1));
        if (tipo == QLatin1String("ini")) {
            QCOMPARE(TIniFile(altra.Impostazioni()).ReadString(QStringLiteral("Prova"), QStringLiteral("Valore")),
                     QStringLiteral("V-%1").arg(sostituzioni));
        } else if (tipo == QLatin1String("password")) {
            QCOMPARE(Valore(Password::Leggi(altra)), std::optional<QString>(QStringLiteral("PAROLA%1").arg(sostituzioni)));
        } else {
            const QImage letto(altra.Logo());
            QVERIFY(!letto.isNull());
            const QColor atteso = QColor::fromHsv((sostituzioni * 37) % 360, 200, 200);
            const QColor visto = letto.pixelColor(32, 24);
            QVERIFY2(qAbs(visto.red() - atteso.red()) < 8 && qAbs(visto.green() - atteso.green()) < 8
                         && qAbs(visto.blue() - atteso.blue()) < 8,
                     qPrintable(visto.name() + QStringLiteral(" instead of ") + atteso.name()));
        }
        QCOMPARE(Voci(Server()), QStringList{nome});
    }

    // A desk dies holding the archive's lock on one workstation; three desks
    // of the other workstation then issue their tickets: exactly one of them
    // clears the dead lock, none waits for ever, no number is given twice.
    void postazioneCaduta_data()
    {
        QTest::addColumn<QString>("macchina"); // empty: the same machine as the waiters
        QTest::addColumn<int>("scartoOrologio"); // seconds the lock file's time is off
        QTest::newRow("same machine") << QString() << 0;
        QTest::newRow("other machine") << QStringLiteral("ricezione") << 0;
        QTest::newRow("other machine, clock 1 h ahead") << QStringLiteral("ricezione") << 3600;
        QTest::newRow("other machine, clock 1 h behind") << QStringLiteral("ricezione") << -3600;
    }
    void postazioneCaduta()
    {
        QFETCH(QString, macchina);
        QFETCH(int, scartoOrologio);
        QProcess *caduta = Trattieni(Postazione(0, QStringLiteral("2026.ufb")), 600000, QStringLiteral("X"), macchina);
        QVERIFY2(caduta, "the desk did not get the lock");
        if (scartoOrologio != 0)
            Retrodata(QStringLiteral("2026.ufb"), scartoOrologio);
        caduta->kill();
        QVERIFY(caduta->waitForFinished());
        QVERIFY(Voci(Server()).size() >= 1); // its lock stays behind
        m_lavoratori.Ferma();

        for (int i = 0; i < 3; ++i)
            QVERIFY(Avvia({QStringLiteral("biglietti"), Postazione(1, QStringLiteral("2026.ufb")),
                           QStringLiteral("5"), Via()}));
        QVERIFY(FileProva::Scrivi(Via(), "1"));
        m_lavoratori.AttendiTutti([] {}, 400000);
        if (QTest::currentTestFailed())
            return;
        const auto schede = TAmbienteChiamata::Schede(Server(QStringLiteral("2026.ufb")));
        QCOMPARE(schede.size(), 15);
        for (const TSchedaPosizionata &s : schede)
            QCOMPARE(s.Scheda.Numero, QStringLiteral("A") + QString::number(s.Posizione));
        QCOMPARE(Voci(Server()), (QStringList{QStringLiteral("2026.ufb"), QStringLiteral("Diario2026.csv")}));
    }

    // A live holder on another machine, whose lock file looks old or new by
    // the file times, keeps its lock until it lets go: the waiter's ticket
    // comes after the holder's record.
    void titolareVivoNonDerubato_data()
    {
        QTest::addColumn<int>("scartoOrologio");
        QTest::newRow("clock 1 h behind") << -3600;
        QTest::newRow("clock 1 h ahead") << 3600;
    }
    void titolareVivoNonDerubato()
    {
        QFETCH(int, scartoOrologio);
        const int tenutaMs = TBlocco::TempoScadenzaMs / 2;
        QProcess *titolare = Trattieni(Postazione(0, QStringLiteral("2026.ufc")), tenutaMs, QStringLiteral("C-tit"),
                                       QStringLiteral("ricezione"));
        QVERIFY2(titolare, "the holder did not get the lock");
        Retrodata(QStringLiteral("2026.ufc"), scartoOrologio);
        QVERIFY(Avvia({QStringLiteral("biglietti"), Postazione(1, QStringLiteral("2026.ufc")), QStringLiteral("1"),
                       Via()}));
        QVERIFY(FileProva::Scrivi(Via(), "1"));
        m_lavoratori.AttendiTutti([] {}, 400000);
        if (QTest::currentTestFailed())
            return;
        // The holder takes the changed time for a lost lock and leaves it;
        // the waiter breaking it keeps a place empty for a late append.
        const auto schede = TAmbienteChiamata::Schede(Server(QStringLiteral("2026.ufc")));
        QVERIFY2(schede.size() == 2 || schede.size() == 3, qPrintable(QString::number(schede.size())));
        QCOMPARE(schede[0].Scheda.Numero, QStringLiteral("C-tit"));
        if (schede.size() == 3)
            QCOMPARE(schede[1].Scheda.Codifica(), TScheda().Codifica());
        QCOMPARE(schede.last().Scheda.Numero, QStringLiteral("A") + QString::number(schede.size()));
        QCOMPARE(Voci(Server()), (QStringList{QStringLiteral("2026.ufc"), QStringLiteral("Diario2026.csv")}));
    }
};

SM_TEST_PER_CLIENT(TestPostazioni, QApplication)
#include "tst_reale_postazioni.moc"
