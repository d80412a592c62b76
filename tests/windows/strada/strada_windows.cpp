// The customer's road through the real windows of the Windows build, run
// under Wine by tst_windows_strada (which starts the X server and the print
// spooler): a ticket issued at reception and printed on the machine's
// default printer through Windows' own print dialog (its "Print" pressed by
// the driver), then called and served at the counter. The printed page is
// read back by the driver.
#include "calling/frmSportelli.h"
#include "supporto/AmbienteChiamata.h"
#include "data/Archivio.h"
#include "data/Uffici.h"
#include "tickets/frmBiglietti.h"
#include "supporto/Lavori.h"

#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QtTest>

class TestStrada : public QObject {
    Q_OBJECT

private slots:
    void bigliettoChiamatoEServito()
    {
        TAmbienteChiamata ambiente;
        QVERIFY2(!QPrinterInfo::defaultPrinter().isNull(), "Wine shows no default printer");

        TfrmBiglietti biglietti;
        biglietti.lblFile->setText(ambiente.Archivio(QLatin1Char('B')));
        biglietti.lblOperatore->setText(QStringLiteral("Dott. Mario Rossi"));
        biglietti.lblServizi->setText(QStringLiteral("Successioni"));
        biglietti.lblUfficio->setText(QStringLiteral("UFFICIO B"));
        biglietti.lblData->setText(QStringLiteral("14/12/2021"));
        biglietti.lblOra->setText(QStringLiteral("09:05:33"));
        biglietti.show();
        QTest::mouseClick(biglietti.btnAssegna, Qt::LeftButton);
        QVERIFY(AttendiLavori());
        QCOMPARE(biglietti.lblNumero->text(), QStringLiteral("B1"));
        QTest::mouseClick(biglietti.btnStampa, Qt::LeftButton);
        QVERIFY(AttendiLavori());
        biglietti.hide();

        TfrmSportelli sportello;
        sportello.txtUfficio->setText(QStringLiteral("UFFICIO B"));
        sportello.lblFile->setText(ambiente.Archivio(QLatin1Char('B')));
        sportello.show();
        QVERIFY(AttendiLavori());
        const TScheda emessa = TAmbienteChiamata::Schede(ambiente.Archivio(QLatin1Char('B'))).at(0).Scheda;
        QCOMPARE(Trim(emessa.Numero), QStringLiteral("B1"));
        QCOMPARE(Trim(emessa.Stato), QStringLiteral("PRENOTATO"));
        sportello.CaricaBiglietto(TScheda{Trim(emessa.Operatore), Trim(emessa.Servizi), Trim(emessa.Numero),
                                          Trim(emessa.Ufficio), Trim(emessa.Data), Trim(emessa.Ora),
                                          Trim(emessa.Stato)},
                                  1);
        QTest::mouseClick(sportello.btnChiamaCliente, Qt::LeftButton);
        QVERIFY(AttendiLavori());
        QTest::mouseClick(sportello.btnServito, Qt::LeftButton);
        QVERIFY(AttendiLavori());
        const TScheda servita = TAmbienteChiamata::Schede(ambiente.Archivio(QLatin1Char('B'))).at(0).Scheda;
        QCOMPARE(Trim(servita.Numero), QStringLiteral("B1"));
        QCOMPARE(Trim(servita.Stato), QStringLiteral("SERVITO"));
    }
};

QTEST_MAIN(TestStrada)
#include "strada_windows.moc"
