// The counter window: header, states, the three steps, and serving only the
// ticket that is really there.

#include "data/Errori.h"
#include "lavori/EsitoSegnato.h"
#include "supporto/AmbienteChiamata.h"
#include "supporto/Principale.h"
#include "app/kit/Controlli.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmInAttesa.h"
#include "calling/frmSportelli.h"
#include "data/Diario.h"
#include "data/Cartella.h"
#include "data/Ini.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "supporto/Lavori.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using TStato = TfrmSportelli::TStato;

class TestSportelli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void intestazione_data();
    void intestazione();
    void statiEPassi();
    void passo1ScegliDallaLista();
    void passo1ChiusaSenzaScelta();
    void passo2Pubblica();
    void passo2ImpostazioniNonScrivibili();
    void passo3ServeSulPosto();
    void passo3SchedaCambiata_data();
    void passo3SchedaCambiata();
    void passo3ArchivioInaccessibile_data();
    void passo3ArchivioInaccessibile();
    void chiusoInChiamatoRestaPrenotato();
    void richiamaENonPresente();
    void chiamaIlProssimo_data();
    void chiamaIlProssimo();
    void attesaIlleggibile();

private:
    // The counter window for `ufficio`, as the calling menu opens it.
    void Apri(const QString &ufficio);
    // The ticket at `posizione` handed over as the waiting list does.
    void Carica(qint64 posizione);
    void VerificaStato(TStato stato);

    std::unique_ptr<TAmbienteChiamata> m_ambiente;
    std::unique_ptr<TfrmSportelli> m_sportello;
};

void TestSportelli::init()
{
    m_ambiente = std::make_unique<TAmbienteChiamata>();
    m_sportello = std::make_unique<TfrmSportelli>();
}

void TestSportelli::cleanup()
{
    // The window goes before the environment it works in, so it does not outlive the folder whose
    // files it uses.
    m_sportello.reset();
    m_ambiente.reset();
}

// Sets the office name and archive path before showing, because the showing is what reads the
// header and resets the steps. The name goes in untrimmed, so the window has to cope with blanks
// itself. `ufficio` must hold at least one non-blank character, since back() needs one: "  UFFICIO
// F " gives the letter F.
void TestSportelli::Apri(const QString &ufficio)
{
    m_sportello->txtUfficio->setText(ufficio);
    const QChar lettera = Trim(ufficio).back();
    m_sportello->lblFile->setText(m_ambiente->Archivio(lettera));
    // show() on a window that is already visible does nothing; hiding it first makes this a real
    // showing that loads the header.
    m_sportello->hide();
    m_sportello->show();
    AttendiLavori();
}

void TestSportelli::Carica(qint64 posizione)
{
    const QString archivio = Trim(m_sportello->lblFile->text());
    TScheda scheda = TAmbienteChiamata::Schede(archivio).at(int(posizione) - 1).Scheda;
    m_sportello->CaricaBiglietto(TScheda{Trim(scheda.Operatore), Trim(scheda.Servizi),
                                         Trim(scheda.Numero), Trim(scheda.Ufficio),
                                         Trim(scheda.Data), Trim(scheda.Ora), Trim(scheda.Stato)},
                                 posizione);
}

// Ties each step button and its icon to one state, so at most one step is enabled at a time, while
// closing stays possible in all of them. isHidden() looks at the icon's own flag and not at its
// parents, so the check does not depend on the window being on screen. A failed comparison leaves
// this helper but does not by itself stop the calling test.
void TestSportelli::VerificaStato(TStato stato)
{
    QCOMPARE(m_sportello->Stato(), stato);
    QCOMPARE(m_sportello->btnSelCliente->isEnabled(), stato == TStato::Idle);
    QCOMPARE(m_sportello->icoSelCliente->isHidden(), stato != TStato::Idle);
    QCOMPARE(m_sportello->btnChiamaCliente->isEnabled(), stato == TStato::BigliettoCaricato);
    QCOMPARE(m_sportello->icoChiamaCliente->isHidden(), stato != TStato::BigliettoCaricato);
    QCOMPARE(m_sportello->btnServito->isEnabled(), stato == TStato::Chiamato);
    QCOMPARE(m_sportello->icoServito->isHidden(), stato != TStato::Chiamato);
    QVERIFY(m_sportello->btnChiudiSportello->isEnabled());
    // Idle also means that no trace of the last ticket or of the previous calls is left in the
    // labels. The position is left out on purpose: it is kept after a normal serving but empty
    // after a showing, so the tests check it themselves.
    if (stato == TStato::Idle) {
        QCOMPARE(m_sportello->txtNumeroNew->text(), QStringLiteral("- - -"));
        QCOMPARE(m_sportello->txtOperatoreNew->text(), QStringLiteral("- - -"));
        QCOMPARE(m_sportello->txtServiziNew->text(), QStringLiteral("- - -"));
        for (QLabel *vuota : {m_sportello->txtUfficioNew, m_sportello->txtDataNew,
                              m_sportello->txtOraNew, m_sportello->txtStatoNew})
            QVERIFY(vuota->text().isEmpty());
        for (QLabel *copia : m_sportello->memPrecedente)
            QVERIFY(copia->text().isEmpty());
    }
}

void TestSportelli::intestazione_data()
{
    QTest::addColumn<QString>("ufficio");
    QTest::addColumn<QString>("operatore");
    QTest::addColumn<QString>("servizi");
    QTest::newRow("UFFICIO F") << "UFFICIO F"
                               << "Franca Neri"
                               << "Successioni";
    // The Italian alphabet has no J or K, so L is its tenth letter although it lies twelfth in the
    // character codes. An office found by plain letter arithmetic would fail on this row.
    QTest::newRow("UFFICIO L, the tenth") << "UFFICIO L"
                                          << "Luca Verdi"
                                          << "Paghe";
    QTest::newRow("blanks around the name") << "  UFFICIO F "
                                            << "Franca Neri"
                                            << "Successioni";
    // The last letter is still F, so the archive path is the right one; the empty header therefore
    // comes from the name alone, which must match in letter case.
    QTest::newRow("wrong letter case selects no office") << "Ufficio F"
                                                         << ""
                                                         << "";
    // The test writes sections for F and L only, so C shows that a missing section gives empty
    // labels and no failure.
    QTest::newRow("office without a section") << "UFFICIO C"
                                              << ""
                                              << "";
}

void TestSportelli::intestazione()
{
    QFETCH(QString, ufficio);
    QFETCH(QString, operatore);
    QFETCH(QString, servizi);
    // Two sections are written for every row, so a header filled from the wrong office shows up as
    // the other one's names.
    m_ambiente->ScriviUfficio(QLatin1Char('F'), QStringLiteral("Franca Neri"),
                              QStringLiteral("Successioni"));
    m_ambiente->ScriviUfficio(QLatin1Char('L'), QStringLiteral("Luca Verdi"),
                              QStringLiteral("Paghe"));
    Apri(ufficio);
    QCOMPARE(m_sportello->txtOperatore->text(), operatore);
    QCOMPARE(m_sportello->txtServizi->text(), servizi);
    // The date comes from the environment's clock, the same one that stamps 14/12/2021 on the
    // tickets issued in these tests.
    QCOMPARE(m_sportello->txtData->text(),
             QStringLiteral("GESTIONE CHIAMATA CLIENTI DEL 14/12/2021"));
    VerificaStato(TStato::Idle);
    QVERIFY(m_sportello->lblPosizione->text().isEmpty());
}

// Walks one ticket through the whole cycle, Idle to BigliettoCaricato to Chiamato and back to
// Idle, checking after each step that only the next button is offered. The number must survive the
// call, because the serving step still needs the ticket.
void TestSportelli::statiEPassi()
{
    m_ambiente->ScriviUfficio(QLatin1Char('B'), QStringLiteral("Anna Bianchi"),
                              QStringLiteral("Visure"));
    m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"), QStringLiteral("Anna Bianchi"));
    Apri(QStringLiteral("UFFICIO B"));
    VerificaStato(TStato::Idle);
    Carica(1);
    VerificaStato(TStato::BigliettoCaricato);
    QCOMPARE(m_sportello->txtNumeroNew->text(), QStringLiteral("B1"));
    QCOMPARE(m_sportello->lblPosizione->text(), QStringLiteral("1"));
    QTest::mouseClick(m_sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();
    VerificaStato(TStato::Chiamato);
    QCOMPARE(m_sportello->txtNumeroNew->text(), QStringLiteral("B1"));
    QTest::mouseClick(m_sportello->btnServito, Qt::LeftButton);
    AttendiLavori();
    VerificaStato(TStato::Idle);
    // Kept until the next showing or the next choice.
    QCOMPARE(m_sportello->lblPosizione->text(), QStringLiteral("1"));
}

void TestSportelli::passo1ScegliDallaLista()
{
    m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"), QStringLiteral("Anna Bianchi"));
    // The second ticket differs in its services, so the checks below can tell that row 2 was taken
    // and not the first one.
    m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Paghe"), QStringLiteral("Anna Bianchi"));
    Apri(QStringLiteral("UFFICIO B"));
    // Blanks around the path stand for an untidy label; the list must receive the path without
    // them, which the comparison of `file` checks further down.
    m_sportello->lblFile->setText(QStringLiteral(" ") + m_sportello->lblFile->text() +
                                  QStringLiteral("  "));
    QString titolo, file, ufficio;
    // The first function opens the modal list and the second works in it while it is open; the
    // result is the class name of the window that appeared. Texts are copied out here and compared
    // afterwards, because the list no longer exists once it has closed.
    const QString visto =
        ConModale([&] { QTest::mouseClick(m_sportello->btnSelCliente, Qt::LeftButton); },
                  [&](QWidget *finestra) {
                      auto *lista = qobject_cast<TfrmInAttesa *>(finestra);
                      AttendiLavori(); // the list is read beside the window
                      titolo = lista->txtTitolo->text();
                      file = lista->lblFile->text();
                      ufficio = lista->lblUfficio->text();
                      QListView *elenco = lista->lstRecords;
                      // Model rows count from 0, so row 1 is ticket B2, at archive position 2. The
                      // rectangle is in viewport coordinates, which is why the clicks go to the
                      // viewport and not to the list itself.
                      const QRect posto = elenco->visualRect(elenco->model()->index(1, 0));
                      QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, posto.center());
                      AttendiLavori();
                      QTest::mouseDClick(elenco->viewport(), Qt::LeftButton, {}, posto.center());
                      AttendiLavori();
                  });
    QCOMPARE(visto, QStringLiteral("TfrmInAttesa"));
    QCOMPARE(titolo, QStringLiteral("CLIENTI IN ATTESA UFFICIO B"));
    QCOMPARE(file, m_ambiente->Archivio(QLatin1Char('B')));
    QCOMPARE(ufficio, QStringLiteral("UFFICIO B"));
    VerificaStato(TStato::BigliettoCaricato);
    QCOMPARE(m_sportello->txtNumeroNew->text(), QStringLiteral("B2"));
    QCOMPARE(m_sportello->txtServiziNew->text(), QStringLiteral("Paghe"));
    QCOMPARE(m_sportello->txtOperatoreNew->text(), QStringLiteral("Anna Bianchi"));
    QCOMPARE(m_sportello->txtUfficioNew->text(), QStringLiteral("UFFICIO B"));
    QCOMPARE(m_sportello->txtDataNew->text(), QStringLiteral("14/12/2021"));
    QCOMPARE(m_sportello->txtOraNew->text(), QStringLiteral("09:05:33"));
    QCOMPARE(m_sportello->txtStatoNew->text(), QStringLiteral("PRENOTATO"));
    QCOMPARE(m_sportello->lblPosizione->text(), QStringLiteral("2"));
}

// Leaving the list through its close button hands no ticket back, so the counter must stay Idle
// with its first step still enabled.
void TestSportelli::passo1ChiusaSenzaScelta()
{
    m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"));
    Apri(QStringLiteral("UFFICIO B"));
    const QString visto = ConModale(
        [&] { QTest::mouseClick(m_sportello->btnSelCliente, Qt::LeftButton); },
        [](QWidget *finestra) {
            QTest::mouseClick(qobject_cast<TfrmInAttesa *>(finestra)->btnChiudi, Qt::LeftButton);
            AttendiLavori();
        });
    QCOMPARE(visto, QStringLiteral("TfrmInAttesa"));
    VerificaStato(TStato::Idle);
    // The list is destroyed when it closes.
    QVERIFY(m_sportello->findChildren<TfrmInAttesa *>().isEmpty());
}

void TestSportelli::passo2Pubblica()
{
    // The ticket was issued with services X and operator Mario; today the
    // office has operator Anna and services Y.
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, TScheda{QStringLiteral("Mario Rossi"), QStringLiteral("Paghe"),
                                        QStringLiteral("B7"), QStringLiteral("UFFICIO B"),
                                        QStringLiteral("14/12/2021"), QStringLiteral("09:00:00"),
                                        StatoPrenotato});
    m_ambiente->ScriviUfficio(QLatin1Char('B'), QStringLiteral("Anna Bianchi"),
                              QStringLiteral("Visure"));
    QVERIFY(PubblicaChiamata(TCartella(m_ambiente->Cartella()), QStringLiteral("UFFICIO A"),
                             QStringLiteral("Luca"), QStringLiteral("IMU"), QStringLiteral("A12")));
    Apri(QStringLiteral("UFFICIO B"));
    Carica(1);
    QTest::mouseClick(m_sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();

    const TTabellone t = LeggiTabellone(TCartella(m_ambiente->Cartella()));
    QCOMPARE(t.Ufficio, QStringLiteral("UFFICIO B"));
    QCOMPARE(t.Operatore, QStringLiteral("Anna Bianchi"));
    QCOMPARE(t.Servizi, QStringLiteral("Paghe"));
    QCOMPARE(t.Numero, QStringLiteral("B7"));
    QCOMPARE(t.Prima, QStringLiteral("UFFICIO A - Biglietto n. A12"));
    QCOMPARE(m_sportello->memPrecedente[0]->text(), QStringLiteral("UFFICIO A - Biglietto n. A12"));
    VerificaStato(TStato::Chiamato);
    QVERIFY(m_ambiente->Messaggi().isEmpty());
}

void TestSportelli::passo2ImpostazioniNonScrivibili()
{
    m_ambiente->ScriviUfficio(QLatin1Char('B'), QStringLiteral("Anna Bianchi"),
                              QStringLiteral("Visure"));
    m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"));
    Apri(QStringLiteral("UFFICIO B"));
    Carica(1);
    TAmbienteChiamata::SolaLettura(m_ambiente->Ini());
    // Clicked, so the error travels to the error report's notice; as a value
    // from the job, never as an exception through the event loop.
    const int intercettati = TApplicazione::ErroriIntercettati();
    QTest::mouseClick(m_sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();
    TAmbienteChiamata::Scrivibile(m_ambiente->Ini());
    QCOMPARE(TApplicazione::ErroriIntercettati(), intercettati);

    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Avviso);
    // The error's own text, then what it means for the operator, in one box.
    QCOMPARE(m_ambiente->Messaggi().first().Testo,
             QStringLiteral("Unable to write to ") + m_ambiente->Ini()
                 + QStringLiteral(".\n\n") + FraseMotivo(TMotivo::SolaLettura)
                     + QStringLiteral(" Attenzione: la chiamata del biglietto B1 non è stata pubblicata "
                                  "sul display. Premere di nuovo \"CHIAMA CLIENTE SUL DISPLAY\" tra "
                                  "qualche istante."));
    VerificaStato(TStato::BigliettoCaricato);
    QVERIFY(LeggiTabellone(TCartella(m_ambiente->Cartella())).Numero.isEmpty());
    // Pressed again once the file is writable, the call goes out.
    QTest::mouseClick(m_sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(LeggiTabellone(TCartella(m_ambiente->Cartella())).Numero, QStringLiteral("B1"));
    VerificaStato(TStato::Chiamato);
}

void TestSportelli::passo3ServeSulPosto()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    for (int i = 0; i < 5; ++i)
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"),
                           QStringLiteral("Anna Bianchi"));
    const QByteArray prima = TAmbienteChiamata::Byte(archivio);
    Apri(QStringLiteral("UFFICIO B"));
    Carica(3);
    QTest::mouseClick(m_sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();
    m_ambiente->ImpostaAdesso(QDateTime(QDate(2021, 12, 15), QTime(10, 11, 12)));
    QTest::mouseClick(m_sportello->btnServito, Qt::LeftButton);
    AttendiLavori();

    const QByteArray dopo = TAmbienteChiamata::Byte(archivio);
    QCOMPARE(dopo.size(), prima.size());
    // Only record 3 changed.
    QCOMPARE(dopo.left(2 * DimensioneScheda), prima.left(2 * DimensioneScheda));
    QCOMPARE(dopo.mid(3 * DimensioneScheda), prima.mid(3 * DimensioneScheda));
    const TScheda servita = TAmbienteChiamata::Schede(archivio).at(2).Scheda;
    QCOMPARE(servita.Numero, QStringLiteral("B3"));
    QCOMPARE(servita.Operatore, QStringLiteral("Anna Bianchi"));
    QCOMPARE(servita.Servizi, QStringLiteral("Visure"));
    QCOMPARE(servita.Ufficio, QStringLiteral("UFFICIO B"));
    QCOMPARE(servita.Data, QStringLiteral("15/12/2021"));
    QCOMPARE(servita.Ora, QStringLiteral("10:11:12"));
    QCOMPARE(servita.Stato, QStringLiteral("SERVITO"));

    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Informazione);
    QCOMPARE(m_ambiente->Messaggi().first().Testo,
             QString::fromUtf8("La chiamata corrente è stata archiviata.\n\r\n\r"
                               "Premere OK per servire un nuovo cliente."));
    VerificaStato(TStato::Idle);
}

void TestSportelli::passo3SchedaCambiata_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("archive reset: the position lies beyond the new end") << 0;
    QTest::newRow("archive reset and refilled: a new B3 at the position") << 1;
    QTest::newRow("served meanwhile by another counter") << 2;
    QTest::newRow("archive deleted: recreated empty, never extended") << 3;
}

void TestSportelli::passo3SchedaCambiata()
{
    QFETCH(int, caso);
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    for (int i = 0; i < 3; ++i)
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"));
    Apri(QStringLiteral("UFFICIO B"));
    Carica(3);
    QTest::mouseClick(m_sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();

    if (caso != 2)
        QVERIFY(TArchivio::Elimina(archivio));
    if (caso == 0) {
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Paghe"));
    } else if (caso == 1) {
        // Same number, office and services: only the issue time tells them apart.
        m_ambiente->AvanzaSecondi(60);
        for (int i = 0; i < 4; ++i)
            m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"));
    } else if (caso == 2) {
        QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(archivio, 3, QStringLiteral("B3"),
                                                      QStringLiteral("UFFICIO B"), QStringLiteral("14/12/2021"),
                                                      QStringLiteral("09:30:00"))).Esito,
                 TEsitoServito::Servito);
    }
    const QByteArray prima = TAmbienteChiamata::Byte(archivio);
    QTest::mouseClick(m_sportello->btnServito, Qt::LeftButton);
    AttendiLavori();

    QCOMPARE(TAmbienteChiamata::Byte(archivio), prima); // nothing written, nothing extended
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Avviso);
    QCOMPARE(m_ambiente->Messaggi().first().Testo,
             QString::fromUtf8("Il biglietto B3 non risulta più in attesa nell'archivio: può "
                               "essere stato già servito da un'altra postazione oppure "
                               "l'archivio è stato azzerato. Nessuna modifica è stata salvata."));
    VerificaStato(TStato::Idle);
    QVERIFY(m_sportello->lblPosizione->text().isEmpty());
}

void TestSportelli::passo3ArchivioInaccessibile_data()
{
    QTest::addColumn<bool>("condivisioneAssente");
    QTest::newRow("read-only archive") << false;
    QTest::newRow("shared folder gone") << true;
}

void TestSportelli::passo3ArchivioInaccessibile()
{
    QFETCH(bool, condivisioneAssente);
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"));
    Apri(QStringLiteral("UFFICIO B"));
    Carica(1);
    QTest::mouseClick(m_sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();
    const QByteArray prima = TAmbienteChiamata::Byte(archivio);
    const QString cartella = QDir::cleanPath(m_ambiente->Cartella());
    const QString altrove = cartella + QStringLiteral(".altrove");
    if (condivisioneAssente)
        QVERIFY(QDir().rename(cartella, altrove));
    else
        TAmbienteChiamata::SolaLettura(archivio);
    QTest::mouseClick(m_sportello->btnServito, Qt::LeftButton);
    AttendiLavori();
    if (condivisioneAssente)
        QVERIFY(QDir().rename(altrove, cartella));
    else
        TAmbienteChiamata::Scrivibile(archivio);
    // A notice that nothing was stored, still Called: the operator can press again.
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Avviso);
    // The one cause, and the advice to press again only where waiting helps.
    QCOMPARE(m_ambiente->Messaggi().first().Testo,
             QString::fromUtf8("Attenzione: non è stato possibile segnare come servito il biglietto B1, "
                               "perché l'archivio dei biglietti non può essere scritto. ")
                 + (condivisioneAssente ? FraseMotivo(TMotivo::Irraggiungibile)
                                              + QString::fromUtf8(" Il biglietto non è stato segnato come servito e "
                                                                  "resta in attesa: premere di nuovo \"CLIENTE "
                                                                  "SERVITO\" tra qualche istante.")
                                        : FraseMotivo(TMotivo::SolaLettura)
                                              + QString::fromUtf8(" Il biglietto non è stato segnato come servito e "
                                                                  "resta in attesa.")));
    QCOMPARE(TAmbienteChiamata::Byte(archivio), prima);
    VerificaStato(TStato::Chiamato);
    m_ambiente->Azzera();
    QTest::mouseClick(m_sportello->btnServito, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(TAmbienteChiamata::Schede(archivio).at(0).Scheda.Stato, QStringLiteral("SERVITO"));
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Informazione);
    VerificaStato(TStato::Idle);
}

void TestSportelli::chiusoInChiamatoRestaPrenotato()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"));
    m_ambiente->ScriviUfficio(QLatin1Char('B'), QStringLiteral("Anna"), QStringLiteral("Visure"));
    Apri(QStringLiteral("UFFICIO B"));
    Carica(1);
    QTest::mouseClick(m_sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();
    QTest::mouseClick(m_sportello->btnChiudiSportello, Qt::LeftButton);
    AttendiLavori();
    QVERIFY(m_sportello->isHidden());
    QCOMPARE(TAmbienteChiamata::Schede(archivio).at(0).Scheda.Stato, QStringLiteral("PRENOTATO"));
    QCOMPARE(LeggiTabellone(TCartella(m_ambiente->Cartella())).Numero, QStringLiteral("B1"));

    // Reopened: Idle, position emptied, header read again.
    m_ambiente->ScriviUfficio(QLatin1Char('B'), QStringLiteral("Bruno"), QStringLiteral("IMU"));
    m_sportello->show();
    AttendiLavori();
    VerificaStato(TStato::Idle);
    QVERIFY(m_sportello->lblPosizione->text().isEmpty());
    QCOMPARE(m_sportello->txtOperatore->text(), QStringLiteral("Bruno"));
}

namespace {
// The journal's lines of one event for one ticket.
int RigheDiario(const QString &archivio, const char *evento, const QString &numero)
{
    QFile diario(Diario::PercorsoPerArchivio(archivio));
    if (!diario.open(QIODevice::ReadOnly))
        return 0;
    int righe = 0;
    for (const QByteArray &riga : diario.readAll().split('\n')) {
        const QList<QByteArray> campi = Diario::Campi(riga.trimmed());
        righe += campi.size() > 2 && campi.at(0) == evento && campi.at(2) == numero.toUtf8();
    }
    return righe;
}
} // namespace

// An office with four waiting tickets, one of them from yesterday: the count;
// a ticket called and called again, every display alerting each time and
// the journal holding both calls; then marked not present after a
// confirmation (refused once).
void TestSportelli::richiamaENonPresente()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    m_ambiente->ScriviUfficio(QLatin1Char('B'), QStringLiteral("Anna Bianchi"), QStringLiteral("Visure"));
    TAmbienteChiamata::Accoda(archivio, TScheda{QStringLiteral("Anna Bianchi"), QStringLiteral("Visure"), QStringLiteral("B1"),
                                        QStringLiteral("UFFICIO B"), QStringLiteral("13/12/2021"),
                                        QStringLiteral("17:00:00"), StatoPrenotato});
    TAmbienteChiamata::Accoda(archivio, TScheda{QStringLiteral("Anna Bianchi"), QStringLiteral("Visure"), QStringLiteral("B2"),
                                        QStringLiteral("UFFICIO B"), QStringLiteral("13/12/2021"),
                                        QStringLiteral("17:10:00"), StatoServito});
    for (int i = 0; i < 3; ++i)
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"), QStringLiteral("Anna Bianchi"));
    Apri(QStringLiteral("UFFICIO B"));
    QCOMPARE(m_sportello->txtInAttesa->text(), QStringLiteral("Clienti in attesa: 4"));
    QCOMPARE(m_sportello->txtGiorniPassati->text(), QStringLiteral("di cui 1 dei giorni passati"));
    QVERIFY(!m_sportello->btnRichiama->isEnabled());
    QVERIFY(!m_sportello->btnNonPresente->isEnabled());
    QVERIFY(m_sportello->btnChiamaProssimo->isEnabled());

    TfrmDisplayChiamate display;
    display.tmrAggiorna->stop();
    const auto avvisa = [&display] {
        display.tmrAggiornaTimer();
        AttendiLavori();
        return !display.panAvviso->isHidden();
    };
    avvisa(); // every copy's first tick
    QVERIFY(!avvisa());

    Carica(3);
    QVERIFY(m_sportello->btnNonPresente->isEnabled());
    QVERIFY(!m_sportello->btnRichiama->isEnabled());
    QTest::mouseClick(m_sportello->btnChiamaCliente, Qt::LeftButton);
    AttendiLavori();
    VerificaStato(TStato::Chiamato);
    QVERIFY(m_sportello->btnRichiama->isEnabled());
    QVERIFY(avvisa());
    QCOMPARE(display.txtNumeroNew->text(), QStringLiteral("B3"));
    QVERIFY(!avvisa());
    const TTabellone prima = LeggiTabellone(TCartella(m_ambiente->Cartella()));

    QTest::mouseClick(m_sportello->btnRichiama, Qt::LeftButton);
    AttendiLavori();
    VerificaStato(TStato::Chiamato);
    QVERIFY(avvisa());
    QCOMPARE(display.txtNumeroNew->text(), QStringLiteral("B3"));
    // The board's history did not shift.
    const TTabellone dopo = LeggiTabellone(TCartella(m_ambiente->Cartella()));
    QCOMPARE(dopo, prima);
    QCOMPARE(dopo.Progressivo, prima.Progressivo + 1);
    QCOMPARE(RigheDiario(archivio, "CHIAMATO", QStringLiteral("B3")), 2);
    QCOMPARE(m_sportello->txtInAttesa->text(), QStringLiteral("Clienti in attesa: 4"));

    // Refused: nothing changes.
    m_ambiente->RispondiConferma(false);
    QTest::mouseClick(m_sportello->btnNonPresente, Qt::LeftButton);
    AttendiLavori();
    VerificaStato(TStato::Chiamato);
    QCOMPARE(TAmbienteChiamata::Schede(archivio).at(2).Scheda.Stato, StatoPrenotato);

    m_ambiente->Azzera();
    m_ambiente->RispondiConferma(true);
    QTest::mouseClick(m_sportello->btnNonPresente, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Conferma);
    QVERIFY(m_ambiente->Messaggi().first().Testo.contains(QStringLiteral("B3")));
    const TScheda assente = TAmbienteChiamata::Schede(archivio).at(2).Scheda;
    QCOMPARE(assente.Stato, StatoAssente);
    QCOMPARE(assente.Numero, QStringLiteral("B3"));
    QCOMPARE(RigheDiario(archivio, "ASSENTE", QStringLiteral("B3")), 1);
    VerificaStato(TStato::Idle);
    QCOMPARE(m_sportello->txtNumeroNew->text(), QStringLiteral("- - -"));
    QCOMPARE(m_sportello->txtInAttesa->text(), QStringLiteral("Clienti in attesa: 3"));
}

void TestSportelli::chiamaIlProssimo_data()
{
    QTest::addColumn<bool>("oggi"); // today's tickets wait besides yesterday's
    QTest::newRow("the oldest of today's, past yesterday's") << true;
    QTest::newRow("none of today: said, nothing called") << false;
}

void TestSportelli::chiamaIlProssimo()
{
    QFETCH(bool, oggi);
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    m_ambiente->ScriviUfficio(QLatin1Char('B'), QStringLiteral("Anna Bianchi"), QStringLiteral("Visure"));
    TAmbienteChiamata::Accoda(archivio, TScheda{QStringLiteral("Anna Bianchi"), QStringLiteral("Visure"), QStringLiteral("B1"),
                                        QStringLiteral("UFFICIO B"), QStringLiteral("13/12/2021"),
                                        QStringLiteral("17:00:00"), StatoPrenotato});
    if (oggi) {
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Paghe"), QStringLiteral("Anna Bianchi"));
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"), QStringLiteral("Anna Bianchi"));
        // The first of today already served elsewhere: the next one is called.
        QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(archivio, 2, QStringLiteral("B2"), QStringLiteral("UFFICIO B"),
                                                      QStringLiteral("14/12/2021"), QStringLiteral("09:10:00"))).Esito,
                 TEsitoServito::Servito);
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("IMU"), QStringLiteral("Anna Bianchi"));
    }
    Apri(QStringLiteral("UFFICIO B"));
    QTest::mouseClick(m_sportello->btnChiamaProssimo, Qt::LeftButton);
    AttendiLavori();
    const TTabellone t = LeggiTabellone(TCartella(m_ambiente->Cartella()));
    if (!oggi) {
        VerificaStato(TStato::Idle);
        QVERIFY(t.Numero.isEmpty());
        QCOMPARE(m_ambiente->Messaggi().size(), 1);
        QVERIFY2(m_ambiente->Messaggi().first().Testo.startsWith(QStringLiteral("Nessun cliente di oggi è in attesa.")),
                 qPrintable(m_ambiente->Messaggi().first().Testo));
        return;
    }
    VerificaStato(TStato::Chiamato);
    QCOMPARE(m_sportello->txtNumeroNew->text(), QStringLiteral("B3"));
    QCOMPARE(m_sportello->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(t.Numero, QStringLiteral("B3"));
    QCOMPARE(t.Servizi, QStringLiteral("Visure"));
    QCOMPARE(RigheDiario(archivio, "CHIAMATO", QStringLiteral("B3")), 1);
    QVERIFY(m_ambiente->Messaggi().isEmpty());
    QCOMPARE(m_sportello->focusWidget(), m_sportello->btnRichiama);
}

// An archive that cannot be read: the count says so rather than 0, and
// "CHIAMA IL PROSSIMO" calls nobody and says why.
void TestSportelli::attesaIlleggibile()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    QVERIFY(QDir().mkdir(archivio));
    Apri(QStringLiteral("UFFICIO B"));
    QCOMPARE(m_sportello->txtInAttesa->text(), QStringLiteral("Clienti in attesa: non disponibile"));
    QTest::mouseClick(m_sportello->btnChiamaProssimo, Qt::LeftButton);
    AttendiLavori();
    VerificaStato(TStato::Idle);
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QVERIFY2(m_ambiente->Messaggi().first().Testo.startsWith(QStringLiteral("Elenco non disponibile: ")),
             qPrintable(m_ambiente->Messaggi().first().Testo));
    QVERIFY(LeggiTabellone(TCartella(m_ambiente->Cartella())).Numero.isEmpty());
}

SM_TEST_MAIN(TestSportelli)
#include "tst_calling_sportelli.moc"
