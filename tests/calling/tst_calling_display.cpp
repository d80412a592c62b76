// The call display: header and logo when shown, the poll tick, the alert
// rule, the alert sound and its missing file.

#include "calling/supporto/Ambiente.h"
#include "app/kit/Applicazione.h"
#include "app/kit/Controlli.h"
#include "app/kit/Logo.h"
#include "calling/MediaPlayer.h"
#include "calling/frmDisplayChiamate.h"
#include "data/Cartella.h"
#include "data/Errori.h"
#include "data/Impostazioni.h"
#include "data/Tabellone.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMediaPlayer>
#include <QTimer>
#include <QtTest>

namespace {
// One publication: office and number (operator and services follow the office).
using TPubblicazione = QPair<QString, QString>;
} // namespace

class TestDisplay : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void regolaAvviso_data();
    void regolaAvviso();
    void ogniCopiaAvvisaDopoUnSecondo();
    void avvisoMancanteSegnalato();
    void suonoVeroFinoAllaFine();
    void tabelloneMostrato();
    void tabelloneVuoto();
    void condivisioneAssente_data();
    void condivisioneAssente();
    void intestazione_data();
    void intestazione();
    void logo_data();
    void logo();
    void dataFissaOrologioCorre();
    void chiusuraTornaAlMenu();

private:
    void Pubblica(const QString &ufficio, const QString &numero,
                  const QString &operatore = QStringLiteral("Anna"),
                  const QString &servizi = QStringLiteral("Visure"));
    std::unique_ptr<TfrmDisplayChiamate> Display(bool conTimer = false);

    std::unique_ptr<TAmbiente> m_ambiente;
};

void TestDisplay::init()
{
    m_ambiente = std::make_unique<TAmbiente>();
    m_ambiente->CopiaAvviso();
}

void TestDisplay::cleanup() { m_ambiente.reset(); }

void TestDisplay::Pubblica(const QString &ufficio, const QString &numero, const QString &operatore,
                           const QString &servizi)
{
    PubblicaChiamata(TCartella(m_ambiente->Cartella()), ufficio, operatore, servizi, numero);
}

std::unique_ptr<TfrmDisplayChiamate> TestDisplay::Display(bool conTimer)
{
    auto display = std::make_unique<TfrmDisplayChiamate>();
    // Most tests drive the tick by hand.
    if (!conTimer)
        display->tmrAggiorna->stop();
    return display;
}

void TestDisplay::regolaAvviso_data()
{
    QTest::addColumn<QList<QList<TPubblicazione>>>("primaDelTick"); // published before each tick
    QTest::addColumn<QList<bool>>("avvisi");                        // alert at each tick

    const auto p = [](const char *ufficio, const char *numero) {
        return TPubblicazione(QString::fromLatin1(ufficio), QString::fromLatin1(numero));
    };
    using L = QList<TPubblicazione>;
    QTest::newRow("first tick alerts on an empty board, then quiet")
        << QList<L>{{}, {}, {}} << QList<bool>{true, false, false};
    QTest::newRow("a new number alerts once")
        << QList<L>{{}, {p("UFFICIO B", "B7")}, {}} << QList<bool>{true, true, false};
    QTest::newRow("the same number twice: no second alert")
        << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO B", "B7")}} << QList<bool>{true, false};
    QTest::newRow("a change of office alone: no alert")
        << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO C", "B7")}} << QList<bool>{true, false};
    QTest::newRow("two publications between ticks: one alert")
        << QList<L>{{}, {p("UFFICIO B", "B7"), p("UFFICIO A", "A12")}, {}}
        << QList<bool>{true, true, false};
    QTest::newRow("letter case counts")
        << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO B", "b7")}} << QList<bool>{true, true};
    QTest::newRow("blanks around the number do not count")
        << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO B", " B7 ")}} << QList<bool>{true, false};
}

void TestDisplay::regolaAvviso()
{
    QFETCH(QList<QList<TPubblicazione>>, primaDelTick);
    QFETCH(QList<bool>, avvisi);
    auto display = Display();
    const QString suono =
        QStringLiteral("played ") + m_ambiente->File(QStringLiteral("Avviso.mp3"));
    for (int tick = 0; tick < primaDelTick.size(); ++tick) {
        for (const TPubblicazione &pubblicazione : primaDelTick.at(tick))
            Pubblica(pubblicazione.first, pubblicazione.second);
        m_ambiente->Azzera();
        display->tmrAggiornaTimer();
        QCOMPARE(!display->panAvviso->isHidden(), avvisi.at(tick));
        QCOMPARE(m_ambiente->Suoni(), avvisi.at(tick) ? QStringList{suono} : QStringList{});
    }
    QVERIFY(m_ambiente->Messaggi().isEmpty());
}

void TestDisplay::ogniCopiaAvvisaDopoUnSecondo()
{
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"));
    // Two running copies, neither shown: both poll from creation on.
    auto primo = Display(true);
    auto secondo = Display(true);
    QVERIFY(primo->tmrAggiorna->isActive());
    QCOMPARE(primo->tmrAggiorna->interval(), 1000);
    QVERIFY(primo->panAvviso->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(m_ambiente->Suoni().size(), 2, 3000);
    QCOMPARE(primo->txtNumeroNew->text(), QStringLiteral("B7"));
    QCOMPARE(secondo->txtNumeroNew->text(), QStringLiteral("B7"));
    // The alert lasts one tick; nothing new, no new sound.
    QTRY_VERIFY_WITH_TIMEOUT(primo->panAvviso->isHidden() && secondo->panAvviso->isHidden(), 3000);
    QCOMPARE(m_ambiente->Suoni().size(), 2);
    QVERIFY(primo->isHidden());
}

void TestDisplay::avvisoMancanteSegnalato()
{
    QFile::remove(m_ambiente->File(QStringLiteral("Avviso.mp3")));
    auto display = Display(true);
    bool avvisoVisibile = false;
    m_ambiente->AllArrivoDiMessaggio(
        [&](const Messaggi::TMessaggio &) { avvisoVisibile = !display->panAvviso->isHidden(); });
    // Through the timer, so the error reaches the application's error report.
    QTRY_COMPARE_WITH_TIMEOUT(m_ambiente->Messaggi().size(), 1, 3000);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Avviso);
    QCOMPARE(m_ambiente->Messaggi().first().Testo, QStringLiteral("File not found."));
    QVERIFY(avvisoVisibile);
    QVERIFY(m_ambiente->Suoni().isEmpty());

    // Polling goes on; each new number reports again.
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"));
    QTRY_COMPARE_WITH_TIMEOUT(display->txtNumeroNew->text(), QStringLiteral("B7"), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(m_ambiente->Messaggi().size(), 2, 3000);
    QVERIFY(display->tmrAggiorna->isActive());

    // Called by hand, the tick throws the same error.
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B8"));
    display->tmrAggiorna->stop();
    QVERIFY_THROWS_EXCEPTION(EErrore, display->tmrAggiornaTimer());
    QVERIFY(!display->panAvviso->isHidden());
}

void TestDisplay::suonoVeroFinoAllaFine()
{
    // The shipped chime decodes and plays to its end through the real
    // player, and a second alert plays it again from the start.
    TMediaPlayer::RimuoviOsservatore();
    auto display = Display();
    const QString file = m_ambiente->File(QStringLiteral("Avviso.mp3"));
    for (int volta = 0; volta < 2; ++volta) {
        display->MediaPlayer->Suona(file);
        const QMediaPlayer *lettore = display->MediaPlayer->Lettore();
        QVERIFY(lettore);
        QCOMPARE(lettore->source(), QUrl::fromLocalFile(file));
        QTRY_COMPARE_WITH_TIMEOUT(lettore->mediaStatus(), QMediaPlayer::EndOfMedia, 15000);
        QCOMPARE(lettore->error(), QMediaPlayer::NoError);
        QVERIFY2(lettore->duration() >= 1000 && lettore->duration() <= 3000,
                 qPrintable(QString::number(lettore->duration())));
    }
}

void TestDisplay::tabelloneMostrato()
{
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A1"));
    Pubblica(QStringLiteral("UFFICIO C"), QStringLiteral("C1"));
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A2"));
    Pubblica(QStringLiteral("UFFICIO D"), QStringLiteral("D1"));
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"), QStringLiteral("Anna Bianchi"),
             QStringLiteral("Paghe"));
    auto display = Display();
    QCOMPARE(display->txtNumeroNew->text(), QStringLiteral("- - -"));
    QCOMPARE(display->txtPrecedente01->text(), QStringLiteral("UFFICIO - Biglietto n."));
    display->tmrAggiornaTimer();
    QCOMPARE(display->txtUfficioNew->text(), QStringLiteral("UFFICIO B"));
    QCOMPARE(display->txtOperatoreNew->text(), QStringLiteral("Anna Bianchi"));
    QCOMPARE(display->txtServiziNew->text(), QStringLiteral("Paghe"));
    QCOMPARE(display->txtNumeroNew->text(), QStringLiteral("B7"));
    QCOMPARE(display->txtPrecedente01->text(), QStringLiteral("UFFICIO D - Biglietto n. D1"));
    QCOMPARE(display->txtPrecedente02->text(), QStringLiteral("UFFICIO A - Biglietto n. A2"));
    QCOMPARE(display->txtPrecedente03->text(), QStringLiteral("UFFICIO C - Biglietto n. C1"));
    QCOMPARE(display->txtPrecedente04->text(), QStringLiteral("UFFICIO A - Biglietto n. A1"));
    QCOMPARE(display->memNumero->text(), QStringLiteral("- - -"));
    // A long history entry is not wrapped: its label grows.
    QVERIFY(display->txtPrecedente01->width() >
            display->txtPrecedente01->fontMetrics().horizontalAdvance(QStringLiteral("UFFICIO D")));
    QVERIFY(!display->txtPrecedente01->wordWrap());
}

void TestDisplay::tabelloneVuoto()
{
    auto display = Display();
    display->tmrAggiornaTimer();
    for (QLabel *l : {display->txtUfficioNew, display->txtOperatoreNew, display->txtServiziNew,
                      display->txtNumeroNew, display->txtPrecedente01, display->txtPrecedente02,
                      display->txtPrecedente03, display->txtPrecedente04})
        QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName()));
}

void TestDisplay::condivisioneAssente_data()
{
    QTest::addColumn<QString>("guasto");
    QTest::addColumn<bool>("chiamataNelFrattempo");
    QTest::newRow("folder gone, nothing new meanwhile") << "cartella" << false;
    QTest::newRow("folder gone, a call meanwhile") << "cartella" << true;
    QTest::newRow("settings file unreadable, nothing new meanwhile") << "file" << false;
    QTest::newRow("settings file unreadable, a call meanwhile") << "file" << true;
}

void TestDisplay::condivisioneAssente()
{
    // The share goes away (cable out, server restarting) and comes back: the
    // display keeps its last board meanwhile, raises no alert for the failed
    // reads, and catches up at the first good tick.
    QFETCH(QString, guasto);
    QFETCH(bool, chiamataNelFrattempo);
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A1"));
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"), QStringLiteral("Anna Bianchi"),
             QStringLiteral("Paghe"));
    auto display = Display();
    display->tmrAggiornaTimer();
    display->tmrAggiornaTimer();
    QVERIFY(display->panAvviso->isHidden());

    const QString cartella = QDir::cleanPath(m_ambiente->Cartella());
    const QString altrove = cartella + QStringLiteral(".altrove");
    const QString ini = m_ambiente->Ini();
    const QString iniAltrove = ini + QStringLiteral(".altrove");
    // Whatever happens, the folder and the file are put back.
    struct TRipristino {
        std::function<void()> Azione;
        ~TRipristino() { Azione(); }
    } ripristino{[&] {
        if (QFileInfo::exists(altrove))
            QDir().rename(altrove, cartella);
        if (QFileInfo(ini).isDir() && QFileInfo::exists(iniAltrove)) {
            QDir().rmdir(ini);
            QFile::rename(iniAltrove, ini);
        }
    }};
    if (guasto == QLatin1String("cartella")) {
        QVERIFY(QDir().rename(cartella, altrove));
    } else {
        // Something stands at the file's name that cannot be read as a file.
        QVERIFY(QFile::rename(ini, iniAltrove));
        QVERIFY(QDir().mkdir(ini));
    }

    m_ambiente->Azzera();
    for (int tick = 0; tick < 3; ++tick) {
        if (tick == 1 && chiamataNelFrattempo) {
            // Another desk, still reaching the server, calls C3.
            if (guasto == QLatin1String("cartella")) {
                PubblicaChiamata(TCartella(altrove), QStringLiteral("UFFICIO C"),
                                 QStringLiteral("Carlo"), QStringLiteral("IMU"), QStringLiteral("C3"));
            } else {
                // Written to the real file, kept aside while unreadable.
                QVERIFY(QFile::rename(iniAltrove, ini + QStringLiteral(".tmp")));
                QVERIFY(QDir().rmdir(ini));
                QVERIFY(QFile::rename(ini + QStringLiteral(".tmp"), ini));
                Pubblica(QStringLiteral("UFFICIO C"), QStringLiteral("C3"), QStringLiteral("Carlo"),
                         QStringLiteral("IMU"));
                QVERIFY(QFile::rename(ini, iniAltrove));
                QVERIFY(QDir().mkdir(ini));
            }
        }
        m_ambiente->AvanzaSecondi(1);
        display->tmrAggiornaTimer();
        QCOMPARE(display->txtNumeroNew->text(), QStringLiteral("B7"));
        QCOMPARE(display->txtUfficioNew->text(), QStringLiteral("UFFICIO B"));
        QCOMPARE(display->txtOperatoreNew->text(), QStringLiteral("Anna Bianchi"));
        QCOMPARE(display->txtServiziNew->text(), QStringLiteral("Paghe"));
        QCOMPARE(display->txtPrecedente01->text(), QStringLiteral("UFFICIO A - Biglietto n. A1"));
        QVERIFY(display->panAvviso->isHidden());
    }
    // The clock kept running.
    QCOMPARE(display->txtOra->text(), QStringLiteral("ORE  09:05:36"));
    QVERIFY(m_ambiente->Suoni().isEmpty());
    QVERIFY(m_ambiente->Messaggi().isEmpty());

    ripristino.Azione();
    display->tmrAggiornaTimer();
    const QString atteso = chiamataNelFrattempo ? QStringLiteral("C3") : QStringLiteral("B7");
    QCOMPARE(display->txtNumeroNew->text(), atteso);
    QCOMPARE(display->txtPrecedente01->text(),
             chiamataNelFrattempo ? QStringLiteral("UFFICIO B - Biglietto n. B7")
                                  : QStringLiteral("UFFICIO A - Biglietto n. A1"));
    QCOMPARE(!display->panAvviso->isHidden(), chiamataNelFrattempo);
    QCOMPARE(m_ambiente->Suoni().size(), chiamataNelFrattempo ? 1 : 0);
    display->tmrAggiornaTimer();
    QVERIFY(display->panAvviso->isHidden());
    QCOMPARE(m_ambiente->Suoni().size(), chiamataNelFrattempo ? 1 : 0);
}

void TestDisplay::intestazione_data()
{
    QTest::addColumn<bool>("conImpostazioni");
    QTest::newRow("settings file present") << true;
    QTest::newRow("settings file missing") << false;
}

void TestDisplay::intestazione()
{
    QFETCH(bool, conImpostazioni);
    if (conImpostazioni)
        TImpostazioni(TCartella(m_ambiente->Cartella()))
            .ScriviDatiEnte({QStringLiteral("Studio Associato Rossi & Bianchi"),
                             QStringLiteral("Via Roma 1, Milano"), QStringLiteral("Tel. 02 123456"),
                             QStringLiteral("lun-ven 9:00-13:00")});
    auto display = Display();
    display->show();
    QCOMPARE(display->txtDenominazione->text(),
             conImpostazioni ? QStringLiteral("Studio Associato Rossi & Bianchi") : QString());
    QCOMPARE(display->txtIndirizzo->text(),
             conImpostazioni ? QStringLiteral("Via Roma 1, Milano") : QString());
    QCOMPARE(display->txtRecapiti->text(),
             conImpostazioni ? QStringLiteral("Tel. 02 123456") : QString());
    QCOMPARE(display->txtOrari->text(),
             QStringLiteral("ORARI :   ") +
                 (conImpostazioni ? QStringLiteral("lun-ven 9:00-13:00") : QString()));
    QCOMPARE(display->txtDataServizio->text(), QStringLiteral("CHIAMATA CLIENTI DEL 14/12/2021"));
}

void TestDisplay::logo_data()
{
    QTest::addColumn<QByteArray>("contenuto"); // empty: no file
    QTest::addColumn<bool>("segnaposto");
    QByteArray jpeg;
    {
        QImage rosso(40, 40, QImage::Format_RGB32);
        rosso.fill(QColor(200, 0, 0));
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        rosso.save(&buffer, "JPG");
    }
    QTest::newRow("Logo.jpg shown") << jpeg << false;
    QTest::newRow("Logo.jpg missing: placeholder") << QByteArray() << true;
    QTest::newRow("Logo.jpg unreadable: placeholder") << QByteArray("not a picture") << true;
}

void TestDisplay::logo()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(bool, segnaposto);
    if (!contenuto.isEmpty()) {
        QFile file(m_ambiente->File(QStringLiteral("Logo.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contenuto);
    }
    auto display = Display();
    display->show();
    const QImage mostrato = display->imgLogo->pixmap().toImage();
    QVERIFY(!mostrato.isNull());
    const QColor centro = mostrato.pixelColor(mostrato.width() / 2, mostrato.height() / 2);
    if (segnaposto) {
        const QImage atteso = display->imgSegnaposto->Pixmap().toImage().scaled(
            mostrato.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(mostrato.convertToFormat(QImage::Format_ARGB32),
                 atteso.convertToFormat(QImage::Format_ARGB32));
    } else {
        QVERIFY(centro.red() > 150 && centro.green() < 60 && centro.blue() < 60);
    }
}

void TestDisplay::dataFissaOrologioCorre()
{
    m_ambiente->ImpostaAdesso(QDateTime(QDate(2021, 12, 14), QTime(23, 59, 59)));
    auto display = Display();
    display->show();
    display->tmrAggiornaTimer();
    QCOMPARE(display->txtOra->text(), QStringLiteral("ORE  23:59:59"));
    m_ambiente->AvanzaSecondi(2);
    display->tmrAggiornaTimer();
    QCOMPARE(display->txtOra->text(), QStringLiteral("ORE  00:00:01"));
    QCOMPARE(display->txtDataServizio->text(), QStringLiteral("CHIAMATA CLIENTI DEL 14/12/2021"));
}

void TestDisplay::chiusuraTornaAlMenu()
{
    auto display = Display(true);
    display->show();
    display->tmrAggiornaTimer();
    m_ambiente->Azzera();
    display->close();
    QVERIFY(display->isHidden());
    QVERIFY(m_ambiente->Avvio()->isVisible());
    QVERIFY(display->tmrAggiorna->isActive());
    // Shown again: no alert by itself, only a new number raises one.
    display->show();
    display->tmrAggiornaTimer();
    QVERIFY(display->panAvviso->isHidden());
    QVERIFY(m_ambiente->Suoni().isEmpty());
}

SM_TEST_MAIN(TestDisplay)
#include "tst_calling_display.moc"
