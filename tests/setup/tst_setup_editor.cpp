// The office editor: reading and writing the office's section, the 60
// characters, Enter, "Annulla", a failed write and a heading naming no office.

#include "data/Errori.h"
#include "setup/supporto/Banco.h"

#include "supporto/Principale.h"
#include "data/Cartella.h"
#include "data/Ini.h"
#include "setup/frmImpostaSportelli.h"
#include "supporto/Lavori.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Sends one key click per character straight to the box, with Qt::Key_unknown as the key and the
// character as the event's text, so quotes and accented letters need no key code of their own. The
// characters pass through the box's key handling, which setText would skip. An empty testo sends
// nothing and leaves the box as it was.
void Digita(QLineEdit *campo, const QString &testo)
{
    for (const QChar carattere : testo)
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(carattere), Qt::NoModifier);
}

// An editor as the setup screen opens it: heading set, then shown.
struct TEditor {
    // The heading has to be in place before show(), because showing is the moment the office's
    // section is looked up. The wait lets that reading finish, so the tests find the boxes already
    // filled.
    explicit TEditor(const QString &intestazione)
    {
        finestra.txtSportello->setText(intestazione);
        finestra.show();
        AttendiLavori();
    }
    // Held by value: a test declares its TBanco first and its TEditor second, so the window is
    // destroyed before the bench whose files it uses.
    TfrmImpostaSportelli finestra;
};
} // namespace

class TestImpostaSportelli : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Failures reach the window as values, never the event loop's report.
        QCOMPARE(TApplicazione::ErroriIntercettati(), 0);
    }

    // Showing reads the office named by the heading, trimmed and compared exactly.
    void lettura_data()
    {
        // Names and types here must match the QFETCH lines in lettura exactly, since the values
        // are looked up by column name at run time.
        QTest::addColumn<QString>("intestazione");
        QTest::addColumn<QString>("operatore");
        QTest::addColumn<QString>("servizi");
        QTest::newRow("office L") << QStringLiteral("UFFICIO L") << QStringLiteral("Anna Verdi")
                                  << QStringLiteral("Successioni");
        QTest::newRow("office A") << QStringLiteral("UFFICIO A") << QStringLiteral("Mario Rossi")
                                  << QStringLiteral("Dichiarazioni");
        QTest::newRow("blanks around the heading")
            << QStringLiteral("  UFFICIO L ") << QStringLiteral("Anna Verdi") << QStringLiteral("Successioni");
        // The file written by lettura has no section for B, so both boxes are expected empty.
        // QString() will do as the expected value because a null and an empty QString compare
        // equal.
        QTest::newRow("office never set") << QStringLiteral("UFFICIO B") << QString() << QString();
        // The case of the heading counts although the case of the section name in the file does
        // not: "UFFICIO L" finds [ufficio l], while "Ufficio L" finds nothing.
        QTest::newRow("letter case differs") << QStringLiteral("Ufficio L") << QString() << QString();
        // The file does hold an [Ufficio J] section with an operator. Empty boxes therefore show
        // that the heading itself is refused, not that the section is missing.
        QTest::newRow("there is no J") << QStringLiteral("UFFICIO J") << QString() << QString();
    }

    void lettura()
    {
        QFETCH(QString, intestazione);
        QFETCH(QString, operatore);
        QFETCH(QString, servizi);
        TBanco banco;
        // Office L is written with a lower-case section name, its keys in reverse order, one key
        // in capitals and one value in quotes. The rows for L still expect Anna Verdi and
        // Successioni, so names are matched without regard to case and the enclosing quotes are
        // dropped on reading.
        banco.ScriviIni({QStringLiteral("[Ufficio A]"), QStringLiteral("Operatore=Mario Rossi"),
                         QStringLiteral("Servizi=Dichiarazioni"), QStringLiteral("[ufficio l]"),
                         QStringLiteral("servizi=\"Successioni\""), QStringLiteral("OPERATORE=Anna Verdi"),
                         QStringLiteral("[Ufficio J]"), QStringLiteral("Operatore=Nessuno")});
        TEditor editor(intestazione);
        QCOMPARE(editor.finestra.txtOperatore->text(), operatore);
        QCOMPARE(editor.finestra.txtServizi->text(), servizi);
        // The window's own focusWidget() is asked, not QApplication's, so the check holds even if
        // the window has not become active.
        QCOMPARE(editor.finestra.focusWidget(), editor.finestra.txtOperatore);
    }

    // "Applica e chiudi" writes both keys, trimmed, to the office's section and closes.
    void applica_data()
    {
        QTest::addColumn<QString>("intestazione");
        QTest::addColumn<QString>("operatore");
        QTest::addColumn<QString>("servizi");
        // The whole settings file as expected afterwards, line by line and in order, so an extra
        // line or swapped keys fail the row.
        QTest::addColumn<QStringList>("file");
        QTest::newRow("office L")
            << QStringLiteral("UFFICIO L") << QStringLiteral("Anna Verdi") << QStringLiteral("Successioni")
            << QStringList({QStringLiteral("[Ufficio L]"), QStringLiteral("Operatore=Anna Verdi"),
                            QStringLiteral("Servizi=Successioni")});
        // Only the outer blanks go: "  Anna Verdi  " keeps the one between the two words, and five
        // blanks end up as "Servizi=" with nothing after it.
        QTest::newRow("blanks trimmed, blanks only stored empty")
            << QStringLiteral("UFFICIO E") << QStringLiteral("  Anna Verdi  ") << QStringLiteral("     ")
            << QStringList({QStringLiteral("[Ufficio E]"), QStringLiteral("Operatore=Anna Verdi"),
                            QStringLiteral("Servizi=")});
        // Nothing is typed in this row, yet applying still writes the section with both keys, each
        // with an empty value.
        QTest::newRow("both empty still create the section")
            << QStringLiteral("UFFICIO I") << QString() << QString()
            << QStringList({QStringLiteral("[Ufficio I]"), QStringLiteral("Operatore="),
                            QStringLiteral("Servizi=")});
        // Quotes typed by the user reach the file unchanged. It is reading that drops them, as the
        // quoted value in lettura shows.
        QTest::newRow("quotes and accents kept")
            << QStringLiteral("UFFICIO C") << QString::fromUtf8("Nicolò")
            << QStringLiteral("\"730 e IMU\"")
            << QStringList({QStringLiteral("[Ufficio C]"), QString::fromUtf8("Operatore=Nicolò"),
                            QStringLiteral("Servizi=\"730 e IMU\"")});
    }

    void applica()
    {
        QFETCH(QString, intestazione);
        QFETCH(QString, operatore);
        QFETCH(QString, servizi);
        QFETCH(QStringList, file);
        TBanco banco;
        // No settings file is written beforehand, so what RigheIni() returns below comes from this
        // one apply.
        TEditor editor(intestazione);
        Digita(editor.finestra.txtOperatore, operatore);
        Digita(editor.finestra.txtServizi, servizi);
        QTest::mouseClick(editor.finestra.btnApplica, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(!editor.finestra.isVisible());
        QCOMPARE(banco.RigheIni(), file);
        QVERIFY(banco.Messaggi().isEmpty());
    }

    // Applying replaces the office's two values and leaves everything else alone.
    void applicaSostituisce()
    {
        TBanco banco;
        // Office L sits between two other sections, so damage before or after it would show. The
        // editor's save must change the line at index 3 and nothing else.
        const QStringList prima = {QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Studio"),
                                   QStringLiteral("[Ufficio L]"), QStringLiteral("Operatore=Anna"),
                                   QStringLiteral("Servizi=Successioni"), QStringLiteral("[Chiamata Corrente]"),
                                   QStringLiteral("Numero=L3")};
        banco.ScriviIni(prima);
        TEditor editor(QStringLiteral("UFFICIO L"));
        // With the old name selected, the first typed letter replaces it; without this the new
        // letters would be added to "Anna".
        editor.finestra.txtOperatore->selectAll();
        Digita(editor.finestra.txtOperatore, QStringLiteral("Bruno"));
        QTest::mouseClick(editor.finestra.btnApplica, Qt::LeftButton);
        AttendiLavori();
        // The expected file is the starting one with a single line exchanged: index 0 is [Dati
        // Ente], 2 is [Ufficio L] and 3 is its Operatore line.
        QStringList dopo = prima;
        dopo[3] = QStringLiteral("Operatore=Bruno");
        QCOMPARE(banco.RigheIni(), dopo);
    }

    // Each box takes at most 60 characters.
    void sessantaCaratteri_data()
    {
        // The column holds an object name, which sessantaCaratteri hands to findChild, so it must
        // equal the objectName of the box.
        QTest::addColumn<QString>("campo");
        QTest::newRow("operator") << QStringLiteral("txtOperatore");
        QTest::newRow("services") << QStringLiteral("txtServizi");
    }

    void sessantaCaratteri()
    {
        QFETCH(QString, campo);
        TBanco banco;
        TEditor editor(QStringLiteral("UFFICIO A"));
        auto *casella = editor.finestra.findChild<QLineEdit *>(campo);
        // Stops the test here if no box has that name, before the pointer is used.
        QVERIFY(casella);
        casella->setFocus();
        // 59 times x plus one y makes 60 characters, and the z typed after them is the 61st.
        // Because the text must still end in y, the check shows that the last character was
        // refused and not an earlier one pushed out.
        const QString sessanta = QString(59, QLatin1Char('x')) + QLatin1Char('y');
        QTest::keyClicks(casella, sessanta + QLatin1Char('z'));
        QCOMPARE(casella->text(), sessanta);
        QTest::mouseClick(editor.finestra.btnApplica, Qt::LeftButton);
        AttendiLavori();
        // filter() keeps the lines that contain the text. Exactly one may match, since the other
        // box was left empty, and none may contain the text with the z added.
        QVERIFY(banco.RigheIni().filter(sessanta).size() == 1);
        QVERIFY(banco.RigheIni().filter(sessanta + QLatin1Char('z')).isEmpty());
    }

    // Enter: operator -> services -> "Applica e chiudi" -> pressed.
    void invio()
    {
        TBanco banco;
        TEditor editor(QStringLiteral("UFFICIO L"));
        // QApplication::focusWidget() is null while no window of the program is active, so the key
        // presses below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(&editor.finestra));
        QCOMPARE(QApplication::focusWidget(), editor.finestra.txtOperatore);
        // No default button: none is drawn as the one Enter would press.
        QVERIFY(!editor.finestra.btnAnnulla->isDefault() && !editor.finestra.btnApplica->isDefault());
        QTest::keyClicks(editor.finestra.txtOperatore, QStringLiteral("Anna"));
        // The key goes to whichever widget has the focus, not to a named one, so each step starts
        // from where the previous one really led.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        AttendiLavori();
        QCOMPARE(QApplication::focusWidget(), editor.finestra.txtServizi);
        QTest::keyClicks(editor.finestra.txtServizi, QStringLiteral("Visure"));
        // The Enter key of the number pad is a different key code from Return. Using each in turn
        // shows that both move the focus on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        AttendiLavori();
        // The second Enter only moves to the button; nothing written yet.
        QCOMPARE(QApplication::focusWidget(), editor.finestra.btnApplica);
        QVERIFY(editor.finestra.isVisible());
        // No file was written at the start, so its mere existence would betray a save made too
        // early.
        QVERIFY(!QFile::exists(banco.Ini()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        AttendiLavori();
        QVERIFY(!editor.finestra.isVisible());
        QCOMPARE(banco.RigheIni(), QStringList({QStringLiteral("[Ufficio L]"),
                                                QStringLiteral("Operatore=Anna"),
                                                QStringLiteral("Servizi=Visure")}));
    }

    // Tab order; Enter on "Annulla" presses it; Escape does what it does.
    void tastiera()
    {
        TBanco banco;
        banco.ScriviIni({QStringLiteral("[Ufficio B]"), QStringLiteral("Operatore=Anna")});
        const QByteArray prima = banco.Byte(NomiFile::Impostazioni);
        TEditor editor(QStringLiteral("UFFICIO B"));
        QVERIFY(QTest::qWaitForWindowActive(&editor.finestra));
        // Escape does what "Annulla" does: closes, writing nothing.
        editor.finestra.txtOperatore->setText(QStringLiteral("Non salvato"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        AttendiLavori();
        QVERIFY(!editor.finestra.isVisible());
        QCOMPARE(banco.Byte(NomiFile::Impostazioni), prima);
        editor.finestra.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowActive(&editor.finestra));
        const QList<QWidget *> ordine = {editor.finestra.txtServizi, editor.finestra.btnAnnulla,
                                         editor.finestra.btnApplica, editor.finestra.txtOperatore};
        for (QWidget *prossimo : ordine) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            AttendiLavori();
            QCOMPARE(QApplication::focusWidget(), prossimo);
        }
        editor.finestra.txtOperatore->setText(QStringLiteral("Cambiato"));
        editor.finestra.btnAnnulla->setFocus();
        QTest::keyClick(editor.finestra.btnAnnulla, Qt::Key_Return);
        AttendiLavori();
        QVERIFY(!editor.finestra.isVisible());
        QCOMPARE(banco.Byte(NomiFile::Impostazioni), prima);
    }

    // "Annulla" after changing both boxes leaves the file as it was.
    void annulla()
    {
        TBanco banco;
        banco.ScriviIni({QStringLiteral("[Ufficio D]"), QStringLiteral("Operatore=Anna"),
                         QStringLiteral("Servizi=Visure")});
        const QByteArray prima = banco.Byte(NomiFile::Impostazioni);
        TEditor editor(QStringLiteral("UFFICIO D"));
        Digita(editor.finestra.txtOperatore, QStringLiteral(" e Bruno"));
        Digita(editor.finestra.txtServizi, QStringLiteral(" e catasto"));
        QTest::mouseClick(editor.finestra.btnAnnulla, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(!editor.finestra.isVisible());
        QCOMPARE(banco.Byte(NomiFile::Impostazioni), prima);
    }

    // A heading that names no office reads and writes nothing; applying closes.
    void intestazioneSenzaUfficio()
    {
        TBanco banco;
        // The section [Ufficio K] exists, so the empty operator box below shows that K is not
        // taken as an office, not that its data are missing.
        banco.ScriviIni({QStringLiteral("[Ufficio K]"), QStringLiteral("Operatore=Anna")});
        const QByteArray prima = banco.Byte(NomiFile::Impostazioni);
        TEditor editor(QStringLiteral("UFFICIO K"));
        QVERIFY(editor.finestra.txtOperatore->text().isEmpty());
        Digita(editor.finestra.txtOperatore, QStringLiteral("Bruno"));
        // Text has been typed by now, so the apply has something it could write. It must close the
        // editor without an error and leave the file as it was.
        QTest::mouseClick(editor.finestra.btnApplica, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(!editor.finestra.isVisible());
        QCOMPARE(banco.Byte(NomiFile::Impostazioni), prima);
    }

    // A settings file that cannot be written: the error report; the editor
    // stays open, and a later apply succeeds.
    void scritturaFallita()
    {
        TBanco banco;
        banco.ScriviIni({QStringLiteral("[Ufficio F]"), QStringLiteral("Operatore=Anna"),
                         QStringLiteral("Servizi=Visure")});
        // Done before the editor opens. Reading still works on such a file; the save is the step
        // meant to fail.
        banco.RendiSolaLettura(NomiFile::Impostazioni);
        const QByteArray prima = banco.Byte(NomiFile::Impostazioni);
        TEditor editor(QStringLiteral("UFFICIO F"));
        editor.finestra.txtOperatore->setText(QStringLiteral("Bruno"));
        QTest::mouseClick(editor.finestra.btnApplica, Qt::LeftButton);
        AttendiLavori();

        // Checked before the element at index 0 is used: a failed QCOMPARE leaves the test, so an
        // empty list is never indexed.
        QCOMPARE(banco.Messaggi().size(), 1);
        QCOMPARE(banco.Messaggi()[0].Tipo, Messaggi::TTipo::Avviso);
        // The expected text has three parts: the path in the platform's own notation, the sentence
        // FraseMotivo gives for a read-only file, and the editor's own advice, which repeats the
        // office from the heading.
        QCOMPARE(banco.Messaggi()[0].Testo,
                 QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(banco.Ini())
                     + QStringLiteral(".\n\n") + FraseMotivo(TMotivo::SolaLettura)
                     + QStringLiteral(" Attenzione: l'operatore e i servizi dell'UFFICIO F non sono "
                                      "stati salvati. Premere di nuovo \"Applica e chiudi\" tra qualche "
                                      "istante, oppure \"Annulla\"."));
        QVERIFY(editor.finestra.isVisible());
        QCOMPARE(editor.finestra.txtOperatore->text(), QStringLiteral("Bruno"));
        QCOMPARE(banco.Byte(NomiFile::Impostazioni), prima);

        // Write permission comes back while the same editor is still open with "Bruno" in it. The
        // second click therefore saves the kept text without anything being typed again.
        QFile::setPermissions(banco.Ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QTest::mouseClick(editor.finestra.btnApplica, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(!editor.finestra.isVisible());
        QCOMPARE(TIniFile(banco.Ini()).ReadString(QStringLiteral("Ufficio F"), QStringLiteral("Operatore")),
                 QStringLiteral("Bruno"));
        // Still the one message of the first attempt, which was not cleared: the successful save
        // adds none.
        QCOMPARE(banco.Messaggi().size(), 1);
    }

    // The fixed dialog's look and texts.
    void aspetto()
    {
        // Built but not shown, and without a TBanco, so these are the values the constructor sets.
        // The heading is then the bare word "UFFICIO" with no letter, which the caller replaces
        // before showing.
        TfrmImpostaSportelli editor;
        QCOMPARE(editor.windowTitle(), QStringLiteral(" Impostazione Uffici"));
        QCOMPARE(editor.size(), QSize(587, 239));
        QCOMPARE(editor.txtSportello->text(), QStringLiteral("UFFICIO"));
        QCOMPARE(editor.lblCampo01->text(), QStringLiteral("Nome operatore:"));
        QCOMPARE(editor.lblCampo02->text(), QStringLiteral("Servizi erogati:"));
        QCOMPARE(editor.btnAnnulla->text(), QStringLiteral("Annulla"));
        QCOMPARE(editor.btnApplica->text(), QStringLiteral("Applica e chiudi"));
        // The three hints are joined into one mask, so the negated test passes only if none of
        // them is set.
        QVERIFY(!(editor.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                                          | Qt::WindowMaximizeButtonHint)));
        for (QLineEdit *campo : {editor.txtOperatore, editor.txtServizi}) {
            QCOMPARE(campo->maxLength(), 60);
            QCOMPARE(campo->font().family(), QStringLiteral("Verdana"));
            QVERIFY(campo->font().bold());
            QCOMPARE(campo->font().pointSize(), 12);
        }
        for (QPushButton *pulsante : {editor.btnAnnulla, editor.btnApplica}) {
            QCOMPARE(pulsante->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(!pulsante->isDefault());
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included in this same
// source, after the class.
SM_TEST_MAIN(TestImpostaSportelli)
#include "tst_setup_editor.moc"
