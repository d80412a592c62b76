// The window kit every window relies on: the standard error report, the
// three message boxes, Enter in fixed dialogs and job windows, the centred
// container, the focus frame, clickable pictures and the program's end.

#include "supporto/Banco.h"
#include "supporto/ClicReale.h"

#include "supporto/Principale.h"
#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"
#include "app/kit/Logo.h"
#include "app/kit/Messaggi.h"
#include "data/Errori.h"
#include "lavori/Lavoro.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QtEndian>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {
// A job window whose button throws, as a failed settings write does.
class TFinestraCheLancia : public TFinestraLavoro {
public:
    // The function passed in decides what is thrown, so one window class serves every row of
    // rapportoErrori.
    explicit TFinestraCheLancia(std::function<void()> lancia)
        : TFinestraLavoro(QStringLiteral(" Prova"), Colori::BluAcciaio)
    {
        pulsante = NuovoPulsante(Contenitore(), QStringLiteral("btnSalva"), QStringLiteral("Salva"),
                                 QRect(10, 10, 100, 30), FontVerdana(10));
        // The two counters stand on either side of the call. When lancia throws, iniziate has gone
        // up and finite has not, which shows that the rest of the handler was skipped.
        connect(pulsante, &QPushButton::clicked, this, [this, lancia] {
            ++iniziate;
            lancia();
            ++finite;
        });
    }
    QPushButton *pulsante;
    int iniziate = 0;
    int finite = 0;
};

// A job whose work the test writes.
class TLavoroProva final : public TLavoro {
public:
    using TLavoro::Avvia;
    using TLavoro::TLavoro;
};

// Counts the close requests it receives and passes them on unchanged, so terminaProgramma can
// prove that none was sent.
class TFinestraContaChiusure : public QWidget {
public:
    int chiusure = 0;

protected:
    void closeEvent(QCloseEvent *evento) override
    {
        ++chiusure;
        QWidget::closeEvent(evento);
    }
};
} // namespace

class TestKit : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test and every data row. It clears the request to end the
    // program that terminaProgramma leaves behind, so that later tests do not start with it set.
    void cleanup() { AzzeraTerminazione(); }

    // Names and services typed by users reach labels from shared files: markup
    // in them must show as typed, not format the window.
    void etichetteLetterali()
    {
        // A QLabel left at its default guesses from the text whether it is markup. The format is
        // the check that counts, because text() returns the source string in either case.
        QWidget padre;
        const QString testo = QStringLiteral("<b>Rossi</b> & <i>figli</i>");
        QLabel *etichetta = NuovaEtichetta(&padre, QStringLiteral("lblProva"), testo,
                                           QRect(0, 0, 300, 20), FontVerdana(10));
        QCOMPARE(etichetta->textFormat(), Qt::PlainText);
        // The format must also survive a later setText, since labels are filled again while the
        // program runs.
        etichetta->setText(QStringLiteral("<h1>Titolo</h1>"));
        QCOMPARE(etichetta->textFormat(), Qt::PlainText);
        QCOMPARE(etichetta->text(), QStringLiteral("<h1>Titolo</h1>"));
    }

    void rapportoErrori_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("percorso") << QStringLiteral("Unable to write to C:\\Smistaturni\\Smistaturni.ini")
                                  << QStringLiteral("Unable to write to C:\\Smistaturni\\Smistaturni.ini.");
        QTest::newRow("accenti") << QStringLiteral("Impossibile aprire il file «Avviso.mp3»")
                                 << QStringLiteral("Impossibile aprire il file «Avviso.mp3».");
        QTest::newRow("breve") << QStringLiteral("boom") << QStringLiteral("boom.");
    }

    // An exception escaping a handler: a plain notice "text.", the rest of
    // the action skipped, the program going on.
    void rapportoErrori()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        TRegistro registro;
        TFinestraCheLancia finestra([testo] { throw std::runtime_error(testo.toStdString()); });
        finestra.show();
        QTest::mouseClick(finestra.pulsante, Qt::LeftButton);
        QCOMPARE(registro.Testi(), QStringList{atteso});
        QCOMPARE(registro.Messaggi.first().Tipo, Messaggi::TTipo::Avviso);
        QCOMPARE(finestra.iniziate, 1);
        QCOMPARE(finestra.finite, 0);
        QTest::mouseClick(finestra.pulsante, Qt::LeftButton);
        QCOMPARE(finestra.iniziate, 2);
        QCOMPARE(registro.Messaggi.size(), 2);
    }

    void fallimentoDiUnLavoro_data() { rapportoErrori_data(); }

    // A job's work that throws, on the job's thread: the same notice as an
    // exception at the event loop, which nothing reaches; with what the
    // failure left, the same text as the exception's report.
    void fallimentoDiUnLavoro()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        const int intercettatiPrima = TApplicazione::ErroriIntercettati();
        TRegistro registro;
        TLavoroProva lavoro;
        bool consegnato = false;
        QVERIFY(lavoro.Avvia<int>([testo]() -> int { throw std::runtime_error(testo.toStdString()); },
                                  [&consegnato](int) { consegnato = true; }));
        QTRY_COMPARE(registro.Testi(), QStringList{atteso});
        QCOMPARE(registro.Messaggi.first().Tipo, Messaggi::TTipo::Avviso);
        QVERIFY(!consegnato);
        QCOMPARE(TApplicazione::ErroriIntercettati(), intercettatiPrima);

        // With what the failure left: a failure handed back with its reason
        // says it, a thrown one has none.
        const QString conseguenza = QStringLiteral("Attenzione: il dato non è stato salvato.");
        MostraErrore(Fallimento(TMotivo::SolaLettura, testo), conseguenza);
        MostraErrore(TLavoro::FallimentoDa(std::runtime_error(testo.toStdString())), conseguenza);
        QCOMPARE(registro.Testi().size(), 3);
        QCOMPARE(registro.Testi().at(1),
                 atteso + QStringLiteral("\n\n") + FraseMotivo(TMotivo::SolaLettura) + QLatin1Char(' ') + conseguenza);
        QCOMPARE(registro.Testi().at(2), atteso + QStringLiteral("\n\n") + conseguenza);
    }

    // The enumeration values travel as int, and messaggi turns the first one back into a TTipo for
    // its switch. The order of the buttons in a row has no meaning, as both lists are sorted
    // before they are compared.
    void messaggi_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<int>("icona");
        QTest::addColumn<QList<int>>("pulsanti");
        QTest::addColumn<int>("predefinito");
        QTest::newRow("conferma") << int(Messaggi::TTipo::Conferma) << QStringLiteral("Confirm")
                                  << int(QMessageBox::Question)
                                  << QList<int>{QMessageBox::Yes, QMessageBox::No} << int(QMessageBox::Yes);
        // This box offers Cancel beside OK although it only informs. The call's result is not
        // looked at.
        QTest::newRow("informazione") << int(Messaggi::TTipo::Informazione) << QStringLiteral("Information")
                                      << int(QMessageBox::Information)
                                      << QList<int>{QMessageBox::Ok, QMessageBox::Cancel} << int(QMessageBox::Ok);
        // A plain notice has neither title nor icon, which is also the kind of message
        // rapportoErrori expects for an escaped exception.
        QTest::newRow("avviso") << int(Messaggi::TTipo::Avviso) << QString() << int(QMessageBox::NoIcon)
                                << QList<int>{QMessageBox::Ok} << int(QMessageBox::Ok);
    }

    // The real boxes, when no test answers them: titles, icons, buttons, default.
    void messaggi()
    {
        QFETCH(int, tipo);
        QFETCH(QString, titolo);
        QFETCH(int, icona);
        QFETCH(QList<int>, pulsanti);
        QFETCH(int, predefinito);
        // This has to come before the call under test, so that a real QMessageBox opens and can be
        // examined.
        Messaggi::RimuoviRisponditore();
        QWidget padre;
        padre.show();
        const auto quando = QuandoModale([&](QWidget *modale) {
            auto *box = qobject_cast<QMessageBox *>(modale);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), titolo);
            QCOMPARE(int(box->icon()), icona);
            QCOMPARE(box->text(), QStringLiteral("Testo del messaggio."));
            // The standard values are collected instead of the captions, so the check does not
            // depend on the language of the buttons.
            QList<int> presenti;
            for (QAbstractButton *pulsante : box->buttons())
                presenti << int(box->standardButton(pulsante));
            std::sort(presenti.begin(), presenti.end());
            std::sort(pulsanti.begin(), pulsanti.end());
            QCOMPARE(presenti, pulsanti);
            // The next two lines use this pointer, so a box without a default button must fail
            // here.
            QVERIFY(box->defaultButton());
            QCOMPARE(int(box->standardButton(box->defaultButton())), predefinito);
            // Clicking the default button closes the box and lets the call below return. For
            // Conferma the default is Yes, so that call must give true.
            box->defaultButton()->click();
        });
        const QString testo = QStringLiteral("Testo del messaggio.");
        // Only Conferma has an answer to check. For the other two kinds everything is verified
        // inside the callback.
        switch (Messaggi::TTipo(tipo)) {
        case Messaggi::TTipo::Conferma:
            QVERIFY(Messaggi::Conferma(&padre, testo)); // Yes, the default
            break;
        case Messaggi::TTipo::Informazione:
            Messaggi::Informazione(&padre, testo);
            break;
        case Messaggi::TTipo::Avviso:
            Messaggi::Avviso(&padre, testo);
            break;
        }
        QVERIFY(quando->Eseguita);
    }

    // In a fixed dialog Enter in an edit box presses no button, not even an
    // enabled default one; Enter on a focused button presses that button once.
    void invioNelDialogo()
    {
        TDialogoFisso dialogo(QStringLiteral(" Prova"), QSize(300, 200), Colori::BluAcciaio);
        auto *edit = new QLineEdit(&dialogo);
        edit->setGeometry(10, 10, 200, 30);
        QPushButton *primo = NuovoPulsante(&dialogo, QStringLiteral("btnPrimo"), QStringLiteral("Primo"),
                                           QRect(10, 60, 80, 30), FontVerdana(9));
        QPushButton *secondo = NuovoPulsante(&dialogo, QStringLiteral("btnSecondo"), QStringLiteral("Secondo"),
                                             QRect(100, 60, 80, 30), FontVerdana(9));
        // This makes the harder case: a plain QDialog would press this button when Enter arrives
        // from the edit box.
        primo->setDefault(true);
        int clicPrimo = 0;
        int clicSecondo = 0;
        connect(primo, &QPushButton::clicked, [&] { ++clicPrimo; });
        connect(secondo, &QPushButton::clicked, [&] { ++clicSecondo; });
        // The dialog is shown with show() and not run with exec(), so the test itself can send the
        // keys.
        dialogo.setModal(false);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialogo));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // Return and the Enter of the numeric keypad are different key codes, and QDialog reacts
        // to both, so both are tried.
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        // Neither counter can go below zero, so a sum of 0 means that neither button was pressed.
        QCOMPARE(clicPrimo + clicSecondo, 0);
        // The focus goes to the button that was not set as default. One click on it and none on
        // the first show that the focus decides, not the default mark.
        secondo->setFocus();
        QTest::keyClick(secondo, Qt::Key_Return);
        QCOMPARE(clicSecondo, 1);
        QCOMPARE(clicPrimo, 0);
        QTest::keyClick(&dialogo, Qt::Key_Escape);
        QVERIFY(dialogo.isVisible());
    }

    // A fixed dialog shows no button as its default one: not when it is
    // shown, nor once a button has had the focus and lost it. The focused
    // button is drawn as the one Enter presses.
    void nessunPredefinito()
    {
        // In a plain QDialog the buttons are auto-default ones, and Qt marks one as default when
        // the dialog is shown. The test looks at three moments: just shown, button focused, focus
        // gone back to the edit box.
        TDialogoFisso dialogo(QStringLiteral(" Prova"), QSize(300, 200), Colori::BluAcciaio);
        dialogo.setModal(false);
        auto *edit = new QLineEdit(&dialogo);
        edit->setGeometry(10, 10, 200, 30);
        QPushButton *ok = NuovoPulsante(&dialogo, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(10, 60, 80, 30),
                                        FontVerdana(9));
        QPushButton *chiudi = NuovoPulsante(&dialogo, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                            QRect(100, 60, 80, 30), FontVerdana(9));
        // The focus is set before the dialog is shown, so that it opens on the edit box and not on
        // a button.
        edit->setFocus();
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialogo));
        QCOMPARE(dialogo.focusWidget(), edit);
        QVERIFY(!ok->isDefault() && !chiudi->isDefault());
        ok->setFocus(Qt::TabFocusReason);
        // The default mark follows the focus, which is how the user sees which button Enter will
        // press.
        QVERIFY(ok->isDefault() && !chiudi->isDefault());
        // Leaving the button must take the mark away again and must not hand it to another button.
        edit->setFocus(Qt::BacktabFocusReason);
        QVERIFY(!ok->isDefault() && !chiudi->isDefault());
        int clic = 0;
        connect(chiudi, &QPushButton::clicked, [&] { ++clic; });
        chiudi->setFocus(Qt::TabFocusReason);
        // After the mark has come and gone, Enter on a focused button must still press it, and
        // only once.
        QTest::keyClick(chiudi, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clic, 1);
    }

    // InvioSposta: Enter moves the focus and nothing else.
    void invioSposta()
    {
        TDialogoFisso dialogo(QStringLiteral(" Prova"), QSize(300, 200), Colori::BluAcciaio);
        dialogo.setModal(false);
        auto *a = new QLineEdit(&dialogo);
        auto *b = new QLineEdit(&dialogo);
        QPushButton *ok = NuovoPulsante(&dialogo, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(10, 90, 80, 30),
                                        FontVerdana(9));
        int clic = 0;
        connect(ok, &QPushButton::clicked, [&] { ++clic; });
        // The two calls form a chain from a to b to the OK button, so both kinds of target are
        // covered: another edit box and a button.
        InvioSposta(a, b);
        InvioSposta(b, ok);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialogo));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(dialogo.focusWidget(), b);
        // The focus lands on the button while Enter is still being handled. The same key press
        // must not go on to click it, which is why the counter is still 0 below.
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(dialogo.focusWidget(), ok);
        QCOMPARE(clic, 0);
        // A new Enter, sent once the button has the focus, presses it as usual.
        QTest::keyClick(ok, Qt::Key_Return);
        QCOMPARE(clic, 1);
    }

    // In a job window a focused button is pressed by Enter too, whoever made it.
    void invioNellaFinestraDiLavoro()
    {
        TFinestraLavoro finestra(QStringLiteral(" Prova"), Colori::BluAcciaio);
        // Made with the plain Qt constructor and not with NuovoPulsante, so the reaction to Enter
        // cannot come from that helper. Outside a dialog Qt does not normally make a button
        // auto-default, which is what lets Enter press it.
        auto *pulsante = new QPushButton(QStringLiteral("Semplice"), finestra.Contenitore());
        int clic = 0;
        connect(pulsante, &QPushButton::clicked, [&] { ++clic; });
        finestra.show();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        pulsante->setFocus();
        QTest::keyClick(pulsante, Qt::Key_Return);
        QCOMPARE(clic, 1);
        // A disabled button gives up the focus. The next Enter goes to the window and must not
        // reach the button by another way.
        pulsante->setEnabled(false);
        QTest::keyClick(&finestra, Qt::Key_Return);
        QCOMPARE(clic, 1);
    }

    // The sizes cover one slightly larger than the container of 995 by 692, a much larger one, one
    // with odd sides, and one smaller than the container in both directions.
    void contenitoreCentrato_data()
    {
        QTest::addColumn<QSize>("dimensione");
        QTest::newRow("progetto") << QSize(1016, 713);
        QTest::newRow("grande") << QSize(1920, 1080);
        QTest::newRow("dispari") << QSize(1281, 801);
        QTest::newRow("piccola") << QSize(800, 600);
    }

    void contenitoreCentrato()
    {
        QFETCH(QSize, dimensione);
        TFinestraLavoro finestra(QStringLiteral(" Prova"), Colori::BluAcciaio);
        finestra.show();
        finestra.resize(dimensione);
        // Lets resize and layout events that are still waiting take effect before the positions
        // are read.
        QCoreApplication::processEvents();
        // The container keeps its size whatever the window does; only its position changes.
        QCOMPARE(finestra.Contenitore()->size(), QSize(995, 692));
        const QRect posto = finestra.Contenitore()->geometry();
        // QRect::right() is the last column inside the rectangle, hence the extra 1 in the right
        // margin. At a width of 1016 there are 21 pixels to share, 10 and 11, so a difference of
        // one is accepted. At 1281 the 286 pixels split evenly. The window's actual width is used,
        // not the one asked for.
        QVERIFY(qAbs((posto.left()) - (finestra.width() - posto.right() - 1)) <= 1);
        QVERIFY(qAbs((posto.top()) - (finestra.height() - posto.bottom() - 1)) <= 1);
    }

    void corniceFuoco()
    {
        QWidget finestra;
        auto *edit = new QLineEdit(&finestra);
        edit->setGeometry(20, 20, 100, 30);
        auto *altro = new QLineEdit(&finestra);
        altro->setGeometry(20, 70, 100, 30);
        auto *cornice = new TCorniceFuoco(&finestra, edit, 4);
        // The margin of 4 goes around all four sides: 20 - 4 = 16 for the corner, 100 + 8 = 108
        // and 30 + 8 = 38 for the size.
        QCOMPARE(cornice->geometry(), QRect(16, 16, 108, 38));
        finestra.show();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        // The focus is put on the other edit box first, so that the frame starts hidden whichever
        // of the two had it on showing.
        altro->setFocus();
        QVERIFY(!cornice->isVisible());
        edit->setFocus();
        QVERIFY(cornice->isVisible());
        // Yellow inside, and drawn behind the edit.
        const QImage immagine = cornice->grab().toImage();
        // Column 2 at half height lies in the margin of 4 pixels to the left of the edit box. The
        // picture comes from the frame alone, so the edit box is not in it.
        QCOMPARE(QColor(immagine.pixel(2, immagine.height() / 2)).name(), QStringLiteral("#ffe000"));
        // Among sibling widgets, the earlier ones in the child list are drawn behind the later
        // ones. The edit box was created first, so the frame has to move itself back to pass.
        QVERIFY(finestra.children().indexOf(cornice) < finestra.children().indexOf(edit));
        altro->setFocus();
        QVERIFY(!cornice->isVisible());
    }

    void immagineCliccabile()
    {
        QWidget finestra;
        // This picture is a local object with a parent. It is declared after the window so that it
        // is destroyed first and leaves the window's child list; in the other order the window
        // would delete it as well.
        TImmagine immagine(&finestra, QStringLiteral("imgProva"));
        immagine.setGeometry(0, 0, 50, 50);
        int clic = 0;
        connect(&immagine, &TImmagine::clicked, [&] { ++clic; });
        finestra.show();
        QTest::mouseClick(&immagine, Qt::LeftButton);
        QCOMPARE(clic, 0); // not clickable yet
        immagine.RendiCliccabile(QStringLiteral("Prova"));
        QCOMPARE(immagine.accessibleName(), QStringLiteral("Prova"));
        QCOMPARE(immagine.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(&immagine, Qt::LeftButton);
        // Only the left click counts. The total stays at 1 after both.
        QTest::mouseClick(&immagine, Qt::RightButton);
        QCOMPARE(clic, 1);
        // Enter and space press it once the user has reached it with Tab,
        // and again when its window comes back; not when the window's
        // activation alone put the focus there.
        QLineEdit altro(&finestra);
        altro.setGeometry(0, 60, 50, 20);
        // A child added to a window that is already visible stays hidden until it is shown itself,
        // and a hidden widget cannot take the focus.
        altro.show();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        // This reason stands for a focus that came with the activation of the window and not from
        // a choice of the user. The two keys that follow must do nothing.
        immagine.setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(immagine.hasFocus());
        QTest::keyClick(&immagine, Qt::Key_Return);
        QTest::keyClick(&immagine, Qt::Key_Space);
        QCOMPARE(clic, 1);
        // The focus has to leave before it can come back. Calling setFocus on the widget that
        // already has it would send no new focus event, and the new reason would be lost.
        altro.setFocus(Qt::OtherFocusReason);
        immagine.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&immagine, Qt::Key_Space);
        QTest::keyClick(&immagine, Qt::Key_Return);
        // One earlier click plus Space and Return gives 3.
        QCOMPARE(clic, 3);
        // Leaving and returning because of window activation keeps the right won with Tab, so the
        // next Return raises the count to 4.
        altro.setFocus(Qt::ActiveWindowFocusReason);
        immagine.setFocus(Qt::ActiveWindowFocusReason);
        QTest::keyClick(&immagine, Qt::Key_Return);
        QCOMPARE(clic, 4);
        // This time the focus leaves through the mouse and returns for another reason. The right
        // won with Tab is gone, and the count stays at 4.
        altro.setFocus(Qt::MouseFocusReason);
        immagine.setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&immagine, Qt::Key_Return);
        QCOMPARE(clic, 4);
    }

    void doppioClic_data()
    {
        QTest::addColumn<QString>("controllo");
        QTest::newRow("pulsante") << QStringLiteral("pulsante");
        QTest::newRow("immagine cliccabile") << QStringLiteral("immagine");
        QTest::newRow("collegamento") << QStringLiteral("collegamento");
        QTest::newRow("elenco") << QStringLiteral("elenco");
        QTest::newRow("campo di testo") << QStringLiteral("campo");
    }

    // A real double click: a button, a clickable picture or a link acts once;
    // a list and an edit box still get their double click.
    void doppioClic()
    {
        QFETCH(QString, controllo);
        TFinestraLavoro finestra(QStringLiteral(" Prova"), Colori::BluAcciaio);
        QWidget *c = finestra.Contenitore();
        QPushButton *pulsante = NuovoPulsante(c, QStringLiteral("btnProva"), QStringLiteral("Prova"),
                                              QRect(10, 10, 120, 40), FontVerdana(10));
        auto *immagine = new TImmagine(c, QStringLiteral("imgProva"));
        immagine->setGeometry(150, 10, 60, 60);
        immagine->RendiCliccabile(QStringLiteral("Prova"));
        // The link is 200 pixels wide, and the double click below is aimed near its left end, at
        // (20, 15).
        auto *collegamento = new TCollegamento(c, QStringLiteral("lnkProva"), QStringLiteral("Collegamento"),
                                               QRect(230, 10, 200, 30), FontTahoma(14));
        auto *elenco = new QListWidget(c);
        elenco->setGeometry(10, 100, 300, 200);
        elenco->addItems({QStringLiteral("Biglietto n. A1"), QStringLiteral("Biglietto n. A2")});
        auto *campo = new QLineEdit(QStringLiteral("parola altra"), c);
        campo->setGeometry(10, 320, 300, 30);
        // One counter serves all controls. Each row double clicks only one of them, so the total
        // belongs to that control.
        int azioni = 0;
        connect(pulsante, &QPushButton::clicked, [&] { ++azioni; });
        connect(immagine, &TImmagine::clicked, [&] { ++azioni; });
        connect(collegamento, &TCollegamento::clicked, [&] { ++azioni; });
        // The list reports a double click, while the other three report single clicks. A result of
        // 1 therefore means "reacted once" for those and "the double click arrived" for the list.
        connect(elenco, &QListWidget::itemDoubleClicked, [&] { ++azioni; });
        finestra.show();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));

        if (controllo == QLatin1String("pulsante"))
            ClicReale::DoppioClic(pulsante);
        else if (controllo == QLatin1String("immagine"))
            ClicReale::DoppioClic(immagine);
        else if (controllo == QLatin1String("collegamento"))
            ClicReale::DoppioClic(collegamento, QPoint(20, 15));
        else if (controllo == QLatin1String("elenco"))
            ClicReale::DoppioClic(elenco->viewport(), elenco->visualItemRect(elenco->item(1)).center());
        else
            ClicReale::DoppioClic(campo, QPoint(12, 15));

        if (controllo == QLatin1String("campo")) {
            // A double click in an edit box selects the word under the pointer. The point at (12,
            // 15) lies in the first word, so the second must stay outside the selection.
            QCOMPARE(campo->selectedText(), QStringLiteral("parola"));
            QCOMPARE(azioni, 0);
        } else {
            QCOMPARE(azioni, 1);
        }
        if (controllo == QLatin1String("elenco"))
            QCOMPARE(elenco->currentRow(), 1);
    }

    void doppioClicSuAltraFinestra_data()
    {
        QTest::addColumn<bool>("elencoSotto");
        QTest::newRow("pulsante sotto") << false;
        QTest::newRow("elenco sotto") << true;
    }

    // The first click hides its window and shows another at the same place:
    // the second click of the same double click does nothing there.
    void doppioClicSuAltraFinestra()
    {
        // Button and list cover the same rectangle in the second window and only one is shown. The
        // list matters because it reacts to double clicks, which a button handler alone would not
        // reveal.
        QFETCH(bool, elencoSotto);
        TFinestraLavoro prima(QStringLiteral(" Prima"), Colori::BluAcciaio);
        TFinestraLavoro seconda(QStringLiteral(" Seconda"), Colori::BluAcciaio);
        QPushButton *apri = NuovoPulsante(prima.Contenitore(), QStringLiteral("btnApri"), QStringLiteral("Apri"),
                                          QRect(100, 100, 200, 60), FontVerdana(10));
        QPushButton *sotto = NuovoPulsante(seconda.Contenitore(), QStringLiteral("btnSotto"),
                                           QStringLiteral("Sotto"), QRect(100, 100, 200, 60), FontVerdana(10));
        auto *elenco = new QListWidget(seconda.Contenitore());
        elenco->setGeometry(100, 100, 200, 60);
        elenco->addItem(QStringLiteral("Biglietto n. A1"));
        elenco->setVisible(elencoSotto);
        sotto->setVisible(!elencoSotto);
        int aperture = 0;
        int azioniSotto = 0;
        connect(apri, &QPushButton::clicked, [&] {
            ++aperture;
            // The second window takes over the place of the first before it appears, so its
            // control lies exactly under the pointer when the second click comes.
            seconda.setGeometry(prima.geometry());
            seconda.show();
            prima.hide();
        });
        connect(sotto, &QPushButton::clicked, [&] { ++azioniSotto; });
        connect(elenco, &QListWidget::itemDoubleClicked, [&] { ++azioniSotto; });
        prima.show();
        QVERIFY(QTest::qWaitForWindowActive(&prima));
        // The screen position is worked out while the first window is still visible, because the
        // first click hides it.
        const QPoint punto = apri->mapToGlobal(QPoint(20, 10));
        // The point lies on the control of the second window.
        QWidget *bersaglio = elencoSotto ? static_cast<QWidget *>(elenco->viewport()) : sotto;
        // Placed here already, before it is shown, so that the next check can convert the point to
        // the control's own coordinates.
        seconda.setGeometry(prima.geometry());
        QVERIFY(bersaglio->rect().contains(bersaglio->mapFromGlobal(punto)));

        // The result must be the second window. Without this, the count of zero below could also
        // mean that the second click had landed elsewhere.
        QCOMPARE(ClicReale::DoppioClicGlobale(&prima, punto), &seconda);
        QCOMPARE(aperture, 1);
        QCOMPARE(azioniSotto, 0);
        QVERIFY(seconda.isVisible());
        // A later double click there is an ordinary one and acts.
        ClicReale::DoppioClic(bersaglio, bersaglio->mapFromGlobal(punto));
        // One action is right in both rows: the button acts once on a double click, and the list
        // reports it once.
        QCOMPARE(azioniSotto, 1);
    }

    // The toolkit's own texts are Italian; the titles the program gives stay.
    void testiDelToolkitInItaliano()
    {
        Messaggi::RimuoviRisponditore();
        QWidget padre;
        padre.show();
        // Title and captions are copied out of the box, because it is closed by the time they are
        // compared.
        QStringList pulsanti;
        QString titolo;
        const auto quando = QuandoModale([&](QWidget *modale) {
            auto *box = qobject_cast<QMessageBox *>(modale);
            QVERIFY(box);
            titolo = box->windowTitle();
            pulsanti << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
            box->button(QMessageBox::No)->click();
        });
        // The callback presses No, so the answer must be false. The test messaggi covers the
        // opposite answer.
        QVERIFY(!Messaggi::Conferma(&padre, QStringLiteral("Procedere?")));
        QVERIFY(quando->Eseguita);
        QCOMPARE(titolo, QStringLiteral("Confirm"));
        QCOMPARE(pulsanti, (QStringList{QStringLiteral("&Sì"), QStringLiteral("&No")}));
        // translate returns the source text when it finds no translation, so a catalogue that is
        // not loaded shows up here as English text. Three contexts are tried: general buttons, the
        // file dialog and the print dialog.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Cerca in:"));
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "&Print"), QStringLiteral("Stam&pa"));
    }

    // The end of the program stops the event loop at once and asks no
    // visible window whether it may close (closing handlers may write files).
    void terminaProgramma()
    {
        TFinestraContaChiusure finestra;
        finestra.show();
        // A timer of zero fires only once the event loop runs. Asking an application to exit
        // before exec() has started would have no effect on that loop.
        QTimer::singleShot(0, &TerminaProgramma);
        QTimer riserva;
        riserva.setSingleShot(true);
        // A way out if the request does not stop the loop: after 5 seconds exec() returns 7, the
        // comparison with 0 fails, and the test does not hang.
        connect(&riserva, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        riserva.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(TerminazioneRichiesta());
        // No close event has arrived and the window is still visible, so the loop ended without
        // going through the windows.
        QCOMPARE(finestra.chiusure, 0);
        QVERIFY(finestra.isVisible());
    }

    void salvaSchermata()
    {
        // The dialog is never shown, so the picture has to be drawn from a window that is not on
        // the screen. Black and white as end colours put the two readings below as far apart as
        // they can be.
        TDialogoFisso dialogo(QStringLiteral(" Prova"), QSize(200, 120), Qt::black, nullptr, Qt::white);
        QTemporaryDir cartella;
        // The subfolder does not exist yet, so saving has to create it. The extension .png is
        // added to the name that was passed.
        QVERIFY(SalvaSchermata(&dialogo, cartella.path() + QStringLiteral("/sotto"), QStringLiteral("prova")));
        const QImage immagine(cartella.path() + QStringLiteral("/sotto/prova.png"));
        QCOMPARE(immagine.size(), QSize(200, 120));
        // The gradient runs from the top colour to the bottom one.
        QVERIFY(QColor(immagine.pixel(100, 1)).lightness() < 20);
        // Rows count from 0 to 119, so 1 and 118 lie just inside the edges. Lightness runs from 0
        // to 255; an even gradient gives about 2 and 252 there, well within both limits.
        QVERIFY(QColor(immagine.pixel(100, 118)).lightness() > 235);
    }

    // A logo larger than LatoMassimoLogo on its long side is decoded scaled
    // down to it, its proportions kept, whatever its format; one that cannot
    // be decoded says why.
    void logoRidotto_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QSize>("attesa");
        QTest::addColumn<QString>("motivo");
        const auto codifica = [](QSize dimensione, const char *formato) {
            QImage immagine(dimensione, QImage::Format_RGB32);
            immagine.fill(QColor(0x20, 0x60, 0xC0));
            QByteArray dati;
            QBuffer memoria(&dati);
            memoria.open(QIODevice::WriteOnly);
            immagine.save(&memoria, formato);
            return dati;
        };
        QTest::newRow("small JPEG as it is") << codifica(QSize(300, 200), "JPG") << QSize(300, 200) << QString();
        QTest::newRow("wide BMP") << codifica(QSize(2400, 600), "BMP") << QSize(2000, 500) << QString();
        QTest::newRow("tall JPEG") << codifica(QSize(900, 3000), "JPG") << QSize(600, 2000) << QString();
        // A BMP whose header claims 20,000 x 20,000 pixels the file does not hold.
        QByteArray tronca = codifica(QSize(4, 4), "BMP");
        qToLittleEndian<qint32>(20000, tronca.data() + 18);
        qToLittleEndian<qint32>(20000, tronca.data() + 22);
        QTest::newRow("BMP cut short") << tronca << QSize(0, 0)
                                       << QStringLiteral("il file è danneggiato o incompleto e non contiene un'immagine leggibile");
        QTest::newRow("empty file") << QByteArray() << QSize(0, 0) << QStringLiteral("il file è vuoto");
        QTest::newRow("not a picture") << QByteArray("testo qualunque") << QSize(0, 0)
                                       << QStringLiteral("il file non è un'immagine in un formato riconosciuto (JPEG o Bitmap)");
    }

    void logoRidotto()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QSize, attesa);
        QFETCH(QString, motivo);
        const TImmagineDecodificata letta = DecodificaRidotta(dati);
        QCOMPARE(letta.Immagine.size(), attesa);
        QCOMPARE(letta.Motivo, motivo);
        if (!attesa.isEmpty()) {
            const QColor centro = letta.Immagine.pixelColor(attesa.width() / 2, attesa.height() / 2);
            QVERIFY(qAbs(centro.blue() - 0xC0) < 12 && qAbs(centro.red() - 0x20) < 12);
        }
        QCOMPARE(LogoDaDati(dati).size(), attesa);
    }
};

SM_TEST_MAIN(TestKit)
#include "tst_app_kit.moc"
