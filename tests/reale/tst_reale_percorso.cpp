// The road of one customer through the real windows created at start-up, one
// routine over the places the program folder can be: reception issues and
// prints B7, office B chooses it, calls it, the waiting-room display shows it
// with the alert, the operator serves it and it leaves the waiting list.
// "local folder": reception and office on one local folder. "SMB share":
// reception through workstation 0's client of a real share, office B's counter
// window and the display through workstation 1's; what landed is read on the
// server's own disk.

#include "supporto/AmbienteChiamata.h"
#include "supporto/Condivisione.h"
#include "supporto/Lavori.h"
#include "supporto/Voci.h"

#include "app/kit/Applicazione.h"
#include "app/kit/Finestre.h"
#include "programma/Avvio.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmInAttesa.h"
#include "calling/frmMenuChiamate.h"
#include "calling/frmSportelli.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "reports/DialogoStampa.h"
#include "tickets/frmBiglietti.h"
#include "tickets/frmStampaBiglietti.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

class TestPercorso : public QObject {
    Q_OBJECT
public:
    explicit TestPercorso(TClientSmb client) : m_client(client) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unCliente_data();
    void unCliente();

private:
    // The waiting list's lines, read while it is open; then closed.
    QStringList RigheInAttesa(TfrmSportelli *sportello);
    TClientSmb m_client;
    std::unique_ptr<TCondivisione> m_condivisione;
    std::unique_ptr<TAmbienteChiamata> m_ambiente;
    QString m_caso; // this run's folder in the share, with trailing '/'
    int m_stampe = 0;
};

void TestPercorso::initTestCase()
{
    if (TCondivisione::MotivoSalto().isEmpty())
        m_condivisione = std::make_unique<TCondivisione>(m_client);
}

void TestPercorso::cleanupTestCase() { m_condivisione.reset(); }

void TestPercorso::init()
{
    // Clock, message boxes and sounds observed; the printed ticket goes to a local PDF.
    m_ambiente = std::make_unique<TAmbienteChiamata>();
    m_stampe = 0;
    DialogoStampa::ImpostaRisponditore(
        DialogoStampa::VersoPdf(m_ambiente->File(QStringLiteral("stampa.pdf")), &m_stampe));
}

void TestPercorso::cleanup()
{
    // A row that stopped before CreaFinestre (skipped, or failed early) still
    // has the environment's stand-in start menu, which the environment deletes.
    if (m_ambiente && Finestre().frmAvvio == m_ambiente->Avvio())
        Finestre().frmAvvio = nullptr;
    DistruggiFinestre();
    DialogoStampa::RimuoviRisponditore();
    m_ambiente.reset(); // gives the program folder back
    if (m_condivisione && !m_caso.isEmpty())
        QDir(m_condivisione->Server() + m_caso).removeRecursively();
    m_caso.clear();
}

QStringList TestPercorso::RigheInAttesa(TfrmSportelli *sportello)
{
    QStringList righe;
    ConModale([&] { QTest::mouseClick(sportello->btnSelCliente, Qt::LeftButton); },
              [&](QWidget *finestra) {
                  auto *lista = qobject_cast<TfrmInAttesa *>(finestra);
                  AttendiLavori(); // the list is read beside the window
                  for (int i = 0; i < lista->lstRecords->model()->rowCount(); ++i)
                      righe << lista->lstRecords->model()->index(i, 0).data().toString();
                  QTest::mouseClick(lista->btnChiudi, Qt::LeftButton);
                  AttendiLavori();
              });
    return righe;
}

void TestPercorso::unCliente_data()
{
    QTest::addColumn<bool>("condivisa");
    // How long a display tick may take to show what changed.
    QTest::addColumn<int>("attesaMs");
    QTest::newRow("local folder") << false << 3000;
    QTest::newRow("SMB share") << true << 5000;
}

void TestPercorso::unCliente()
{
    QFETCH(bool, condivisa);
    QFETCH(int, attesaMs);

    // The place: where reception works, where office B and the display work,
    // and where a check reads what landed.
    QString ricezioneVista, ufficioVisto, serverVisto;
    if (condivisa) {
        SM_RICHIEDI_CONDIVISIONE(m_condivisione);
        m_caso = m_condivisione->NuovaCartella(QStringLiteral("percorso"));
        QVERIFY(!m_caso.isEmpty());
        m_caso += QLatin1Char('/');
        ricezioneVista = m_condivisione->Postazione(0) + m_caso;
        ufficioVisto = m_condivisione->Postazione(1) + m_caso;
        serverVisto = m_condivisione->Server() + m_caso;
    } else {
        // A folder of its own, so the temporary folder's other files (user
        // settings, the PDF) do not mix with the program's.
        ricezioneVista = ufficioVisto = serverVisto = m_ambiente->File(QStringLiteral("programma/"));
        QVERIFY(QDir().mkpath(serverVisto));
    }
    const TCartella ricezione(ricezioneVista);
    const TCartella ufficio(ufficioVisto);
    const TCartella server(serverVisto);
    const bool duePostazioni = ricezione.Percorso() != ufficio.Percorso();
    const TUfficio &b = *Uffici::PerLettera(QLatin1Char('B'));
    QVERIFY(QFile::copy(QStringLiteral(SM_CARTELLA_SORGENTI "/resources/calling/Avviso.mp3"),
                        server.Avviso()));

    QVERIFY(TImpostazioni(ufficio).ScriviUfficio(
                b, TDatiUfficio{QStringLiteral("Dott.ssa Laura Bianchi"), QStringLiteral("Dichiarazioni dei redditi")}));
    // Six customers of office B came earlier today, at reception.
    for (int i = 0; i < 6; ++i)
        QVERIFY(TArchivio::AssegnaNumero(ricezione.ArchivioOggi(b), [&](qint64 n) {
            return TScheda{QStringLiteral("Dott.ssa Laura Bianchi"), QStringLiteral("Visure"),
                           QStringLiteral("B") + QString::number(n), b.NomeVisualizzato, DataOggi(), OraAdesso(),
                           StatoPrenotato};
        }));
    QVERIFY(PubblicaChiamata(ufficio, QStringLiteral("UFFICIO A"), QStringLiteral("Rag. Paolo Verdi"),
                             QStringLiteral("Paghe"), QStringLiteral("A12")));

    // The windows of the office's workstation, its display ticking there.
    TCartella::ImpostaProgramma(ufficio.Percorso());
    CreaFinestre();
    TFinestre &f = Finestre();
    auto *display = qobject_cast<TfrmDisplayChiamate *>(f.frmDisplayChiamate);
    auto *menu = qobject_cast<TfrmMenuChiamate *>(f.frmMenuChiamate);
    auto *sportello = qobject_cast<TfrmSportelli *>(f.frmSportelli);
    auto *scelta = qobject_cast<TfrmStampaBiglietti *>(f.frmStampaBiglietti);
    QVERIFY(display && menu && sportello && scelta);
    QVERIFY(display->tmrAggiorna->isActive());
    // One second after start every copy alerts once, on the call already on the board.
    QTRY_COMPARE_WITH_TIMEOUT(m_ambiente->Suoni().size(), 1, attesaMs);
    QCOMPARE(display->txtNumeroNew->text(), QStringLiteral("A12"));

    // Reception: the tile of office B, "Assegna numero", "Stampa biglietto",
    // "Chiudi". This process is one program folder at a time, so on two
    // workstations the display rests meanwhile.
    if (duePostazioni) {
        display->tmrAggiorna->stop();
        TCartella::ImpostaProgramma(ricezione.Percorso());
    }
    scelta->show();
    QVERIFY(AttendiLavori());
    QString numero;
    const QString biglietto =
        ConModale([&] { QTest::mouseClick(scelta->appUfficio[1], Qt::LeftButton); },
                  [&](QWidget *finestra) {
                      auto *w = qobject_cast<TfrmBiglietti *>(finestra);
                      QTest::mouseClick(w->btnAssegna, Qt::LeftButton);
                      AttendiLavori();
                      numero = w->lblNumero->text();
                      QTest::mouseClick(w->btnStampa, Qt::LeftButton);
                      AttendiLavori();
                      QTest::mouseClick(w->btnChiudi, Qt::LeftButton);
                      AttendiLavori();
                  });
    QCOMPARE(biglietto, QStringLiteral("TfrmBiglietti"));
    QCOMPARE(numero, QStringLiteral("B7"));
    scelta->hide();
    QCOMPARE(TAmbienteChiamata::Schede(server.ArchivioOggi(b)).size(), 7);
    // The ticket printed once: its number, its office, and the operator and
    // services the office set, as reception reads them.
    QCOMPARE(m_stampe, 1);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed to read the printed ticket");
    QProcess lettore;
    lettore.start(pdftotext, {m_ambiente->File(QStringLiteral("stampa.pdf")), QStringLiteral("-")});
    QVERIFY(lettore.waitForFinished(20000));
    const QString stampato = QString::fromUtf8(lettore.readAllStandardOutput());
    for (const char *atteso : {"B7", "UFFICIO B", "Dott.ssa Laura Bianchi", "Dichiarazioni dei redditi", "14/12/2021"})
        QVERIFY2(stampato.contains(QLatin1String(atteso)), qPrintable(QLatin1String(atteso) + QStringLiteral(" not in: ") + stampato));

    // Back to the office's workstation: the calling menu, the counter window.
    if (duePostazioni) {
        TCartella::ImpostaProgramma(ufficio.Percorso());
        display->tmrAggiorna->start();
    }
    menu->show();
    QVERIFY(AttendiLavori());
    QTest::mouseClick(menu->btnSportello[1], Qt::LeftButton);
    QVERIFY(AttendiLavori());
    QVERIFY(sportello->isVisible());
    QCOMPARE(sportello->txtOperatore->text(), QStringLiteral("Dott.ssa Laura Bianchi"));
    const QStringList attesa = RigheInAttesa(sportello);
    QCOMPARE(attesa.size(), 7);
    QVERIFY(attesa.last().startsWith(QStringLiteral("Biglietto n. B7 ")));

    // Step 1: find B7 in the list and double-click it.
    ConModale([&] { QTest::mouseClick(sportello->btnSelCliente, Qt::LeftButton); },
              [&](QWidget *finestra) {
                  auto *lista = qobject_cast<TfrmInAttesa *>(finestra);
                  AttendiLavori(); // the list is read beside the window
                  QTest::keyClicks(lista->txtTrova, QStringLiteral("b7"));
                  QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
                  AttendiLavori();
                  QListView *elenco = lista->lstRecords;
                  const QRect posto = elenco->visualRect(elenco->currentIndex());
                  QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, posto.center());
                  AttendiLavori();
                  QTest::mouseDClick(elenco->viewport(), Qt::LeftButton, {}, posto.center());
                  AttendiLavori();
              });
    QCOMPARE(sportello->Stato(), TfrmSportelli::TStato::BigliettoCaricato);
    QCOMPARE(sportello->txtNumeroNew->text(), QStringLiteral("B7"));
    QCOMPARE(sportello->lblPosizione->text(), QStringLiteral("7"));

    // Step 2: call it; within a tick the display shows it under the alert.
    const int suoniPrima = m_ambiente->Suoni().size();
    QTest::mouseClick(sportello->btnChiamaCliente, Qt::LeftButton);
    QVERIFY(AttendiLavori());
    QTRY_COMPARE_WITH_TIMEOUT(display->txtNumeroNew->text(), QStringLiteral("B7"), attesaMs);
    QVERIFY(!display->panAvviso->isHidden());
    QCOMPARE(m_ambiente->Suoni().size(), suoniPrima + 1);
    QCOMPARE(m_ambiente->Suoni().last(), QStringLiteral("played ") + ufficio.Avviso());
    QCOMPARE(display->txtUfficioNew->text(), QStringLiteral("UFFICIO B"));
    QCOMPARE(display->txtOperatoreNew->text(), QStringLiteral("Dott.ssa Laura Bianchi"));
    QCOMPARE(display->txtServiziNew->text(), QStringLiteral("Dichiarazioni dei redditi"));
    QCOMPARE(display->txtPrecedente01->text(), QStringLiteral("UFFICIO A - Biglietto n. A12"));
    // The call as reception's workstation reads it.
    QCOMPARE(LeggiTabellone(ricezione).Numero, QStringLiteral("B7"));
    // One tick later the alert is gone, and no second sound.
    QTRY_VERIFY_WITH_TIMEOUT(display->panAvviso->isHidden(), attesaMs);
    QCOMPARE(m_ambiente->Suoni().size(), suoniPrima + 1);

    // Step 3: served; the window is ready for the next customer.
    QTest::mouseClick(sportello->btnServito, Qt::LeftButton);
    QVERIFY(AttendiLavori());
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Informazione);
    QCOMPARE(sportello->Stato(), TfrmSportelli::TStato::Idle);
    const QList<TSchedaPosizionata> schede = TAmbienteChiamata::Schede(server.ArchivioOggi(b));
    QCOMPARE(schede.size(), 7);
    QCOMPARE(schede.at(6).Scheda.Numero, QStringLiteral("B7"));
    QCOMPARE(schede.at(6).Scheda.Stato, QStringLiteral("SERVITO"));

    // B7 has left the waiting list; the six earlier customers still wait.
    const QStringList righe = RigheInAttesa(sportello);
    QCOMPARE(righe.size(), 6);
    for (const QString &riga : righe)
        QVERIFY(!riga.startsWith(QStringLiteral("Biglietto n. B7 ")));

    QTest::mouseClick(sportello->btnChiudiSportello, Qt::LeftButton);
    QVERIFY(AttendiLavori());
    QVERIFY(menu->isVisible());

    // Nothing but the program's own files stayed in the program folder.
    QCOMPARE(Voci(server.Percorso()), (QStringList{QStringLiteral("2021.ufb"), QStringLiteral("Avviso.mp3"),
                                                   QStringLiteral("Diario2021.csv"), QStringLiteral("Smistaturni.ini")}));
}

SM_TEST_PER_CLIENT(TestPercorso, TApplicazione)
#include "tst_reale_percorso.moc"
