// The login window: the OK rule, Enter, the check against the store (read
// anew at every attempt), its three outcomes, and the way out.

#include "supporto/Banco.h"

#include "app/frmCambiaPassword.h"
#include "app/frmPassword.h"
#include "supporto/Principale.h"
#include "app/kit/Finestre.h"
#include "data/Crypt.h"
#include "data/Password.h"
#include "supporto/Lavori.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QString PasswordErrata = QStringLiteral("Attenzione: password errata.");
const QString ErroreLettura = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di "
                                             "lettura della password. Si consiglia di reinstallare il software.");

// How the store is prepared for a case.
enum class TStore { Password, Mancante, SenzaChiave, Danneggiato, CifraDispari };

void Prepara(const TCartellaProva &cartella, TStore store, const QString &password)
{
    switch (store) {
    case TStore::Password:
        QVERIFY(Password::Scrivi(TCartella::Programma(), password));
        break;
    case TStore::Mancante:
        break;
    case TStore::SenzaChiave:
        cartella.ScriviStore("[Accesso]\r\nAltro=41\r\n");
        break;
    case TStore::Danneggiato: // "4G" is not a hexadecimal pair
        cartella.ScriviStore("[Accesso]\r\nValore=" + Crypt::Codifica(password).toLatin1() + "4G\r\n");
        break;
    case TStore::CifraDispari: // a last unpaired digit is ignored
        cartella.ScriviStore("[Accesso]\r\nValore=" + Crypt::Codifica(password).toLatin1() + "F\r\n");
        break;
    }
}
} // namespace

class TestPassword : public QObject {
    Q_OBJECT

    QWidget *m_avvio = nullptr; // stands for the start menu

private slots:
    // The registry is emptied before frmAvvio is set; in the opposite order the reset would wipe
    // the pointer. Clearing the termination state matters to the cases that check it, because esci
    // leaves a request behind.
    void init()
    {
        AzzeraTerminazione();
        m_avvio = new QWidget;
        Finestre() = TFinestre();
        Finestre().frmAvvio = m_avvio;
    }

    // Runs after failed cases as well. The registry is reset before the widget is deleted, so it
    // never points to a destroyed window; the reset also drops the addresses of local windows that
    // cambiaPassword registers.
    void cleanup()
    {
        Finestre() = TFinestre();
        delete m_avvio;
        m_avvio = nullptr;
    }

    void regolaOK_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("abilitato");
        QTest::newRow("vuoto") << QString() << false;
        QTest::newRow("solo spazi") << QStringLiteral("    ") << false;
        // QString::trimmed() would keep \x01, so this row demands a rule wider than trimming white
        // space: control characters count as blank too.
        QTest::newRow("spazi e controlli") << QStringLiteral(" \t \x01 ") << false;
        QTest::newRow("una lettera") << QStringLiteral("a") << true;
        QTest::newRow("lettera tra spazi") << QStringLiteral("  a  ") << true;
        QTest::newRow("accentata") << QStringLiteral("è") << true;
    }

    void regolaOK()
    {
        QFETCH(QString, testo);
        QFETCH(bool, abilitato);
        TfrmPassword login;
        QVERIFY(!login.cmdOK->isEnabled());
        // A new field is already empty, and QLineEdit emits no textChanged when the text stays the
        // same. Going through "x" makes the blank rows a real change, from enabled back to
        // disabled.
        login.txtPassword->setText(QStringLiteral("x"));
        login.txtPassword->setText(testo);
        QCOMPARE(login.cmdOK->isEnabled(), abilitato);
    }

    void verifica_data()
    {
        QTest::addColumn<TStore>("store");
        QTest::addColumn<QString>("impostata"); // as the change window prepares it
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<QString>("messaggio"); // empty: access granted

        const QString nessuno;
        QTest::newRow("uguale") << TStore::Password << QStringLiteral("SEGRETA") << QStringLiteral("SEGRETA") << nessuno;
        QTest::newRow("minuscole") << TStore::Password << QStringLiteral("SEGRETA") << QStringLiteral("segreta") << nessuno;
        QTest::newRow("miste") << TStore::Password << QStringLiteral("SEGRETA") << QStringLiteral("sEgReTa") << nessuno;
        // Blanks around the typed text are dropped before the comparison: "   segreta  " must
        // match SEGRETA. The "spazio interno" row sets the limit, as "seg reta" is refused.
        QTest::newRow("spazi ai lati") << TStore::Password << QStringLiteral("SEGRETA")
                                       << QStringLiteral("   segreta  ") << nessuno;
        QTest::newRow("tabulazione ai lati") << TStore::Password << QStringLiteral("SEGRETA")
                                             << QStringLiteral("\tsegreta\t") << nessuno;
        QTest::newRow("cifre e simboli") << TStore::Password << QStringLiteral("A1-B2_$") << QStringLiteral("a1-b2_$")
                                         << nessuno;
        // This row and the next fix how case is treated: only the unaccented letters are folded.
        // Typed "caffè" is equal to the stored "CAFFè", while "CAFFÈ" keeps its capital È and is
        // refused.
        QTest::newRow("accentata come impostata") << TStore::Password << QStringLiteral("CAFFè")
                                                  << QStringLiteral("caffè") << nessuno;
        QTest::newRow("accentata in maiuscolo") << TStore::Password << QStringLiteral("CAFFè")
                                                << QStringLiteral("CAFFÈ") << PasswordErrata;
        // One letter short here and one letter too many in "più lunga": a matching beginning is
        // not enough in either direction.
        QTest::newRow("diversa") << TStore::Password << QStringLiteral("SEGRETA") << QStringLiteral("segret")
                                 << PasswordErrata;
        QTest::newRow("spazio interno") << TStore::Password << QStringLiteral("SEGRETA")
                                        << QStringLiteral("seg reta") << PasswordErrata;
        QTest::newRow("più lunga") << TStore::Password << QStringLiteral("SEGRETA") << QStringLiteral("segretaa")
                                   << PasswordErrata;
        // With no file, and in the next row no key, the user gets the ordinary wrong-password
        // message. The read error is kept for a value that is present but cannot be decoded.
        QTest::newRow("store mancante") << TStore::Mancante << QString() << QStringLiteral("segreta") << PasswordErrata;
        QTest::newRow("store senza chiave") << TStore::SenzaChiave << QString() << QStringLiteral("segreta")
                                            << PasswordErrata;
        // The valid digits of SEGRETA come before the bad pair, so the right password is typed and
        // still refused: one bad pair spoils the whole value. A single trailing digit, in the next
        // row, does not.
        QTest::newRow("store danneggiato") << TStore::Danneggiato << QStringLiteral("SEGRETA")
                                           << QStringLiteral("segreta") << ErroreLettura;
        QTest::newRow("cifra dispari ignorata") << TStore::CifraDispari << QStringLiteral("SEGRETA")
                                                << QStringLiteral("segreta") << nessuno;
    }

    // Makes one attempt for each row. The store is ready before the attempt, and the window must
    // be active because hasFocus() is checked later and is false in an inactive window.
    void verifica()
    {
        QFETCH(TStore, store);
        QFETCH(QString, impostata);
        QFETCH(QString, digitata);
        QFETCH(QString, messaggio);
        TCartellaProva cartella;
        Prepara(cartella, store, impostata);
        TRegistro registro;
        TfrmPassword login;
        login.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        login.txtPassword->setText(digitata);

        QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        AttendiLavori();

        // An empty expected message means access: nothing is shown to the user, the start menu
        // appears and the login goes away.
        if (messaggio.isEmpty()) {
            QVERIFY(registro.Messaggi.isEmpty());
            QVERIFY(m_avvio->isVisible());
            QVERIFY(!login.isVisible());
            QCOMPARE(login.txtPassword->text(), digitata); // the field keeps its text
            return;
        }
        QCOMPARE(registro.Testi(), QStringList{messaggio});
        QCOMPARE(registro.Messaggi.first().Tipo, Messaggi::TTipo::Avviso);
        QVERIFY(!m_avvio->isVisible());
        QVERIFY(login.isVisible());
        // The two messages leave the window in different states, so the expected text selects the
        // checks. After a wrong password the field is emptied, which also turns OK off again by
        // the blank rule, and focus returns for another try.
        if (messaggio == PasswordErrata) {
            QVERIFY(login.txtPassword->text().isEmpty());
            QVERIFY(login.txtPassword->hasFocus());
            QVERIFY(!login.cmdOK->isEnabled());
        } else {
            QCOMPARE(login.txtPassword->text(), digitata); // a read error changes nothing
        }
    }

    // Enter checks a non-blank field exactly once and does nothing on a blank one.
    void invio_data()
    {
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<bool>("accesso");
        // Qt gives the main Enter key and the keypad one different codes, Key_Return and
        // Key_Enter, so each needs its own row.
        QTest::newRow("giusta, Invio") << QStringLiteral("segreta") << int(Qt::Key_Return) << QStringList() << true;
        QTest::newRow("giusta, Enter del tastierino") << QStringLiteral("segreta") << int(Qt::Key_Enter)
                                                      << QStringList() << true;
        QTest::newRow("errata") << QStringLiteral("sbagliata") << int(Qt::Key_Return) << QStringList{PasswordErrata}
                                << false;
        QTest::newRow("vuota") << QString() << int(Qt::Key_Return) << QStringList() << false;
        QTest::newRow("solo spazi") << QStringLiteral("   ") << int(Qt::Key_Return) << QStringList() << false;
    }

    void invio()
    {
        QFETCH(QString, digitata);
        QFETCH(int, tasto);
        QFETCH(QStringList, messaggi);
        QFETCH(bool, accesso);
        TCartellaProva cartella;
        QVERIFY(Password::Scrivi(TCartella::Programma(), QStringLiteral("SEGRETA")));
        TRegistro registro;
        TfrmPassword login;
        login.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QTest::keyClicks(login.txtPassword, digitata);
        QTest::keyClick(login.txtPassword, Qt::Key(tasto));
        AttendiLavori();
        QCOMPARE(registro.Testi(), messaggi);
        QCOMPARE(m_avvio->isVisible(), accesso);
        QCOMPARE(login.isVisible(), !accesso);
        if (digitata.trimmed().isEmpty())
            QCOMPARE(login.txtPassword->text(), digitata);
    }

    // A password changed at another workstation holds from the next attempt.
    void storeLettoAdOgniTentativo()
    {
        TCartellaProva cartella;
        QVERIFY(Password::Scrivi(TCartella::Programma(), QStringLiteral("PRIMA")));
        TRegistro registro;
        TfrmPassword login;
        login.show();
        AttendiLavori();
        login.txtPassword->setText(QStringLiteral("dopo"));
        login.cmdOKClick();
        AttendiLavori();
        QCOMPARE(registro.Testi(), QStringList{PasswordErrata});

        QVERIFY(Password::Scrivi(TCartella::Programma(), QStringLiteral("DOPO")));
        login.txtPassword->setText(QStringLiteral("dopo"));
        login.cmdOKClick();
        AttendiLavori();
        QCOMPARE(registro.Messaggi.size(), 1);
        QVERIFY(m_avvio->isVisible());
    }

    // The unscrambled stored password is held only for the comparison: after
    // a wrong attempt, a right one or a damaged store, no widget of the
    // session holds it (an accessibility client could read any of them).
    void passwordMaiInUnWidget_data()
    {
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<bool>("danneggiato");
        QTest::newRow("wrong password") << QStringLiteral("sbagliata") << false;
        QTest::newRow("right password") << QStringLiteral("riservata") << false;
        QTest::newRow("damaged store") << QStringLiteral("riservata") << true;
    }
    void passwordMaiInUnWidget()
    {
        QFETCH(QString, digitata);
        QFETCH(bool, danneggiato);
        TCartellaProva cartella;
        const QString memorizzata = QStringLiteral("RISERVATA");
        QVERIFY(Password::Scrivi(TCartella::Programma(), memorizzata));
        if (danneggiato)
            cartella.ScriviStore("[Accesso]\r\nValore=" + Crypt::Codifica(memorizzata).toLatin1() + "4G\r\n");
        TRegistro registro;
        TfrmPassword login;
        TfrmCambiaPassword cambia; // its widgets are scanned too
        login.show();
        AttendiLavori();
        // What the scan looks for is really there to be found.
        QVERIFY(!WidgetCheContengono(login.lblRigo05->text()).isEmpty());
        login.txtPassword->setText(digitata);
        login.cmdOKClick();
        AttendiLavori();
        QCOMPARE(registro.Messaggi.size(), digitata == QLatin1String("riservata") && !danneggiato ? 0 : 1);
        QCOMPARE(WidgetCheContengono(memorizzata), QStringList());
        QCOMPARE(WidgetCheContengono(Crypt::Codifica(memorizzata)), QStringList());
    }

    // The effPassword widget must be visible only while the password field has the focus, and
    // every showing of the window must bring the focus back to that field.
    void mostraDaFuocoAlCampo()
    {
        TfrmPassword login;
        login.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QVERIFY(login.txtPassword->hasFocus());
        QVERIFY(login.effPassword->isVisible());
        login.cmdOK->setEnabled(true);
        login.btnCambiaPassword->setFocus();
        QVERIFY(!login.effPassword->isVisible());
        login.txtPassword->setFocus();
        QVERIFY(login.effPassword->isVisible());
        login.hide();
        // Focus is moved away while the window is hidden, so only the showing itself can bring it
        // back. The check uses focusWidget(), which does not need the window to be active, because
        // activation is not awaited this second time.
        login.btnCambiaPassword->setFocus();
        login.show();
        AttendiLavori();
        QCOMPARE(login.focusWidget(), login.txtPassword);
        QCOMPARE(login.txtPassword->echoMode(), QLineEdit::Password);
    }

    // Both windows are registered in Finestre() before the click, so the button can reach the one
    // to open. The start menu must stay hidden, as changing the password is no way in.
    void cambiaPassword()
    {
        TCartellaProva cartella;
        TfrmPassword login;
        TfrmCambiaPassword cambia;
        Finestre().frmPassword = &login;
        Finestre().frmCambiaPassword = &cambia;
        login.show();
        AttendiLavori();
        QTest::mouseClick(login.btnCambiaPassword, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(cambia.isVisible());
        QVERIFY(!login.isVisible());
        QVERIFY(!m_avvio->isVisible());
    }

    // "Esci" ends the program and writes nothing.
    void esci()
    {
        TCartellaProva cartella;
        QVERIFY(Password::Scrivi(TCartella::Programma(), QStringLiteral("SEGRETA")));
        QFile store(cartella.File(QStringLiteral("unins000.dll")));
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray prima = store.readAll();
        store.close();
        TRegistro registro;
        TfrmPassword login;
        login.show();
        AttendiLavori();
        login.txtPassword->setText(QStringLiteral("segreta"));
        QTest::mouseClick(login.cmdEsci, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(TerminazioneRichiesta());
        QVERIFY(!login.isVisible());
        QVERIFY(!m_avvio->isVisible());
        QVERIFY(registro.Messaggi.isEmpty());
        QVERIFY(store.open(QIODevice::ReadOnly));
        QCOMPARE(store.readAll(), prima);
        QCOMPARE(QDir(cartella.Percorso()).entryList(QDir::Files), QStringList{QStringLiteral("unins000.dll")});
    }

    // No close box, and neither Escape nor the window manager closes it.
    void soloDaiPulsanti()
    {
        TfrmPassword login;
        QVERIFY(!(login.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(login.size(), QSize(388, 405));
        QCOMPARE(login.windowTitle(), QStringLiteral(" Smistaturni Pro 3.0 - Autenticazione"));
        login.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QTest::keyClick(login.txtPassword, Qt::Key_Escape);
        AttendiLavori();
        QVERIFY(login.isVisible());
        // QWidget::close() returns false when the window refuses the close event, which is how a
        // request from the window manager arrives. The refusal must not ask for termination
        // either.
        QVERIFY(!login.close());
        QVERIFY(login.isVisible());
        QVERIFY(!TerminazioneRichiesta());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included here after
// it; otherwise the meta-object that lists the slots would be undefined.
SM_TEST_MAIN(TestPassword)
#include "tst_app_password.moc"
