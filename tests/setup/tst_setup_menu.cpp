// The office setup screen: showing, choosing and erasing the logo, closing,
// the Enter key, the tiles and the guide.

#include "data/Errori.h"
#include "setup/supporto/Banco.h"

#include "app/frmAvvio.h"
#include "app/frmGuida.h"
#include "supporto/Principale.h"
#include "app/kit/Finestre.h"
#include "data/Cartella.h"
#include "data/Ini.h"
#include "data/PreferenzeLocali.h"
#include "setup/DialogoFile.h"
#include "setup/frmImpostaSportelli.h"
#include "setup/frmMenuSportelli.h"
#include "supporto/Lavori.h"

#include <sys/stat.h>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// std::optional<QString> is used as a column type in sceltaDelLogo_data, and QtTest stores column
// values by their meta type. The declaration has to stand in the global namespace, ahead of that
// use.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Decodes by content and ignores the file's extension, so a BMP stored under a .jpg name is still
// read. Despite its name it does not insist on JPEG: a caller that cares passes formato and
// compares it. The format is asked for before read(), and a file that cannot be decoded gives a
// null image.
QImage LeggiJpeg(const QString &percorso, QByteArray *formato = nullptr)
{
    QImageReader lettore(percorso);
    lettore.setDecideFormatFromContent(true);
    if (formato)
        *formato = lettore.format();
    return lettore.read();
}

// QTest::mouseClick takes positions relative to the widget it clicks, which is what rect() gives;
// the widget's place in its window does not matter.
QPoint Centro(QWidget *w)
{
    return w->rect().center();
}
} // namespace

class TestMenuSportelli : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        DialogoFile::RimuoviRisponditore();
        // Failures reach the window as values, never the event loop's report.
        QCOMPARE(TApplicazione::ErroriIntercettati(), 0);
    }

    // First use: nothing in the folder.
    void primoUso()
    {
        TBanco banco;
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        for (QLineEdit *campo : {schermo.txtDenominazione, schermo.txtIndirizzo,
                                 schermo.txtRecapiti, schermo.txtOrari})
            QVERIFY(campo->text().isEmpty());
        QCOMPARE(schermo.Logo(), schermo.imgBlank());
        QCOMPARE(schermo.imgBlank().size(), QSize(119, 118));

        QTest::mouseClick(schermo.imgEsci, Qt::LeftButton, {}, Centro(schermo.imgEsci));
        AttendiLavori();

        QCOMPARE(banco.RigheIni(), QStringList({QStringLiteral("[Dati Ente]"),
                                                QStringLiteral("Denominazione="),
                                                QStringLiteral("Indirizzo="),
                                                QStringLiteral("Recapiti="),
                                                QStringLiteral("Orari=")}));
        // No logo was loaded: the placeholder stays on the screen, no file is made.
        QVERIFY(!QFile::exists(banco.Logo()));
        QVERIFY(!schermo.isVisible());
        QVERIFY(banco.Avvio()->isVisible());
        QVERIFY(banco.Messaggi().isEmpty());
    }

    // The four boxes go to their own keys, in order, and come back.
    void quattroChiavi()
    {
        TBanco banco;
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        // Four different values, so two keys exchanged on writing or on reading could not go
        // unnoticed.
        schermo.txtDenominazione->setText(QStringLiteral("Studio Rossi"));
        schermo.txtIndirizzo->setText(QStringLiteral("Via Roma 1, Torino"));
        schermo.txtRecapiti->setText(QStringLiteral("Tel. 011 123456"));
        schermo.txtOrari->setText(QStringLiteral("Lun-Ven 9-13"));
        // Closing the window saves just as the "Esci" picture does in primoUso.
        schermo.close();
        AttendiLavori();
        QCOMPARE(banco.RigheIni(), QStringList({QStringLiteral("[Dati Ente]"),
                                                QStringLiteral("Denominazione=Studio Rossi"),
                                                QStringLiteral("Indirizzo=Via Roma 1, Torino"),
                                                QStringLiteral("Recapiti=Tel. 011 123456"),
                                                QStringLiteral("Orari=Lun-Ven 9-13")}));
        // The boxes are emptied by hand while the screen is closed, so whatever they hold after
        // the next show() can only have come from the file.
        for (QLineEdit *campo : {schermo.txtDenominazione, schermo.txtIndirizzo,
                                 schermo.txtRecapiti, schermo.txtOrari})
            campo->clear();
        schermo.show();
        AttendiLavori();
        QCOMPARE(schermo.txtDenominazione->text(), QStringLiteral("Studio Rossi"));
        QCOMPARE(schermo.txtIndirizzo->text(), QStringLiteral("Via Roma 1, Torino"));
        QCOMPARE(schermo.txtRecapiti->text(), QStringLiteral("Tel. 011 123456"));
        QCOMPARE(schermo.txtOrari->text(), QStringLiteral("Lun-Ven 9-13"));
    }

    // What is typed is stored trimmed, and shown as read at the next showing.
    void testoSalvatoERiletto_data()
    {
        // Three stages of one text: as typed, as the line in the file, and as shown after reading
        // it back. They differ when blanks or quotes are involved.
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("nelFile");
        QTest::addColumn<QString>("riletto");
        QTest::newRow("blanks around") << QStringLiteral("  Studio Rossi   ")
                                       << QStringLiteral("Denominazione=Studio Rossi")
                                       << QStringLiteral("Studio Rossi");
        QTest::newRow("blanks only") << QStringLiteral("    ") << QStringLiteral("Denominazione=")
                                     << QString();
        // The one row where all the quotes reach the file but do not come back: reading takes off
        // the enclosing pair.
        QTest::newRow("quotes kept in the file, dropped on reading")
            << QStringLiteral("\"Studio Rossi & C.\"")
            << QStringLiteral("Denominazione=\"Studio Rossi & C.\"")
            << QStringLiteral("Studio Rossi & C.");
        QTest::newRow("accented letters") << QString::fromUtf8("Società è più")
                                          << QString::fromUtf8("Denominazione=Società è più")
                                          << QString::fromUtf8("Società è più");
    }

    void testoSalvatoERiletto()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, nelFile);
        QFETCH(QString, riletto);
        TBanco banco;
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowActive(&schermo));
        schermo.txtDenominazione->setFocus();
        for (const QChar carattere : digitato) // typed, as a user would
            QTest::sendKeyEvent(QTest::Click, schermo.txtDenominazione, Qt::Key_unknown,
                                QString(carattere), Qt::NoModifier);
        // Checked before closing: the box itself keeps the blanks just as typed, so the trimming
        // seen in the file belongs to the save.
        QCOMPARE(schermo.txtDenominazione->text(), digitato);
        schermo.close();
        AttendiLavori();
        QCOMPARE(banco.RigheIni().value(1), nelFile);
        schermo.show();
        AttendiLavori();
        QCOMPARE(schermo.txtDenominazione->text(), riletto);
    }

    // Each of the three top boxes says what it holds, to the eye while it is
    // empty and to screen readers always.
    void didascalie()
    {
        TBanco banco;
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        const std::pair<QLineEdit *, QString> attese[] = {{schermo.txtDenominazione, QStringLiteral("Denominazione")},
                                                         {schermo.txtIndirizzo, QStringLiteral("Indirizzo")},
                                                         {schermo.txtRecapiti, QStringLiteral("Contatti")}};
        for (const auto &[campo, didascalia] : attese) {
            QCOMPARE(campo->placeholderText(), didascalia);
            QCOMPARE(campo->accessibleName(), didascalia);
        }
        SalvaSchermata(&schermo, QStringLiteral(SM_CARTELLA_SCHERMATE), QStringLiteral("setup_didascalie"));
    }

    // A text that will not come back as typed is told once, before storing:
    // too long for its key, or letters the settings file's code page lacks.
    // "Yes" stores it so; "No" keeps the screen open to correct it, and the
    // same texts closed again are stored without asking twice.
    void testoCambiato_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("salvato");
        QTest::addColumn<QStringList>("detto");
        QTest::newRow("letters outside the code page")
            << QStringLiteral("txtDenominazione") << QString::fromUtf8("Łucja Żółć") << QString::fromUtf8("Lucja Zólc")
            << QStringList{QStringLiteral("- Denominazione: "), QString::fromUtf8("\"Łucja Żółć\" sarà salvato come \"Lucja Zólc\"")};
        QTest::newRow("3,000 characters pasted")
            << QStringLiteral("txtIndirizzo") << QString(3000, QLatin1Char('x')) << QString(2047, QLatin1Char('x'))
            << QStringList{QStringLiteral("- Indirizzo: il testo è lungo 3000 caratteri e ne saranno salvati solo i primi 2047.")};
        QTest::newRow("both, in the contacts")
            << QStringLiteral("txtRecapiti") << QString::fromUtf8("Ł") + QString(2100, QLatin1Char('1'))
            << QStringLiteral("L") + QString(2046, QLatin1Char('1'))
            << QStringList{QStringLiteral("- Contatti: alcune lettere"), QStringLiteral("lungo 2101 caratteri")};
        QTest::newRow("as typed: nothing to say") << QStringLiteral("txtDenominazione")
                                                  << QString::fromUtf8("Società è più") << QString::fromUtf8("Società è più")
                                                  << QStringList();
    }

    void testoCambiato()
    {
        QFETCH(QString, campo);
        QFETCH(QString, digitato);
        QFETCH(QString, salvato);
        QFETCH(QStringList, detto);
        TBanco banco;
        banco.ScriviIni({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Prima"),
                         QStringLiteral("Indirizzo=Via Roma 1"), QStringLiteral("Recapiti=06 123")});
        const QByteArray prima = banco.Byte(NomiFile::Impostazioni);
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        auto *casella = schermo.findChild<QLineEdit *>(campo);
        QVERIFY(casella);
        casella->setText(digitato);
        const auto valore = [&banco, &campo] {
            TIniFile ini(banco.Ini());
            return ini.ReadString(QStringLiteral("Dati Ente"), campo == QLatin1String("txtDenominazione")
                                                                     ? QStringLiteral("Denominazione")
                                                                 : campo == QLatin1String("txtIndirizzo")
                                                                     ? QStringLiteral("Indirizzo")
                                                                     : QStringLiteral("Recapiti"));
        };
        if (detto.isEmpty()) {
            schermo.close();
            AttendiLavori();
            QVERIFY2(banco.Messaggi().isEmpty(), qPrintable(banco.Testi().join(QLatin1Char('\n'))));
            QCOMPARE(valore(), salvato);
            return;
        }
        // "No": nothing stored, the screen open, the box to correct in focus.
        banco.RispondiConferma(false);
        schermo.close();
        AttendiLavori();
        QCOMPARE(banco.Messaggi().size(), 1);
        QCOMPARE(banco.Messaggi()[0].Tipo, Messaggi::TTipo::Conferma);
        const QString testo = banco.Messaggi()[0].Testo;
        QVERIFY2(testo.startsWith(QStringLiteral("Attenzione: alcuni testi non saranno salvati esattamente come sono scritti.")),
                 qPrintable(testo));
        for (const QString &parte : detto)
            QVERIFY2(testo.contains(parte), qPrintable(parte + QStringLiteral("\n---\n") + testo.left(600)));
        QVERIFY(testo.endsWith(QStringLiteral("Salvare comunque? Rispondere No per correggerli prima.")));
        // Each box says it only for itself.
        QCOMPARE(testo.count(QStringLiteral("\n- ")), 1);
        QVERIFY(schermo.isVisible());
        QCOMPARE(banco.Byte(NomiFile::Impostazioni), prima);
        QCOMPARE(QApplication::focusWidget(), casella);
        // Closed again as it is: not asked twice, stored as the file can hold it.
        schermo.close();
        AttendiLavori();
        QCOMPARE(banco.Messaggi().size(), 1);
        QVERIFY(!schermo.isVisible());
        QCOMPARE(valore(), salvato);

        // Shown again and closed with the same texts: asked again, "Yes" stores.
        schermo.show();
        AttendiLavori();
        casella->setText(digitato);
        schermo.close();
        AttendiLavori();
        QCOMPARE(banco.Messaggi().size(), 2);
        QVERIFY(!schermo.isVisible());
        QCOMPARE(valore(), salvato);
    }

    // The choice of printing tickets with no dialog belongs to this
    // workstation: settings that cannot be written say so, and the box shows
    // the stored choice again.
    void sceltaStampaNonSalvata()
    {
        QTemporaryDir utente;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, utente.path());
        struct TRipristina {
            ~TRipristina()
            {
                QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                                   QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
            }
        } ripristina;
        TBanco banco;
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QVERIFY(!schermo.chkSenzaChiedere->isChecked());
        QTest::mouseClick(schermo.chkSenzaChiedere, Qt::LeftButton);
        QVERIFY(banco.Messaggi().isEmpty());
        QVERIFY(LeggiPreferenzeStampa().SenzaChiedere);
        // A file where the settings folder should be: nothing can be stored.
        QVERIFY(QDir(utente.filePath(QStringLiteral("Smistaturni"))).removeRecursively());
        QFile ostacolo(utente.filePath(QStringLiteral("Smistaturni")));
        QVERIFY(ostacolo.open(QIODevice::WriteOnly));
        ostacolo.close();
        QTest::mouseClick(schermo.chkSenzaChiedere, Qt::LeftButton);
        QCOMPARE(banco.Messaggi().size(), 1);
        QVERIFY2(banco.Testi().value(0).startsWith(QStringLiteral(
                         "Attenzione: la scelta della stampa del biglietto senza chiedere non è stata salvata")),
                 qPrintable(banco.Testi().value(0)));
        // Nothing stored any more, so the screen shows the default again.
        QVERIFY(!schermo.chkSenzaChiedere->isChecked());
        QVERIFY(!schermo.cboStampante->isEnabled());
    }

    // Showing reads the file every time, also what another workstation wrote
    // meanwhile, and keeps what the file holds beyond [Dati Ente].
    void mostrareRilegge()
    {
        TBanco banco;
        banco.ScriviIni({QStringLiteral("[Chiamata Corrente]"), QStringLiteral("Numero=B7"),
                         QStringLiteral("[dati ente]"), QStringLiteral("denominazione=Studio Bianchi"),
                         QStringLiteral("Orari=8-12")});
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QCOMPARE(schermo.txtDenominazione->text(), QStringLiteral("Studio Bianchi"));
        QCOMPARE(schermo.txtOrari->text(), QStringLiteral("8-12"));
        QVERIFY(schermo.txtIndirizzo->text().isEmpty());
        schermo.close();
        AttendiLavori();
        QVERIFY(TIniFile(banco.Ini()).WriteString(QStringLiteral("Dati Ente"),
                                                   QStringLiteral("Indirizzo"), QStringLiteral("Via Po 3")));
        schermo.show();
        AttendiLavori();
        QCOMPARE(schermo.txtIndirizzo->text(), QStringLiteral("Via Po 3"));
        schermo.close();
        AttendiLavori();
        QCOMPARE(TIniFile(banco.Ini()).ReadString(QStringLiteral("Chiamata Corrente"),
                                                  QStringLiteral("Numero")),
                 QStringLiteral("B7"));
    }

    // The logo file as found when the screen is shown.
    void logoAllaMostra_data()
    {
        // The word in stato selects the branch of logoAllaMostra that prepares the file; atteso
        // selects the check made on the picture.
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("atteso"); // "file", "placeholder", "as before"
        QTest::addColumn<bool>("fuocoAlNome");
        QTest::newRow("a JPEG") << QStringLiteral("jpeg") << QStringLiteral("file") << true;
        // The extension is wrong for the content, so the row passes only if the picture is decoded
        // by what the file holds.
        QTest::newRow("a BMP under the name Logo.jpg")
            << QStringLiteral("bmp") << QStringLiteral("file") << true;
        // Without a logo too: typing must not go to the logo picture.
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("placeholder") << true;
        // A folder bearing the logo's name: something exists there, but it cannot be opened as a
        // file.
        QTest::newRow("cannot be opened")
            << QStringLiteral("folder") << QStringLiteral("placeholder") << true;
        // A logo this program cannot show gets the placeholder on the screen only.
        QTest::newRow("nothing a decoder understands")
            << QStringLiteral("garbage") << QStringLiteral("placeholder") << true;
        // "any" matches neither check of the picture, since a decoder may or may not show half an
        // image. The row still requires that the focus is right, no message appears and the bytes
        // stay untouched.
        QTest::newRow("a JPEG cut short") << QStringLiteral("cut") << QStringLiteral("any") << true;
        // Reading /dev/zero never reaches an end, and opening a pipe that has no writer blocks.
        // These two rows need the screen to come up with the placeholder all the same.
        QTest::newRow("a link to /dev/zero") << QStringLiteral("dev-zero") << QStringLiteral("placeholder") << true;
        QTest::newRow("a named pipe") << QStringLiteral("pipe") << QStringLiteral("placeholder") << true;
    }

    void logoAllaMostra()
    {
        QFETCH(QString, stato);
        QFETCH(QString, atteso);
        QFETCH(bool, fuocoAlNome);
        TBanco banco;
        TfrmMenuSportelli schermo;
        // What the screen held before this showing: the logo of the last one.
        const QImage prima = Disegno(QSize(32, 32), Qt::green);
        QVERIFY(prima.save(banco.Logo(), "JPG"));
        schermo.show();
        AttendiLavori();
        schermo.hide();
        QVERIFY(Simili(schermo.Logo(), prima));
        QFile::remove(banco.Logo());

        const QImage disegno = Disegno(QSize(48, 32), QColor(0x20, 0x40, 0xC0));
        if (stato == QLatin1String("jpeg"))
            QVERIFY(disegno.save(banco.Logo(), "JPG"));
        else if (stato == QLatin1String("bmp"))
            QVERIFY(disegno.save(banco.Logo(), "BMP"));
        else if (stato == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(banco.Logo()));
        else if (stato == QLatin1String("garbage")) {
            QFile file(banco.Logo());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a picture");
        } else if (stato == QLatin1String("dev-zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), banco.Logo()));
        } else if (stato == QLatin1String("pipe")) {
            QVERIFY(::mkfifo(QFile::encodeName(banco.Logo()).constData(), 0666) == 0);
        } else if (stato == QLatin1String("cut")) {
            QVERIFY(Disegno(QSize(400, 300), QColor(0x20, 0x40, 0xC0)).save(banco.Logo(), "JPG"));
            QFile file(banco.Logo());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(file.size() / 2));
        }
        const bool strano = stato == QLatin1String("dev-zero") || stato == QLatin1String("pipe");
        const auto contenuto = [&] {
            QFile file(banco.Logo());
            // Never read an endless or blocking file here: its kind is compared below.
            return !strano && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray suDisco = contenuto();
        schermo.txtOrari->setFocus();
        schermo.show();
        AttendiLavori();

        if (atteso == QLatin1String("file"))
            QVERIFY(Simili(schermo.Logo(), disegno));
        else if (atteso == QLatin1String("placeholder"))
            QCOMPARE(schermo.Logo(), schermo.imgBlank());
        QCOMPARE(schermo.focusWidget() == schermo.txtDenominazione, fuocoAlNome);
        QVERIFY(banco.Messaggi().isEmpty());

        // Closing without a new logo leaves whatever is there byte for byte.
        schermo.close();
        AttendiLavori();
        QCOMPARE(contenuto(), suDisco);
        QCOMPARE(QFileInfo::exists(banco.Logo()), stato != QLatin1String("missing"));
        QCOMPARE(QFileInfo(banco.Logo()).isDir(), stato == QLatin1String("folder"));
        QCOMPARE(QFileInfo(banco.Logo()).isSymLink(), stato == QLatin1String("dev-zero"));
        QVERIFY(banco.Messaggi().isEmpty());
    }

    // A click on the logo: the file dialog and what each choice does.
    void sceltaDelLogo_data()
    {
        QTest::addColumn<QString>("creato");             // file put in the folder ("" none)
        QTest::addColumn<QByteArray>("formato");         // its content
        QTest::addColumn<std::optional<QString>>("scelto"); // what the dialog answers
        QTest::addColumn<QString>("atteso");             // "file", "placeholder", "as before"
        QTest::addColumn<QString>("perche");             // the reason the notice gives ("" no notice)

        const auto nome = [](const char *n) { return std::optional<QString>(QString::fromLatin1(n)); };
        QTest::newRow("BMP") << QStringLiteral("logo.bmp") << QByteArray("BMP") << nome("logo.bmp")
                             << QStringLiteral("file") << QString();
        QTest::newRow("JPEG, extension in capitals")
            << QStringLiteral("LOGO.JPEG") << QByteArray("JPG") << nome("LOGO.JPEG") << QStringLiteral("file") << QString();
        QTest::newRow("decoded by content, not by name")
            << QStringLiteral("finto.bmp") << QByteArray("PNG") << nome("finto.bmp") << QStringLiteral("file") << QString();
        QTest::newRow("typed without extension gets .JPG")
            << QStringLiteral("marchio.JPG") << QByteArray("JPG") << nome("marchio") << QStringLiteral("file") << QString();
        QTest::newRow("typed name that does not exist")
            << QString() << QByteArray() << nome("manca.bmp") << QStringLiteral("placeholder")
            << QStringLiteral("perché il file non esiste.");
        QTest::newRow("not a picture by its extension")
            << QStringLiteral("logo.txt") << QByteArray("BMP") << nome("logo.txt") << QStringLiteral("as before") << QString();
        QTest::newRow("a picture name holding no picture")
            << QStringLiteral("rotto.jpg") << QByteArray("garbage") << nome("rotto.jpg")
            << QStringLiteral("as before") << QStringLiteral("perché il file è danneggiato o incompleto");
        QTest::newRow("cancelled") << QStringLiteral("logo.bmp") << QByteArray("BMP")
                                   << std::optional<QString>() << QStringLiteral("as before") << QString();
        // A camera's photograph, beyond what the image decoder takes whole:
        // loaded scaled down to 2,000 px on its long side, and saved so.
        QTest::newRow("8000 x 6000 photograph") << QStringLiteral("foto.jpg") << QByteArray("GRANDE")
                                                << nome("foto.jpg") << QStringLiteral("file") << QString();
        QTest::newRow("a JPEG cut short before its picture")
            << QStringLiteral("tronco.jpg") << QByteArray("TRONCO") << nome("tronco.jpg") << QStringLiteral("as before")
            << QStringLiteral("perché il file è danneggiato o incompleto");
    }

    void sceltaDelLogo()
    {
        QFETCH(QString, creato);
        QFETCH(QByteArray, formato);
        QFETCH(std::optional<QString>, scelto);
        QFETCH(QString, atteso);
        QFETCH(QString, perche);
        TBanco banco;
        const QImage prima = Disegno(QSize(32, 32), Qt::green);
        QVERIFY(prima.save(banco.Logo(), "JPG"));
        QImage disegno = Disegno(QSize(64, 48), QColor(0xC0, 0x30, 0x30));
        if (!creato.isEmpty()) {
            if (formato == "garbage") {
                QFile file(banco.File(creato));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("GIF89a but not really");
            } else if (formato == "GRANDE" || formato == "TRONCO") {
                // Colour, so that decoded whole it would take 192 MB.
                QImage foto(8000, 6000, QImage::Format_RGB888);
                foto.fill(QColor(0xC0, 0x30, 0x30));
                QPainter(&foto).fillRect(QRect(0, 0, 4000, 3000), QColor(0x20, 0x40, 0xD0));
                QByteArray jpeg;
                QBuffer memoria(&jpeg);
                QVERIFY(memoria.open(QIODevice::WriteOnly) && foto.save(&memoria, "JPG"));
                foto = QImage();
                QFile file(banco.File(creato));
                QVERIFY(file.open(QIODevice::WriteOnly));
                // Cut short: the header says 8000 x 6000, the picture is missing.
                file.write(formato == "TRONCO" ? jpeg.left(600) : jpeg);
                disegno = Disegno(QSize(2000, 1500), QColor(0xC0, 0x30, 0x30));
                QPainter(&disegno).fillRect(QRect(0, 0, 1000, 750), QColor(0x20, 0x40, 0xD0));
            } else {
                QVERIFY(disegno.save(banco.File(creato), formato.constData()));
            }
        }
        QList<DialogoFile::TRichiesta> richieste;
        DialogoFile::ImpostaRisponditore([&](const DialogoFile::TRichiesta &richiesta) {
            richieste.append(richiesta);
            return scelto ? std::optional<QString>(banco.File(*scelto)) : std::nullopt;
        });

        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QTest::mouseClick(schermo.imgLogo, Qt::LeftButton, {}, Centro(schermo.imgLogo));
        AttendiLavori();

        QCOMPARE(richieste.size(), 1);
        QCOMPARE(richieste[0].Titolo,
                 QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap."));
        QCOMPARE(richieste[0].Filtro,
                 QStringLiteral("Immagine JPEG (*.jpg; *.jpeg)|*.jpg;*.jpeg|Immagine Bitmap (*.bmp)|*.bmp"));
        QCOMPARE(richieste[0].EstensionePredefinita, QStringLiteral("JPG,JPEG,BMP"));
        if (atteso == QLatin1String("file"))
            QVERIFY(Simili(schermo.Logo(), disegno));
        else if (atteso == QLatin1String("placeholder"))
            QCOMPARE(schermo.Logo(), schermo.imgBlank());
        else
            QVERIFY(Simili(schermo.Logo(), prima));
        // Nothing is written before the screen closes.
        QVERIFY(Simili(LeggiJpeg(banco.Logo()), prima));
        QVERIFY(!QFile::exists(banco.Ini()));

        const QByteArray primaSuDisco = [&] {
            QFile file(banco.Logo());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        schermo.close();
        AttendiLavori();
        QByteArray salvato;
        const QImage logo = LeggiJpeg(banco.Logo(), &salvato);
        QCOMPARE(salvato, QByteArray("jpeg"));
        if (atteso == QLatin1String("file")) {
            QVERIFY(Simili(logo, schermo.Logo()));
        } else {
            // Nothing was loaded: the stored logo stays byte for byte.
            QFile file(banco.Logo());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), primaSuDisco);
        }
        // A picture that cannot be read is not passed over in silence.
        if (perche.isEmpty()) {
            QVERIFY2(banco.Messaggi().isEmpty(), qPrintable(banco.Testi().join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(banco.Messaggi().size(), 1);
            const QString testo = banco.Testi().value(0);
            QVERIFY2(testo.startsWith(QStringLiteral("Attenzione: l'immagine \"") + QFileInfo(*scelto).fileName())
                         && testo.contains(QStringLiteral(" non è stata caricata come logo, ") + perche)
                         && testo.contains(QStringLiteral("Il logo salvato non è cambiato")),
                     qPrintable(testo));
        }
    }

    // The real dialog: its title, its two filters with JPEG first, any name
    // accepted, the default extension added; cancelling changes nothing.
    void dialogoVero_data()
    {
        QTest::addColumn<QString>("digitato"); // "" cancels
        QTest::addColumn<bool>("caricato");
        QTest::newRow("typed without extension") << QStringLiteral("marchio") << true;
        QTest::newRow("cancelled") << QString() << false;
    }

    void dialogoVero()
    {
        QFETCH(QString, digitato);
        QFETCH(bool, caricato);
        TBanco banco;
        const QImage disegno = Disegno(QSize(64, 48), QColor(0xC0, 0x30, 0x30));
        QVERIFY(disegno.save(banco.File(QStringLiteral("marchio.JPG")), "JPG"));
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QString titolo;
        QStringList filtri;
        QString filtroScelto;
        const QString visto = ConModale(
            [&] { QTest::mouseClick(schermo.imgLogo, Qt::LeftButton, {}, Centro(schermo.imgLogo)); },
            [&](QWidget *modale) {
                auto *dialogo = qobject_cast<QFileDialog *>(modale);
                if (!dialogo)
                    return;
                titolo = dialogo->windowTitle();
                filtri = dialogo->nameFilters();
                filtroScelto = dialogo->selectedNameFilter();
                if (digitato.isEmpty()) {
                    dialogo->reject();
                } else {
                    dialogo->setDirectory(banco.Cartella());
                    dialogo->selectFile(digitato);
                    static_cast<QDialog *>(dialogo)->accept(); // as the Open button does
                }
            });
        QCOMPARE(visto, QStringLiteral("QFileDialog"));
        QCOMPARE(titolo, QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap."));
        QCOMPARE(filtri, QStringList({QStringLiteral("Immagine JPEG (*.jpg *.jpeg)"),
                                      QStringLiteral("Immagine Bitmap (*.bmp)")}));
        QCOMPARE(filtroScelto, filtri.value(0));
        QVERIFY(AttendiLavori()); // the chosen picture is read beside the screen
        QCOMPARE(Simili(schermo.Logo(), disegno), caricato);
        QCOMPARE(schermo.Logo() == schermo.imgBlank(), !caricato);
    }

    // At its default size the real dialog shows every column of a file
    // readable: name, size, type and date none cut. Written to a PNG to look at.
    void dialogoColonneLeggibili()
    {
        TBanco banco;
        // A long name with an accepted extension, so the dialog's filter lets it through and the
        // name column needs real width. The content is no picture, which does not matter as the
        // file is only listed.
        QFile file(banco.File(QStringLiteral("logo dello studio associato.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(631, 'x'));
        // Closed here so that all 631 bytes are on disk before the dialog lists the file and its
        // size.
        file.close();
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QSize dimensione;
        QStringList tagliate;
        QStringList intestazioni;
        const QString visto = ConModale(
            [&] { QTest::mouseClick(schermo.imgLogo, Qt::LeftButton, {}, Centro(schermo.imgLogo)); },
            [&](QWidget *modale) {
                auto *dialogo = qobject_cast<QFileDialog *>(modale);
                if (!dialogo)
                    return;
                // Taken before the dialog is touched, so it is the size it opens with.
                dimensione = dialogo->size();
                dialogo->setDirectory(banco.Cartella());
                auto *vista = dialogo->findChild<QTreeView *>();
                QVERIFY(vista);
                // Qt's file dialog reads a folder in the background, so the single row appears
                // some time after setDirectory. The macro keeps trying until it is there.
                QTRY_COMPARE(vista->model()->rowCount(vista->rootIndex()), 1);
                QTest::qWait(200); // the columns follow the folder's reading
                const QModelIndex riga = vista->model()->index(0, 0, vista->rootIndex());
                QHeaderView *intestazione = vista->header();
                for (int colonna = 0; colonna < intestazione->count(); ++colonna) {
                    const QString testo = riga.siblingAtColumn(colonna).data().toString();
                    intestazioni << vista->model()->headerData(colonna, Qt::Horizontal).toString();
                    // The width a column needs is the larger of its widest cell and its heading.
                    // The cast is required because QTreeView makes sizeHintForColumn protected
                    // while its base class has it public.
                    const int serve = qMax(static_cast<QAbstractItemView *>(vista)->sizeHintForColumn(colonna),
                                           intestazione->sectionSizeHint(colonna));
                    // A hidden column counts as cut as well. The cell's text is collected, so a
                    // failed comparison names the columns concerned.
                    if (intestazione->isSectionHidden(colonna) || intestazione->sectionSize(colonna) < serve)
                        tagliate << testo;
                }
                // The picture is taken before the dialog is dismissed, while all its columns are
                // laid out.
                SalvaSchermata(dialogo, QStringLiteral(SM_CARTELLA_SCHERMATE),
                               QStringLiteral("setup_dialogo_logo"));
                dialogo->reject();
            });
        QCOMPARE(visto, QStringLiteral("QFileDialog"));
        QCOMPARE(tagliate, QStringList());
        // The outer brackets are needed: the preprocessor does not see braces as grouping, so the
        // commas in the list would otherwise split the macro's arguments. The headings must be in
        // Italian like the rest of the program.
        QCOMPARE(intestazioni, (QStringList{QStringLiteral("Nome"), QStringLiteral("Dimensione"),
                                            QStringLiteral("Tipo"), QStringLiteral("Data di modifica")}));
        QCOMPARE(dimensione, DialogoFile::DimensioneDialogo);
    }

    void defaultExtension_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("no extension") << QStringLiteral("/a/logo") << QStringLiteral("/a/logo.JPG");
        // A name ending in a full stop has no extension yet; the stop is reused, giving logo.JPG
        // and not logo..JPG.
        QTest::newRow("trailing full stop") << QStringLiteral("/a/logo.") << QStringLiteral("/a/logo.JPG");
        QTest::newRow("own extension kept") << QStringLiteral("/a/logo.bmp") << QStringLiteral("/a/logo.bmp");
        // Only the part after the last slash is searched for an extension, so the stop in "a.b"
        // does not count as one.
        QTest::newRow("full stop in the folder only")
            << QStringLiteral("/a.b/logo") << QStringLiteral("/a.b/logo.JPG");
    }

    // Calls the function directly, without a window or a bench. Of the three extensions in the
    // list it is the first, JPG, that gets added.
    void defaultExtension()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        QCOMPARE(DialogoFile::ConEstensione(digitato, QStringLiteral("JPG,JPEG,BMP")), atteso);
    }

    // The eraser, then closing: a white 2 x 2 JPEG.
    void gomma()
    {
        TBanco banco;
        // A blue logo of 32 x 32 is stored first, so a white file of 2 x 2 at the end must have
        // been written over it.
        QVERIFY(Disegno(QSize(32, 32), Qt::blue).save(banco.Logo(), "JPG"));
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QTest::mouseClick(schermo.btnCancLogo, Qt::LeftButton, {}, Centro(schermo.btnCancLogo));
        AttendiLavori();
        // The eraser does not go back to the placeholder: imgPuntino counts as a picture of its
        // own and is saved on leaving, while the placeholder in primoUso makes no file.
        QCOMPARE(schermo.Logo(), schermo.imgPuntino);
        QTest::mouseClick(schermo.imgEsci, Qt::LeftButton, {}, Centro(schermo.imgEsci));
        AttendiLavori();

        QByteArray formato;
        const QImage logo = LeggiJpeg(banco.Logo(), &formato);
        QCOMPARE(formato, QByteArray("jpeg"));
        QCOMPARE(logo.size(), QSize(2, 2));
        // JPEG need not return pure white exactly, so a grey value of 250 or more out of 255 is
        // accepted.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                QVERIFY2(qGray(logo.pixel(x, y)) >= 250, "the erased logo is white");
    }

    // The A4 ticket's choice: off at first, saved as soon as it is clicked
    // in a section of its own (the organisation's keys untouched), shown as
    // stored at the next showing; a settings file that cannot be written
    // leaves the box as stored and says so.
    void attesaSulBigliettoA4()
    {
        TBanco banco;
        // There is no [Biglietto] section yet, so the box must start unticked.
        banco.ScriviIni({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Studio")});
        {
            // The screen lives in a block of its own, so the last check of the file comes after it
            // has been destroyed.
            TfrmMenuSportelli schermo;
            schermo.show();
            AttendiLavori();
            QVERIFY(schermo.chkAttesaSuA4->isEnabled());
            QVERIFY(!schermo.chkAttesaSuA4->isChecked());
            QTest::mouseClick(schermo.chkAttesaSuA4, Qt::LeftButton);
            AttendiLavori();
            // Read while the screen is still open. Indirizzo, Recapiti and Orari are absent, which
            // shows that the click did not run the save of the four keys done on closing.
            QCOMPARE(banco.RigheIni(), QStringList({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Studio"),
                                                    QStringLiteral("[Biglietto]"), QStringLiteral("AttesaSuA4=1")}));
            // Hiding and showing again makes the screen take the choice from the file, without a
            // closing in between.
            schermo.hide();
            schermo.show();
            AttendiLavori();
            QVERIFY(schermo.chkAttesaSuA4->isChecked());
            banco.RendiSolaLettura(QStringLiteral("Smistaturni.ini"));
            QTest::mouseClick(schermo.chkAttesaSuA4, Qt::LeftButton);
            AttendiLavori();
            // The click would have unticked the box, but the write failed, so it must be ticked
            // again to agree with the 1 still stored.
            QVERIFY(schermo.chkAttesaSuA4->isChecked());
            QCOMPARE(banco.Messaggi().size(), 1);
            // Only the end of the message is compared, the part that says what was not saved.
            QVERIFY2(banco.Testi().value(0).endsWith(QStringLiteral("Attenzione: la scelta per il biglietto A4 non è stata salvata.")),
                     qPrintable(banco.Testi().value(0)));
        }
        QVERIFY(banco.RigheIni().contains(QStringLiteral("AttesaSuA4=1")));
    }

    // The pages' address for the tickets' QR code: saved trimmed in [Rete]
    // when the box is left, shown as stored at the next showing.
    void indirizzoWeb()
    {
        TBanco banco;
        banco.ScriviIni({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Studio")});
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QVERIFY(schermo.txtIndirizzoWeb->isEnabled());
        QVERIFY(schermo.txtIndirizzoWeb->text().isEmpty());
        schermo.txtIndirizzoWeb->setFocus();
        QTest::keyClicks(schermo.txtIndirizzoWeb, QStringLiteral(" http://192.168.1.20:8080 "));
        QTest::keyClick(schermo.txtIndirizzoWeb, Qt::Key_Return);
        AttendiLavori();
        QCOMPARE(banco.RigheIni(), QStringList({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Studio"),
                                                QStringLiteral("[Rete]"),
                                                QStringLiteral("IndirizzoWeb=http://192.168.1.20:8080")}));
        schermo.txtIndirizzoWeb->clear();
        schermo.hide();
        schermo.show();
        AttendiLavori();
        QCOMPARE(schermo.txtIndirizzoWeb->text(), QStringLiteral("http://192.168.1.20:8080"));
    }

    // Closing without a change still rewrites the four keys, but leaves the
    // logo byte for byte (re-encoding would lose quality at every close).
    void chiusuraSenzaModifiche()
    {
        TBanco banco;
        banco.ScriviIni({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Studio")});
        // Since the stored bytes are a BMP and the screen saves logos as JPEG, any re-encoding
        // would be sure to change them.
        QVERIFY(Disegno(QSize(48, 32), Qt::darkCyan).save(banco.Logo(), "BMP")); // not a JPEG
        // Read through a lambda, so the QFile is closed again before the screen opens the logo.
        const QByteArray logoPrima = [&] {
            QFile file(banco.Logo());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        schermo.close();
        AttendiLavori();
        // The three keys missing at the start are now there with empty values, so closing without
        // a change did write the section.
        QCOMPARE(banco.RigheIni(), QStringList({QStringLiteral("[Dati Ente]"),
                                                QStringLiteral("Denominazione=Studio"),
                                                QStringLiteral("Indirizzo="),
                                                QStringLiteral("Recapiti="),
                                                QStringLiteral("Orari=")}));
        QFile logo(banco.Logo());
        QVERIFY(logo.open(QIODevice::ReadOnly));
        QCOMPARE(logo.readAll(), logoPrima);
    }

    // A settings file that cannot be written: the error report, and the
    // screen stays open with nothing else done; the next closing succeeds.
    void impostazioniNonScrivibili_data()
    {
        QTest::addColumn<bool>("conEsci"); // the "Esci" picture, or the close box
        QTest::newRow("Esci") << true;
        QTest::newRow("close box") << false;
    }

    void impostazioniNonScrivibili()
    {
        QFETCH(bool, conEsci);
        TBanco banco;
        // The old name is on disk before the file is made read-only; the byte copy then serves to
        // show that the failed closing changed nothing.
        banco.ScriviIni({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Vecchio")});
        banco.RendiSolaLettura(NomiFile::Impostazioni);
        const QByteArray iniPrima = banco.Byte(NomiFile::Impostazioni);
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowExposed(&schermo));
        schermo.txtDenominazione->setText(QStringLiteral("Nuovo"));
        // A new logo is pending along with the new name, so the test can see that a failed
        // settings write holds back both.
        QTest::mouseClick(schermo.btnCancLogo, Qt::LeftButton, {}, Centro(schermo.btnCancLogo));
        AttendiLavori();

        // Used twice, for the failing and for the successful closing, so both attempts of a row
        // leave the screen by the same route.
        const auto chiudi = [&] {
            if (conEsci)
                QTest::mouseClick(schermo.imgEsci, Qt::LeftButton, {}, Centro(schermo.imgEsci));
            else
                schermo.close(); // whether it closed is checked below
            AttendiLavori();
        };
        chiudi();

        QCOMPARE(banco.Messaggi().size(), 1);
        QCOMPARE(banco.Messaggi()[0].Tipo, Messaggi::TTipo::Avviso);
        QCOMPARE(banco.Messaggi()[0].Testo,
                 QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(banco.Ini())
                     + QStringLiteral(".\n\n") + FraseMotivo(TMotivo::SolaLettura)
                     + QStringLiteral(" Attenzione: la denominazione, l'indirizzo, i recapiti, gli "
                                      "orari e il logo non sono stati salvati. Chiudere di nuovo questa "
                                      "schermata tra qualche istante per salvarli."));
        QVERIFY(schermo.isVisible());
        QVERIFY(!banco.Avvio()->isVisible());
        // The logo could have been written, as nothing stands in its way, but after the failed
        // settings write it must not be attempted.
        QVERIFY(!QFile::exists(banco.Logo()));
        QCOMPARE(banco.Byte(NomiFile::Impostazioni), iniPrima);
        QCOMPARE(schermo.txtDenominazione->text(), QStringLiteral("Nuovo"));

        // The messages are cleared after the file is made writable again, so the empty list below
        // speaks for the second closing alone.
        QFile::setPermissions(banco.Ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        banco.Azzera();
        chiudi();
        QVERIFY(banco.Messaggi().isEmpty());
        QVERIFY(!schermo.isVisible());
        QVERIFY(banco.Avvio()->isVisible());
        QCOMPARE(TIniFile(banco.Ini()).ReadString(QStringLiteral("Dati Ente"),
                                                  QStringLiteral("Denominazione")),
                 QStringLiteral("Nuovo"));
        // The logo erased before the first attempt was not forgotten: the second closing writes
        // it, as the 2 x 2 size shows.
        QCOMPARE(LeggiJpeg(banco.Logo()).size(), QSize(2, 2));
    }

    // A logo that cannot be written: the texts are saved and the screen
    // closes as usual, but the user is told the logo was not saved.
    void logoNonScrivibile()
    {
        TBanco banco;
        // Nothing can be written at the logo's name.
        QVERIFY(QDir().mkdir(banco.Logo()));
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowExposed(&schermo));
        schermo.txtDenominazione->setText(QStringLiteral("Studio Nuovo"));
        QTest::mouseClick(schermo.btnCancLogo, Qt::LeftButton, {}, Centro(schermo.btnCancLogo));
        AttendiLavori();
        QTest::mouseClick(schermo.imgEsci, Qt::LeftButton, {}, Centro(schermo.imgEsci));
        AttendiLavori();

        QCOMPARE(banco.Messaggi().size(), 1);
        QCOMPARE(banco.Messaggi()[0].Tipo, Messaggi::TTipo::Avviso);
        QCOMPARE(banco.Messaggi()[0].Testo,
                 QString::fromUtf8("Attenzione: il logo non è stato salvato, perché il file \"Logo.jpg\" "
                                   "non può essere scritto in questo momento. La denominazione, l'indirizzo, "
                                   "i recapiti e gli orari sono stati salvati."));
        QCOMPARE(TIniFile(banco.Ini()).ReadString(QStringLiteral("Dati Ente"),
                                                  QStringLiteral("Denominazione")),
                 QStringLiteral("Studio Nuovo"));
        QVERIFY(QFileInfo(banco.Logo()).isDir());
        QCOMPARE(schermo.Logo(), schermo.imgBlank());
        QVERIFY(!schermo.isVisible());
        QVERIFY(banco.Avvio()->isVisible());
    }

    // Enter moves name -> address -> contacts -> hours -> name, and saves nothing.
    void invio_data()
    {
        // Both columns hold object names: da is looked up with findChild, a is compared with the
        // name of the widget that has the focus afterwards.
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::newRow("name") << QStringLiteral("txtDenominazione") << QStringLiteral("txtIndirizzo");
        QTest::newRow("address") << QStringLiteral("txtIndirizzo") << QStringLiteral("txtRecapiti");
        QTest::newRow("contacts") << QStringLiteral("txtRecapiti") << QStringLiteral("txtOrari");
        QTest::newRow("hours wraps") << QStringLiteral("txtOrari") << QStringLiteral("txtDenominazione");
    }

    void invio()
    {
        QFETCH(QString, da);
        QFETCH(QString, a);
        TBanco banco;
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        // QApplication's focus widget is null until the window is active, and the checks below use
        // it without testing for null.
        QVERIFY(QTest::qWaitForWindowActive(&schermo));
        auto *partenza = schermo.findChild<QLineEdit *>(da);
        QVERIFY(partenza);
        partenza->setFocus();
        // Text is typed first so the test can see that Enter neither alters it nor saves it.
        QTest::keyClicks(partenza, QStringLiteral("abc"));
        QTest::keyClick(partenza, Qt::Key_Return);
        AttendiLavori();
        QCOMPARE(QApplication::focusWidget()->objectName(), a);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        AttendiLavori();
        // The number pad's Enter must move the focus as well. Only leaving the box is checked
        // here, since the exact next stop is the business of another row.
        QVERIFY(QApplication::focusWidget()->objectName() != a);
        QCOMPARE(partenza->text(), QStringLiteral("abc"));
        QVERIFY(!QFile::exists(banco.Ini()));
        QVERIFY(schermo.isVisible());
    }

    // First use, no logo: the focus starts in the name box, so typing lands
    // there; Enter only moves on, opening no file dialog. The logo picture,
    // reached by Shift+Tab, takes Enter.
    void invioSenzaLogo()
    {
        TBanco banco;
        int richieste = 0;
        // Counts the requests and answers each as cancelled, so a dialog opened by mistake shows
        // up in the count and does not block the test.
        DialogoFile::ImpostaRisponditore([&](const DialogoFile::TRichiesta &) {
            ++richieste;
            return std::optional<QString>();
        });
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowActive(&schermo));
        QCOMPARE(QApplication::focusWidget(), schermo.txtDenominazione);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Studio Rossi"));
        QCOMPARE(schermo.txtDenominazione->text(), QStringLiteral("Studio Rossi"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        AttendiLavori();
        QCOMPARE(QApplication::focusWidget(), schermo.txtIndirizzo);
        // In a text box a space is just a character. Together with the Return before it, it must
        // not have reached the logo picture, as the count of 0 confirms.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        AttendiLavori();
        QCOMPARE(richieste, 0);
        for (int passi = 0; passi < 6 && QApplication::focusWidget() != schermo.imgLogo; ++passi)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            AttendiLavori();
        QCOMPARE(QApplication::focusWidget(), schermo.imgLogo);
        // With the focus on the picture, Return acts like a click and asks for a file once.
        QTest::keyClick(schermo.imgLogo, Qt::Key_Return);
        AttendiLavori();
        QCOMPARE(richieste, 1);
    }

    // The Tab key follows the same order as Enter.
    void tabulazione()
    {
        TBanco banco;
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowActive(&schermo));
        schermo.txtDenominazione->setFocus();
        // Starting from the name, three Tabs reach the hours. The step from the hours back to the
        // name is checked only for Enter, in invio.
        for (QLineEdit *prossimo : {schermo.txtIndirizzo, schermo.txtRecapiti, schermo.txtOrari}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            AttendiLavori();
            QCOMPARE(QApplication::focusWidget(), prossimo);
        }
    }

    // Photo and name plate of each tile open the editor on that office.
    void tessere_data()
    {
        QTest::addColumn<int>("posizione");
        QTest::addColumn<bool>("targa");
        QTest::addColumn<QString>("intestazione");
        const QString lettere = QStringLiteral("ABCDEFGHIL");
        for (int i = 0; i < 10; ++i) {
            const QString nome = QStringLiteral("UFFICIO ") + lettere[i];
            // Two rows per tile, one for the photo and one for the plate, which makes twenty in
            // all. Positions count from 1, as in the object names.
            QTest::addRow("photo %d", i + 1) << i + 1 << false << nome;
            QTest::addRow("plate %d", i + 1) << i + 1 << true << nome;
        }
    }

    void tessere()
    {
        QFETCH(int, posizione);
        QFETCH(bool, targa);
        QFETCH(QString, intestazione);
        TBanco banco;
        // The last letter of the heading gives the section, so "UFFICIO L" leads to [Ufficio L].
        // No other office is in the file, so "Mario" appears only if the editor opens on the right
        // one.
        banco.ScriviIni({QStringLiteral("[") + QStringLiteral("Ufficio ") + intestazione.right(1)
                             + QStringLiteral("]"),
                         QStringLiteral("Operatore=Mario")});
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        // The arrays count from 0 and the names from 01: for position 10 the plate is
        // btnSportello[9] with the name "btnSportello10", and for position 1 the photo is
        // appSportello[0], "appSportello01".
        TImmagine *tessera = targa ? schermo.btnSportello[std::size_t(posizione - 1)]
                                   : schermo.appSportello[std::size_t(posizione - 1)];
        QCOMPARE(tessera->objectName(),
                 (targa ? QStringLiteral("btnSportello") : QStringLiteral("appSportello"))
                     + QString::asprintf("%02d", posizione));
        QCOMPARE(tessera->cursor().shape(), Qt::PointingHandCursor);
        QString letta;
        QString intestata;
        const QString visto = ConModale(
            [&] { QTest::mouseClick(tessera, Qt::LeftButton, {}, Centro(tessera)); },
            [&](QWidget *modale) {
                auto *editor = qobject_cast<TfrmImpostaSportelli *>(modale);
                if (!editor)
                    return;
                AttendiLavori(); // the office's data are read beside the editor
                // Copied out while the editor is open, because it no longer exists once the modal
                // step is over.
                intestata = editor->txtSportello->text();
                letta = editor->txtOperatore->text();
                QTest::mouseClick(editor->btnAnnulla, Qt::LeftButton);
                AttendiLavori();
            });
        QCOMPARE(visto, QStringLiteral("TfrmImpostaSportelli"));
        QCOMPARE(intestata, intestazione);
        QCOMPARE(letta, QStringLiteral("Mario"));
        QVERIFY(schermo.findChildren<TfrmImpostaSportelli *>().isEmpty()); // discarded
        QVERIFY(schermo.isVisible());
    }

    // "Guida" opens the guide over this screen; the screen stays.
    void guida()
    {
        TBanco banco;
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QCOMPARE(schermo.imgGuida->accessibleName(), QStringLiteral("Guida"));
        QWidget *proprietario = nullptr;
        QString titolo;
        const QString visto = ConModale(
            [&] { QTest::mouseClick(schermo.imgGuida, Qt::LeftButton, {}, Centro(schermo.imgGuida)); },
            [&](QWidget *modale) {
                // The owner is noted while the guide is still open, since the guide may be gone by
                // the time it is compared.
                proprietario = modale->parentWidget();
                if (auto *guida = qobject_cast<TfrmGuida *>(modale))
                    titolo = guida->lblTitolo->text();
                // Done for any dialog and not just for the guide, so a wrong one is dismissed too
                // and then named by the comparison of visto.
                if (auto *dialogo = qobject_cast<QDialog *>(modale))
                    dialogo->done(QDialog::Rejected);
            });
        QCOMPARE(visto, QStringLiteral("TfrmGuida"));
        QCOMPARE(proprietario, &schermo);
        QCOMPARE(titolo, TestiGuida::Titolo(TArgomentoGuida::ImpostazioneUffici));
        QVERIFY(schermo.isVisible());
        // Going to the guide is not leaving the screen: nothing is saved on the way.
        QVERIFY(!QFile::exists(banco.Ini()));
    }

    // From the real start menu and back, twice: each showing reads what the
    // last closing wrote.
    void dalMenuDiAvvio()
    {
        TBanco banco;
        banco.ScriviIni({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Studio Rossi")});
        TfrmAvvio avvio;
        TfrmMenuSportelli schermo;
        // The two screens find each other through the shared Finestre(). The test puts its own
        // pair there in place of the bench's start window, so the clicks lead from one to the
        // other.
        Finestre().frmAvvio = &avvio;
        Finestre().frmMenuSportelli = &schermo;
        avvio.show();
        AttendiLavori();
        // Carries the name from one pass to the next. The first pass expects "Studio Rossi" and
        // stores "Studio Rossi & C."; the second expects that and stores "Studio Bianchi".
        QString atteso = QStringLiteral("Studio Rossi");
        for (const QString &nome : {QStringLiteral("Studio Rossi & C."), QStringLiteral("Studio Bianchi")}) {
            QTest::mouseClick(avvio.btnImpostaSportelli, Qt::LeftButton, {},
                              Centro(avvio.btnImpostaSportelli));
            AttendiLavori();
            QVERIFY(schermo.isVisible());
            QVERIFY(!avvio.isVisible());
            QCOMPARE(schermo.txtDenominazione->text(), atteso);
            schermo.txtDenominazione->setText(nome);
            QTest::mouseClick(schermo.imgEsci, Qt::LeftButton, {}, Centro(schermo.imgEsci));
            AttendiLavori();
            QVERIFY(!schermo.isVisible());
            QVERIFY(avvio.isVisible());
            QCOMPARE(banco.RigheIni().value(1), QStringLiteral("Denominazione=") + nome);
            atteso = nome;
        }
        // Both windows are locals of this test, so the shared pointers must let go of them before
        // they are destroyed. The start window goes back to the bench's own.
        Finestre().frmMenuSportelli = nullptr;
        Finestre().frmAvvio = banco.Avvio();
    }

    // The window's own look and the accessible names of its clickable pictures.
    void aspetto()
    {
        // Looked at without being shown, so these values must already hold after construction.
        TfrmMenuSportelli schermo;
        QCOMPARE(schermo.windowTitle(), QStringLiteral(" Smistaturni Pro 3.0 - Impostazione Uffici"));
        // The size is asked of the inner container, as the window around it may be larger.
        QCOMPARE(schermo.Contenitore()->size(), QSize(995, 692));
        for (QLineEdit *campo : {schermo.txtDenominazione, schermo.txtIndirizzo,
                                 schermo.txtRecapiti, schermo.txtOrari}) {
            QCOMPARE(campo->font().family(), QStringLiteral("Verdana"));
            QVERIFY(campo->font().bold());
            QCOMPARE(campo->font().pointSize(), 12);
        }
        // A picture has no caption, so one that can be clicked needs an accessible name for screen
        // readers and the hand cursor as a visible hint.
        for (TImmagine *immagine : {schermo.imgLogo, schermo.btnCancLogo, schermo.imgGuida, schermo.imgEsci}) {
            QVERIFY(immagine->Cliccabile());
            QVERIFY(!immagine->accessibleName().isEmpty());
            QCOMPARE(immagine->cursor().shape(), Qt::PointingHandCursor);
        }
    }
};

// As the class with Q_OBJECT is defined in this source, its moc output is included here, below the
// class it belongs to.
SM_TEST_MAIN(TestMenuSportelli)
#include "tst_setup_menu.moc"
