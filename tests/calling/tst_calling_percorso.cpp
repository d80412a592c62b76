// The road of one customer through the real windows created at start-up:
// reception issues B7, office B chooses it, calls it, every display shows it
// with the alert, the operator serves it and it leaves the waiting list.

#include "calling/supporto/Ambiente.h"
#include "app/kit/Applicazione.h"
#include "app/kit/Finestre.h"
#include "programma/Avvio.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmInAttesa.h"
#include "calling/frmMenuChiamate.h"
#include "calling/frmSportelli.h"
#include "data/Cartella.h"
#include "data/Tabellone.h"
#include "reports/DialogoStampa.h"
#include "tickets/frmBiglietti.h"
#include "tickets/frmStampaBiglietti.h"
#include "supporto/Lavori.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

class TestPercorso : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unCliente();

private:
    // The waiting list's lines, read while it is open; then closed.
    QStringList RigheInAttesa(TfrmSportelli *sportello);
    std::unique_ptr<TAmbiente> m_ambiente;
};

void TestPercorso::init()
{
    m_ambiente = std::make_unique<TAmbiente>();
    m_ambiente->CopiaAvviso();
    DialogoStampa::ImpostaRisponditore(
        DialogoStampa::VersoPdf(m_ambiente->File(QStringLiteral("stampa.pdf"))));
}

void TestPercorso::cleanup()
{
    DistruggiFinestre();
    DialogoStampa::RimuoviRisponditore();
    m_ambiente.reset();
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

void TestPercorso::unCliente()
{
    m_ambiente->ScriviUfficio(QLatin1Char('B'), QStringLiteral("Dott.ssa Laura Bianchi"),
                              QStringLiteral("Dichiarazioni dei redditi"));
    // Six customers of office B came earlier today.
    for (int i = 0; i < 6; ++i)
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"),
                           QStringLiteral("Dott.ssa Laura Bianchi"));
    PubblicaChiamata(TCartella(m_ambiente->Cartella()), QStringLiteral("UFFICIO A"),
                     QStringLiteral("Rag. Paolo Verdi"), QStringLiteral("Paghe"),
                     QStringLiteral("A12"));

    CreaFinestre();
    TFinestre &f = Finestre();
    auto *display = qobject_cast<TfrmDisplayChiamate *>(f.frmDisplayChiamate);
    auto *menu = qobject_cast<TfrmMenuChiamate *>(f.frmMenuChiamate);
    auto *sportello = qobject_cast<TfrmSportelli *>(f.frmSportelli);
    auto *scelta = qobject_cast<TfrmStampaBiglietti *>(f.frmStampaBiglietti);
    QVERIFY(display && menu && sportello && scelta);
    QVERIFY(display->tmrAggiorna->isActive());
    // One second after start every copy alerts once, on the call already on the board.
    QTRY_COMPARE_WITH_TIMEOUT(m_ambiente->Suoni().size(), 1, 3000);
    QCOMPARE(display->txtNumeroNew->text(), QStringLiteral("A12"));

    // Reception: the tile of office B, "Assegna numero", "Stampa biglietto", "Chiudi".
    scelta->show();
    AttendiLavori();
    QString numero;
    const QString biglietto =
        ConModale([&] { QTest::mouseClick(scelta->appUfficio[1], Qt::LeftButton); },
                  [&](QWidget *finestra) {
                      auto *b = qobject_cast<TfrmBiglietti *>(finestra);
                      QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
                      AttendiLavori();
                      numero = b->lblNumero->text();
                      QTest::mouseClick(b->btnStampa, Qt::LeftButton);
                      AttendiLavori();
                      QTest::mouseClick(b->btnChiudi, Qt::LeftButton);
                      AttendiLavori();
                  });
    QCOMPARE(biglietto, QStringLiteral("TfrmBiglietti"));
    QCOMPARE(numero, QStringLiteral("B7"));
    scelta->hide();

    // Office B: the calling menu, the counter window.
    menu->show();
    AttendiLavori();
    QTest::mouseClick(menu->btnSportello[1], Qt::LeftButton);
    AttendiLavori();
    QVERIFY(sportello->isVisible());
    QCOMPARE(sportello->txtOperatore->text(), QStringLiteral("Dott.ssa Laura Bianchi"));
    QVERIFY(RigheInAttesa(sportello).last().startsWith(QStringLiteral("Biglietto n. B7 ")));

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

    // Step 2: call it; within a second the display shows it under the alert.
    const int suoniPrima = m_ambiente->Suoni().size();
    QTest::mouseClick(sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();
    QTRY_COMPARE_WITH_TIMEOUT(display->txtNumeroNew->text(), QStringLiteral("B7"), 3000);
    QVERIFY(!display->panAvviso->isHidden());
    QCOMPARE(m_ambiente->Suoni().size(), suoniPrima + 1);
    QCOMPARE(m_ambiente->Suoni().last(),
             QStringLiteral("played ") + m_ambiente->File(QStringLiteral("Avviso.mp3")));
    QCOMPARE(display->txtUfficioNew->text(), QStringLiteral("UFFICIO B"));
    QCOMPARE(display->txtOperatoreNew->text(), QStringLiteral("Dott.ssa Laura Bianchi"));
    QCOMPARE(display->txtServiziNew->text(), QStringLiteral("Dichiarazioni dei redditi"));
    QCOMPARE(display->txtPrecedente01->text(), QStringLiteral("UFFICIO A - Biglietto n. A12"));
    // One tick later the alert is gone, and no second sound.
    QTRY_VERIFY_WITH_TIMEOUT(display->panAvviso->isHidden(), 3000);
    QCOMPARE(m_ambiente->Suoni().size(), suoniPrima + 1);

    // Step 3: served; the window is ready for the next customer.
    QTest::mouseClick(sportello->btnServito, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Informazione);
    QCOMPARE(sportello->Stato(), TfrmSportelli::TStato::Idle);
    const TScheda servita = TAmbiente::Schede(m_ambiente->Archivio(QLatin1Char('B'))).at(6).Scheda;
    QCOMPARE(servita.Numero, QStringLiteral("B7"));
    QCOMPARE(servita.Stato, QStringLiteral("SERVITO"));

    // B7 has left the waiting list; the six earlier customers still wait.
    const QStringList righe = RigheInAttesa(sportello);
    QCOMPARE(righe.size(), 6);
    for (const QString &riga : righe)
        QVERIFY(!riga.startsWith(QStringLiteral("Biglietto n. B7 ")));

    QTest::mouseClick(sportello->btnChiudiSportello, Qt::LeftButton);
    AttendiLavori();
    QVERIFY(menu->isVisible());
}

SM_TEST_MAIN(TestPercorso)
#include "tst_calling_percorso.moc"
