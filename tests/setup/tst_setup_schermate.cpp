// Pictures of the setup windows for a look against their description:
// the setup screen with the placeholder and with a real logo, and the editor.

#include "setup/supporto/Banco.h"

#include "supporto/Principale.h"
#include "setup/frmImpostaSportelli.h"
#include "setup/frmMenuSportelli.h"
#include "supporto/Lavori.h"
#include "supporto/Schermate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

namespace {
// A plausible firm's logo: a monogram over the name.
QImage LogoDiProva()
{
    // RGB32 has no transparency, which suits the JPG this is saved as. A new QImage holds
    // undefined pixels, hence the white fill before any drawing.
    QImage logo(240, 200, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter pittore(&logo);
    pittore.setRenderHint(QPainter::Antialiasing);
    QPainterPath scudo;
    scudo.addRoundedRect(QRectF(60, 10, 120, 120), 24, 24);
    QLinearGradient fondo(0, 10, 0, 130);
    fondo.setColorAt(0, QColor(0xB0, 0x1E, 0x2E));
    fondo.setColorAt(1, QColor(0x6A, 0x0F, 0x1A));
    pittore.fillPath(scudo, fondo);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(64);
    font.setBold(true);
    pittore.setFont(font);
    pittore.setPen(Qt::white);
    pittore.drawText(QRectF(60, 10, 120, 120), Qt::AlignCenter, QStringLiteral("RB"));
    // The painter keeps its own copy of the font, so the new size counts only after the second
    // setFont().
    font.setPixelSize(22);
    pittore.setFont(font);
    pittore.setPen(QColor(0x6A, 0x0F, 0x1A));
    pittore.drawText(QRectF(0, 140, 240, 56), Qt::AlignCenter,
                     QStringLiteral("Rossi & Bianchi\nCommercialisti"));
    return logo;
}

// Fills the four text fields directly, so it must run after the stored data has loaded, or the
// load could replace these texts.
void Compila(TfrmMenuSportelli &schermo)
{
    schermo.txtDenominazione->setText(QStringLiteral("Studio Associato Rossi & Bianchi"));
    schermo.txtIndirizzo->setText(QStringLiteral("Via Garibaldi 21 - 10122 Torino"));
    schermo.txtRecapiti->setText(QStringLiteral("Tel. 011 5612345 - info@rossibianchi.it"));
    schermo.txtOrari->setText(QString::fromUtf8("Lunedì-Venerdì 9:00-13:00 / 14:30-18:00"));
}
} // namespace

class TestSchermateSetup : public QObject {
    Q_OBJECT

private slots:
    void schermate_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("placeholder") << QStringLiteral("setup_menu_segnaposto");
        QTest::newRow("real logo") << QStringLiteral("setup_menu_logo");
        QTest::newRow("editor") << QStringLiteral("setup_editor");
    }

    void schermate()
    {
        QFETCH(QString, nome);
        TBanco banco;
        if (nome == QLatin1String("setup_menu_logo"))
            QVERIFY(LogoDiProva().save(banco.Logo(), "JPG"));

        QWidget *finestra = nullptr;
        TfrmMenuSportelli schermo;
        TfrmImpostaSportelli editor;
        if (nome == QLatin1String("setup_editor")) {
            banco.ScriviIni({QStringLiteral("[Ufficio B]"), QStringLiteral("Operatore=Dott.ssa Laura Bianchi"),
                             QStringLiteral("Servizi=Dichiarazioni dei redditi, IMU")});
            editor.txtSportello->setText(QStringLiteral("UFFICIO B"));
            editor.show();
            QVERIFY(AttendiLavori()); // its stored values arrive beside it
            finestra = &editor;
        } else {
            schermo.show();
            QVERIFY(AttendiLavori()); // the stored data and logo arrive beside it
            Compila(schermo);
            finestra = &schermo;
        }
        QVERIFY(Fotografa(finestra, QStringLiteral(SM_CARTELLA_SCHERMATE), nome));
    }
};

SM_TEST_MAIN(TestSchermateSetup)
#include "tst_setup_schermate.moc"
