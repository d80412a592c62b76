// The password change window: the OK rule, Enter moving around the three
// edits, the order of the checks, which fields are emptied, what is written,
// and the return to the login window.

#include "supporto/Esiti.h"
#include "supporto/Banco.h"

#include "app/frmCambiaPassword.h"
#include "app/frmPassword.h"
#include "supporto/Principale.h"
#include "app/kit/Finestre.h"
#include "data/Crypt.h"
#include "data/Password.h"
#include "data/Uffici.h"
#include "supporto/Lavori.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The tests compare whole messages, so a changed comma in the window's wording fails them.
const QString VecchiaErrata = QStringLiteral("Attenzione: vecchia password errata.");
const QString NonConfermata = QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                             "E' necessario reinserire entrambi i valori.");
const QString Completata = QStringLiteral("Modifica della password completata con successo.");
const QString ErroreModifica = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di "
                                              "modifica della password. Si consiglia di reinstallare il software.");

// The state of the password file before OK is pressed: holding SEGRETA, never written, holding a
// value with extra characters at its end, or valid but without write permission.
enum class TStore { Password, Mancante, Danneggiato, SolaLettura };

// A file that cannot be opened reads as empty, so a missing store compares equal before and after
// as long as nothing is written to it.
QByteArray LeggiFile(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestCambiaPassword : public QObject {
    Q_OBJECT

    TfrmPassword *m_login = nullptr;
    TfrmCambiaPassword *m_cambia = nullptr;
    // A plain widget standing in for the start menu: its visibility tells whether the login let
    // the user in.
    QWidget *m_avvio = nullptr;

    // The change window as the login window opens it.
    void Apri()
    {
        m_login->show();
        AttendiLavori();
        // Text left in the login's field on purpose: VerificaRitornoAlLogin can then tell that the
        // way back empties it.
        m_login->txtPassword->setText(QStringLiteral("qualcosa"));
        m_login->btnCambiaPasswordClick();
        QVERIFY(m_cambia->isVisible());
        // Focus changes reach widgets only in an active window, so the focus checks and typed keys
        // of the tests depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_cambia));
    }

    // Replaces the three texts without moving the focus. The text is set as given, with its
    // blanks, so trimming is left to the window.
    void Compila(const QString &vecchia, const QString &nuova, const QString &conferma)
    {
        m_cambia->txtPasswordOld->setText(vecchia);
        m_cambia->txtPasswordNew->setText(nuova);
        m_cambia->txtConferma->setText(conferma);
    }

    // The change window is gone and the login window is back, empty, focused.
    void VerificaRitornoAlLogin()
    {
        QVERIFY(!m_cambia->isVisible());
        QVERIFY(m_login->isVisible());
        QVERIFY(m_login->txtPassword->text().isEmpty());
        // This asks the window for its own focus child, which is known even if the window system
        // has not activated the window yet.
        QCOMPARE(m_login->focusWidget(), m_login->txtPassword);
        // Changing the password does not log the user in: the start menu stays hidden until the
        // new password is typed at the login.
        QVERIFY(!m_avvio->isVisible());
    }

private slots:
    void init()
    {
        AzzeraTerminazione();
        m_login = new TfrmPassword;
        m_cambia = new TfrmCambiaPassword;
        m_avvio = new QWidget;
        // Clears the shared window table first, so that it holds just the three windows of this
        // run.
        Finestre() = TFinestre();
        Finestre().frmPassword = m_login;
        Finestre().frmCambiaPassword = m_cambia;
        Finestre().frmAvvio = m_avvio;
    }

    void cleanup()
    {
        Finestre() = TFinestre();
        delete m_cambia;
        delete m_login;
        delete m_avvio;
        // Failures reach the window as values, never the event loop's report.
        QCOMPARE(TApplicazione::ErroriIntercettati(), 0);
    }

    // OK needs something other than blanks in all three fields. It does not compare them: in
    // "tutte e tre" the new password is b and the confirmation c, yet OK is enabled, because a
    // mismatch is reported only after the click.
    void regolaOK_data()
    {
        QTest::addColumn<QString>("vecchia");
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<QString>("conferma");
        QTest::addColumn<bool>("abilitato");
        QTest::newRow("tutte vuote") << QString() << QString() << QString() << false;
        QTest::newRow("solo vecchia") << QStringLiteral("a") << QString() << QString() << false;
        QTest::newRow("manca conferma") << QStringLiteral("a") << QStringLiteral("b") << QString() << false;
        QTest::newRow("conferma di spazi") << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("  ") << false;
        QTest::newRow("vecchia di spazi") << QStringLiteral(" \t") << QStringLiteral("b") << QStringLiteral("b") << false;
        QTest::newRow("tutte e tre") << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c") << true;
        QTest::newRow("tutte tra spazi") << QStringLiteral(" a ") << QStringLiteral(" b ") << QStringLiteral(" c ") << true;
    }

    void regolaOK()
    {
        QFETCH(QString, vecchia);
        QFETCH(QString, nuova);
        QFETCH(QString, conferma);
        QFETCH(bool, abilitato);
        Apri();
        QVERIFY(!m_cambia->cmdOK->isEnabled());
        // Enables OK first, so that a row expecting it disabled proves that the new texts switched
        // it off, and not that it was still in its opening state.
        Compila(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
        QVERIFY(m_cambia->cmdOK->isEnabled());
        Compila(vecchia, nuova, conferma);
        QCOMPARE(m_cambia->cmdOK->isEnabled(), abilitato);
    }

    // The rows go from accepted changes to refusals by content, then to failures of the store.
    // Refused rows name SEGRETA as the stored password where it can be read, because a refusal
    // must leave it alone.
    void cambio_data()
    {
        QTest::addColumn<TStore>("store");
        QTest::addColumn<QString>("vecchia");
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<QString>("conferma");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("memorizzata"); // the store's password afterwards
        // Which fields keep their text after a refusal: old, new, confirmation.
        QTest::addColumn<QString>("campi");
        // The object name of the field that must have the focus after a refusal; empty means the
        // focus is not checked.
        QTest::addColumn<QString>("fuoco");

        const QString segreta = QStringLiteral("SEGRETA");
        // Case does not matter for the old password: "segreta" matches the stored SEGRETA, and
        // "Nuova1" is stored as NUOVA1.
        QTest::newRow("riuscito") << TStore::Password << QStringLiteral("segreta") << QStringLiteral("Nuova1")
                                  << QStringLiteral("Nuova1") << Completata << QStringLiteral("NUOVA1") << QString()
                                  << QString();
        // The new password and its confirmation are compared after trimming: " nuova" and "nuova
        // " differ as typed but both become "nuova".
        QTest::newRow("spazi ai lati") << TStore::Password << QStringLiteral("  SEGRETA ") << QStringLiteral(" nuova")
                                       << QStringLiteral("nuova  ") << Completata << QStringLiteral("NUOVA")
                                       << QString() << QString();
        // Only the letters a to z are made upper case, so the é stays as it is: "perché" is stored
        // as "PERCHé".
        QTest::newRow("accentata tenuta com'è") << TStore::Password << QStringLiteral("segreta")
                                                << QStringLiteral("perché") << QStringLiteral("perché") << Completata
                                                << QStringLiteral("PERCHé") << QString() << QString();
        // The longest password accepted; the row "troppo lunga" tries one character more, 256, and
        // is refused.
        QTest::newRow("255 caratteri") << TStore::Password << QStringLiteral("segreta") << QString(255, QLatin1Char('x'))
                                       << QString(255, QLatin1Char('x')) << Completata
                                       << QString(255, QLatin1Char('X')) << QString() << QString();
        // One letter short of the stored password: a matching beginning is not enough. The wrong
        // old password is emptied and gets the focus, while the other two fields keep their text.
        QTest::newRow("vecchia errata") << TStore::Password << QStringLiteral("segret") << QStringLiteral("nuova")
                                        << QStringLiteral("nuova") << VecchiaErrata << segreta << QStringLiteral("-NC")
                                        << QStringLiteral("txtPasswordOld");
        // Two mistakes at once, a wrong old password and a differing confirmation. Only the first
        // is reported, which fixes the order of the checks.
        QTest::newRow("vecchia prima della conferma")
            << TStore::Password << QStringLiteral("altra") << QStringLiteral("nuova") << QStringLiteral("diversa")
            << VecchiaErrata << segreta << QStringLiteral("-NC") << QStringLiteral("txtPasswordOld");
        // Here the old password was right and is kept; the new one and its confirmation are
        // emptied, and the focus goes to the new one.
        QTest::newRow("conferma diversa") << TStore::Password << QStringLiteral("segreta") << QStringLiteral("nuova")
                                          << QStringLiteral("nuovo") << NonConfermata << segreta
                                          << QStringLiteral("V--") << QStringLiteral("txtPasswordNew");
        // The comparison comes before the change to upper case: "nuova" and "NUOVA" would be
        // stored alike, yet they are refused as different.
        QTest::newRow("conferma diversa nelle maiuscole")
            << TStore::Password << QStringLiteral("segreta") << QStringLiteral("nuova") << QStringLiteral("NUOVA")
            << NonConfermata << segreta << QStringLiteral("V--") << QStringLiteral("txtPasswordNew");
        QTest::newRow("troppo lunga") << TStore::Password << QStringLiteral("segreta") << QString(256, QLatin1Char('x'))
                                      << QString(256, QLatin1Char('x')) << TfrmCambiaPassword::MessaggioTroppoLunga()
                                      << segreta << QStringLiteral("V--") << QStringLiteral("txtPasswordNew");
        // Not every character beyond plain ASCII is refused: the é above is accepted, while the
        // euro sign and the Greek letter below get the message about characters.
        QTest::newRow("simbolo dell'euro") << TStore::Password << QStringLiteral("segreta") << QStringLiteral("costa5€")
                                           << QStringLiteral("costa5€") << TfrmCambiaPassword::MessaggioCaratteri()
                                           << segreta << QStringLiteral("V--") << QStringLiteral("txtPasswordNew");
        QTest::newRow("lettera greca") << TStore::Password << QStringLiteral("segreta") << QStringLiteral("alfaα")
                                       << QStringLiteral("alfaα") << TfrmCambiaPassword::MessaggioCaratteri()
                                       << segreta << QStringLiteral("V--") << QStringLiteral("txtPasswordNew");
        // Without a store no old password can match, so the message is the one for a wrong
        // password. The null QString expected afterwards equals an empty one, so Password::Leggi
        // must give an empty value here and not an empty optional.
        QTest::newRow("store mancante") << TStore::Mancante << QStringLiteral("segreta") << QStringLiteral("nuova")
                                        << QStringLiteral("nuova") << VecchiaErrata << QString()
                                        << QStringLiteral("-NC") << QStringLiteral("txtPasswordOld");
        // The only failure in this table that advises reinstalling. The user typed nothing wrong,
        // so the three fields keep their text; the empty stored password is only a filler, which
        // cambio does not compare.
        QTest::newRow("store danneggiato") << TStore::Danneggiato << QStringLiteral("segreta")
                                           << QStringLiteral("nuova") << QStringLiteral("nuova")
                                           << ErroreModifica + QStringLiteral("\n\nLa password non è stata modificata.")
                                           << QString() << QStringLiteral("VNC") << QString();
        // The old password is right and the new one acceptable, so the change gets as far as
        // writing. The message gives the reason instead of the advice to reinstall, and says that
        // the old password still holds.
        QTest::newRow("store di sola lettura") << TStore::SolaLettura << QStringLiteral("segreta")
                                               << QStringLiteral("nuova") << QStringLiteral("nuova")
                                               << QStringLiteral("Attenzione: si è verificato un errore durante "
                                                                 "la procedura di modifica della password. ")
                                                      + FraseMotivo(TMotivo::SolaLettura)
                                                      + QStringLiteral("\n\nLa password non è stata modificata: "
                                                                       "resta valida quella precedente.")
                                               << segreta << QStringLiteral("VNC") << QString();
    }

    // The program folder gone (the share away) when OK is pressed: the
    // message says so, with no advice to reinstall, and the old password holds.
    void cartellaAssente()
    {
        TCartellaProva cartella;
        QVERIFY(Password::Scrivi(TCartella::Programma(), QStringLiteral("SEGRETA")));
        const QString percorso = cartella.Percorso().chopped(1);
        const QString altrove = percorso + QStringLiteral(".via");
        TRegistro registro;
        Apri();
        Compila(QStringLiteral("segreta"), QStringLiteral("nuova"), QStringLiteral("nuova"));
        QVERIFY(QDir().rename(percorso, altrove));
        QTest::mouseClick(m_cambia->cmdOK, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(QDir().rename(altrove, percorso));
        QCOMPARE(registro.Testi(),
                 QStringList{QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica "
                                            "della password. ")
                             + FraseMotivo(TMotivo::Irraggiungibile)
                             + QStringLiteral("\n\nLa password non è stata modificata: resta valida quella "
                                              "precedente.")});
        QVERIFY(!registro.Testi().first().contains(QStringLiteral("reinstallare")));
        QCOMPARE(Valore(Password::Leggi(TCartella::Programma())), std::optional<QString>(QStringLiteral("SEGRETA")));
        QVERIFY(m_cambia->isVisible());
    }

    void cambio()
    {
        QFETCH(TStore, store);
        QFETCH(QString, vecchia);
        QFETCH(QString, nuova);
        QFETCH(QString, conferma);
        QFETCH(QString, messaggio);
        QFETCH(QString, memorizzata);
        QFETCH(QString, campi);
        QFETCH(QString, fuoco);

        TCartellaProva cartella;
        const QString percorsoStore = cartella.File(QStringLiteral("unins000.dll"));
        if (store != TStore::Mancante)
            QVERIFY(Password::Scrivi(TCartella::Programma(), QStringLiteral("SEGRETA")));
        if (store == TStore::Danneggiato)
            cartella.ScriviStore("[Accesso]\r\nValore=" + Crypt::Codifica(QStringLiteral("SEGRETA")).toLatin1()
                                 + "ZZ\r\n");
        if (store == TStore::SolaLettura)
            QVERIFY(QFile::setPermissions(percorsoStore, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const QByteArray prima = LeggiFile(percorsoStore);

        TRegistro registro;
        Apri();
        Compila(vecchia, nuova, conferma);
        QTest::mouseClick(m_cambia->cmdOK, Qt::LeftButton);
        AttendiLavori();

        QCOMPARE(registro.Testi(), QStringList{messaggio});
        QCOMPARE(registro.Messaggi.first().Tipo, Messaggi::TTipo::Avviso);
        // The stored password, the new one as stored and its scrambled
        // digits are held by no widget, whatever the outcome.
        const QString nuovaPreparata = Trim(MaiuscoleAZ(nuova));
        QStringList segreti{QStringLiteral("SEGRETA"), nuovaPreparata};
        if (Password::Memorizzabile(nuovaPreparata))
            segreti << Crypt::Codifica(nuovaPreparata);
        for (const QString &segreto : segreti)
            QCOMPARE(WidgetCheContengono(segreto), QStringList());
        if (store != TStore::Danneggiato)
            QCOMPARE(Valore(Password::Leggi(TCartella::Programma())), std::optional<QString>(memorizzata));
        if (messaggio == Completata) {
            VerificaRitornoAlLogin();
            // The new password now opens the program; the old one does not.
            m_login->txtPassword->setText(QStringLiteral("segreta"));
            m_login->cmdOKClick();
            AttendiLavori();
            QCOMPARE(registro.Testi().last(), QStringLiteral("Attenzione: password errata."));
            m_login->txtPassword->setText(nuova);
            m_login->cmdOKClick();
            AttendiLavori();
            QVERIFY(m_avvio->isVisible());
            return;
        }
        QCOMPARE(LeggiFile(percorsoStore), prima); // nothing written
        QVERIFY(m_cambia->isVisible());
        QVERIFY(!m_login->isVisible());
        QCOMPARE(m_cambia->txtPasswordOld->text(), campi.at(0) == QLatin1Char('-') ? QString() : vecchia);
        QCOMPARE(m_cambia->txtPasswordNew->text(), campi.at(1) == QLatin1Char('-') ? QString() : nuova);
        QCOMPARE(m_cambia->txtConferma->text(), campi.at(2) == QLatin1Char('-') ? QString() : conferma);
        if (!fuoco.isEmpty())
            QCOMPARE(m_cambia->focusWidget()->objectName(), fuoco);
    }

    // Enter moves old -> new -> confirmation -> old and never starts the
    // change, even with OK enabled.
    void invio()
    {
        TCartellaProva cartella;
        QVERIFY(Password::Scrivi(TCartella::Programma(), QStringLiteral("SEGRETA")));
        const QByteArray prima = LeggiFile(cartella.File(QStringLiteral("unins000.dll")));
        TRegistro registro;
        Apri();
        QCOMPARE(m_cambia->focusWidget(), m_cambia->txtPasswordOld);
        QTest::keyClicks(m_cambia->txtPasswordOld, QStringLiteral("segreta"));
        QTest::keyClick(m_cambia->txtPasswordOld, Qt::Key_Return);
        AttendiLavori();
        QCOMPARE(m_cambia->focusWidget(), m_cambia->txtPasswordNew);
        QTest::keyClicks(m_cambia->txtPasswordNew, QStringLiteral("nuova"));
        QTest::keyClick(m_cambia->txtPasswordNew, Qt::Key_Enter, Qt::KeypadModifier);
        AttendiLavori();
        QCOMPARE(m_cambia->focusWidget(), m_cambia->txtConferma);
        QTest::keyClicks(m_cambia->txtConferma, QStringLiteral("nuova"));
        QVERIFY(m_cambia->cmdOK->isEnabled());
        QTest::keyClick(m_cambia->txtConferma, Qt::Key_Return);
        AttendiLavori();
        QCOMPARE(m_cambia->focusWidget(), m_cambia->txtPasswordOld);
        QVERIFY(registro.Messaggi.isEmpty());
        QCOMPARE(LeggiFile(cartella.File(QStringLiteral("unins000.dll"))), prima);
        QVERIFY(m_cambia->isVisible());

        // A focused OK is pressed by Enter, as any focused button.
        m_cambia->cmdOK->setFocus();
        QTest::keyClick(m_cambia->cmdOK, Qt::Key_Return);
        AttendiLavori();
        QCOMPARE(registro.Testi(), QStringList{Completata});
    }

    // Each edit has a frame widget that is visible only while that edit has the focus.
    void corniciDiFuoco()
    {
        Apri();
        const QList<QPair<QLineEdit *, QWidget *>> coppie = {
            {m_cambia->txtPasswordOld, m_cambia->effPasswordOld},
            {m_cambia->txtPasswordNew, m_cambia->effPasswordNew},
            {m_cambia->txtConferma, m_cambia->effConferma}};
        for (const auto &[edit, cornice] : coppie) {
            edit->setFocus();
            // Looks at the three frames for the focused edit, so that a frame left visible by the
            // previous one is caught: with the new password focused, the expected values are
            // false, true, false.
            for (const auto &[altro, altraCornice] : coppie)
                QCOMPARE(altraCornice->isVisible(), altro == edit);
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
        }
        // With the focus on a button, no frame may be left visible.
        m_cambia->cmdEsci->setFocus();
        for (const auto &coppia : coppie)
            QVERIFY(!coppia.second->isVisible());
    }

    // "Chiudi" writes nothing and brings the login back with an empty field;
    // the next opening starts empty.
    void chiudi()
    {
        TCartellaProva cartella;
        QVERIFY(Password::Scrivi(TCartella::Programma(), QStringLiteral("SEGRETA")));
        const QByteArray prima = LeggiFile(cartella.File(QStringLiteral("unins000.dll")));
        TRegistro registro;
        Apri();
        Compila(QStringLiteral("segreta"), QStringLiteral("nuova"), QStringLiteral("nuova"));
        QTest::mouseClick(m_cambia->cmdEsci, Qt::LeftButton);
        AttendiLavori();
        VerificaRitornoAlLogin();
        QVERIFY(registro.Messaggi.isEmpty());
        QCOMPARE(LeggiFile(cartella.File(QStringLiteral("unins000.dll"))), prima);
        QVERIFY(!TerminazioneRichiesta());

        m_login->btnCambiaPasswordClick();
        QVERIFY(m_cambia->txtPasswordOld->text().isEmpty());
        QVERIFY(m_cambia->txtPasswordNew->text().isEmpty());
        QVERIFY(m_cambia->txtConferma->text().isEmpty());
        QVERIFY(!m_cambia->cmdOK->isEnabled());
        QCOMPARE(m_cambia->focusWidget(), m_cambia->txtPasswordOld);
    }

    void finestra()
    {
        QCOMPARE(m_cambia->windowTitle(), QStringLiteral(" Cambia password"));
        QCOMPARE(m_cambia->size(), QSize(411, 418));
        QVERIFY(!(m_cambia->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!m_cambia->isModal()); // the login window is hidden, not blocked
        Apri();
        // Escape does what "Chiudi" does: back to the login window.
        QTest::keyClick(m_cambia->txtPasswordOld, Qt::Key_Escape);
        AttendiLavori();
        QVERIFY(!m_cambia->isVisible());
    }
};

SM_TEST_MAIN(TestCambiaPassword)
#include "tst_app_cambiapassword.moc"
