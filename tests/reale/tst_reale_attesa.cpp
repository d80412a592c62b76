// The windows while the shared folder stops answering: the computer sharing
// it hangs (its Samba server stopped with SIGSTOP) while reception presses
// "Assegna numero", an office "CHIAMA CLIENTE SUL DISPLAY", the setup screen
// is closed, and the display ticks. The GUI thread is never held for more
// than a second, the window says in Italian what it waits for, giving up
// writes nothing, and once the server goes on the same button does the job.

#include "supporto/AmbienteChiamata.h"
#include "supporto/Condivisione.h"
#include "supporto/Lavori.h"

#include "app/kit/Applicazione.h"
#include "app/kit/Attesa.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmSportelli.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "setup/frmMenuSportelli.h"
#include "tickets/frmBiglietti.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// The longest stretch the GUI thread spent away from its event loop: a timer
// that should fire every 10 ms notes its longest gap.
class TSorveglianza {
public:
    TSorveglianza()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_massimo = qMax(m_massimo, m_orologio.restart());
        });
        m_orologio.start();
        m_timer.start();
    }
    qint64 Massimo() const { return m_massimo; }

private:
    QTimer m_timer;
    QElapsedTimer m_orologio;
    qint64 m_massimo = 0;
};

enum class TAzione { Assegna, Chiama, SalvaImpostazioni };
} // namespace

Q_DECLARE_METATYPE(TAzione)

class TestAttesaCondivisa : public QObject {
    Q_OBJECT
public:
    explicit TestAttesaCondivisa(TClientSmb client) : m_client(client) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void serverFermo_data();
    void serverFermo();
    void displaySenzaServer();
    void avvisoSulServerFermo();

private:
    TClientSmb m_client;
    std::unique_ptr<TCondivisione> m_condivisione;
    std::unique_ptr<TAmbienteChiamata> m_ambiente;
    QString m_caso;

    // How long a call may stay stuck on the stopped server before the
    // client answers it with an error: gvfs gives up only after more than
    // two minutes.
    int AttesaClient() const { return m_client == TClientSmb::Gvfs ? 300000 : 120000; }
};

void TestAttesaCondivisa::initTestCase()
{
    if (TCondivisione::MotivoSalto().isEmpty())
        m_condivisione = std::make_unique<TCondivisione>(m_client);
}

void TestAttesaCondivisa::cleanupTestCase() { m_condivisione.reset(); }

void TestAttesaCondivisa::init()
{
    SM_RICHIEDI_CONDIVISIONE(m_condivisione);
    m_caso = m_condivisione->NuovaCartella(QStringLiteral("attesa%1").arg(QRandomGenerator::global()->generate()));
    QVERIFY(!m_caso.isEmpty());
    m_caso += QLatin1Char('/');
    m_ambiente = std::make_unique<TAmbienteChiamata>();
    TCartella::ImpostaProgramma(m_condivisione->Postazione(0) + m_caso);
}

void TestAttesaCondivisa::cleanup()
{
    if (m_condivisione)
        m_condivisione->Riprendi();
    // Whatever was given up finishes before the folder goes.
    QTRY_VERIFY_WITH_TIMEOUT(TLavoro::ThreadAttivi() == 0, AttesaClient());
    m_ambiente.reset();
    if (m_condivisione && !m_caso.isEmpty())
        QDir(m_condivisione->Server() + m_caso).removeRecursively();
    m_caso.clear();
}

void TestAttesaCondivisa::serverFermo_data()
{
    QTest::addColumn<TAzione>("azione");
    QTest::addColumn<bool>("annulla");
    QTest::newRow("Assegna numero, atteso fino all'avviso") << TAzione::Assegna << false;
    QTest::newRow("Assegna numero, Annulla") << TAzione::Assegna << true;
    QTest::newRow("CHIAMA CLIENTE SUL DISPLAY, atteso fino all'avviso") << TAzione::Chiama << false;
    QTest::newRow("CHIAMA CLIENTE SUL DISPLAY, Annulla") << TAzione::Chiama << true;
    QTest::newRow("chiusura dell'impostazione, atteso fino all'avviso") << TAzione::SalvaImpostazioni << false;
    QTest::newRow("chiusura dell'impostazione, Annulla") << TAzione::SalvaImpostazioni << true;
}

void TestAttesaCondivisa::serverFermo()
{
    QFETCH(TAzione, azione);
    QFETCH(bool, annulla);
    const TCartella server(m_condivisione->Server() + m_caso);
    const TUfficio &a = *Uffici::PerLettera(QLatin1Char('A'));
    const QString archivio = TCartella::Programma().ArchivioOggi(a);
    QVERIFY(PubblicaChiamata(TCartella::Programma(), QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B3")));

    // The window, its button, and what the button's work leaves on the server.
    TfrmBiglietti biglietti;
    TfrmSportelli sportello;
    TfrmMenuSportelli impostazioni;
    QWidget *finestra = nullptr;
    QPushButton *pulsante = nullptr;
    TAvvisoAttesa *avviso = nullptr;
    std::function<void()> premi;
    std::function<bool()> fatto; // the work's effect, read on the server's own disk
    QString avvisoFallimento;
    switch (azione) {
    case TAzione::Assegna:
        biglietti.lblFile->setText(archivio);
        biglietti.lblUfficio->setText(a.NomeVisualizzato);
        biglietti.lblData->setText(DataOggi());
        biglietti.lblOra->setText(OraAdesso());
        finestra = &biglietti;
        pulsante = biglietti.btnAssegna;
        avviso = biglietti.frmAttesa;
        premi = [&] { QTest::mouseClick(biglietti.btnAssegna, Qt::LeftButton); };
        fatto = [&] {
            return biglietti.lblNumero->text() == QStringLiteral("A1")
                   && TAmbienteChiamata::Schede(server.ArchivioOggi(a)).size() == 1;
        };
        avvisoFallimento = QStringLiteral("Attenzione: non è stato possibile assegnare un numero al biglietto");
        break;
    case TAzione::Chiama:
        sportello.txtUfficio->setText(a.NomeVisualizzato);
        sportello.lblFile->setText(archivio);
        finestra = &sportello;
        pulsante = sportello.btnChiamaCliente;
        avviso = sportello.frmAttesa;
        premi = [&] { QTest::mouseClick(sportello.btnChiamaCliente, Qt::LeftButton); };
        fatto = [&] {
            return sportello.Stato() == TfrmSportelli::TStato::Chiamato
                   && LeggiTabellone(server).Numero == QStringLiteral("A7")
                   && LeggiTabellone(server).Prima == QStringLiteral("UFFICIO B - Biglietto n. B3");
        };
        avvisoFallimento = QStringLiteral("Attenzione: la chiamata del biglietto A7 non è stata pubblicata");
        break;
    case TAzione::SalvaImpostazioni:
        finestra = &impostazioni;
        pulsante = nullptr;
        avviso = impostazioni.frmAttesa;
        premi = [&] { impostazioni.close(); };
        fatto = [&] {
            return !impostazioni.isVisible()
                   && TImpostazioni(server).LeggiDatiEnte().Denominazione == QStringLiteral("Studio Nuovo");
        };
        avvisoFallimento = QStringLiteral("Attenzione: la denominazione, l'indirizzo, i recapiti, gli orari e il "
                                          "logo non sono stati salvati");
        break;
    }
    finestra->show();
    QVERIFY(QTest::qWaitForWindowExposed(finestra));
    if (azione == TAzione::SalvaImpostazioni) {
        // The stored data are read beside the window: typed before they
        // arrive, the name would be overwritten by them.
        QVERIFY(AttendiLavori());
        QVERIFY(impostazioni.txtDenominazione->isEnabled());
        impostazioni.txtDenominazione->setText(QStringLiteral("Studio Nuovo"));
    }
    if (azione == TAzione::Chiama)
        sportello.CaricaBiglietto(TScheda{QString(), QString(), QStringLiteral("A7"), a.NomeVisualizzato,
                                          DataOggi(), OraAdesso(), StatoPrenotato},
                                  7);
    const QByteArray archivioPrima = TAmbienteChiamata::Byte(server.ArchivioOggi(a));
    const QByteArray iniPrima = TAmbienteChiamata::Byte(server.Impostazioni());
    m_ambiente->Azzera();

    QVERIFY(m_condivisione->Sospendi());
    const int intercettati = TApplicazione::ErroriIntercettati();
    TSorveglianza sorveglianza;
    premi();
    // One press, one work: the button is off, and the window answers at once.
    if (pulsante) {
        QVERIFY(!pulsante->isEnabled());
        premi();
    }
    QVERIFY2(sorveglianza.Massimo() < 1000, qPrintable(QString::number(sorveglianza.Massimo())));
    // After half a second the window says what it waits for.
    QTRY_VERIFY_WITH_TIMEOUT(avviso->isVisible(), 2000);
    QCOMPARE(avviso->lblAttesa->text(), QStringLiteral("In attesa della cartella condivisa…"));
    QVERIFY(avviso->btnAnnulla->isVisible());
    QVERIFY(finestra->isVisible());

    if (annulla) {
        QTest::mouseClick(avviso->btnAnnulla, Qt::LeftButton);
        QVERIFY(!avviso->isVisible());
        if (pulsante)
            QVERIFY(pulsante->isEnabled());
        // Nothing is said about a work the user gave up; nothing of it lands.
        QTest::qWait(200);
        QVERIFY(m_ambiente->Messaggi().isEmpty());
    } else {
        // The work gives up on its own, and the user is told in plain Italian.
        QTRY_VERIFY_WITH_TIMEOUT(!m_ambiente->Messaggi().isEmpty(), AttesaClient());
        QVERIFY(!avviso->isVisible());
        QCOMPARE(m_ambiente->Messaggi().size(), 1);
        QVERIFY2(m_ambiente->Messaggi().first().Testo.contains(avvisoFallimento),
                 qPrintable(m_ambiente->Messaggi().first().Testo));
        if (pulsante)
            QVERIFY(pulsante->isEnabled());
    }
    QVERIFY2(sorveglianza.Massimo() < 1000, qPrintable(QString::number(sorveglianza.Massimo())));
    QVERIFY(!fatto());
    // The failure came back from the job as a value, not through the event loop.
    QCOMPARE(TApplicazione::ErroriIntercettati(), intercettati);

    // The server goes on: whatever was given up or failed wrote nothing, and
    // the same button now does the work, once.
    QVERIFY(m_condivisione->Riprendi());
    QTRY_VERIFY_WITH_TIMEOUT(TLavoro::ThreadAttivi() == 0, AttesaClient());
    QCOMPARE(TAmbienteChiamata::Byte(server.ArchivioOggi(a)), archivioPrima);
    QCOMPARE(TAmbienteChiamata::Byte(server.Impostazioni()), iniPrima);
    m_ambiente->Azzera();
    premi();
    QVERIFY(AttendiLavori(AttesaClient()));
    QVERIFY2(fatto(), qPrintable(QString::number(int(azione))));
    if (azione != TAzione::SalvaImpostazioni)
        QVERIFY(m_ambiente->Messaggi().isEmpty());
    QVERIFY2(sorveglianza.Massimo() < 1000, qPrintable(QString::number(sorveglianza.Massimo())));
}

void TestAttesaCondivisa::displaySenzaServer()
{
    // The display keeps its board and its clock while the server is stopped,
    // and catches up when it goes on.
    const TCartella server(m_condivisione->Server() + m_caso);
    QVERIFY(PubblicaChiamata(TCartella::Programma(), QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B3")));
    TfrmDisplayChiamate display;
    display.show();
    QTRY_COMPARE_WITH_TIMEOUT(display.txtNumeroNew->text(), QStringLiteral("B3"), 10000);

    QVERIFY(m_condivisione->Sospendi());
    TSorveglianza sorveglianza;
    QTest::qWait(5000);
    // Its clock goes on.
    const QString ora = display.txtOra->text();
    m_ambiente->AvanzaSecondi(7);
    QTRY_VERIFY_WITH_TIMEOUT(display.txtOra->text() != ora, 1500);
    QCOMPARE(display.txtNumeroNew->text(), QStringLiteral("B3"));
    QVERIFY2(sorveglianza.Massimo() < 1000, qPrintable(QString::number(sorveglianza.Massimo())));

    // Published by a desk on the server's side meanwhile; shown once it answers.
    QVERIFY(m_condivisione->Riprendi());
    QVERIFY(PubblicaChiamata(server, QStringLiteral("UFFICIO C"), QString(), QString(), QStringLiteral("C9")));
    QTRY_COMPARE_WITH_TIMEOUT(display.txtNumeroNew->text(), QStringLiteral("C9"), AttesaClient());
    QVERIFY2(sorveglianza.Massimo() < 1000, qPrintable(QString::number(sorveglianza.Massimo())));
}

void TestAttesaCondivisa::avvisoSulServerFermo()
{
    // The board is local, its alert sound a link into the share: a new call
    // while the server is stopped must not hold the GUI thread on the sound.
    const QString suonoSulServer = m_condivisione->Server() + m_caso + QStringLiteral("Avviso.mp3");
    QVERIFY(QFile::copy(QStringLiteral(SM_CARTELLA_SORGENTI "/resources/calling/Avviso.mp3"), suonoSulServer));
    const TCartella locale(m_ambiente->Cartella());
    QVERIFY(QFile::link(m_condivisione->Postazione(0) + m_caso + QStringLiteral("Avviso.mp3"), locale.Avviso()));
    TCartella::ImpostaProgramma(locale.Percorso());
    QVERIFY(PubblicaChiamata(locale, QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B3")));
    TfrmDisplayChiamate display;
    display.show();
    QTRY_COMPARE_WITH_TIMEOUT(display.txtNumeroNew->text(), QStringLiteral("B3"), 10000);
    m_ambiente->Azzera();

    QVERIFY(m_condivisione->Sospendi());
    // Past what the share's clients keep of the file's attributes.
    QTest::qWait(3000);
    QVERIFY(PubblicaChiamata(locale, QStringLiteral("UFFICIO C"), QString(), QString(), QStringLiteral("C9")));
    TSorveglianza sorveglianza;
    QTest::qWait(4000);
    const QString ora = display.txtOra->text();
    m_ambiente->AvanzaSecondi(7);
    QTRY_VERIFY_WITH_TIMEOUT(display.txtOra->text() != ora, 1500);
    QVERIFY2(sorveglianza.Massimo() < 1000, qPrintable(QString::number(sorveglianza.Massimo())));
    QVERIFY(m_ambiente->Messaggi().isEmpty());

    // Once the server answers, the call comes up with its sound.
    QVERIFY(m_condivisione->Riprendi());
    QTRY_COMPARE_WITH_TIMEOUT(display.txtNumeroNew->text(), QStringLiteral("C9"), AttesaClient());
    QTRY_VERIFY_WITH_TIMEOUT(m_ambiente->Suoni().contains(QStringLiteral("played ") + locale.Avviso()), 10000);
    QVERIFY(m_ambiente->Messaggi().isEmpty());
    QVERIFY2(sorveglianza.Massimo() < 1000, qPrintable(QString::number(sorveglianza.Massimo())));
}

SM_TEST_PER_CLIENT(TestAttesaCondivisa, TApplicazione)
#include "tst_reale_attesa.moc"
