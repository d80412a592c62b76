// Receptionists double-click by habit. With the real windows and real double
// clicks (the toolkit's own input path, the second press inside the system's
// double-click interval, delivered to the window then on top), the first
// click opens its window and the second, landing on a control of that
// window, does nothing: one window opens and the program goes on running.

#include "app/supporto/ClicReale.h"

#include "app/frmAvvio.h"
#include "supporto/Principale.h"
#include "app/kit/Apri.h"
#include "app/kit/Messaggi.h"
#include "programma/Avvio.h"
#include "data/Cartella.h"
#include "setup/DialogoFile.h"

#include <QDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
QWidget *PerNome(const QString &nome)
{
    const TFinestre &f = Finestre();
    for (QWidget *finestra : {f.frmAvvio, f.frmMenuSportelli, f.frmStampaBiglietti,
                              f.frmMenuChiamate, f.frmSportelli})
        if (finestra && finestra->objectName() == nome)
            return finestra;
    return nullptr;
}

QStringList FinestreVisibili()
{
    QStringList visibili;
    for (QWidget *finestra : QApplication::topLevelWidgets())
        if (finestra->isVisible())
            visibili << finestra->objectName();
    visibili.sort();
    return visibili;
}

// The point of the window's container at `posto` (container units), on the screen.
QPoint SulloSchermo(QWidget *finestra, QPoint posto)
{
    auto *lavoro = qobject_cast<TFinestraLavoro *>(finestra);
    return lavoro->Contenitore()->mapToGlobal(posto);
}
} // namespace

class TestDoppioClic : public QObject {
    Q_OBJECT

    QTemporaryDir m_cartella;
    QStringList m_messaggi;
    int m_dialoghiFile = 0;
    QStringList m_aperture;

private slots:
    void initTestCase()
    {
        QVERIFY(m_cartella.isValid());
        TCartella::ImpostaProgramma(m_cartella.path());
        Messaggi::ImpostaRisponditore([this](const Messaggi::TMessaggio &messaggio) {
            m_messaggi << messaggio.Testo;
            return true;
        });
        DialogoFile::ImpostaRisponditore([this](const DialogoFile::TRichiesta &) {
            ++m_dialoghiFile;
            return std::optional<QString>();
        });
        TMisc::ImpostaOsservatore([this](const QString &bersaglio) { m_aperture << bersaglio; });
        // The job windows are designed for 1016 x 713 and up; the test screen
        // is a common 1280 x 800 one (see the test's CTest environment).
        const QSize schermo = QGuiApplication::primaryScreen()->availableGeometry().size();
        if (schermo.width() < 1016 || schermo.height() < 713)
            QSKIP("The offscreen screen is smaller than the windows' design size: run through CTest");
    }

    void init()
    {
        AzzeraTerminazione();
        m_messaggi.clear();
        m_dialoghiFile = 0;
        m_aperture.clear();
        CreaFinestre();
    }

    void cleanup() { DistruggiFinestre(); }

    void cleanupTestCase()
    {
        Messaggi::RimuoviRisponditore();
        DialogoFile::RimuoviRisponditore();
        TMisc::RimuoviOsservatore();
        TCartella::RipristinaProgramma();
    }

    void doppioClic_data()
    {
        // Where the double click starts, the click that gets there first
        // (if any), the point (container units) and the control the first
        // click hits; the window that opens and the control of that window
        // under the same point; the windows visible afterwards.
        QTest::addColumn<QString>("arrivo");
        QTest::addColumn<QString>("partenza");
        QTest::addColumn<QPoint>("punto");
        QTest::addColumn<QString>("primo");
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("secondo");
        QTest::addColumn<QStringList>("visibili");
        QTest::newRow("foto dell'impostazione: niente dialogo del logo")
            << QString() << QStringLiteral("frmAvvio") << QPoint(100, 200)
            << QStringLiteral("imgImpostaSportelli") << QStringLiteral("frmMenuSportelli")
            << QStringLiteral("imgLogo") << QStringList{QStringLiteral("frmMenuSportelli")};
        QTest::newRow("STAMPA BIGLIETTI: nessun biglietto dell'UFFICIO H")
            << QString() << QStringLiteral("frmAvvio") << QPoint(500, 450)
            << QStringLiteral("btnBiglietti") << QStringLiteral("frmStampaBiglietti")
            << QStringLiteral("appUfficio_H") << QStringList{QStringLiteral("frmStampaBiglietti")};
        // The screen closes once its save, running beside it, is done: the
        // second click finds it still up and starts no second save.
        QTest::newRow("Esci dell'impostazione: il programma non termina")
            << QStringLiteral("imgImpostaSportelli") << QStringLiteral("frmMenuSportelli")
            << QPoint(967, 670) << QStringLiteral("imgEsci") << QStringLiteral("frmMenuSportelli")
            << QStringLiteral("imgEsci") << QStringList{QStringLiteral("frmAvvio")};
        QTest::newRow("UFFICIO D: nessuna lista d'attesa")
            << QStringLiteral("imgChiamata") << QStringLiteral("frmMenuChiamate")
            << QPoint(684, 308) << QStringLiteral("btnSportello04") << QStringLiteral("frmSportelli")
            << QStringLiteral("btnSelCliente")
            << QStringList{QStringLiteral("frmMenuChiamate"), QStringLiteral("frmSportelli")};
    }

    void doppioClic()
    {
        QFETCH(QString, arrivo);
        QFETCH(QString, partenza);
        QFETCH(QPoint, punto);
        QFETCH(QString, primo);
        QFETCH(QString, finestra);
        QFETCH(QString, secondo);
        QFETCH(QStringList, visibili);

        auto *avvio = qobject_cast<TfrmAvvio *>(Finestre().frmAvvio);
        avvio->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(avvio));
        if (!arrivo.isEmpty()) {
            auto *tessera = avvio->findChild<QWidget *>(arrivo);
            QVERIFY(tessera);
            QTest::mouseClick(tessera, Qt::LeftButton);
        }
        QWidget *inizio = PerNome(partenza);
        QVERIFY(inizio);
        QVERIFY(QTest::qWaitForWindowActive(inizio));
        const QPoint globale = SulloSchermo(inizio, punto);
        QWidget *colpito = inizio->childAt(inizio->mapFromGlobal(globale));
        QVERIFY(colpito);
        QCOMPARE(colpito->objectName(), primo);

        // Any other window that becomes modal (a ticket window, a waiting
        // list) is noted and closed, so a failure cannot hang the test.
        QWidget *attesa = PerNome(finestra);
        QStringList intruse;
        QTimer sentinella;
        connect(&sentinella, &QTimer::timeout, [&] {
            QWidget *modale = QApplication::activeModalWidget();
            if (!modale || modale == attesa)
                return;
            intruse << QString::fromLatin1(modale->metaObject()->className());
            if (auto *dialogo = qobject_cast<QDialog *>(modale))
                dialogo->done(QDialog::Rejected);
            else
                modale->close();
        });
        sentinella.start(20);

        // Inside the running event loop, as in the program: it must still be
        // running when the test ends it with its own code.
        QWidget *sopra = nullptr;
        QTimer::singleShot(0, [&] {
            sopra = ClicReale::DoppioClicGlobale(inizio, globale);
            QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
        });
        QTimer riserva;
        riserva.setSingleShot(true);
        connect(&riserva, &QTimer::timeout, [] { QCoreApplication::exit(8); });
        riserva.start(20000);
        QCOMPARE(QCoreApplication::exec(), 7);
        sentinella.stop();

        QVERIFY(!TerminazioneRichiesta());
        QVERIFY(attesa);
        QCOMPARE(sopra, attesa);
        // The second click did land on a live control of the new window.
        QWidget *sotto = sopra->childAt(sopra->mapFromGlobal(globale));
        QVERIFY(sotto);
        QCOMPARE(sotto->objectName(), secondo);
        QVERIFY(TDoppioClic::Cliccabile(sotto));
        QVERIFY(sotto->isEnabled());

        QCOMPARE(intruse, QStringList());
        QCOMPARE(m_dialoghiFile, 0);
        QCOMPARE(m_messaggi, QStringList());
        QCOMPARE(m_aperture, QStringList());
        QCOMPARE(FinestreVisibili(), visibili);
    }
};

SM_TEST_MAIN(TestDoppioClic)
#include "tst_programma_doppioclic.moc"
