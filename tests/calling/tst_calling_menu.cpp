// The calling menu: the ten office buttons, the archive fixed at the press,
// the display button, closing, the guide.

#include "supporto/AmbienteChiamata.h"
#include "app/frmGuida.h"
#include "supporto/Principale.h"
#include "app/kit/Controlli.h"
#include "app/kit/Finestre.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmInAttesa.h"
#include "calling/frmMenuChiamate.h"
#include "calling/frmSportelli.h"
#include "supporto/Lavori.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pulsanti();
    void sportello_data();
    void sportello();
    void archivioFissatoAllaPressione();
    void display();
    void chiusura_data();
    void chiusura();
    void guida();

private:
    std::unique_ptr<TAmbienteChiamata> m_ambiente;
    std::unique_ptr<TfrmMenuChiamate> m_menu;
    std::unique_ptr<TfrmSportelli> m_sportello;
    std::unique_ptr<TfrmDisplayChiamate> m_display;
};

void TestMenu::init()
{
    m_ambiente = std::make_unique<TAmbienteChiamata>();
    m_menu = std::make_unique<TfrmMenuChiamate>();
    m_sportello = std::make_unique<TfrmSportelli>();
    m_display = std::make_unique<TfrmDisplayChiamate>();
    m_display->tmrAggiorna->stop();
    Finestre().frmMenuChiamate = m_menu.get();
    Finestre().frmSportelli = m_sportello.get();
    Finestre().frmDisplayChiamate = m_display.get();
    m_menu->show();
    AttendiLavori();
}

// The pointers are cleared before the windows are destroyed, so nothing can reach a dead window
// through Finestre(). The windows then go in the reverse order of their creation, and the
// environment last.
void TestMenu::cleanup()
{
    Finestre().frmMenuChiamate = nullptr;
    Finestre().frmSportelli = nullptr;
    Finestre().frmDisplayChiamate = nullptr;
    m_display.reset();
    m_sportello.reset();
    m_menu.reset();
    m_ambiente.reset();
}

void TestMenu::pulsanti()
{
    const QStringList lettere = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                 QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                                 QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I"),
                                 QStringLiteral("L")};
    for (int i = 0; i < 10; ++i) {
        QPushButton *pulsante = m_menu->btnSportello[i];
        // The number in the object name starts at 1 and has two digits: index 0 gives
        // btnSportello01, index 9 gives btnSportello10.
        QCOMPARE(pulsante->objectName(),
                 QStringLiteral("btnSportello%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        QCOMPARE(pulsante->text(), QStringLiteral("UFFICIO ") + lettere.at(i));
        // Two rows of five.
        QCOMPARE(pulsante->y() == m_menu->btnSportello[0]->y(), i < 5);
        // Indexes 0 and 5 begin a row and have no neighbour on their left to be compared with.
        if (i % 5)
            QVERIFY(pulsante->x() > m_menu->btnSportello[i - 1]->x());
    }
    QCOMPARE(m_menu->btnDisplay->text(), QStringLiteral("ATTIVA DISPLAY SMISTATURNI"));
    QCOMPARE(m_menu->btnChiudi->text(), QStringLiteral("Chiudi"));
    QCOMPARE(m_menu->windowTitle(), QStringLiteral(" Smistaturni Pro 3.0 - Chiamata Clienti"));
    QVERIFY(!m_menu->imgGuida->accessibleName().isEmpty());
}

// The archive suffix is "uf" plus the office letter in lower case. The last row guards the gap in
// the letters: position 10 must give 2021.ufl and not 2021.ufj.
void TestMenu::sportello_data()
{
    QTest::addColumn<int>("posizione");
    QTest::addColumn<QString>("ufficio");
    QTest::addColumn<QString>("archivio");
    QTest::newRow("UFFICIO A") << 1 << "UFFICIO A"
                               << "2021.ufa";
    QTest::newRow("UFFICIO B") << 2 << "UFFICIO B"
                               << "2021.ufb";
    QTest::newRow("UFFICIO F") << 6 << "UFFICIO F"
                               << "2021.uff";
    QTest::newRow("UFFICIO I") << 9 << "UFFICIO I"
                               << "2021.ufi";
    QTest::newRow("UFFICIO L, no J and no K") << 10 << "UFFICIO L"
                                              << "2021.ufl";
}

void TestMenu::sportello()
{
    QFETCH(int, posizione);
    QFETCH(QString, ufficio);
    QFETCH(QString, archivio);
    // The office letter is the last character of the name. The settings are written before the
    // press, because opening the counter window is what reads them.
    m_ambiente->ScriviUfficio(ufficio.back(), QStringLiteral("Operatore ") + ufficio,
                              QStringLiteral("Servizi ") + ufficio);
    // Positions in the data start at 1, the button array at 0.
    QTest::mouseClick(m_menu->btnSportello[posizione - 1], Qt::LeftButton);
    AttendiLavori();

    QCOMPARE(m_menu->lblFile->text(), m_ambiente->File(archivio));
    QVERIFY(m_sportello->isVisible());
    // The window is modal, yet the click has already returned while it is still open, so the menu
    // does not wait for it to close.
    QVERIFY(m_sportello->isModal());
    QVERIFY(m_menu->isVisible()); // stays under the counter window
    QCOMPARE(m_sportello->txtUfficio->text(), ufficio);
    QCOMPARE(m_sportello->lblFile->text(), m_ambiente->File(archivio));
    QCOMPARE(m_sportello->txtOperatore->text(), QStringLiteral("Operatore ") + ufficio);
    QCOMPARE(m_sportello->txtServizi->text(), QStringLiteral("Servizi ") + ufficio);

    // Closing the counter window returns to the menu.
    QTest::mouseClick(m_sportello->btnChiudiSportello, Qt::LeftButton);
    AttendiLavori();
    QVERIFY(m_sportello->isHidden());
    QVERIFY(m_menu->isVisible());
}

// Opens the office ten seconds before the year ends. Twenty seconds later it is 00:00:10 of 2022,
// but the archive of 2021 stays in use until the office is opened afresh.
void TestMenu::archivioFissatoAllaPressione()
{
    m_ambiente->ImpostaAdesso(QDateTime(QDate(2021, 12, 31), QTime(23, 59, 50)));
    QTest::mouseClick(m_menu->btnSportello[1], Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(m_sportello->lblFile->text(), m_ambiente->File(QStringLiteral("2021.ufb")));

    // After midnight the open counter window keeps last year's archive ...
    m_ambiente->AvanzaSecondi(20);
    QString fileLista;
    // The first function opens a window that keeps the call waiting; the second works on that
    // window and must close it, or the call would not come back.
    ConModale([&] { QTest::mouseClick(m_sportello->btnSelCliente, Qt::LeftButton); },
              [&](QWidget *finestra) {
                  auto *lista = qobject_cast<TfrmInAttesa *>(finestra);
                  AttendiLavori(); // the list is read beside the window
                  fileLista = lista->lblFile->text();
                  QTest::mouseClick(lista->btnChiudi, Qt::LeftButton);
                  AttendiLavori();
              });
    // Compared here and not inside the function above, where a failed QCOMPARE would leave only
    // that function and let the test run on.
    QCOMPARE(fileLista, m_ambiente->File(QStringLiteral("2021.ufb")));

    // ... until the office is opened again from the menu.
    QTest::mouseClick(m_sportello->btnChiudiSportello, Qt::LeftButton);
    AttendiLavori();
    QTest::mouseClick(m_menu->btnSportello[1], Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(m_sportello->lblFile->text(), m_ambiente->File(QStringLiteral("2022.ufb")));
}

// Unlike the counter window, the display is not modal and takes the place of the menu, which is
// hidden.
void TestMenu::display()
{
    QTest::mouseClick(m_menu->btnDisplay, Qt::LeftButton);
    AttendiLavori();
    QVERIFY(m_display->isVisible());
    QVERIFY(!m_display->isModal());
    QVERIFY(m_menu->isHidden());
    // Closing the display leads to the start menu, not back here.
    m_display->close();
    QVERIFY(m_display->isHidden());
    QVERIFY(m_ambiente->Avvio()->isVisible());
    QVERIFY(m_menu->isHidden());
}

void TestMenu::chiusura_data()
{
    QTest::addColumn<bool>("conPulsante");
    QTest::newRow("Chiudi") << true;
    QTest::newRow("close box") << false;
}

// The button and the close box must lead to the same result: the menu hidden and the start menu
// visible.
void TestMenu::chiusura()
{
    QFETCH(bool, conPulsante);
    // Opening an office first puts a path into lblFile, so the last check has something that
    // closing could have lost.
    QTest::mouseClick(m_menu->btnSportello[0], Qt::LeftButton);
    AttendiLavori();
    QTest::mouseClick(m_sportello->btnChiudiSportello, Qt::LeftButton);
    AttendiLavori();
    if (conPulsante)
        QTest::mouseClick(m_menu->btnChiudi, Qt::LeftButton);
    else
        QVERIFY(m_menu->close());
    QVERIFY(m_menu->isHidden());
    QVERIFY(m_ambiente->Avvio()->isVisible());
    // Only hidden: the next visit finds it as it was left.
    QCOMPARE(m_menu->lblFile->text(), m_ambiente->File(QStringLiteral("2021.ufa")));
}

void TestMenu::guida()
{
    QString titolo;
    // ConModale returns the class name of the window that came up, which shows that the picture
    // opened the guide and not some other window.
    const QString visto = ConModale([&] { QTest::mouseClick(m_menu->imgGuida, Qt::LeftButton); },
                                    [&](QWidget *finestra) {
                                        auto *guida = qobject_cast<TfrmGuida *>(finestra);
                                        // The title is copied while the window is open, because it
                                        // is compared only after the guide has been closed.
                                        titolo = guida->lblTitolo->text();
                                        QTest::mouseClick(guida->btnChiudi, Qt::LeftButton);
                                        AttendiLavori();
                                    });
    QCOMPARE(visto, QStringLiteral("TfrmGuida"));
    QCOMPARE(titolo, QStringLiteral("Applicazione Chiamata Clienti."));
}

SM_TEST_MAIN(TestMenu)
#include "tst_calling_menu.moc"
