// The display's choices kept for one workstation in the user's own settings,
// apart from the shared program folder.

#include "data/PreferenzeLocali.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

class TestPreferenze : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void predefinite();
    void ricordate_data();
    void ricordate();
    void nonScrivibili();
    void stampa();

private:
    std::unique_ptr<TCartellaTemporanea> m_utente;
};

void TestPreferenze::init()
{
    m_utente = std::make_unique<TCartellaTemporanea>();
    QVERIFY(m_utente->isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_utente->path());
}

void TestPreferenze::cleanup()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    m_utente.reset();
}

void TestPreferenze::predefinite()
{
    const TPreferenzeDisplay lette = LeggiPreferenzeDisplay();
    QVERIFY(!lette.SchermoIntero);
    QVERIFY(!lette.AnnuncioVocale);
    QVERIFY(!QFile::exists(m_utente->filePath(QStringLiteral("Smistaturni/Display.ini"))));
}

void TestPreferenze::ricordate_data()
{
    QTest::addColumn<bool>("schermoIntero");
    QTest::addColumn<bool>("annuncioVocale");
    QTest::newRow("both on") << true << true;
    QTest::newRow("full screen only") << true << false;
    QTest::newRow("voice only") << false << true;
    QTest::newRow("both off") << false << false;
}

void TestPreferenze::ricordate()
{
    QFETCH(bool, schermoIntero);
    QFETCH(bool, annuncioVocale);
    // The opposite first, so each value is really written over another.
    QVERIFY(ScriviPreferenzeDisplay({!schermoIntero, !annuncioVocale}));
    QVERIFY(ScriviPreferenzeDisplay({schermoIntero, annuncioVocale}));
    const TPreferenzeDisplay lette = LeggiPreferenzeDisplay();
    QCOMPARE(lette.SchermoIntero, schermoIntero);
    QCOMPARE(lette.AnnuncioVocale, annuncioVocale);
    // In the user's folder, never next to the shared settings file.
    QVERIFY(QFile::exists(m_utente->filePath(QStringLiteral("Smistaturni/Display.ini"))));
}

void TestPreferenze::nonScrivibili()
{
    // A file where the settings folder should be: nothing can be stored,
    // whatever the user's rights.
    QVERIFY(FileProva::Scrivi(m_utente->filePath(QStringLiteral("Smistaturni")), "x"));
    QVERIFY(!ScriviPreferenzeDisplay({true, true}));
    const TPreferenzeDisplay lette = LeggiPreferenzeDisplay();
    QVERIFY(!lette.SchermoIntero);
    QVERIFY(!lette.AnnuncioVocale);
}

// The ticket printer of this workstation: the dialog by default; the choice
// and the printer's name kept as given, in a file of their own; nothing
// stored when the user's settings cannot be written.
void TestPreferenze::stampa()
{
    QVERIFY(!LeggiPreferenzeStampa().SenzaChiedere);
    QVERIFY(LeggiPreferenzeStampa().Stampante.isEmpty());
    const QString nome = QString::fromUtf8("Stampante Reception 2° piano");
    QVERIFY(ScriviPreferenzeStampa({true, nome}));
    QVERIFY(LeggiPreferenzeStampa().SenzaChiedere);
    QCOMPARE(LeggiPreferenzeStampa().Stampante, nome);
    QVERIFY(QFile::exists(m_utente->filePath(QStringLiteral("Smistaturni/Stampa.ini"))));
    // The display's choices are not touched.
    QVERIFY(!LeggiPreferenzeDisplay().SchermoIntero);

    QVERIFY(QDir(m_utente->filePath(QStringLiteral("Smistaturni"))).removeRecursively());
    QVERIFY(FileProva::Scrivi(m_utente->filePath(QStringLiteral("Smistaturni")), "x"));
    QVERIFY(!ScriviPreferenzeStampa({true, nome}));
    QVERIFY(!LeggiPreferenzeStampa().SenzaChiedere);
}

QTEST_GUILESS_MAIN(TestPreferenze)
#include "tst_data_preferenze.moc"
