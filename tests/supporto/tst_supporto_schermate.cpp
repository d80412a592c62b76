// The windows' pictures are refused when they could not show a window: an
// unreadable file, another size, one colour all over.

#include "supporto/CartellaTemporanea.h"
#include "supporto/Principale.h"
#include "supporto/Schermate.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QtTest>

namespace {
QImage Fondo(const QSize &misura)
{
    QImage immagine(misura, QImage::Format_RGB32);
    immagine.fill(QColor(0xF0, 0xF0, 0xF0));
    return immagine;
}

// A plain window's picture: its background and one short caption.
QImage Didascalia(const QSize &misura)
{
    QImage immagine = Fondo(misura);
    QPainter pittore(&immagine);
    pittore.setPen(Qt::black);
    pittore.drawText(QRect(QPoint(10, 10), QSize(120, 20)), Qt::AlignLeft, QStringLiteral("Numero"));
    return immagine;
}
} // namespace

class TestSchermate : public QObject {
    Q_OBJECT

private slots:
    void difetto_data()
    {
        QTest::addColumn<QImage>("immagine");
        QTest::addColumn<QString>("inizio");
        const QSize finestra(400, 300);
        QTest::newRow("unreadable") << QImage() << QStringLiteral("unreadable");
        QTest::newRow("other size") << Didascalia(QSize(200, 150)) << QStringLiteral("picture of 200x150 pixels");
        QTest::newRow("one colour") << Fondo(finestra) << QStringLiteral("blank");
        QTest::newRow("caption") << Didascalia(finestra) << QString();
    }

    void difetto()
    {
        QFETCH(QImage, immagine);
        QFETCH(QString, inizio);
        const QString difetto = DifettoSchermata(immagine, QSize(400, 300));
        QVERIFY2(inizio.isEmpty() ? difetto.isEmpty() : difetto.startsWith(inizio), qPrintable(difetto));
    }

    // An older file of that name goes, and the new picture is the window's.
    void salvata()
    {
        TCartellaTemporanea cartella;
        QFile vecchio(cartella.File(QStringLiteral("etichetta.png")));
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        QVERIFY(vecchio.write("not a picture") > 0);
        vecchio.close();
        QLabel etichetta(QStringLiteral("Numero B7"));
        etichetta.resize(240, 80);
        etichetta.show();
        QVERIFY(Fotografa(&etichetta, cartella.path(), QStringLiteral("etichetta")));
        const QImage salvata(vecchio.fileName());
        QCOMPARE(salvata.size(), etichetta.size() * etichetta.devicePixelRatio());
        QCOMPARE(salvata.convertToFormat(QImage::Format_RGB32),
                 etichetta.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // A window that shows nothing fails the test that pictures it.
    void vuota()
    {
        TCartellaTemporanea cartella;
        QWidget vuota;
        vuota.setAutoFillBackground(true);
        vuota.resize(240, 80);
        vuota.show();
        QEXPECT_FAIL("", "a window of one colour is refused", Continue);
        const bool riuscita = Fotografa(&vuota, cartella.path(), QStringLiteral("vuota"));
        // Taken, then refused: had the refusal above not come, this check
        // would meet the expected failure and fail the test as an unexpected pass.
        QVERIFY(QFile::exists(cartella.File(QStringLiteral("vuota.png"))));
        QVERIFY(!riuscita);
    }
};

SM_TEST_MAIN(TestSchermate)
#include "tst_supporto_schermate.moc"
