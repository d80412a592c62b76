// Renders the ticket windows, in the states worth looking at, and the printed
// ticket page into the screens folder.

#include "tickets/supporto/Ambiente.h"

#include "supporto/Principale.h"
#include "app/kit/Logo.h"
#include "tickets/frmBiglietti.h"
#include "tickets/frmIstruzioni.h"
#include "tickets/frmStampaBiglietti.h"
#include "reports/DialogoStampa.h"
#include "supporto/Lavori.h"
#include "supporto/Schermate.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

class TestSchermate : public QObject {
    Q_OBJECT

    static QString Cartella() { return QStringLiteral(SM_CARTELLA_SCHERMATE); }

    // Stands in for the chooser, which normally fills these labels. The archive path goes in
    // before the window is shown and before a number is asked for.
    static void Riempi(TfrmBiglietti &b, const QString &archivio)
    {
        b.lblFile->setText(archivio);
        b.lblOperatore->setText(QStringLiteral("Dott. Mario Rossi"));
        b.lblServizi->setText(QStringLiteral("Dichiarazioni dei redditi, successioni e contenzioso tributario"));
        b.lblUfficio->setText(QStringLiteral("UFFICIO B"));
        b.lblData->setText(QStringLiteral("14/12/2021"));
        b.lblOra->setText(QStringLiteral("09:05:33"));
        b.resize(1016, 713);
        b.show();
    }

private slots:
    void scelta()
    {
        TAmbiente ambiente;
        ambiente.ScriviIni({QStringLiteral("[Ufficio A]"), QStringLiteral("Operatore=Dott. Mario Rossi"),
                            QStringLiteral("Servizi=Dichiarazioni dei redditi"), QStringLiteral("[Ufficio B]"),
                            QStringLiteral("Operatore=Avv. Laura Bianchi"), QStringLiteral("Servizi=Successioni"),
                            QStringLiteral("[Ufficio C]"), QStringLiteral("Operatore=Rag. Paolo Verdi"),
                            QStringLiteral("Servizi=Buste paga e contributi"), QStringLiteral("[Ufficio D]"),
                            QStringLiteral("Operatore=Dott.ssa Anna Neri"), QStringLiteral("Servizi=Contabilità"),
                            QStringLiteral("[Ufficio G]"), QStringLiteral("Operatore=\"   Giorgio Gialli\""),
                            QStringLiteral("Servizi=Consulenza societaria e fusioni aziendali"),
                            QStringLiteral("[Ufficio L]"), QStringLiteral("Operatore=Studio Legale"),
                            QStringLiteral("Servizi=Recupero crediti")});
        TfrmStampaBiglietti scelta;
        scelta.resize(1016, 713);
        scelta.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scelta));
        QVERIFY(Fotografa(&scelta, Cartella(), QStringLiteral("tickets_stampabiglietti")));
    }

    void biglietti()
    {
        TAmbiente ambiente;
        TfrmBiglietti b;
        Riempi(b, ambiente.Archivio(u'B'));
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY(Fotografa(&b, Cartella(), QStringLiteral("tickets_biglietti_pronto")));
        CreaArchivio(ambiente.Archivio(u'B'), 6, u'B');
        QTest::mouseClick(b.btnAssegna, Qt::LeftButton);
        AttendiLavori();
        QCOMPARE(b.lblNumero->text(), QStringLiteral("B7"));
        QVERIFY(Fotografa(&b, Cartella(), QStringLiteral("tickets_biglietti_assegnato")));
        QTest::mouseClick(b.btnStampa, Qt::LeftButton);
        QVERIFY(Fotografa(&b, Cartella(), QStringLiteral("tickets_biglietti_stampato")));

        // The printed ticket: the whole A4 page, and the ticket close up.
        const QString pdf = ambiente.UltimoPdf();
        QVERIFY(QFileInfo::exists(pdf));
        QFile::remove(Cartella() + QStringLiteral("/tickets_biglietto_stampato.pdf"));
        QVERIFY(QFile::copy(pdf, Cartella() + QStringLiteral("/tickets_biglietto_stampato.pdf")));
        const QString pagina = PdfInPng(pdf, Cartella() + QStringLiteral("/tickets_biglietto_stampato.png"), 100);
        QVERIFY(!pagina.isEmpty());
        // A4 portrait at 100 dpi.
        QCOMPARE(QImage(pagina).width(), 827);
        QVERIFY(qAbs(QImage(pagina).height() - 1169) <= 1);
        QProcess ritaglio;
        // 600 dpi, from 5 mm before the ticket's corner, 77 x 74 mm.
        ritaglio.start(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QStringLiteral("600"),
                        QStringLiteral("-x"), QString::number(qRound(5 / 25.4 * 600)), QStringLiteral("-y"),
                        QString::number(qRound(5 / 25.4 * 600)), QStringLiteral("-W"),
                        QString::number(qRound(77 / 25.4 * 600)), QStringLiteral("-H"),
                        QString::number(qRound(74 / 25.4 * 600)), pdf,
                        Cartella() + QStringLiteral("/tickets_biglietto_stampato_dettaglio")});
        QVERIFY(ritaglio.waitForFinished(30000));
        QVERIFY(!QImage(Cartella() + QStringLiteral("/tickets_biglietto_stampato_dettaglio.png")).isNull());
    }

    // The same ticket printed on receipt rolls of 80 and 58 mm.
    void bigliettoRotolo_data()
    {
        QTest::addColumn<int>("larghezza");
        QTest::newRow("80 mm") << 80;
        QTest::newRow("58 mm") << 58;
    }

    void bigliettoRotolo()
    {
        QFETCH(int, larghezza);
        TAmbiente ambiente;
        // This test does not go through Salva, so it makes sure by itself that the folder exists
        // before writing there.
        QVERIFY(QDir().mkpath(Cartella()));
        const QString pdf = ambiente.File(QStringLiteral("rotolo.pdf"));
        // Set before printing, because it answers the print dialog. It gives the printer the
        // roll's page size and then passes it on to the PDF answer.
        DialogoStampa::ImpostaRisponditore([=](QPrinter &stampante) {
            // ExactMatch keeps Qt from replacing the roll with a standard paper size close to it.
            stampante.setPageSize(QPageSize(QSizeF(larghezza, 297), QPageSize::Millimeter, QString(),
                                            QPageSize::ExactMatch));
            return DialogoStampa::VersoPdf(pdf)(stampante);
        });
        TfrmBiglietti b;
        Riempi(b, ambiente.Archivio(u'B'));
        // The organisation's name and logo head a roll ticket.
        b.lblDenominazione->setText(QStringLiteral("Studio Associato Bianchi & Verdi"));
        b.imgLogo->setPixmap(QPixmap::fromImage(LogoSegnaposto(QSize(240, 240))));
        CreaArchivio(ambiente.Archivio(u'B'), 6, u'B');
        QTest::mouseClick(b.btnAssegna, Qt::LeftButton);
        AttendiLavori();
        QTest::mouseClick(b.btnStampa, Qt::LeftButton);
        // value(0) returns a default entry when the list is empty, so building the failure text is
        // harmless when there is no message.
        QVERIFY2(ambiente.Messaggi().isEmpty(), qPrintable(ambiente.Messaggi().value(0).Testo));
        // At 300 dpi the 80 mm roll is about 945 pixels wide and the 58 mm one about 685. The
        // height limit of 2.6 widths is about 208 mm on the wider roll, so a page left at the full
        // 297 mm would fail.
        const QString png = PdfInPng(
                pdf, Cartella() + QStringLiteral("/tickets_biglietto_rotolo_%1mm.png").arg(larghezza), 300);
        QVERIFY(!png.isEmpty());
        // As wide as the roll at 300 dpi.
        QVERIFY(qAbs(QImage(png).width() - larghezza / 25.4 * 300) <= 2);
        // As long as the ticket and its heading (logo and name), no more.
        QVERIFY(QImage(png).height() < QImage(png).width() * 2.6);
    }

    void istruzioni()
    {
        TAmbiente ambiente;
        TfrmIstruzioni d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(Fotografa(&d, Cartella(), QStringLiteral("tickets_istruzioni")));
    }
};

SM_TEST_MAIN(TestSchermate)
#include "tst_tickets_schermate.moc"
