// The archive reset dialog: its texts, the confirmation, the deletion and
// what the clerk is told, including when the system refuses to delete.

#include "tickets/supporto/Ambiente.h"

#include "supporto/Principale.h"
#include "tickets/frmIstruzioni.h"
#include "supporto/Lavori.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Messaggi::TTipo;

// The tests that click open the dialog with show() rather than modally, so the clicks can be made
// directly from the test's own code.
class TestIstruzioni : public QObject {
    Q_OBJECT

private slots:
    void aspetto();
    void elimina_data();
    void elimina();
    void noPoiSi();
};

void TestIstruzioni::aspetto()
{
    TfrmIstruzioni d;
    QCOMPARE(d.windowTitle(), QStringLiteral(" Eliminazione archivio biglietti"));
    QCOMPARE(d.size(), QSize(602, 340));
    QCOMPARE(d.btnChiudi->text(), QStringLiteral("Annulla"));
    QCOMPARE(d.btnElimina->text(), QStringLiteral("Elimina archivio"));
    QCOMPARE(d.btnChiudi->size(), d.btnElimina->size());
    QVERIFY(d.btnChiudi->x() < d.btnElimina->x());
    // The label carries the archive's path into the dialog; the user is not meant to see it.
    QVERIFY(d.lblFile->isHidden());
    // No close or minimise button in the title bar, so the dialog's own two buttons are the way
    // out.
    QVERIFY(!(d.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)));
    // Two line breaks, CR LF each, between the two sentences.
    QCOMPARE(TfrmIstruzioni::MessaggioConferma,
             QString::fromUtf8("Si sta per azzerare la numerazione eliminando l'archivio dei biglietti dell'Ufficio "
                               "selezionato. Si ricorda che il file eliminato non potrà essere recuperato.\r\n\r\n"
                               "Si conferma l'eliminazione dell'archivio?"));
}

// A Yes ends with the dialog closed and a success message even when there was no archive to
// delete. A No or a refusal leaves the dialog open and the file in place, so the user can retry.
// "Annulla" closes it without asking anything.
void TestIstruzioni::elimina_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("rimane");       // the archive is still there afterwards
    QTest::addColumn<bool>("aperto");       // the dialog is still open afterwards
    QTest::addColumn<QList<int>>("tipi");   // the messages shown, in order
    // Kept as int so that the column type is the plain QList<int> which the test builds from the
    // messages it saw.
    const int conferma = int(TTipo::Conferma);
    const int informazione = int(TTipo::Informazione);
    const int avviso = int(TTipo::Avviso);
    QTest::newRow("confermata") << "si" << false << false << QList<int>{conferma, informazione};
    QTest::newRow("archivio assente") << "assente" << false << false << QList<int>{conferma, informazione};
    QTest::newRow("risposta No") << "no" << true << true << QList<int>{conferma};
    QTest::newRow("archivio in sola lettura") << "solaLettura" << true << true << QList<int>{conferma, avviso};
    QTest::newRow("Annulla") << "annulla" << true << false << QList<int>{};
}

void TestIstruzioni::elimina()
{
    QFETCH(QString, caso);
    QFETCH(bool, rimane);
    QFETCH(bool, aperto);
    QFETCH(QList<int>, tipi);
    TAmbiente ambiente;
    const QString archivio = ambiente.Archivio(u'C');
    if (caso != QLatin1String("assente"))
        CreaArchivio(archivio, 3, u'C');
    // On Unix a file's own permissions do not stop its removal from a writable folder, so the
    // refusal expected here cannot be left to the file system alone.
    if (caso == QLatin1String("solaLettura"))
        QFile::setPermissions(archivio, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Read inside a lambda so that the QFile is closed again before the dialog tries to delete the
    // archive. A missing archive gives an empty array, which is not compared later.
    const QByteArray prima = [&] {
        QFile f(archivio);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ambiente.RispondiConferma(caso != QLatin1String("no"));

    TfrmIstruzioni d;
    d.lblFile->setText(archivio);
    d.show();
    AttendiLavori();
    QTest::mouseClick(caso == QLatin1String("annulla") ? d.btnChiudi : d.btnElimina, Qt::LeftButton);
    AttendiLavori();

    QCOMPARE(QFileInfo::exists(archivio), rimane);
    if (rimane) {
        QFile f(archivio);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), prima);
    }
    QCOMPARE(d.isVisible(), aperto);
    // The whole sequence is compared, so a missing, extra or reordered message fails: a refused
    // deletion must give Conferma, then Avviso.
    QList<int> visti;
    for (const Messaggi::TMessaggio &m : ambiente.Messaggi())
        visti << int(m.Tipo);
    QCOMPARE(visti, tipi);
    // The texts are checked by type; with "Annulla" there are no messages and the loop does
    // nothing.
    for (const Messaggi::TMessaggio &m : ambiente.Messaggi()) {
        if (m.Tipo == TTipo::Conferma)
            QCOMPARE(m.Testo, TfrmIstruzioni::MessaggioConferma);
        if (m.Tipo == TTipo::Informazione)
            QCOMPARE(m.Testo, QString::fromUtf8("L'archivio dei biglietti è stato eliminato con successo."));
        if (m.Tipo == TTipo::Avviso)
            QCOMPARE(m.Testo, TfrmIstruzioni::MessaggioRifiutato);
    }
}

void TestIstruzioni::noPoiSi()
{
    TAmbiente ambiente;
    const QString archivio = ambiente.Archivio(u'B');
    CreaArchivio(archivio, 5, u'B');
    TfrmIstruzioni d;
    d.lblFile->setText(archivio);
    d.show();
    AttendiLavori();
    ambiente.RispondiConferma(false);
    QTest::mouseClick(d.btnElimina, Qt::LeftButton);
    AttendiLavori();
    QVERIFY(QFileInfo::exists(archivio));
    QVERIFY(d.isVisible());
    // "Elimina archivio" can be pressed again.
    ambiente.RispondiConferma(true);
    QTest::mouseClick(d.btnElimina, Qt::LeftButton);
    AttendiLavori();
    QVERIFY(!QFileInfo::exists(archivio));
    QVERIFY(!d.isVisible());
    // One confirmation answered No, then one answered Yes and the success notice.
    QCOMPARE(ambiente.Messaggi().size(), 3);
}

SM_TEST_MAIN(TestIstruzioni)
#include "tst_tickets_istruzioni.moc"
