// The printed ticket takes the customer's phone to the page of that ticket:
// with the pages' address in the settings, A4 and roll tickets carry a QR code
// that a reader (zbarimg) decodes to it, with the address under it in text;
// without one they carry neither.
#include "tickets/supporto/Ambiente.h"

#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "reports/DialogoStampa.h"
#include "supporto/Lavori.h"
#include "supporto/PaginaStampata.h"
#include "tickets/frmBiglietti.h"

#include <QDir>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

class TestBigliettiQR : public QObject {
    Q_OBJECT
private slots:
    void codice_data()
    {
        QTest::addColumn<qreal>("larghezza");
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<QString>("atteso");
        const QString pagina = QStringLiteral("http://192.168.1.20:8080/biglietto/B3");
        QTest::newRow("A4") << 210.0 << QStringLiteral("http://192.168.1.20:8080") << pagina;
        QTest::newRow("rotolo 80 mm, barra finale") << 80.0 << QStringLiteral("http://192.168.1.20:8080/") << pagina;
        QTest::newRow("rotolo 58 mm") << 58.0 << QStringLiteral("http://192.168.1.20:8080") << pagina;
        QTest::newRow("A4 senza indirizzo") << 210.0 << QString() << QString();
        QTest::newRow("rotolo senza indirizzo") << 80.0 << QString() << QString();
    }
    void codice()
    {
        QFETCH(qreal, larghezza);
        QFETCH(QString, indirizzo);
        QFETCH(QString, atteso);
        TAmbiente ambiente;
        const QString archivio = ambiente.Archivio(u'B');
        CreaArchivio(archivio, 2, u'B');
        if (!indirizzo.isEmpty())
            QVERIFY(TImpostazioni(TCartella(ambiente.Cartella())).ScriviIndirizzoWeb(indirizzo));

        TfrmBiglietti b;
        b.lblFile->setText(archivio);
        b.lblOperatore->setText(QStringLiteral("Mario Rossi"));
        b.lblServizi->setText(QStringLiteral("Paghe"));
        b.lblUfficio->setText(QStringLiteral("UFFICIO B"));
        b.lblData->setText(QStringLiteral("14/12/2021"));
        b.lblOra->setText(QStringLiteral("09:00:00"));
        b.MostraMassimizzata();
        AttendiLavori();
        QTest::mouseClick(b.btnAssegna, Qt::LeftButton);
        AttendiLavori();
        QCOMPARE(b.lblNumero->text(), QStringLiteral("B3"));
        const QString pdf = ambiente.File(QStringLiteral("biglietto.pdf"));
        DialogoStampa::ImpostaRisponditore([=](QPrinter &stampante) {
            stampante.setPageSize(
                QPageSize(QSizeF(larghezza, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
            return DialogoStampa::VersoPdf(pdf)(stampante);
        });
        QTest::mouseClick(b.btnStampa, Qt::LeftButton);
        AttendiLavori();

        const QImage pagina = PaginaStampata::Immagine(pdf, 300);
        QVERIFY(!pagina.isNull());
        const QString png = ambiente.File(QStringLiteral("biglietto.png"));
        QVERIFY(pagina.save(png));
        // For a look by eye, beside the windows' pictures.
        QDir().mkpath(QStringLiteral(SM_CARTELLA_SCHERMATE));
        pagina.copy(0, 0, pagina.width(), qMin(pagina.height(), 1400))
            .save(QStringLiteral(SM_CARTELLA_SCHERMATE "/biglietto_qr_%1.png")
                      .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
                               .remove(QLatin1Char(','))));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png});
        QVERIFY(zbar.waitForFinished(30000));
        const QString letto = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
        QCOMPARE(letto, atteso);
        const QString testo = TestoPdf(pdf).simplified();
        QVERIFY2(testo.contains(QLatin1String("UFFICIO B")), qPrintable(testo));
        QCOMPARE(testo.contains(QLatin1String("192.168.1.20")), !atteso.isEmpty());
        if (!atteso.isEmpty())
            QVERIFY2(testo.contains(atteso), qPrintable(testo));
    }
};

QTEST_MAIN(TestBigliettiQR)
#include "tst_tickets_qr.moc"
