// The counter window and the waiting list worked with the keyboard alone, as
// an operator does: the focus follows the step, Enter presses the marked
// button, Enter on a line of the list chooses it, and "CHIUDI UFFICIO" is
// reached only on purpose.

#include "supporto/AmbienteChiamata.h"
#include "supporto/Principale.h"
#include "app/kit/Controlli.h"
#include "app/kit/Messaggi.h"
#include "calling/frmInAttesa.h"
#include "calling/frmSportelli.h"
#include "data/Cartella.h"
#include "data/Tabellone.h"
#include "supporto/Lavori.h"

#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using TStato = TfrmSportelli::TStato;

namespace {
// A key as the keyboard sends it: to the window that has the focus, which
// hands it to its focused control.
void Premi(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    QWindow *finestra = QGuiApplication::focusWindow();
    QVERIFY(finestra);
    QTest::keyClick(finestra, tasto, modificatori);
    // What the key started beside the window has shown its result.
    AttendiLavori();
}

// Waits until `finestra` is the window the keyboard types into.
void AttendiTastiera(QWidget *finestra)
{
    QTRY_VERIFY(QGuiApplication::focusWindow() == finestra->windowHandle());
}

// The marks shown in `finestra`: the names of the focus frames now visible.
QStringList SegniVisibili(QWidget *finestra)
{
    QStringList visibili;
    for (TSegnoFuoco *segno : finestra->findChildren<TSegnoFuoco *>())
        if (segno->isVisible())
            visibili << segno->objectName();
    return visibili;
}
} // namespace

class TestTastiera : public QObject {
    Q_OBJECT

    std::unique_ptr<TAmbienteChiamata> m_ambiente;
    std::unique_ptr<TfrmSportelli> m_sportello;

    void Apri()
    {
        m_sportello->txtUfficio->setText(QStringLiteral("UFFICIO B"));
        m_sportello->lblFile->setText(m_ambiente->Archivio(QLatin1Char('B')));
        m_sportello->show();
        AttendiTastiera(m_sportello.get());
    }

    // A window manager gives the keyboard back to the window under a dialog
    // that closes; the offscreen platform has none, so the test does it.
    void TornaAttiva()
    {
        m_sportello->activateWindow();
        AttendiTastiera(m_sportello.get());
    }

    // The focus and the one visible mark are on `pulsante`.
    void VerificaFuoco(QPushButton *pulsante)
    {
        QCOMPARE(QApplication::focusWidget(), pulsante);
        QCOMPARE(SegniVisibili(m_sportello.get()),
                 QStringList{QStringLiteral("eff") + pulsante->objectName()});
    }

private slots:
    void init()
    {
        m_ambiente = std::make_unique<TAmbienteChiamata>();
        m_sportello = std::make_unique<TfrmSportelli>();
        m_ambiente->ScriviUfficio(QLatin1Char('B'), QStringLiteral("Anna Bianchi"),
                                  QStringLiteral("Visure"));
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"));
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Paghe"));
    }

    void cleanup()
    {
        m_sportello.reset();
        m_ambiente.reset();
    }

    void lista_data()
    {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<int>("modificatori");
        QTest::newRow("Invio") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Invio del tastierino") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }

    // A whole customer by keyboard: Enter on the marked step each time, the
    // ticket chosen in the list with the arrows and Enter.
    void lista()
    {
        QFETCH(int, tasto);
        QFETCH(int, modificatori);
        Apri();
        VerificaFuoco(m_sportello->btnSelCliente);

        QString rigaScelta;
        const QString visto = ConModale([] { Premi(Qt::Key_Return); }, [&](QWidget *finestra) {
            auto *lista = qobject_cast<TfrmInAttesa *>(finestra);
            AttendiLavori(); // the list is read beside the window
            QVERIFY(lista);
            AttendiTastiera(lista);
            QCOMPARE(QApplication::focusWidget(), lista->txtTrova);
            Premi(Qt::Key_Tab); // "Trova"
            Premi(Qt::Key_Tab); // the list
            QCOMPARE(QApplication::focusWidget(), lista->lstRecords);
            Premi(Qt::Key_Down);
            Premi(Qt::Key_Down);
            rigaScelta = lista->lstRecords->currentIndex().data().toString();
            Premi(Qt::Key(tasto), Qt::KeyboardModifiers(modificatori));
        });
        QCOMPARE(visto, QStringLiteral("TfrmInAttesa"));
        QVERIFY(rigaScelta.startsWith(QStringLiteral("Biglietto n. B2 ")));
        QCOMPARE(m_sportello->Stato(), TStato::BigliettoCaricato);
        QCOMPARE(m_sportello->txtNumeroNew->text(), QStringLiteral("B2"));
        TornaAttiva();
        VerificaFuoco(m_sportello->btnChiamaCliente);

        Premi(Qt::Key_Return);
        QCOMPARE(m_sportello->Stato(), TStato::Chiamato);
        const TTabellone chiamato = LeggiTabellone(TCartella(m_ambiente->Cartella()));
        QCOMPARE(chiamato.Numero, QStringLiteral("B2"));
        // After a call the focus rests on "RICHIAMA": a second Enter calls
        // the same customer again and never serves them.
        VerificaFuoco(m_sportello->btnRichiama);
        Premi(Qt::Key_Return);
        QCOMPARE(m_sportello->Stato(), TStato::Chiamato);
        QCOMPARE(LeggiTabellone(TCartella(m_ambiente->Cartella())).Progressivo, chiamato.Progressivo + 1);
        QCOMPARE(TAmbienteChiamata::Schede(m_ambiente->Archivio(QLatin1Char('B'))).at(1).Scheda.Stato,
                 QStringLiteral("PRENOTATO"));
        QVERIFY(m_ambiente->Messaggi().isEmpty());
        VerificaFuoco(m_sportello->btnRichiama);

        // Serving takes a press of its own.
        for (int tab = 0; QApplication::focusWidget() != m_sportello->btnServito && tab < 12; ++tab)
            Premi(Qt::Key_Tab);
        VerificaFuoco(m_sportello->btnServito);
        Premi(Qt::Key_Return);
        QCOMPARE(m_ambiente->Messaggi().size(), 1);
        QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Informazione);
        QCOMPARE(TAmbienteChiamata::Schede(m_ambiente->Archivio(QLatin1Char('B'))).at(1).Scheda.Stato,
                 QStringLiteral("SERVITO"));
        QCOMPARE(m_sportello->Stato(), TStato::Idle);
        VerificaFuoco(m_sportello->btnSelCliente);
        QVERIFY(m_sportello->isVisible());
    }

    // Enter in the list with no line selected neither chooses nor closes;
    // space on a step button presses it like Enter.
    void listaSenzaSelezione()
    {
        Apri();
        bool apertaDopoInvio = false;
        const QString visto = ConModale([] { Premi(Qt::Key_Space); }, [&](QWidget *finestra) {
            auto *lista = qobject_cast<TfrmInAttesa *>(finestra);
            AttendiLavori(); // the list is read beside the window
            AttendiTastiera(lista);
            lista->lstRecords->setFocus(Qt::TabFocusReason);
            lista->lstRecords->clearSelection();
            Premi(Qt::Key_Return);
            Premi(Qt::Key_Enter, Qt::KeypadModifier);
            apertaDopoInvio = lista->isVisible();
            lista->btnChiudi->setFocus(Qt::TabFocusReason);
            Premi(Qt::Key_Return);
        });
        QCOMPARE(visto, QStringLiteral("TfrmInAttesa"));
        QVERIFY(apertaDopoInvio);
        QCOMPARE(m_sportello->Stato(), TStato::Idle);
        QCOMPARE(m_sportello->lblPosizione->text(), QString());
    }

    // The error report of a failed call, dismissed with Enter: the focus is
    // back on the step, and the next Enter tries the call again instead of
    // closing the office.
    void dopoUnErrore()
    {
        Apri();
        m_sportello->CaricaBiglietto(TAmbienteChiamata::Schede(m_ambiente->Archivio(QLatin1Char('B')))
                                         .at(0).Scheda,
                                     1);
        VerificaFuoco(m_sportello->btnChiamaCliente);
        TAmbienteChiamata::SolaLettura(m_ambiente->Ini());
        Messaggi::RimuoviRisponditore(); // the real error box
        QString testo;
        QTimer::singleShot(50, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                testo = box->text();
                Premi(Qt::Key_Return);
            }
        });
        Premi(Qt::Key_Return);
        TAmbienteChiamata::Scrivibile(m_ambiente->Ini());
        // The error's own text comes first; what it means follows it.
        QVERIFY2(testo.startsWith(QStringLiteral("Unable to write to ") + m_ambiente->Ini() + QStringLiteral(".\n\n")),
                 qPrintable(testo));
        TornaAttiva();
        QCOMPARE(m_sportello->Stato(), TStato::BigliettoCaricato);
        VerificaFuoco(m_sportello->btnChiamaCliente);
        Premi(Qt::Key_Return);
        QVERIFY(m_sportello->isVisible());
        QCOMPARE(m_sportello->Stato(), TStato::Chiamato);
        QCOMPARE(LeggiTabellone(TCartella(m_ambiente->Cartella())).Numero, QStringLiteral("B1"));
    }

    // "CHIUDI UFFICIO": never reached by the steps' focus, but by Tab, and
    // then Enter closes the window.
    void chiudiSoloConTab()
    {
        Apri();
        QVERIFY(m_sportello->btnChiudiSportello->focusPolicy() == Qt::TabFocus);
        int tab = 0;
        while (QApplication::focusWidget() != m_sportello->btnChiudiSportello && tab < 12) {
            Premi(Qt::Key_Tab);
            ++tab;
        }
        QCOMPARE(QApplication::focusWidget(), m_sportello->btnChiudiSportello);
        QCOMPARE(SegniVisibili(m_sportello.get()), QStringList{QStringLiteral("effbtnChiudiSportello")});
        Premi(Qt::Key_Return);
        QVERIFY(!m_sportello->isVisible());
    }
};

SM_TEST_MAIN(TestTastiera)
#include "tst_calling_tastiera.moc"
