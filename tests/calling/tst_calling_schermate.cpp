// Pictures of the calling windows in each state, and of the printed waiting
// list summary, written to the screens folder to be looked at.

#include "supporto/AmbienteChiamata.h"
#include "supporto/Principale.h"
#include "app/kit/Controlli.h"
#include "app/kit/Finestre.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmInAttesa.h"
#include "calling/frmMenuChiamate.h"
#include "calling/frmSportelli.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Tabellone.h"
#include "reports/Report.h"
#include "supporto/Lavori.h"
#include "supporto/Schermate.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Brings each calling window to a chosen state on data written for that test, then saves it as a
// PNG in this folder. Every test starts with a new TAmbiente; the helpers fill its folder, the
// window is shown, and Salva waits for pending reads before it takes the picture. The checks cover
// the size of the saved image and a few facts about the state, not the look, which is left to the
// eye. The summary has no window to capture, so its test paints the report page into an image
// itself.
const QString Cartella = QStringLiteral(SM_CARTELLA_SCHERMATE);

void Ente(const TAmbienteChiamata &ambiente)
{
    QVERIFY(TImpostazioni(TCartella(ambiente.Cartella()))
                .ScriviDatiEnte({QStringLiteral("STUDIO ASSOCIATO ROSSI & BIANCHI"),
                                 QStringLiteral("Via Giuseppe Verdi 12 - 20121 Milano"),
                                 QStringLiteral("Tel. 02 1234567 - info@studiorossibianchi.it"),
                                 QStringLiteral("dal lunedì al venerdì 9:00-13:00 e 15:00-18:30")}));
    ambiente.ScriviUfficio(QLatin1Char('B'), QStringLiteral("Dott.ssa Laura Bianchi"),
                           QStringLiteral("Dichiarazioni dei redditi"));
}

void Biglietti(TAmbienteChiamata &ambiente)
{
    const char *servizi[] = {"Dichiarazioni dei redditi",
                             "IMU e TASI",
                             "Successioni",
                             "Paghe e contributi",
                             "Dichiarazioni dei redditi",
                             "Visure catastali",
                             "Contratti di locazione"};
    for (const char *s : servizi) {
        ambiente.Emetti(QLatin1Char('B'), QString::fromUtf8(s),
                        QStringLiteral("Dott.ssa Laura Bianchi"));
        ambiente.AvanzaSecondi(97);
    }
}
} // namespace

class TestSchermate : public QObject {
    Q_OBJECT
private slots:
    void init() { m_ambiente = std::make_unique<TAmbienteChiamata>(); }
    void cleanup()
    {
        Finestre() = TFinestre();
        m_ambiente.reset();
    }
    void menu();
    void sportello_data();
    void sportello();
    void inAttesa();
    void display_data();
    void display();
    void riepilogo();

private:
    std::unique_ptr<TAmbienteChiamata> m_ambiente;
};

void TestSchermate::menu()
{
    TfrmMenuChiamate menu;
    menu.show();
    QVERIFY(Fotografa(&menu, Cartella, QStringLiteral("calling_menu")));
}

void TestSchermate::sportello_data()
{
    // The states build on each other: 0 only opens the window, 1 also loads a ticket, and 2 calls
    // the ticket loaded by step 1.
    QTest::addColumn<int>("stato");
    QTest::newRow("calling_sportello_idle") << 0;
    QTest::newRow("calling_sportello_caricato") << 1;
    QTest::newRow("calling_sportello_chiamato") << 2;
}

void TestSchermate::sportello()
{
    QFETCH(int, stato);
    Ente(*m_ambiente);
    Biglietti(*m_ambiente);
    TfrmSportelli sportello;
    sportello.txtUfficio->setText(QStringLiteral("UFFICIO B"));
    sportello.lblFile->setText(m_ambiente->Archivio(QLatin1Char('B')));
    sportello.show();
    if (stato >= 1) {
        const TSchedaPosizionata s =
            TAmbienteChiamata::Schede(m_ambiente->Archivio(QLatin1Char('B'))).at(6);
        sportello.CaricaBiglietto(s.Scheda, s.Posizione);
    }
    if (stato >= 2)
        QTest::mouseClick(sportello.btnChiamaCliente, Qt::LeftButton);
        AttendiLavori();
    QVERIFY(Fotografa(&sportello, Cartella, QString::fromLatin1(QTest::currentDataTag())));
}

void TestSchermate::inAttesa()
{
    Biglietti(*m_ambiente);
    TfrmInAttesa lista;
    lista.txtTitolo->setText(QStringLiteral("CLIENTI IN ATTESA UFFICIO B"));
    lista.lblFile->setText(m_ambiente->Archivio(QLatin1Char('B')));
    lista.show();
    lista.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&lista));
    AttendiLavori();
    QTest::keyClicks(lista.txtTrova, QStringLiteral("dichiarazioni"));
    QTest::mouseClick(lista.btnTrova, Qt::LeftButton);
    lista.txtTrova->setFocus();
    QCOMPARE(lista.lstRecords->currentIndex().row(), 0);
    QVERIFY(Fotografa(&lista, Cartella, QStringLiteral("calling_inattesa")));
}

void TestSchermate::display_data()
{
    QTest::addColumn<bool>("avviso");
    QTest::addColumn<QSize>("finestra"); // empty: the window's own size
    QTest::newRow("calling_display") << false << QSize();
    QTest::newRow("calling_display_avviso") << true << QSize();
    // The waiting room's screens: the panel drawn at the largest size each holds.
    QTest::newRow("calling_display_995x692") << false << QSize(995, 692);
    QTest::newRow("calling_display_1280x800") << false << QSize(1280, 800);
    QTest::newRow("calling_display_1920x1080") << false << QSize(1920, 1080);
    QTest::newRow("calling_display_1920x1080_avviso") << true << QSize(1920, 1080);
    QTest::newRow("calling_display_3840x2160") << false << QSize(3840, 2160);
    QTest::newRow("calling_display_1080x1920") << false << QSize(1080, 1920);
    // A long operator and services on two lines.
    QTest::newRow("calling_display_1920x1080_lunghi") << false << QSize(1920, 1080);
    QTest::newRow("calling_display_1080x1920_lunghi") << false << QSize(1080, 1920);
    QTest::newRow("calling_display_lunghi") << false << QSize();
}

void TestSchermate::display()
{
    QFETCH(bool, avviso);
    QFETCH(QSize, finestra);
    Ente(*m_ambiente);
    m_ambiente->CopiaAvviso();
    const TCartella cartella(m_ambiente->Cartella());
    const char *chiamate[][4] = {{"UFFICIO A", "Rag. Paolo Verdi", "Paghe", "A11"},
                                 {"UFFICIO C", "Avv. Marco Neri", "Contratti", "C4"},
                                 {"UFFICIO A", "Rag. Paolo Verdi", "Paghe", "A12"},
                                 {"UFFICIO F", "Dott. Luca Gialli", "Successioni", "F3"},
                                 {"UFFICIO B", "Dott.ssa Laura Bianchi", "Dichiarazioni", "B7"}};
    for (const auto &c : chiamate)
        QVERIFY(PubblicaChiamata(cartella, QString::fromUtf8(c[0]), QString::fromUtf8(c[1]),
                                 QString::fromUtf8(c[2]), QString::fromUtf8(c[3])));
    if (QByteArray(QTest::currentDataTag()).endsWith("_lunghi"))
        QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO D"),
                                 QStringLiteral("Dott.ssa Maria Antonietta Bianchi-Pellegrini De Santis"),
                                 QStringLiteral("Dichiarazioni dei redditi e consulenza fiscale per le famiglie"),
                                 QStringLiteral("D14")));
    TfrmDisplayChiamate display;
    display.tmrAggiorna->stop();
    if (finestra.isValid())
        display.resize(finestra);
    display.show();
    display.tmrAggiornaTimer();
    AttendiLavori();
    if (!avviso)
        display.tmrAggiornaTimer();
        AttendiLavori();
    QCOMPARE(display.panAvviso->isVisible(), avviso);
    if (finestra.isValid())
        QCOMPARE(display.size(), finestra);
    QVERIFY(Fotografa(&display, Cartella, QString::fromLatin1(QTest::currentDataTag())));
}

void TestSchermate::riepilogo()
{
    Biglietti(*m_ambiente);
    TfrmInAttesa lista;
    lista.txtTitolo->setText(QStringLiteral("CLIENTI IN ATTESA UFFICIO B"));
    lista.lblFile->setText(m_ambiente->Archivio(QLatin1Char('B')));
    lista.show();
    TReport report(Layout::Riepilogo);
    lista.PreparaRiepilogo(report);
    QVERIFY(report.Prepara());
    QCOMPARE(report.NumeroPagine(), 1);

    // The first page at 96 dots per inch, margins included.
    const QPageLayout pagina = report.LayoutPagina();
    const QRect intera = pagina.fullRectPixels(96);
    QImage immagine(intera.size(), QImage::Format_RGB32);
    immagine.setDotsPerMeterX(qRound(96 / 0.0254));
    immagine.setDotsPerMeterY(qRound(96 / 0.0254));
    immagine.fill(Qt::white);
    {
        QPainter pittore(&immagine);
        pittore.translate(pagina.paintRectPixels(96).topLeft());
        report.Disegna(pittore, 0);
    }
    const QString file = QDir(Cartella).filePath(QStringLiteral("calling_riepilogo.png"));
    QFile::remove(file);
    QDir().mkpath(Cartella);
    QVERIFY(immagine.save(file));
    QCOMPARE(QImage(file).size(), intera.size());
}

SM_TEST_MAIN(TestSchermate)
#include "tst_calling_schermate.moc"
