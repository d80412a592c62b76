// The ticket office chooser: tiles filled from the settings file as stored,
// every clickable part of a tile opening a modal ticket window for its office
// with the trimmed labels, the archive of the year and the time of the click.

#include "tickets/supporto/Ambiente.h"

#include "app/frmGuida.h"
#include "supporto/Principale.h"
#include "data/Uffici.h"
#include "lavori/LavoroEnte.h"
#include "lavori/LavoroUffici.h"
#include "tickets/frmBiglietti.h"
#include "tickets/frmStampaBiglietti.h"
#include "supporto/Lavori.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QtTest>

namespace {
// What the ticket window held when it appeared.
struct TAperta {
    // Clicca fills this with positional aggregate initialization. The text fields share one type,
    // so reordering them here without reordering the list there would still compile and silently
    // swap the values.
    bool Modale = false;
    // Kept only to be compared with the chooser's address; the tests never dereference it.
    QWidget *Proprietario = nullptr;
    // The texts are copied out of the labels because the window is expected to be gone by the time
    // a test checks them.
    QString File, Operatore, Servizi, Ufficio, Data, Ora, Numero;
    QString Denominazione;
    QImage Logo;
};

// Clicks `parte` and answers the ticket window that opens by closing it with "Chiudi".
std::optional<TAperta> Clicca(QWidget *parte)
{
    // Held by shared pointer and captured by value, so the callback still has valid storage if it
    // runs after this function has returned.
    auto aperta = std::make_shared<std::optional<TAperta>>();
    // A QPointer turns null when its object is deleted, which is how the end of this function can
    // tell a destroyed window from one that was merely hidden.
    auto finestra = std::make_shared<QPointer<TfrmBiglietti>>();
    // Registered before the click, so the window gets its answer even if the click does not return
    // until the window closes.
    const auto eseguita = QuandoAppare<TfrmBiglietti>([aperta, finestra](TfrmBiglietti *b) {
        *finestra = b;
        *aperta = TAperta{QApplication::activeModalWidget() == b || b->isModal(),
                          b->parentWidget(),
                          b->lblFile->text(),
                          b->lblOperatore->text(),
                          b->lblServizi->text(),
                          b->lblUfficio->text(),
                          b->lblData->text(),
                          b->lblOra->text(),
                          b->lblNumero->text(),
                          b->lblDenominazione->text(),
                          b->imgLogo->pixmap().toImage()};
        // Comes after the copy above, since closing may destroy the labels that were read.
        QTest::mouseClick(b->btnChiudi, Qt::LeftButton);
        AttendiLavori();
    });
    QTest::mouseClick(parte, Qt::LeftButton);
    AttendiLavori();
    if (!*eseguita) {
        // Nothing opened: give the poll a moment, then stop it by answering nothing.
        QTest::qWait(100);
    }
    // The window was destroyed when it closed.
    if (*eseguita && !finestra->isNull())
        return std::nullopt;
    // Still empty when no window appeared. Callers therefore get the same nullopt for a click that
    // opened nothing and for a window that survived its closing.
    return *aperta;
}

// Builds the settings lines for every office: a section header, an operator line and a services
// line. "%1" in either pattern becomes the office letter, so "Servizi %1" gives "Servizi=Servizi
// B" for office B. A pattern without "%1" gives all offices the same text.
QStringList IniUffici(const QString &operatore, const QString &servizi)
{
    QStringList righe;
    // replace() changes the string it is called on, so each turn works on a copy and the next
    // office still finds its "%1".
    for (const TUfficio &u : Uffici::Tutti())
        righe << QLatin1Char('[') + u.Sezione + QLatin1Char(']')
              << QStringLiteral("Operatore=") + QString(operatore).replace(QLatin1String("%1"), u.Lettera)
              << QStringLiteral("Servizi=") + QString(servizi).replace(QLatin1String("%1"), u.Lettera);
    return righe;
}
} // namespace

class TestScelta : public QObject {
    Q_OBJECT

private slots:
    void clicTessera_data();
    void clicTessera();
    void sfondoNonCliccabile();
    void etichette_data();
    void etichette();
    void testoTagliato_data();
    void testoTagliato();
    void impostazioniLetteAllaMostra();
    void denominazioneELogo();
    void sceltaPrimaDellaDenominazione();
    void chiusuraMostraAvvio();
    void guida();
};

// Crosses every office with the five clickable parts of its tile. The row name is also the object
// name of the widget, for example "topUfficio_B", so a failure names the exact control.
void TestScelta::clicTessera_data()
{
    QTest::addColumn<int>("posizione");
    QTest::addColumn<QString>("parte");
    for (const TUfficio &u : Uffici::Tutti())
        for (const char *parte : {"topUfficio_", "appUfficio_", "botUfficio_", "lblOperatore_", "lblServizi_"})
            QTest::addRow("%s%c", parte, u.Lettera.toLatin1()) << u.Posizione << QString::fromLatin1(parte);
}

// Follows one click from the tile to the ticket window and compares everything the chooser hands
// over.
void TestScelta::clicTessera()
{
    QFETCH(int, posizione);
    QFETCH(QString, parte);
    TAmbiente ambiente;
    // The quotes keep the outer spaces in the stored value. The tile must show them and the ticket
    // window must not, so one value tests both sides.
    ambiente.ScriviIni(IniUffici(QStringLiteral("\"  Operatore %1 \""), QStringLiteral("Servizi %1")));
    // Dereferenced without a check because the position comes from a row built out of
    // Uffici::Tutti().
    const TUfficio &u = *Uffici::PerPosizione(posizione);
    TfrmStampaBiglietti scelta;
    scelta.MostraMassimizzata();
    AttendiLavori();
    // Found by object name rather than through the member arrays, so the names themselves are part
    // of what is tested.
    auto *controllo = scelta.findChild<QWidget *>(parte + u.Lettera);
    QVERIFY(controllo);

    const std::optional<TAperta> aperta = Clicca(controllo);
    QVERIFY2(aperta.has_value(), "no ticket window, or it was not destroyed");
    QVERIFY(aperta->Modale);
    QCOMPARE(aperta->Proprietario, &scelta);
    // The year follows the folder with no separator added, so Cartella() has to end in one. The
    // extension belongs to the office, as in "2022.ufl" for the tile at index 9.
    QCOMPARE(aperta->File, ambiente.Cartella() + QStringLiteral("2021") + u.Estensione);
    QCOMPARE(aperta->Ufficio, u.NomeVisualizzato);
    QCOMPARE(aperta->Operatore, QStringLiteral("Operatore ") + u.Lettera);
    QCOMPARE(aperta->Servizi, QStringLiteral("Servizi ") + u.Lettera);
    // The date and time the environment starts with; this test never calls ImpostaAdesso().
    QCOMPARE(aperta->Data, QStringLiteral("14/12/2021"));
    QCOMPARE(aperta->Ora, QStringLiteral("09:00:00"));
    // Opening the window assigns nothing: the number keeps its placeholder until a ticket is asked
    // for.
    QCOMPARE(aperta->Numero, QStringLiteral("- - -"));
    // Showing the ticket window and closing it does not re-read the tiles.
    QCOMPARE(scelta.lblOperatore[size_t(posizione - 1)]->text(), QStringLiteral("  Operatore ") + u.Lettera + QLatin1Char(' '));
}

// Checks the negative case: clicks on the background of a tile open nothing, and the pointer does
// not suggest otherwise.
void TestScelta::sfondoNonCliccabile()
{
    TAmbiente ambiente;
    TfrmStampaBiglietti scelta;
    scelta.MostraMassimizzata();
    AttendiLavori();
    const auto aperta = std::make_shared<bool>(false);
    // If a window does open, it is closed here, so that the test fails at its check instead of
    // waiting behind a modal window.
    QuandoAppare<TfrmBiglietti>([aperta](TfrmBiglietti *b) {
        *aperta = true;
        b->close();
    });
    // The white background around the ticket picture of office G, outside the picture.
    QCOMPARE(scelta.findChild<QWidget *>(QStringLiteral("bkgUfficio_G")), scelta.bkgUfficio[6]);
    // One point near the top left corner and, below, one further down and to the right, so that
    // more than a single edge of the background is tried.
    QTest::mouseClick(scelta.bkgUfficio[6], Qt::LeftButton, {}, QPoint(4, 4));
    AttendiLavori();
    QTest::mouseClick(scelta.bkgUfficio[6], Qt::LeftButton, {}, QPoint(165, 170));
    AttendiLavori();
    // Leaves time for a window that opens late; reading the flag at once could pass too early.
    QTest::qWait(100);
    QVERIFY(!*aperta);
    QVERIFY(scelta.bkgUfficio[6]->cursor().shape() != Qt::PointingHandCursor);
    QCOMPARE(scelta.appUfficio[6]->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(scelta.lblServizi[6]->cursor().shape(), Qt::PointingHandCursor);
}

// "mostrato" is the text expected on the tile and "consegnato" the one expected in the ticket
// window. They differ only where the stored value has outer spaces.
void TestScelta::etichette_data()
{
    QTest::addColumn<QStringList>("ini");
    QTest::addColumn<QString>("mostrato");
    QTest::addColumn<QString>("consegnato");
    QTest::newRow("senza file") << QStringList() << QString() << QString();
    QTest::newRow("sezione mancante")
            << QStringList{QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Studio")} << QString()
            << QString();
    QTest::newRow("spazi iniziali") << QStringList{QStringLiteral("[Ufficio B]"), QStringLiteral("Operatore=\"   Rossi\"")}
                                    << QStringLiteral("   Rossi") << QStringLiteral("Rossi");
    // Seventy characters, ten past the length in the row name, and expected whole in both places.
    const QString lungo = QString(70, QLatin1Char('M'));
    QTest::newRow("oltre 60 caratteri") << QStringList{QStringLiteral("[Ufficio B]"), QStringLiteral("Operatore=") + lungo}
                                        << lungo << lungo;
    // Characters that mean something in rich text or in a settings file must reach the screen as
    // typed.
    QTest::newRow("segni letterali") << QStringList{QStringLiteral("[Ufficio B]"), QStringLiteral("Operatore=<b>Rossi</b> & [x]")}
                                     << QStringLiteral("<b>Rossi</b> & [x]") << QStringLiteral("<b>Rossi</b> & [x]");
}

void TestScelta::etichette()
{
    QFETCH(QStringList, ini);
    QFETCH(QString, mostrato);
    QFETCH(QString, consegnato);
    TAmbiente ambiente;
    // An empty list writes no settings at all, which is the case of the "senza file" row.
    if (!ini.isEmpty())
        ambiente.ScriviIni(ini);
    TfrmStampaBiglietti scelta;
    scelta.MostraMassimizzata();
    AttendiLavori();
    // Arrays are indexed from zero in tile order, so index 1 is office B, the one named in the
    // rows.
    QCOMPARE(scelta.lblOperatore[1]->text(), mostrato);
    // With automatic format detection a label could render "<b>Rossi</b>" in bold instead of
    // showing the tags.
    QCOMPARE(scelta.lblOperatore[1]->textFormat(), Qt::PlainText);
    // Every other label is empty: the design texts never remain.
    for (size_t i = 0; i < 10; ++i) {
        QCOMPARE(scelta.lblServizi[i]->text(), QString());
        if (i != 1)
            QCOMPARE(scelta.lblOperatore[i]->text(), QString());
    }
    // An office without settings can still be clicked: its window opens with empty labels and the
    // office name.
    const std::optional<TAperta> aperta = Clicca(scelta.appUfficio[1]);
    QVERIFY(aperta.has_value());
    QCOMPARE(aperta->Operatore, consegnato);
    QCOMPARE(aperta->Servizi, QString());
    QCOMPARE(aperta->Ufficio, QStringLiteral("UFFICIO B"));
}

// "tagliato" says whether the text is wider than the label. The leading spaces of the third row
// count towards its width and must survive in the tool tip.
void TestScelta::testoTagliato_data()
{
    QTest::addColumn<QString>("servizi");
    QTest::addColumn<bool>("tagliato");
    QTest::newRow("entra nella tessera") << QStringLiteral("Paghe") << false;
    QTest::newRow("troppo lungo") << QStringLiteral("Dichiarazioni dei redditi e successioni") << true;
    QTest::newRow("spazi iniziali") << QStringLiteral("   Successioni ereditarie e donazioni") << true;
    QTest::newRow("segni letterali")
            << QStringLiteral("<img src=/dev/zero> <b>Contratti</b> & locazioni") << true;
}

// A services text too long for its tile stays cut there, as drawn, and the
// pointer resting on it shows it whole; screen readers get it whole too.
void TestScelta::testoTagliato()
{
    QFETCH(QString, servizi);
    QFETCH(bool, tagliato);
    TAmbiente ambiente;
    ambiente.ScriviIni({QStringLiteral("[Ufficio H]"), QStringLiteral("Servizi=\"") + servizi + QLatin1Char('"')});
    TfrmStampaBiglietti scelta;
    scelta.MostraMassimizzata();
    AttendiLavori();
    QVERIFY(QTest::qWaitForWindowExposed(&scelta));
    QLabel *etichetta = scelta.lblServizi[7];
    QCOMPARE(etichetta->text(), servizi);
    QCOMPARE(etichetta->size(), QSize(162, 20));
    QVERIFY(!etichetta->wordWrap());
    QCOMPARE(etichetta->alignment(), Qt::AlignCenter);
    QCOMPARE(QFontMetrics(etichetta->font()).horizontalAdvance(servizi) > etichetta->width(), tagliato);
    // Drawn cut at its end only: its beginning, then "…", within the tile.
    auto *troncata = qobject_cast<TEtichettaTroncata *>(etichetta);
    QVERIFY(troncata);
    const QString mostrato = troncata->TestoMostrato();
    if (tagliato) {
        QVERIFY2(mostrato.endsWith(QChar(0x2026)) && mostrato.size() > 8, qPrintable(mostrato));
        QVERIFY2(servizi.startsWith(mostrato.chopped(1)), qPrintable(mostrato));
    } else {
        QCOMPARE(mostrato, servizi);
    }
    QVERIFY(QFontMetrics(etichetta->font()).horizontalAdvance(mostrato) <= etichetta->width());
    // On the screen no letter touches either edge of the label (a text cut
    // at both ends fills it from edge to edge).
    const QImage tessera = scelta.grab(QRect(etichetta->mapTo(&scelta, QPoint(0, 0)), etichetta->size())).toImage();
    int primo = tessera.width(), ultimo = -1;
    for (int x = 0; x < tessera.width(); ++x)
        for (int y = 0; y < tessera.height(); ++y)
            if (qRed(tessera.pixel(x, y)) > 128 && qBlue(tessera.pixel(x, y)) < 100) { // yellow ink
                primo = qMin(primo, x);
                ultimo = qMax(ultimo, x);
            }
    QVERIFY2(ultimo >= 0 && primo > 0 && ultimo < tessera.width() - 1,
             qPrintable(QStringLiteral("ink from %1 to %2 of %3").arg(primo).arg(ultimo).arg(tessera.width())));

    QCOMPARE(etichetta->accessibleDescription(), tagliato ? servizi : QString());
    QCOMPARE(QTextDocumentFragment::fromHtml(etichetta->toolTip()).toPlainText(),
             tagliato ? servizi : QString());
    QHelpEvent sosta(QEvent::ToolTip, etichetta->rect().center(),
                     etichetta->mapToGlobal(etichetta->rect().center()));
    QApplication::sendEvent(etichetta, &sosta);
    if (tagliato) {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), etichetta->toolTip());
        // The tile with the tip over it, to look at.
        for (QWidget *suggerimento : QApplication::topLevelWidgets()) {
            if (suggerimento->inherits("QTipLabel") && suggerimento->isVisible()) {
                QPixmap immagine = scelta.grab();
                QPainter pittore(&immagine);
                pittore.drawPixmap(scelta.mapFromGlobal(suggerimento->pos()), suggerimento->grab());
                pittore.end();
                immagine.save(QStringLiteral(SM_CARTELLA_SCHERMATE "/tickets_suggerimento_")
                              + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
                              + QStringLiteral(".png"));
            }
        }
        QToolTip::hideText();
    } else {
        QVERIFY(!QToolTip::isVisible());
    }
    // The operator label beside it fits, and offers nothing.
    QVERIFY(scelta.lblOperatore[7]->toolTip().isEmpty());

    // Shown again with a short text: the whole-text offer goes.
    ambiente.ScriviIni({QStringLiteral("[Ufficio H]"), QStringLiteral("Servizi=Paghe")});
    scelta.close();
    scelta.MostraMassimizzata();
    AttendiLavori();
    QVERIFY(etichetta->toolTip().isEmpty());
    QVERIFY(etichetta->accessibleDescription().isEmpty());
}

// Separates what is read at showing, the tile texts, from what is read at each click, the clock.
// The steps build on each other and their order matters.
void TestScelta::impostazioniLetteAllaMostra()
{
    TAmbiente ambiente;
    ambiente.ScriviIni(IniUffici(QStringLiteral("Rossi"), QStringLiteral("Prima")));
    TfrmStampaBiglietti scelta;
    scelta.MostraMassimizzata();
    AttendiLavori();
    // Changed on another workstation while the chooser is open.
    ambiente.ScriviIni(IniUffici(QStringLiteral("Bianchi"), QStringLiteral("Dopo")));
    std::optional<TAperta> aperta = Clicca(scelta.appUfficio[1]);
    QVERIFY(aperta.has_value());
    QCOMPARE(aperta->Operatore, QStringLiteral("Rossi"));
    QCOMPARE(aperta->Servizi, QStringLiteral("Prima"));
    // A second ticket, later: its own window, stamped with its own click.
    ambiente.ImpostaAdesso(QDateTime(QDate(2021, 12, 14), QTime(9, 20, 5)));
    // The clock has moved but the chooser has not been shown again: the time is new and the
    // services text is still the old one.
    aperta = Clicca(scelta.topUfficio[1]);
    QVERIFY(aperta.has_value());
    QCOMPARE(aperta->Ora, QStringLiteral("09:20:05"));
    QCOMPARE(aperta->Servizi, QStringLiteral("Prima"));
    // Shown again from the start menu: the tiles are read afresh.
    scelta.close();
    scelta.MostraMassimizzata();
    AttendiLavori();
    QCOMPARE(scelta.lblServizi[1]->text(), QStringLiteral("Dopo"));
    // A new year gives a new archive name.
    ambiente.ImpostaAdesso(QDateTime(QDate(2022, 1, 2), QTime(8, 30)));
    // The year changes with the chooser still open, so the archive name has to be worked out at
    // the click.
    aperta = Clicca(scelta.lblServizi[9]);
    QVERIFY(aperta.has_value());
    QCOMPARE(aperta->File, ambiente.Cartella() + QStringLiteral("2022.ufl"));
    QCOMPARE(aperta->Data, QStringLiteral("02/01/2022"));
    QCOMPARE(aperta->Servizi, QStringLiteral("Dopo"));
}

void TestScelta::denominazioneELogo()
{
    // The organisation's name (trimmed) and logo, read when the chooser is
    // shown, go to the ticket window for the head of receipt tickets.
    TAmbiente ambiente;
    ambiente.ScriviIni({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=\"  Studio Rossi \"")});
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(0xC0, 0x20, 0x20));
    QVERIFY(logo.save(ambiente.File(QStringLiteral("Logo.jpg")), "JPG"));
    TfrmStampaBiglietti scelta;
    scelta.MostraMassimizzata();
    AttendiLavori();
    // Changed at the setup while the chooser is open: seen at its next showing.
    ambiente.ScriviIni({QStringLiteral("[Dati Ente]"), QStringLiteral("Denominazione=Studio Bianchi")});
    // The logo is deleted as well, so the first click proves that the picture was already in
    // memory and the second showing proves that it is dropped.
    QVERIFY(QFile::remove(ambiente.File(QStringLiteral("Logo.jpg"))));
    std::optional<TAperta> aperta = Clicca(scelta.appUfficio[2]);
    QVERIFY(aperta.has_value());
    QCOMPARE(aperta->Denominazione, QStringLiteral("Studio Rossi"));
    QCOMPARE(aperta->Logo.size(), QSize(40, 20));
    // JPEG is lossy, so the centre pixel only has to be near the colour written: red between 177
    // and 207 for 0xC0, which is 192.
    QVERIFY(qAbs(QColor(aperta->Logo.pixel(20, 10)).red() - 0xC0) < 16);
    scelta.close();
    scelta.MostraMassimizzata();
    AttendiLavori();
    aperta = Clicca(scelta.appUfficio[2]);
    QVERIFY(aperta.has_value());
    QCOMPARE(aperta->Denominazione, QStringLiteral("Studio Bianchi"));
    QVERIFY(aperta->Logo.isNull());
}

void TestScelta::sceltaPrimaDellaDenominazione()
{
    // A tile clicked when the offices have arrived and the organisation's
    // name is still being read: its ticket window waits for the name.
    TAmbiente ambiente;
    ambiente.ScriviIni(IniUffici(QStringLiteral("Operatore %1"), QStringLiteral("Servizi %1"))
                       << QStringLiteral("[Dati Ente]") << QStringLiteral("Denominazione=Studio Rossi"));
    TfrmStampaBiglietti scelta;
    std::optional<TAperta> aperta;
    bool enteInCorso = false;
    connect(scelta.lavUffici, &TLavoroUffici::ufficiLetti, &scelta, [&scelta, &aperta, &enteInCorso] {
        enteInCorso = scelta.lavEnte->InCorso();
        aperta = Clicca(scelta.appUfficio[2]);
    });
    scelta.MostraMassimizzata();
    AttendiLavori();
    QVERIFY(enteInCorso);
    QVERIFY(aperta.has_value());
    QCOMPARE(aperta->Operatore, QStringLiteral("Operatore C"));
    QCOMPARE(aperta->Denominazione, QStringLiteral("Studio Rossi"));
}

void TestScelta::chiusuraMostraAvvio()
{
    TAmbiente ambiente;
    TfrmStampaBiglietti scelta;
    scelta.MostraMassimizzata();
    AttendiLavori();
    // The start window is hidden while the chooser is open, and closing the chooser must bring it
    // back.
    QVERIFY(!ambiente.Avvio()->isVisible());
    QVERIFY(scelta.close());
    QVERIFY(ambiente.Avvio()->isVisible());
    QVERIFY(!scelta.isVisible());
    QCOMPARE(scelta.windowTitle(), QStringLiteral(" Smistaturni Pro 3.0 - Stampa Biglietti"));
}

void TestScelta::guida()
{
    TAmbiente ambiente;
    TfrmStampaBiglietti scelta;
    scelta.MostraMassimizzata();
    AttendiLavori();
    auto titolo = std::make_shared<QString>();
    auto proprietario = std::make_shared<QWidget *>(nullptr);
    // Registered before the click for the same reason as in Clicca; done(0) then ends the help
    // dialog.
    const auto vista = QuandoAppare<TfrmGuida>([titolo, proprietario](TfrmGuida *g) {
        *titolo = g->lblTitolo->text();
        *proprietario = g->parentWidget();
        g->done(0);
    });
    QTest::mouseClick(scelta.imgGuida, Qt::LeftButton);
    AttendiLavori();
    QVERIFY(*vista);
    QCOMPARE(*proprietario, &scelta);
    QCOMPARE(*titolo, TestiGuida::Titolo(TArgomentoGuida::StampaBiglietti));
    QCOMPARE(scelta.imgGuida->accessibleName(), QStringLiteral("Guida"));
}

SM_TEST_MAIN(TestScelta)
#include "tst_tickets_scelta.moc"
