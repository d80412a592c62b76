// The road of one customer across two workstations on a real SMB share:
// reception issues B7 through one SMB client; office B's counter window and
// the waiting-room display work through the other; the display shows the
// call and the served ticket leaves the waiting list.

#include "calling/supporto/Ambiente.h"
#include "supporto/Condivisione.h"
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
#include "data/Ini.h"
#include "data/Orologio.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "reports/DialogoStampa.h"
#include "tickets/frmBiglietti.h"
#include "tickets/frmStampaBiglietti.h"
#include "supporto/Lavori.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestPercorsoCondiviso : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unClienteDuePostazioni();

private:
    QStringList RigheInAttesa(TfrmSportelli *sportello);
    std::unique_ptr<TCondivisione> m_condivisione;
    std::unique_ptr<TAmbiente> m_ambiente;
    QString m_caso;
};

void TestPercorsoCondiviso::initTestCase()
{
    if (TCondivisione::MotivoSalto().isEmpty())
        m_condivisione = std::make_unique<TCondivisione>();
}

void TestPercorsoCondiviso::cleanupTestCase() { m_condivisione.reset(); }

void TestPercorsoCondiviso::init()
{
    SM_RICHIEDI_CONDIVISIONE(m_condivisione);
    m_caso = m_condivisione->NuovaCartella(QStringLiteral("percorso"));
    QVERIFY(!m_caso.isEmpty());
    m_caso += QLatin1Char('/');
    // Clock, message boxes and sounds observed; the printed ticket goes to a local PDF.
    m_ambiente = std::make_unique<TAmbiente>();
    DialogoStampa::ImpostaRisponditore(
        DialogoStampa::VersoPdf(m_ambiente->File(QStringLiteral("stampa.pdf"))));
    QVERIFY(QFile::copy(QStringLiteral(SM_CARTELLA_SORGENTI "/resources/calling/Avviso.mp3"),
                        m_condivisione->Server() + m_caso + QStringLiteral("Avviso.mp3")));
}

void TestPercorsoCondiviso::cleanup()
{
    DistruggiFinestre();
    DialogoStampa::RimuoviRisponditore();
    m_ambiente.reset(); // gives the program folder back
    if (m_condivisione && !m_caso.isEmpty())
        QDir(m_condivisione->Server() + m_caso).removeRecursively();
    m_caso.clear();
}

QStringList TestPercorsoCondiviso::RigheInAttesa(TfrmSportelli *sportello)
{
    QStringList righe;
    ConModale([&] { QTest::mouseClick(sportello->btnSelCliente, Qt::LeftButton); },
              [&](QWidget *finestra) {
                  auto *lista = qobject_cast<TfrmInAttesa *>(finestra);
                  AttendiLavori(); // the list is read beside the window
                  for (int i = 0; i < lista->lstRecords->model()->rowCount(); ++i)
                      righe << lista->lstRecords->model()->index(i, 0).data().toString();
                  QTest::mouseClick(lista->btnChiudi, Qt::LeftButton);
              });
    return righe;
}

void TestPercorsoCondiviso::unClienteDuePostazioni()
{
    const TCartella ricezione(m_condivisione->Postazione(0) + m_caso);
    const TCartella ufficio(m_condivisione->Postazione(1) + m_caso);
    const TCartella server(m_condivisione->Server() + m_caso);
    const TUfficio &b = *Uffici::PerLettera(QLatin1Char('B'));

    TImpostazioni(ufficio).ScriviUfficio(
        b, TDatiUfficio{QStringLiteral("Dott.ssa Laura Bianchi"), QStringLiteral("Dichiarazioni dei redditi")});
    // Six customers of office B came earlier today, at reception.
    for (int i = 0; i < 6; ++i)
        QVERIFY(TArchivio::AssegnaNumero(ricezione.ArchivioOggi(b), [&](qint64 n) {
            return TScheda{QStringLiteral("Dott.ssa Laura Bianchi"), QStringLiteral("Visure"),
                           QStringLiteral("B") + QString::number(n), b.NomeVisualizzato, DataOggi(), OraAdesso(),
                           StatoPrenotato};
        }));
    PubblicaChiamata(ufficio, QStringLiteral("UFFICIO A"), QStringLiteral("Rag. Paolo Verdi"),
                     QStringLiteral("Paghe"), QStringLiteral("A12"));

    // The windows of the office's workstation, its display ticking on that client.
    TCartella::ImpostaProgramma(ufficio.Percorso());
    CreaFinestre();
    TFinestre &f = Finestre();
    auto *display = qobject_cast<TfrmDisplayChiamate *>(f.frmDisplayChiamate);
    auto *menu = qobject_cast<TfrmMenuChiamate *>(f.frmMenuChiamate);
    auto *sportello = qobject_cast<TfrmSportelli *>(f.frmSportelli);
    auto *scelta = qobject_cast<TfrmStampaBiglietti *>(f.frmStampaBiglietti);
    QVERIFY(display && menu && sportello && scelta);
    QTRY_COMPARE_WITH_TIMEOUT(display->txtNumeroNew->text(), QStringLiteral("A12"), 5000);

    // Reception's workstation: the tile of office B, "Assegna numero", "Stampa
    // biglietto", "Chiudi". This process is one program folder at a time, so
    // the display rests meanwhile.
    display->tmrAggiorna->stop();
    TCartella::ImpostaProgramma(ricezione.Percorso());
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
                      QTest::mouseClick(w->btnChiudi, Qt::LeftButton);
                  });
    QCOMPARE(biglietto, QStringLiteral("TfrmBiglietti"));
    QCOMPARE(numero, QStringLiteral("B7"));
    scelta->hide();
    QCOMPARE(TAmbiente::Schede(server.ArchivioOggi(b)).size(), 7);

    // Back to the office's workstation: the calling menu, the counter window.
    TCartella::ImpostaProgramma(ufficio.Percorso());
    display->tmrAggiorna->start();
    menu->show();
    QTest::mouseClick(menu->btnSportello[1], Qt::LeftButton);
    QVERIFY(AttendiLavori());
    QVERIFY(sportello->isVisible());
    QCOMPARE(sportello->txtOperatore->text(), QStringLiteral("Dott.ssa Laura Bianchi"));
    const QStringList attesa = RigheInAttesa(sportello);
    QCOMPARE(attesa.size(), 7);
    QVERIFY(attesa.last().startsWith(QStringLiteral("Biglietto n. B7 ")));

    // Choose B7 in the list, call it: the display shows it under the alert.
    ConModale([&] { QTest::mouseClick(sportello->btnSelCliente, Qt::LeftButton); },
              [&](QWidget *finestra) {
                  auto *lista = qobject_cast<TfrmInAttesa *>(finestra);
                  AttendiLavori(); // the list is read beside the window
                  QTest::keyClicks(lista->txtTrova, QStringLiteral("b7"));
                  QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
                  QListView *elenco = lista->lstRecords;
                  const QRect posto = elenco->visualRect(elenco->currentIndex());
                  QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, posto.center());
                  QTest::mouseDClick(elenco->viewport(), Qt::LeftButton, {}, posto.center());
              });
    QCOMPARE(sportello->Stato(), TfrmSportelli::TStato::BigliettoCaricato);
    QCOMPARE(sportello->txtNumeroNew->text(), QStringLiteral("B7"));
    const int suoniPrima = m_ambiente->Suoni().size();
    QTest::mouseClick(sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();
    QTRY_COMPARE_WITH_TIMEOUT(display->txtNumeroNew->text(), QStringLiteral("B7"), 5000);
    QVERIFY(!display->panAvviso->isHidden());
    QCOMPARE(m_ambiente->Suoni().size(), suoniPrima + 1);
    QCOMPARE(display->txtUfficioNew->text(), QStringLiteral("UFFICIO B"));
    QCOMPARE(display->txtOperatoreNew->text(), QStringLiteral("Dott.ssa Laura Bianchi"));
    QCOMPARE(display->txtPrecedente01->text(), QStringLiteral("UFFICIO A - Biglietto n. A12"));
    // The call as reception's workstation reads it.
    QCOMPARE(LeggiTabellone(ricezione).Numero, QStringLiteral("B7"));

    // Served: written through the share, and B7 leaves the waiting list.
    QTest::mouseClick(sportello->btnServito, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Informazione);
    QCOMPARE(sportello->Stato(), TfrmSportelli::TStato::Idle);
    const QList<TSchedaPosizionata> schede = TAmbiente::Schede(server.ArchivioOggi(b));
    QCOMPARE(schede.size(), 7);
    QCOMPARE(schede.at(6).Scheda.Numero, QStringLiteral("B7"));
    QCOMPARE(schede.at(6).Scheda.Stato, QStringLiteral("SERVITO"));
    const QStringList righe = RigheInAttesa(sportello);
    QCOMPARE(righe.size(), 6);
    for (const QString &riga : righe)
        QVERIFY(!riga.startsWith(QStringLiteral("Biglietto n. B7 ")));
    QTest::mouseClick(sportello->btnChiudiSportello, Qt::LeftButton);

    // Nothing but the program's own files stayed in the shared folder.
    QCOMPARE(Voci(server.Percorso()), (QStringList{QStringLiteral("2021.ufb"), QStringLiteral("Avviso.mp3"),
                                QStringLiteral("Smistaturni.ini")}));
}

SM_TEST_MAIN(TestPercorsoCondiviso)
#include "tst_reale_percorso.moc"
