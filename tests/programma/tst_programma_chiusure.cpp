// Every dialog closes with Escape and with the window manager's close as it
// does with its own "Chiudi" or "Annulla": it ends rejected, hands nothing to
// the window that opened it and writes nothing. Escape headless; the window
// manager's close (openbox's Alt+F4) on a real X server.

#include "programma/supporto/Dialoghi.h"
#include "supporto/Principale.h"
#include "supporto/CartellaProgramma.h"
#include "supporto/Lavori.h"
#include "supporto/Postazione.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

class TestChiusure : public QObject {
    Q_OBJECT
private slots:
    void chiusura_data();
    void chiusura();
    void gestoreDiFinestre();
};

void TestChiusure::chiusura_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("come");
    for (const QString &nome : NomiDialoghi()) {
        QTest::newRow(qPrintable(nome + QStringLiteral(", Escape"))) << nome << QStringLiteral("Escape");
        // What the window manager's close sends: a close event to the window.
        QTest::newRow(qPrintable(nome + QStringLiteral(", close event"))) << nome << QStringLiteral("close");
    }
}

void TestChiusure::chiusura()
{
    QFETCH(QString, nome);
    QFETCH(QString, come);
    TCartellaProgramma cartella;
    TDialogoProva prova = PreparaDialogo(nome, cartella.Cartella());
    QDialog *dialogo = prova.Dialogo.get();
    QVERIFY(dialogo);
    int esito = -1;
    connect(dialogo, &QDialog::finished, this, [&esito](int risultato) { esito = risultato; });
    dialogo->open();
    QVERIFY(QTest::qWaitForWindowActive(dialogo));
    AttendiLavori();
    prova.Tocca();
    if (come == QLatin1String("Escape")) {
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == dialogo ? fuoco : dialogo, Qt::Key_Escape);
    } else {
        QVERIFY(dialogo->close());
    }
    AttendiLavori();
    QVERIFY(!dialogo->isVisible());
    QCOMPARE(esito, int(QDialog::Rejected));
    QCOMPARE(prova.Consegnato(), QString());
    QVERIFY(cartella.Messaggi().isEmpty());

    // While its close button is off (a dialog at work), neither closes it.
    dialogo->open();
    QVERIFY(QTest::qWaitForWindowActive(dialogo));
    AttendiLavori();
    QList<QPushButton *> spenti;
    for (QPushButton *pulsante : dialogo->findChildren<QPushButton *>())
        if (pulsante->text() == QLatin1String("Chiudi") || pulsante->text() == QLatin1String("Annulla")) {
            pulsante->setEnabled(false);
            spenti << pulsante;
        }
    QVERIFY(!spenti.isEmpty());
    QTest::keyClick(dialogo, Qt::Key_Escape);
    QVERIFY(!dialogo->close());
    QVERIFY(dialogo->isVisible());
    for (QPushButton *pulsante : spenti)
        pulsante->setEnabled(true);
    QTest::keyClick(dialogo, Qt::Key_Escape);
    AttendiLavori();
    QVERIFY(!dialogo->isVisible());
}

void TestChiusure::gestoreDiFinestre()
{
    const QString mancante = TPostazione::Mancante();
    if (!mancante.isEmpty())
        QSKIP(qPrintable(mancante));
    TPostazione postazione;
    QVERIFY2(postazione.Avviata(), qPrintable(postazione.Errore()));
    QProcessEnvironment ambiente = postazione.Ambiente();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess banco;
    banco.setProcessEnvironment(ambiente);
    banco.start(QStringLiteral(SM_BANCO_DIALOGHI), QStringList());
    QVERIFY2(banco.waitForStarted(), qPrintable(banco.errorString()));
    const auto prossimaRiga = [&banco](int entroMs) -> QJsonObject {
        QElapsedTimer tempo;
        tempo.start();
        while (!banco.canReadLine() && tempo.elapsed() < entroMs)
            banco.waitForReadyRead(200);
        return banco.canReadLine() ? QJsonDocument::fromJson(banco.readLine()).object() : QJsonObject();
    };
    QStringList chiusi;
    for (const QString &nome : NomiDialoghi()) {
        const QJsonObject aperto = prossimaRiga(30000);
        const QByteArray visto = QJsonDocument(aperto).toJson() + banco.readAllStandardError();
        QVERIFY2(aperto.value(QStringLiteral("aperto")).toString() == nome, visto.constData());
        // A window manager slowed by a loaded machine may let the first
        // press pass by: pressed again while the dialog has not closed.
        QJsonObject chiuso;
        for (int prova = 0; prova < 3 && chiuso.isEmpty(); ++prova) {
            QVERIFY2(postazione.Tasto(QStringLiteral("alt+F4")), qPrintable(postazione.Errore()));
            chiuso = prossimaRiga(prova < 2 ? 5000 : 10000);
        }
        const QByteArray cosa = nome.toUtf8() + ": " + QJsonDocument(chiuso).toJson(QJsonDocument::Compact);
        if (chiuso.isEmpty())
            postazione.Schermata(QStringLiteral(SM_CARTELLA_SCHERMATE "/chiusura_") + nome + QStringLiteral(".png"));
        QVERIFY2(chiuso.value(QStringLiteral("nome")).toString() == nome, cosa.constData());
        QVERIFY2(chiuso.value(QStringLiteral("esito")).toInt(-1) == QDialog::Rejected, cosa.constData());
        QVERIFY2(!chiuso.value(QStringLiteral("visibile")).toBool(true), cosa.constData());
        QVERIFY2(chiuso.value(QStringLiteral("consegnato")).toString() == QString(), cosa.constData());
        chiusi << nome;
    }
    QVERIFY(banco.waitForFinished(10000));
    QCOMPARE(banco.exitCode(), 0);
    QCOMPARE(chiusi, NomiDialoghi());
}

SM_TEST_MAIN(TestChiusure)
#include "tst_programma_chiusure.moc"
