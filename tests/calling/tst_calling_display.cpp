// The call display: header and logo when shown, the poll tick, the alert
// rule, the alert sound and its missing file; the panel drawn at any window
// size, the full screen and the voice with the choices the workstation keeps.

#include "supporto/AmbienteChiamata.h"
#include "supporto/Principale.h"
#include "app/kit/Controlli.h"
#include "app/kit/Logo.h"
#include "calling/AvvisoVoce.h"
#include "calling/MediaPlayer.h"
#include "calling/ScalaPannello.h"
#include "calling/Scritta.h"
#include "calling/SintesiVocale.h"
#include "calling/frmDisplayChiamate.h"
#include "data/Cartella.h"
#include "data/Errori.h"
#include "data/Impostazioni.h"
#include "data/Ini.h"
#include "data/PreferenzeLocali.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "supporto/Lavori.h"
#include "supporto/Inchiostro.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMediaPlayer>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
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
    void giornataPiena();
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

    void scala_data();
    void scala();
    void layoutSchermo_data();
    void layoutSchermo();
    void testiCheEntrano_data();
    void testiCheEntrano();
    void disegnoNitido();
    void schermoIntero_data();
    void schermoIntero();
    void scelteRicordate();
    void scelteNonMemorizzate();
    void voceInCoda();
    void voceSoloSulloSchermo_data();
    void voceSoloSulloSchermo();
    void voceNascostaTace();
    void voceDopoIlSuono();
    void voceSenzaMotore_data();
    void voceSenzaMotore();
    void voceBloccata();

private:
    void Pubblica(const QString &ufficio, const QString &numero,
                  const QString &operatore = QStringLiteral("Anna"),
                  const QString &servizi = QStringLiteral("Visure"));
    void PubblicaVecchia(const QString &ufficio, const QString &numero);
    std::unique_ptr<TfrmDisplayChiamate> Display(bool conTimer = false);

    std::unique_ptr<TAmbienteChiamata> m_ambiente;
};

void TestDisplay::init()
{
    m_ambiente = std::make_unique<TAmbienteChiamata>();
    m_ambiente->CopiaAvviso();
}

// The old environment must be destroyed here and not by the assignment in init(). There the new
// object would be built first, and the old destructor would then remove the sound and voice hooks
// the new one had just installed.
void TestDisplay::cleanup() { m_ambiente.reset(); }

void TestDisplay::Pubblica(const QString &ufficio, const QString &numero, const QString &operatore,
                           const QString &servizi)
{
    QVERIFY(PubblicaChiamata(TCartella(m_ambiente->Cartella()), ufficio, operatore, servizi, numero));
}

// The timer is already running when the form's constructor returns, so a test that ticks by hand
// gets it stopped at once. A stray tick would use up an alert, which lasts one tick only, before
// the test could look at it. The window is returned not yet shown.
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
    QTest::addColumn<bool>("vecchia"); // published by copies that know only the eight keys
    QTest::addColumn<QList<QList<TPubblicazione>>>("primaDelTick"); // published before each tick
    QTest::addColumn<QList<bool>>("avvisi");                        // alert at each tick

    const auto p = [](const char *ufficio, const char *numero) {
        return TPubblicazione(QString::fromLatin1(ufficio), QString::fromLatin1(numero));
    };
    using L = QList<TPubblicazione>;
    // Boards of copies without the call counter: the number decides.
    QTest::newRow("old: first tick alerts on an empty board, then quiet")
        << true << QList<L>{{}, {}, {}} << QList<bool>{true, false, false};
    QTest::newRow("old: a new number alerts once")
        << true << QList<L>{{}, {p("UFFICIO B", "B7")}, {}} << QList<bool>{true, true, false};
    QTest::newRow("old: the same number twice: no second alert")
        << true << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO B", "B7")}} << QList<bool>{true, false};
    QTest::newRow("old: a change of office alone: no alert")
        << true << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO C", "B7")}} << QList<bool>{true, false};
    QTest::newRow("old: two publications between ticks: both, one after the other")
        << true << QList<L>{{}, {p("UFFICIO B", "B7"), p("UFFICIO A", "A12")}, {}, {}, {}}
        << QList<bool>{true, true, false, true, false};
    QTest::newRow("old: letter case counts")
        << true << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO B", "b7")}} << QList<bool>{true, true};
    QTest::newRow("old: blanks around the number do not count")
        << true << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO B", " B7 ")}} << QList<bool>{true, false};
    // With the counter every call is announced, a repeated number included.
    QTest::newRow("first tick alerts on an empty board, then quiet")
        << false << QList<L>{{}, {}, {}} << QList<bool>{true, false, false};
    QTest::newRow("a new number alerts once")
        << false << QList<L>{{}, {p("UFFICIO B", "B7")}, {}} << QList<bool>{true, true, false};
    QTest::newRow("the same number again alerts again")
        << false << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO B", "B7")}, {}} << QList<bool>{true, true, false};
    QTest::newRow("another office with the same number alerts")
        << false << QList<L>{{p("UFFICIO B", "B7")}, {p("UFFICIO C", "B7")}} << QList<bool>{true, true};
    QTest::newRow("two publications between ticks: both, one after the other")
        << false << QList<L>{{}, {p("UFFICIO B", "B7"), p("UFFICIO A", "A12")}, {}, {}, {}}
        << QList<bool>{true, true, false, true, false};
    QTest::newRow("a call on each tick: each alerts at once")
        << false << QList<L>{{}, {p("UFFICIO B", "B7")}, {p("UFFICIO A", "A1")}, {p("UFFICIO C", "C1")}}
        << QList<bool>{true, true, true, true};
}

void TestDisplay::PubblicaVecchia(const QString &ufficio, const QString &numero)
{
    // As a copy that knows only the eight keys publishes.
    const TCartella cartella(m_ambiente->Cartella());
    const TTabellone t = LeggiTabellone(cartella);
    const QString corrente = QStringLiteral("Chiamata Corrente"), precedente = QStringLiteral("Chiamata Precedente");
    QVERIFY(TIniFile(cartella.Impostazioni())
                .WriteStrings({{precedente, QStringLiteral("Quarta"), t.Terza},
                               {precedente, QStringLiteral("Terza"), t.Seconda},
                               {precedente, QStringLiteral("Seconda"), t.Prima},
                               {precedente, QStringLiteral("Prima"), Trim(t.Ufficio + QStringLiteral(" - Biglietto n. ") + t.Numero)},
                               {corrente, QStringLiteral("Ufficio"), Trim(ufficio)},
                               {corrente, QStringLiteral("Operatore"), QStringLiteral("Anna")},
                               {corrente, QStringLiteral("Servizi"), QStringLiteral("Visure")},
                               {corrente, QStringLiteral("Numero"), Trim(numero)}}));
}

void TestDisplay::regolaAvviso()
{
    QFETCH(bool, vecchia);
    QFETCH(QList<QList<TPubblicazione>>, primaDelTick);
    QFETCH(QList<bool>, avvisi);
    auto display = Display();
    const QString suono =
        QStringLiteral("played ") + m_ambiente->File(QStringLiteral("Avviso.mp3"));
    for (int tick = 0; tick < primaDelTick.size(); ++tick) {
        for (const TPubblicazione &pubblicazione : primaDelTick.at(tick)) {
            if (vecchia)
                PubblicaVecchia(pubblicazione.first, pubblicazione.second);
            else
                Pubblica(pubblicazione.first, pubblicazione.second);
        }
        m_ambiente->Azzera();
        display->tmrAggiornaTimer();
        AttendiLavori();
        QCOMPARE(!display->panAvviso->isHidden(), avvisi.at(tick));
        QCOMPARE(m_ambiente->Suoni(), avvisi.at(tick) ? QStringList{suono} : QStringList{});
    }
    QVERIFY(m_ambiente->Messaggi().isEmpty());
}

void TestDisplay::giornataPiena()
{
    // Counter C died just after publishing C11; A19, B19 and C11 again were
    // published within 0.1 s. Each is alerted, chimed and said in its turn
    // and shown big uncovered before the next, the board's history never
    // showing a call ahead of its turn; a recall alerts again.
    m_ambiente->VoceManuale();
    Pubblica(QStringLiteral("UFFICIO C"), QStringLiteral("C11"));
    auto display = Display();
    display->showMaximized();
    AttendiLavori();
    display->mnuAnnuncioVocale->trigger();
    display->tmrAggiornaTimer();
    AttendiLavori();
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A19"));
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B19"));
    Pubblica(QStringLiteral("UFFICIO C"), QStringLiteral("C11"));
    QVERIFY(RichiamaChiamata(TCartella(m_ambiente->Cartella()), QStringLiteral("UFFICIO C"), QStringLiteral("Anna"),
                             QStringLiteral("Visure"), QStringLiteral("C11")));
    QStringList avvisati, storie;
    for (int tick = 0; tick < 9; ++tick) {
        display->tmrAggiornaTimer();
        AttendiLavori();
        const QString numero = display->txtNumeroNew->text();
        avvisati << (display->panAvviso->isHidden() ? QStringLiteral("-") : numero);
        storie << numero + QStringLiteral(": ") + display->txtPrecedente01->text();
    }
    QCOMPARE(avvisati, (QStringList{QStringLiteral("A19"), QStringLiteral("-"), QStringLiteral("B19"),
                                    QStringLiteral("-"), QStringLiteral("C11"), QStringLiteral("-"),
                                    QStringLiteral("C11"), QStringLiteral("-"), QStringLiteral("-")}));
    QCOMPARE(storie.at(0), QStringLiteral("A19: UFFICIO C - Biglietto n. C11"));
    QCOMPARE(storie.at(2), QStringLiteral("B19: UFFICIO A - Biglietto n. A19"));
    QCOMPARE(storie.at(8), QStringLiteral("C11: UFFICIO B - Biglietto n. B19"));
    const QString chime = QStringLiteral("played ") + m_ambiente->File(QStringLiteral("Avviso.mp3"));
    QCOMPARE(m_ambiente->Suoni().count(chime), 5);
    const auto detti = [this] {
        QStringList detti;
        for (const QString &suono : m_ambiente->Suoni())
            if (suono.startsWith(QStringLiteral("said ")))
                detti << suono;
        return detti;
    };
    for (int i = 1; i < 5; ++i) {
        QTRY_COMPARE(detti().size(), i);
        m_ambiente->Motore()->Concludi();
    }
    QTRY_COMPARE(detti().size(), 5);
    QCOMPARE(detti(), (QStringList{QStringLiteral("said Numero C 11, Ufficio C"), QStringLiteral("said Numero A 19, Ufficio A"),
                                 QStringLiteral("said Numero B 19, Ufficio B"), QStringLiteral("said Numero C 11, Ufficio C"),
                                 QStringLiteral("said Numero C 11, Ufficio C")}));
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
    // Both copies write to the same list, so two entries mean one alert from each. The timeout
    // leaves room for the first one-second interval of both timers.
    QTRY_COMPARE_WITH_TIMEOUT(m_ambiente->Suoni().size(), 2, 3000);
    QCOMPARE(primo->txtNumeroNew->text(), QStringLiteral("B7"));
    QCOMPARE(secondo->txtNumeroNew->text(), QStringLiteral("B7"));
    // The alert lasts one tick; nothing new, no new sound.
    QTRY_VERIFY_WITH_TIMEOUT(primo->panAvviso->isHidden() && secondo->panAvviso->isHidden(), 3000);
    // For the panels to go down again each copy must have ticked at least once more. A count still
    // at two therefore shows that the further ticks were silent, and not merely that none had come
    // yet.
    QCOMPARE(m_ambiente->Suoni().size(), 2);
    QVERIFY(primo->isHidden());
}

void TestDisplay::avvisoMancanteSegnalato()
{
    QFile::remove(m_ambiente->File(QStringLiteral("Avviso.mp3")));
    const int eccezioni = TApplicazione::ErroriIntercettati();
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

    // Ticked by hand, the same error reaches the error report.
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B8"));
    display->tmrAggiorna->stop();
    display->tmrAggiornaTimer();
    QVERIFY(AttendiLavori());
    QCOMPARE(m_ambiente->Messaggi().size(), 3);
    QCOMPARE(m_ambiente->Messaggi().last().Testo, QStringLiteral("File not found."));
    QVERIFY(!display->panAvviso->isHidden());
    // Each told by the display itself, none thrown through the timer.
    QCOMPARE(TApplicazione::ErroriIntercettati(), eccezioni);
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
        // The 15 seconds are only an upper bound for a slow machine; the length of the chime
        // itself is checked by the duration below.
        QTRY_COMPARE_WITH_TIMEOUT(lettore->mediaStatus(), QMediaPlayer::EndOfMedia, 15000);
        QCOMPARE(lettore->error(), QMediaPlayer::NoError);
        // duration() is in milliseconds, so the chime must last between one and three seconds. A
        // file whose length could not be determined reports 0 and fails here.
        QVERIFY2(lettore->duration() >= 1000 && lettore->duration() <= 3000,
                 qPrintable(QString::number(lettore->duration())));
    }
}

void TestDisplay::tabelloneMostrato()
{
    // Office A is called twice with another call in between. The history lists calls and not
    // offices, newest first, so after B7 takes the main fields the four lines read D1, A2, C1, A1,
    // and office A appears twice.
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A1"));
    Pubblica(QStringLiteral("UFFICIO C"), QStringLiteral("C1"));
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A2"));
    Pubblica(QStringLiteral("UFFICIO D"), QStringLiteral("D1"));
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"), QStringLiteral("Anna Bianchi"),
             QStringLiteral("Paghe"));
    auto display = Display();
    // Before the first tick the labels still hold the texts of the design. Checking them here
    // shows that the values compared further down come from the tick.
    QCOMPARE(display->txtNumeroNew->text(), QStringLiteral("- - -"));
    QCOMPARE(display->txtPrecedente01->text(), QStringLiteral("UFFICIO - Biglietto n."));
    display->tmrAggiornaTimer();
    AttendiLavori();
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
    // One tick on a board without calls must clear the initial texts altogether. An unused history
    // line becomes empty as a whole; the fixed words " - Biglietto n. " must not remain without an
    // office and a number.
    auto display = Display();
    display->tmrAggiornaTimer();
    AttendiLavori();
    for (QLabel *l : {display->txtUfficioNew, display->txtOperatoreNew, display->txtServiziNew,
                      display->txtNumeroNew, display->txtPrecedente01, display->txtPrecedente02,
                      display->txtPrecedente03, display->txtPrecedente04})
        QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName()));
}

void TestDisplay::condivisioneAssente_data()
{
    // "cartella" renames the whole program folder away; the other value, "file", puts a directory
    // where the settings file should be. The test treats whatever is not "cartella" as the second
    // case.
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
    AttendiLavori();
    display->tmrAggiornaTimer();
    AttendiLavori();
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
                QVERIFY(PubblicaChiamata(TCartella(altrove), QStringLiteral("UFFICIO C"),
                                         QStringLiteral("Carlo"), QStringLiteral("IMU"), QStringLiteral("C3")));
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
        AttendiLavori();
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
    AttendiLavori();
    const QString atteso = chiamataNelFrattempo ? QStringLiteral("C3") : QStringLiteral("B7");
    QCOMPARE(display->txtNumeroNew->text(), atteso);
    QCOMPARE(display->txtPrecedente01->text(),
             chiamataNelFrattempo ? QStringLiteral("UFFICIO B - Biglietto n. B7")
                                  : QStringLiteral("UFFICIO A - Biglietto n. A1"));
    QCOMPARE(!display->panAvviso->isHidden(), chiamataNelFrattempo);
    QCOMPARE(m_ambiente->Suoni().size(), chiamataNelFrattempo ? 1 : 0);
    display->tmrAggiornaTimer();
    AttendiLavori();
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
        QVERIFY(TImpostazioni(TCartella(m_ambiente->Cartella()))
                    .ScriviDatiEnte({QStringLiteral("Studio Associato Rossi & Bianchi"),
                                     QStringLiteral("Via Roma 1, Milano"), QStringLiteral("Tel. 02 123456"),
                                     QStringLiteral("lun-ven 9:00-13:00")}));
    auto display = Display();
    display->show();
    AttendiLavori();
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
    // A camera's photograph, beyond what the image decoder takes whole.
    QByteArray foto;
    {
        QImage rosso(8000, 6000, QImage::Format_RGB888);
        rosso.fill(QColor(200, 0, 0));
        QBuffer buffer(&foto);
        buffer.open(QIODevice::WriteOnly);
        rosso.save(&buffer, "JPG");
    }
    QTest::newRow("8000 x 6000 Logo.jpg shown") << foto << false;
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
    AttendiLavori();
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
    // Drawn to fit its box, whatever the picture's own size.
    QVERIFY2(mostrato.width() <= display->imgLogo->width() && mostrato.height() <= display->imgLogo->height()
                     && qMax(mostrato.width(), mostrato.height()) >= qMin(display->imgLogo->width(), display->imgLogo->height()),
             qPrintable(QStringLiteral("%1 x %2").arg(mostrato.width()).arg(mostrato.height())));
}

void TestDisplay::dataFissaOrologioCorre()
{
    m_ambiente->ImpostaAdesso(QDateTime(QDate(2021, 12, 14), QTime(23, 59, 59)));
    auto display = Display();
    display->show();
    AttendiLavori();
    display->tmrAggiornaTimer();
    AttendiLavori();
    QCOMPARE(display->txtOra->text(), QStringLiteral("ORE  23:59:59"));
    // Two seconds after 23:59:59 the clock reads 00:00:01 of the next day. The time must follow,
    // while the service date keeps the day on which the window was shown, 14/12/2021.
    m_ambiente->AvanzaSecondi(2);
    display->tmrAggiornaTimer();
    AttendiLavori();
    QCOMPARE(display->txtOra->text(), QStringLiteral("ORE  00:00:01"));
    QCOMPARE(display->txtDataServizio->text(), QStringLiteral("CHIAMATA CLIENTI DEL 14/12/2021"));
}

void TestDisplay::chiusuraTornaAlMenu()
{
    auto display = Display(true);
    display->show();
    AttendiLavori();
    // A fresh display alerts on its first tick even with an empty board. That alert is used up
    // here and the list cleared, so a sound heard after reopening could only come from the
    // reopening.
    display->tmrAggiornaTimer();
    AttendiLavori();
    m_ambiente->Azzera();
    display->close();
    QVERIFY(display->isHidden());
    QVERIFY(m_ambiente->Avvio()->isVisible());
    // Closing only hides the window; its timer goes on, so the hidden copy keeps up with the
    // board.
    QVERIFY(display->tmrAggiorna->isActive());
    // Shown again: no alert by itself, only a new number raises one.
    display->show();
    AttendiLavori();
    display->tmrAggiornaTimer();
    AttendiLavori();
    QVERIFY(display->panAvviso->isHidden());
    QVERIFY(m_ambiente->Suoni().isEmpty());
}

namespace {
// The longest beginning of `testo` that `fits` accepts.
QString PiuLungoChe(const QString &testo, const std::function<bool(const QString &)> &sta)
{
    // One character is dropped at a time until the predicate accepts the text or nothing is left.
    // Trim then removes a blank that the cut may have left at the end, which can only make the
    // text shorter, so it still fits.
    QString prova = testo;
    while (!prova.isEmpty() && !sta(prova))
        prova.chop(1);
    return Trim(prova);
}

// The box each label must stay inside, by object name.
const QList<QPair<const char *, const char *>> &Contenitori()
{
    // scala() and layoutSchermo() both walk these pairs. A label added to the panel is checked
    // against its box only once it is listed here.
    static const QList<QPair<const char *, const char *>> coppie = {
        {"txtDenominazione", "shpTestata"}, {"txtIndirizzo", "shpTestata"},
        {"txtRecapiti", "shpTestata"},      {"txtDataServizio", "shpData"},
        {"txtOra", "shpData"},              {"txtNumeroNew", "imgNumero"},
        {"txtUfficioNew", "shpCorrente"},   {"txtOperatoreNew", "shpCorrente"},
        {"txtServiziNew", "shpCorrente"},   {"txtPrecedente01", "shpPrecedenti"},
        {"txtPrecedente02", "shpPrecedenti"}, {"txtPrecedente03", "shpPrecedenti"},
        {"txtPrecedente04", "shpPrecedenti"}, {"txtOrari", "shpOrari"},
        {"imgLogo", "shpLogo"}};
    return coppie;
}

// These labels take their width from their text and not from the design. Text does not grow
// exactly by the scale factor, so scala() checks only their top left corner and leaves out the
// right and bottom edges.
bool Crescente(const QString &nome)
{
    return nome == QLatin1String("txtDenominazione") || nome == QLatin1String("txtIndirizzo")
           || nome == QLatin1String("txtRecapiti") || nome == QLatin1String("txtOra")
           || nome.startsWith(QLatin1String("txtPrecedente"));
}

QRect NelPannello(const QWidget *controllo, const QWidget *pannello)
{
    // geometry() is relative to the direct parent, which need not be the panel. mapTo() gives
    // panel coordinates at whatever depth the control lies, provided the panel is one of its
    // ancestors.
    return QRect(controllo->mapTo(pannello, QPoint(0, 0)), controllo->size());
}

// Share of the anti-aliased edge among the pixels of the type in `area`
// (within the bounds of the type itself): type drawn at its size keeps a
// one-pixel edge however large it is, a stretched picture's edge grows with it.
qreal Sfumatura(const QImage &immagine, const QRect &area, bool chiaroSuScuro)
{
    // Light type on a dark ground is inverted, so that in both cases ink is dark and the same
    // limits apply: below 80 is ink, 80 to 175 is edge, above that is background.
    const auto grigio = [&](int x, int y) {
        const int g = qGray(immagine.pixel(x, y));
        return chiaroSuScuro ? 255 - g : g;
    };
    // The first pass finds the bounds of the ink; united with a null rectangle, the first dark
    // pixel simply becomes the bounds. This keeps other things in the area, such as a border
    // further out, from being counted where they lie beyond the type.
    QRect tipo;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (grigio(x, y) < 80)
                tipo |= QRect(x, y, 1, 1);
    // Two pixels are added on each side so that the soft edge around the outermost ink is counted
    // too. Cutting back to the area keeps pixel() inside the region the caller chose.
    tipo = tipo.adjusted(-2, -2, 2, 2) & area;
    int inchiostro = 0;
    int bordo = 0;
    for (int y = tipo.top(); y <= tipo.bottom(); ++y)
        for (int x = tipo.left(); x <= tipo.right(); ++x) {
            // A stroke 10 pixels wide with a one-pixel edge on each side has a share of 2 / 10 =
            // 0.2. Drawn three times as large it has 2 / 30, about 0.07; stretched three times it
            // would have 6 / 30, again 0.2.
            const int g = grigio(x, y);
            if (g < 80)
                ++inchiostro;
            else if (g <= 175)
                ++bordo;
        }
    // With no ink at all the result is huge instead of 0, so an empty area fails the upper limits
    // in the caller and cannot pass as perfectly sharp.
    return inchiostro ? qreal(bordo) / inchiostro : 1e9;
}
} // namespace

void TestDisplay::scala_data()
{
    QTest::addColumn<QSize>("finestra");
    // Windows of the design's shape; any other shape has a layout of its own.
    const QSize dimensioni[] = {{995, 692}, {1016, 713}, {1990, 1384}, {2880, 2003}, {700, 487}};
    for (const QSize &d : dimensioni)
        QTest::addRow("%dx%d", d.width(), d.height()) << d;
}

void TestDisplay::scala()
{
    QFETCH(QSize, finestra);
    const qreal fattore = qMin(finestra.width() / 995.0, finestra.height() / 692.0);

    // The design: the panel at 995 x 692 exactly.
    auto progetto = Display();
    progetto->resize(995, 692);
    progetto->show();
    AttendiLavori();
    QWidget *pannelloProgetto = progetto->Contenitore();
    QCOMPARE(pannelloProgetto->geometry(), QRect(0, 0, 995, 692));

    // Texts as long as the design holds: a header as wide as its bar, a call
    // as wide as its box.
    const auto entro = [&](const char *etichetta, const char *scatola) {
        return [=](const QString &testo) {
            auto *l = pannelloProgetto->findChild<QLabel *>(QString::fromLatin1(etichetta));
            const QRect box =
                pannelloProgetto->findChild<QWidget *>(QString::fromLatin1(scatola))->geometry();
            // The text's own width from the label's corner: a label stops at
            // its box's edge, the text would not.
            const QRect testoIntero(NelPannello(l, pannelloProgetto).topLeft(),
                                    QSize(QFontMetrics(l->font()).horizontalAdvance(testo), 1));
            return box.contains(testoIntero);
        };
    };
    const auto largo = [&](const char *etichetta) {
        return [=](const QString &testo) {
            auto *l = pannelloProgetto->findChild<QLabel *>(QString::fromLatin1(etichetta));
            const QFontMetrics misura(l->font());
            return misura.horizontalAdvance(testo) <= l->width();
        };
    };
    const QString lungo = QStringLiteral(
        "STUDIO ASSOCIATO ROSSI BIANCHI VERDI NERI & PARTNERS COMMERCIALISTI E AVVOCATI");
    TDatiEnte ente{PiuLungoChe(lungo, entro("txtDenominazione", "shpTestata")),
                   PiuLungoChe(QStringLiteral("Via Giuseppe Garibaldi 112, scala B, interno 14 - "
                                              "20121 Milano (MI) - Italia - presso il centro"),
                               entro("txtIndirizzo", "shpTestata")),
                   PiuLungoChe(QStringLiteral("Tel. 02 1234567 - Fax 02 7654321 - "
                                              "segreteria@studiorossibianchiverdi.example.it"),
                               entro("txtRecapiti", "shpTestata")),
                   QStringLiteral("dal lunedì al venerdì 9:00-13:00 e 15:00-18:30, il sabato "
                                  "9:00-12:00")};
    ente.Orari = PiuLungoChe(QStringLiteral("ORARI :   ") + ente.Orari, largo("txtOrari"))
                     .mid(10);
    QVERIFY(TImpostazioni(TCartella(m_ambiente->Cartella())).ScriviDatiEnte(ente));
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A118"));
    Pubblica(QStringLiteral("UFFICIO L"), QStringLiteral("L107"));
    Pubblica(QStringLiteral("UFFICIO I"), QStringLiteral("I99"));
    Pubblica(QStringLiteral("UFFICIO C"), QStringLiteral("C104"));
    Pubblica(PiuLungoChe(QStringLiteral("UFFICIO PRATICHE DI SUCCESSIONE"), largo("txtUfficioNew")),
             PiuLungoChe(QStringLiteral("MMMM"), largo("txtNumeroNew")),
             PiuLungoChe(QStringLiteral("Dott.ssa Maria Letizia Bianchi Ferraris"),
                         largo("txtOperatoreNew")),
             PiuLungoChe(QStringLiteral("Dichiarazioni dei redditi e successioni"),
                         largo("txtServiziNew")));
    m_ambiente->ImpostaAdesso(QDateTime(QDate(2021, 12, 14), QTime(23, 48, 58)));

    auto display = Display();
    display->resize(finestra);
    display->show();
    AttendiLavori();
    for (TfrmDisplayChiamate *d : {progetto.get(), display.get()}) {
        d->FormShow();
        d->tmrAggiornaTimer();
        AttendiLavori();
    }
    QCOMPARE(display->size(), finestra);
    QCOMPARE(display->Scala().Fattore(), fattore);

    // The panel: the design times one factor, centred on the window.
    QWidget *pannello = display->Contenitore();
    QVERIFY(qAbs(pannello->width() - 995 * fattore) <= 1);
    QVERIFY(qAbs(pannello->height() - 692 * fattore) <= 1);
    QVERIFY(pannello->width() <= finestra.width() && pannello->height() <= finestra.height());
    QVERIFY(pannello->width() == finestra.width() || pannello->height() == finestra.height());
    QVERIFY(qAbs(pannello->x() * 2 - (finestra.width() - pannello->width())) <= 1);
    QVERIFY(qAbs(pannello->y() * 2 - (finestra.height() - pannello->height())) <= 1);

    // Every control: its place, its type and its borders scaled together.
    const auto scalato = [fattore](int progetto) { return progetto * fattore; };
    const QList<QWidget *> controlli = pannelloProgetto->findChildren<QWidget *>();
    QVERIFY(controlli.size() > 30);
    for (QWidget *daProgetto : controlli) {
        const QString nome = daProgetto->objectName();
        QVERIFY2(!nome.isEmpty(), daProgetto->metaObject()->className());
        auto *controllo = pannello->findChild<QWidget *>(nome);
        QVERIFY2(controllo, qPrintable(nome));
        const QRect p = daProgetto->geometry();
        const QRect g = controllo->geometry();
        const QByteArray cosa = nome.toLatin1() + ' ' + QTest::toString(g) + " from "
                                + QTest::toString(p);
        QVERIFY2(qAbs(g.x() - scalato(p.x())) <= 1 && qAbs(g.y() - scalato(p.y())) <= 1,
                 cosa.constData());
        if (!Crescente(nome)) {
            QVERIFY2(qAbs(g.x() + g.width() - scalato(p.x() + p.width())) <= 1
                         && qAbs(g.y() + g.height() - scalato(p.y() + p.height())) <= 1,
                     cosa.constData());
        }
        if (daProgetto->testAttribute(Qt::WA_SetFont)) {
            const QFont fp = daProgetto->font();
            const QFont f = controllo->font();
            QVERIFY2(fp.pixelSize() > 0, cosa.constData());
            // Rounded down, never up: a rounded-up size overflows its box.
            const qreal atteso = fp.pixelSize() * fattore;
            QVERIFY2(f.pixelSize() <= atteso + 1e-9 && f.pixelSize() > atteso - 1,
                     qPrintable(nome + QStringLiteral(" font ")
                                + QString::number(f.pixelSize())));
            QCOMPARE(QFontInfo(f).family(), QFontInfo(fp).family());
            QCOMPARE(f.bold(), fp.bold());
        }
        if (auto *r = qobject_cast<TRettangolo *>(controllo)) {
            const qreal atteso = qobject_cast<TRettangolo *>(daProgetto)->Spessore() * fattore;
            QVERIFY2(qFuzzyCompare(r->Spessore(), atteso), cosa.constData());
        }
    }

    // Nothing cut: every text fits its label, every label its box.
    for (QLabel *etichetta : pannello->findChildren<QLabel *>()) {
        const QString nome = etichetta->objectName();
        if (nome == QLatin1String("memNumero") || nome == QLatin1String("imgLogo"))
            continue;
        const QFontMetrics misura(etichetta->font());
        const QByteArray cosa = nome.toLatin1() + " \"" + etichetta->text().toUtf8() + "\" in "
                                + QTest::toString(etichetta->geometry());
        QVERIFY2(!etichetta->text().isEmpty(), cosa.constData());
        QVERIFY2(misura.horizontalAdvance(etichetta->text()) <= etichetta->contentsRect().width(),
                 cosa.constData());
        QVERIFY2(misura.height() <= etichetta->contentsRect().height(), cosa.constData());
        QVERIFY2(!etichetta->wordWrap(), cosa.constData());
    }
    for (const auto &[etichetta, scatola] : Contenitori()) {
        const QWidget *l = pannello->findChild<QWidget *>(QString::fromLatin1(etichetta));
        const QWidget *box = pannello->findChild<QWidget *>(QString::fromLatin1(scatola));
        QVERIFY2(box->geometry().contains(NelPannello(l, pannello)),
                 qPrintable(QString::fromLatin1(etichetta) + QLatin1Char(' ')
                            + QString::fromLatin1(QTest::toString(NelPannello(l, pannello)))
                            + QStringLiteral(" outside ")
                            + QString::fromLatin1(QTest::toString(box->geometry()))));
    }
    QVERIFY(pannello->rect().contains(display->panAvviso->geometry()));

    // The logo is drawn for its box, not stretched from a smaller copy.
    QCOMPARE(display->imgLogo->pixmap().size(), display->imgLogo->size());
}

void TestDisplay::disegnoNitido()
{
    // Type and artwork drawn at the scaled size keep edges one pixel wide;
    // a picture of the design stretched to the screen would blur them.
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"));
    // The first index is the window, 995 x 692 and then 3840 x 2160; the second is what was
    // measured, 0 for the number and 1 for the band.
    qreal sfumatura[2][2] = {};
    int indice = 0;
    for (const QSize finestra : {QSize(995, 692), QSize(3840, 2160)}) {
        auto display = Display();
        display->resize(finestra);
        display->show();
        AttendiLavori();
        // Two ticks are needed before the picture is taken: the first shows B7 and puts the alert
        // over the call, the second takes the alert away. After one tick the area would show the
        // alert and not the number.
        display->tmrAggiornaTimer();
        AttendiLavori();
        display->tmrAggiornaTimer();
        AttendiLavori();
        const QImage immagine = display->grab().toImage();
        const QWidget *numero = display->txtNumeroNew;
        const QWidget *fascia = display->Contenitore()->findChild<QWidget *>(
            QStringLiteral("imgRecarsi"));
        // The last argument tells dark type on a light ground, the number, from light type on a
        // dark ground, the band.
        sfumatura[indice][0] =
            Sfumatura(immagine, QRect(numero->mapTo(display.get(), QPoint()), numero->size()), false);
        sfumatura[indice][1] =
            Sfumatura(immagine, QRect(fascia->mapTo(display.get(), QPoint()), fascia->size()), true);
        ++indice;
    }
    for (int i = 0; i < 2; ++i) {
        const QByteArray cosa = QByteArray(i ? "band" : "number") + ": edge share "
                                + QByteArray::number(sfumatura[0][i]) + " at 995x692, "
                                + QByteArray::number(sfumatura[1][i]) + " at 3840x2160";
        // The limit is generous on purpose: it mainly catches the huge value returned when no type
        // was found in the area.
        QVERIFY2(sfumatura[0][i] < 10, cosa.constData());
        // The larger window is 2160 / 692, about 3.1 times as high. With edges that stay one pixel
        // wide the share falls by about that much, well past half; a stretched picture would keep
        // the share it had.
        QVERIFY2(sfumatura[1][i] < sfumatura[0][i] / 2, cosa.constData());
    }
}

void TestDisplay::schermoIntero_data()
{
    QTest::addColumn<QString>("entrata");
    QTest::addColumn<QString>("uscita");
    QTest::newRow("F11 in, Escape out") << QStringLiteral("F11") << QStringLiteral("Escape");
    QTest::newRow("F11 in, F11 out") << QStringLiteral("F11") << QStringLiteral("F11");
    QTest::newRow("menu in, menu out") << QStringLiteral("menu") << QStringLiteral("menu");
    QTest::newRow("menu in, Escape out") << QStringLiteral("menu") << QStringLiteral("Escape");
}

void TestDisplay::schermoIntero()
{
    QFETCH(QString, entrata);
    QFETCH(QString, uscita);
    auto display = Display();
    display->showMaximized();
    AttendiLavori();
    // The window must be on screen before keys and menu events are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    const auto agisci = [&](const QString &come) {
        if (come == QLatin1String("menu")) {
            // A right click anywhere on the panel opens the menu (the
            // platform turns the click into this event).
            QWidget *sotto = display->txtUfficioNew;
            // The event goes to a label inside the panel and not to the window, so this also shows
            // that the controls pass the right click on. Both the local and the global position
            // are needed, the latter to place the menu.
            QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(5, 5),
                                   sotto->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(sotto, &clic);
            QTRY_VERIFY(display->popDisplay->isVisible());
            // trigger() runs the action as a click on the entry would, but does not close the open
            // menu, so the menu is hidden by hand.
            display->mnuSchermoIntero->trigger();
            display->popDisplay->hide();
        } else {
            QTest::keyClick(display.get(),
                            come == QLatin1String("F11") ? Qt::Key_F11 : Qt::Key_Escape);
        }
    };

    // Escape outside the full screen does nothing.
    QTest::keyClick(display.get(), Qt::Key_Escape);
    AttendiLavori();
    QVERIFY(!display->isFullScreen());
    QVERIFY(display->isVisible());

    agisci(entrata);
    QVERIFY(display->isFullScreen());
    QCOMPARE(display->cursor().shape(), Qt::BlankCursor);
    QVERIFY(display->mnuSchermoIntero->isChecked());
    // The choice is stored as soon as it is made and not when the window closes, so it survives a
    // program that is ended abruptly.
    QVERIFY(LeggiPreferenzeDisplay().SchermoIntero);
    // The panel follows the new size.
    QCOMPARE(display->Scala().Fattore(),
             TScalaPannello::Adatta(QSize(995, 692), display->size()));

    agisci(uscita);
    QVERIFY(!display->isFullScreen());
    // Leaving the full screen goes back to the maximised state the window had before, not to a
    // window of normal size.
    QVERIFY(display->isMaximized());
    QVERIFY(display->cursor().shape() != Qt::BlankCursor);
    QVERIFY(!display->mnuSchermoIntero->isChecked());
    QVERIFY(!LeggiPreferenzeDisplay().SchermoIntero);
    QVERIFY(display->isVisible());
    QVERIFY(m_ambiente->Messaggi().isEmpty());
}

void TestDisplay::scelteRicordate()
{
    // Chosen on one showing...
    {
        auto display = Display();
        display->showMaximized();
        AttendiLavori();
        QVERIFY(!display->isFullScreen());
        QVERIFY(!display->mnuAnnuncioVocale->isChecked());
        display->mnuSchermoIntero->trigger();
        display->mnuAnnuncioVocale->trigger();
        QVERIFY(display->isFullScreen());
        QVERIFY(display->mnuAnnuncioVocale->isChecked());
        // ...restored when the same window is shown again (as the calling menu does)...
        display->close();
        QVERIFY(display->isHidden());
        display->showMaximized();
        AttendiLavori();
        QVERIFY(display->isFullScreen());
        QCOMPARE(display->cursor().shape(), Qt::BlankCursor);
        QVERIFY(display->mnuAnnuncioVocale->isChecked());
    }
    // ...and by the next run of the program, in the user's own settings.
    const QString utente = m_ambiente->CartellaUtente() + QStringLiteral("/Smistaturni/Display.ini");
    QVERIFY(QFile::exists(utente));
    QVERIFY(!TAmbienteChiamata::Byte(m_ambiente->Ini()).contains("SchermoIntero"));
    {
        auto display = Display();
        display->showMaximized();
        AttendiLavori();
        QVERIFY(display->isFullScreen());
        QVERIFY(display->mnuSchermoIntero->isChecked());
        QVERIFY(display->mnuAnnuncioVocale->isChecked());
        // Switched off again, and so restored.
        QTest::keyClick(display.get(), Qt::Key_Escape);
        AttendiLavori();
        display->mnuAnnuncioVocale->trigger();
        display->close();
        display->showMaximized();
        AttendiLavori();
        QVERIFY(!display->isFullScreen());
        QVERIFY(!display->mnuAnnuncioVocale->isChecked());
    }
    QVERIFY(m_ambiente->Messaggi().isEmpty());
}

void TestDisplay::scelteNonMemorizzate()
{
    // The user's settings folder cannot be made: the choice still holds now,
    // and the user is told it was not stored.
    QDir().mkpath(m_ambiente->CartellaUtente());
    // An ordinary file stands where the settings folder should be created, so creating it fails.
    // Taking away write permission would be less reliable, since a privileged user is not held
    // back by it.
    QFile intralcio(m_ambiente->CartellaUtente() + QStringLiteral("/Smistaturni"));
    QVERIFY(intralcio.open(QIODevice::WriteOnly));
    intralcio.close();
    auto display = Display();
    display->showMaximized();
    AttendiLavori();
    QTest::keyClick(display.get(), Qt::Key_F11);
    AttendiLavori();
    QVERIFY(display->isFullScreen());
    // Exactly one message: the failure is reported once for the choice, and the full screen stays
    // on.
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Avviso);
    QCOMPARE(m_ambiente->Messaggi().first().Testo,
             QStringLiteral("Impossibile memorizzare le scelte del display su questa postazione: "
                            "valgono fino alla chiusura del programma."));
}

void TestDisplay::voceInCoda()
{
    m_ambiente->VoceManuale();
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A2"));
    auto display = Display();
    display->showMaximized();
    AttendiLavori();
    display->mnuAnnuncioVocale->trigger();
    display->tmrAggiornaTimer();
    AttendiLavori();
    QTest::qWait(20);
    // The first tick shows the board as it was: the display had nothing on it yet.
    const QString chime = QStringLiteral("played ") + m_ambiente->File(QStringLiteral("Avviso.mp3"));
    QCOMPARE(m_ambiente->Suoni(), QStringList({chime, QStringLiteral("said Numero A 2, Ufficio A")}));
    m_ambiente->Motore()->Concludi();
    m_ambiente->Azzera();

    // Two publications between ticks: each alerted and said in its turn, the
    // first seen for a tick before the second comes up; a call said waits
    // until the one before it has been said whole.
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"));
    Pubblica(QStringLiteral("UFFICIO L"), QStringLiteral("L12"));
    display->tmrAggiornaTimer();
    AttendiLavori();
    QCOMPARE(display->txtNumeroNew->text(), QStringLiteral("B7"));
    QTRY_COMPARE(m_ambiente->Suoni(),
                 QStringList({chime, QStringLiteral("said Numero B 7, Ufficio B")}));
    // A further call on the next tick waits its turn too.
    Pubblica(QStringLiteral("UFFICIO C"), QStringLiteral("C1"));
    const QStringList numeri{QStringLiteral("B7"), QStringLiteral("L12"), QStringLiteral("L12"), QStringLiteral("C1")};
    for (const QString &numero : numeri) {
        display->tmrAggiornaTimer();
        AttendiLavori();
        QCOMPARE(display->txtNumeroNew->text(), numero);
    }
    QTest::qWait(50);
    QCOMPARE(m_ambiente->Suoni(),
             QStringList({chime, QStringLiteral("said Numero B 7, Ufficio B"), chime, chime}));
    QCOMPARE(display->Voce->Coda(), QStringList({QStringLiteral("Numero L 12, Ufficio L"),
                                                 QStringLiteral("Numero C 1, Ufficio C")}));
    m_ambiente->Motore()->Concludi();
    QTRY_COMPARE(m_ambiente->Suoni().size(), 5);
    QCOMPARE(m_ambiente->Suoni().last(), QStringLiteral("said Numero L 12, Ufficio L"));
    m_ambiente->Motore()->Concludi();
    QTRY_COMPARE(m_ambiente->Suoni().size(), 6);
    QCOMPARE(m_ambiente->Suoni().last(), QStringLiteral("said Numero C 1, Ufficio C"));
    m_ambiente->Motore()->Concludi();
    QTRY_VERIFY(!display->Voce->Parlando());
    QVERIFY(display->Voce->Coda().isEmpty());
    QCOMPARE(m_ambiente->Motore()->Fermate, 0);

    // No new number, nothing said.
    m_ambiente->Azzera();
    display->tmrAggiornaTimer();
    AttendiLavori();
    QTest::qWait(20);
    QVERIFY(m_ambiente->Suoni().isEmpty());
    QVERIFY(m_ambiente->Messaggi().isEmpty());
}

void TestDisplay::voceSoloSulloSchermo_data()
{
    QTest::addColumn<bool>("mostrato");
    QTest::addColumn<bool>("voce");
    QTest::addColumn<bool>("detto");
    QTest::newRow("shown, voice on: said") << true << true << true;
    QTest::newRow("shown, voice off: silent") << true << false << false;
    QTest::newRow("hidden, voice on: silent") << false << true << false;
}

void TestDisplay::voceSoloSulloSchermo()
{
    QFETCH(bool, mostrato);
    QFETCH(bool, voce);
    QFETCH(bool, detto);
    // The first value is the full screen and the second the voice. They are stored before the
    // display exists, so it finds them when first shown.
    QVERIFY(ScriviPreferenzeDisplay({false, voce}));
    auto display = Display();
    // Shown once, so the workstation's choice is read; then as the test wants it.
    display->show();
    AttendiLavori();
    QCOMPARE(display->mnuAnnuncioVocale->isChecked(), voce);
    // This tick uses up the alert that a fresh display always gives, so only the call of B7 is
    // measured below.
    display->tmrAggiornaTimer();
    AttendiLavori();
    // A closed window goes on polling, which is why the chime is still expected in the hidden row
    // and only the sentence must be missing.
    if (!mostrato)
        display->close();
    m_ambiente->Azzera();
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"));
    display->tmrAggiornaTimer();
    AttendiLavori();
    QTest::qWait(50);
    const QString chime = QStringLiteral("played ") + m_ambiente->File(QStringLiteral("Avviso.mp3"));
    // The alert sounds in every copy; only the display on screen speaks.
    QCOMPARE(m_ambiente->Suoni(),
             detto ? QStringList({chime, QStringLiteral("said Numero B 7, Ufficio B")})
                   : QStringList({chime}));
}

void TestDisplay::voceNascostaTace()
{
    // Hidden while calls wait to be said: the rest is dropped, what is being
    // said is stopped, and showing the window again says nothing old.
    m_ambiente->VoceManuale();
    QVERIFY(ScriviPreferenzeDisplay({false, true}));
    auto display = Display();
    display->show();
    AttendiLavori();
    display->tmrAggiornaTimer(); // an empty board: nothing to say
    AttendiLavori();
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"));
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A3"));
    m_ambiente->Azzera();
    // B7 alerted and said, seen one more tick, then A3 alerted and waiting to be said.
    for (int tick = 0; tick < 3; ++tick) {
        display->tmrAggiornaTimer();
        AttendiLavori();
    }
    QTRY_COMPARE(m_ambiente->Suoni().size(), 3);
    QCOMPARE(display->Voce->Coda().size(), 1);
    display->close();
    QVERIFY(display->Voce->Coda().isEmpty());
    QVERIFY(!display->Voce->Parlando());
    QCOMPARE(m_ambiente->Motore()->Fermate, 1);
    display->show();
    AttendiLavori();
    display->tmrAggiornaTimer();
    AttendiLavori();
    QTest::qWait(50);
    QCOMPARE(m_ambiente->Suoni().size(), 3);
}

void TestDisplay::voceDopoIlSuono()
{
    // What is said waits while the alert sound plays, and starts when it ends.
    bool suona = true;
    TSintesiVocale voce;
    // The callback refers to the local flag, which is declared before the voice and so outlives
    // it.
    voce.ImpostaOccupato([&suona] { return suona; });
    m_ambiente->Azzera();
    voce.Accoda(QStringLiteral("Numero C 1, Ufficio C"));
    // Time for the voice to speak if it ignored the callback; only after it does an empty list
    // mean anything.
    QTest::qWait(50);
    QVERIFY(m_ambiente->Suoni().isEmpty());
    QVERIFY(!voce.Parlando());
    suona = false;
    // Once the flag has changed, the voice is told to look again; the waiting sentence was kept
    // and not lost while the sound was playing.
    voce.Riprendi();
    QTRY_COMPARE(m_ambiente->Suoni(), QStringList({QStringLiteral("said Numero C 1, Ufficio C")}));
}

void TestDisplay::voceSenzaMotore_data()
{
    QTest::addColumn<bool>("voce"); // "Annuncio vocale" on

    QTest::newRow("voice on") << true;
    QTest::newRow("voice off: nothing to say") << false;
}

void TestDisplay::voceSenzaMotore()
{
    // No speech engine on this machine: the display goes on with its alert
    // sound alone and, while the voice is on, says so once on its own screen
    // (no message box: it runs unattended). A speech server that will not
    // start is tried in the voice's own test, on a real sound server.
    QFETCH(bool, voce);
    TSintesiVocale::RimuoviFabbrica();
    QTemporaryDir vuota;
    const QStringList percorsi = QCoreApplication::libraryPaths();
    // The guard is set up before the paths change, so an early return from a failed check restores
    // them too. Left unchanged, the empty path would affect every later test in the same process.
    const auto ripristina = qScopeGuard([&] { QCoreApplication::setLibraryPaths(percorsi); });
    // Qt looks for its plugins in these paths. An empty folder makes the machine appear to have no
    // speech engine, whatever is installed; plugins already loaded, such as the one for the
    // windows, are not affected.
    QCoreApplication::setLibraryPaths({vuota.path()});
    QVERIFY(ScriviPreferenzeDisplay({false, voce}));
    auto display = Display();
    display->resize(1280, 720);
    display->show();
    AttendiLavori();
    display->tmrAggiornaTimer();
    AttendiLavori();
    if (voce) {
        QTRY_VERIFY(display->panVoceMancante->isVisible());
        QCOMPARE(display->panVoceMancante->text(),
                 QStringLiteral("Annuncio vocale non disponibile: si sente solo il segnale "
                                "acustico."));
        QVERIFY(display->Voce->Muta());
        const QString png = QStringLiteral(SM_CARTELLA_SCHERMATE "/display_voce_mancante.png");
        QDir().mkpath(QFileInfo(png).path());
        QVERIFY(display->grab().save(png));
        // Over the window, wholly inside it, its text whole.
        const QRect posto = display->panVoceMancante->geometry();
        // The notice lies over the window, so its geometry is compared with the window and not
        // with the scaled panel.
        QVERIFY(display->rect().contains(posto));
        QVERIFY(QFontMetrics(display->panVoceMancante->font())
                    .horizontalAdvance(display->panVoceMancante->text())
                < posto.width());
        // Its time up, it stays down: the calls that follow do not bring it back.
        display->panVoceMancante->ImpostaDurata(1);
        // The display time is shortened so that the test need not wait for the normal one to run
        // out.
        QTRY_VERIFY(!display->panVoceMancante->isVisible());
    }
    Pubblica(QStringLiteral("UFFICIO B"), QStringLiteral("B7"));
    display->tmrAggiornaTimer();
    AttendiLavori();
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A3"));
    display->tmrAggiornaTimer();
    AttendiLavori();
    QTRY_VERIFY(display->Voce->Coda().isEmpty() && !display->Voce->Parlando());
    // The three alerts are the first tick on the empty board, B7 and A3. A spoken sentence would
    // add a fourth entry.
    QCOMPARE(m_ambiente->Suoni().size(), 3); // the alerts, every one
    QVERIFY(m_ambiente->Messaggi().isEmpty());
    QVERIFY(!display->panVoceMancante->isVisible());
    // The notice is down by now in both rows; Mostrato() still tells whether it was ever up, which
    // must be the case only with the voice on.
    QCOMPARE(display->panVoceMancante->Mostrato(), voce);
}

void TestDisplay::voceBloccata()
{
    // An engine that never says it has finished does not silence the display
    // for good: the sentence is given up after the time limit.
    m_ambiente->VoceManuale();
    TSintesiVocale voce;
    // The manual engine never finishes "primo" by itself, so only this short limit can let
    // "secondo" start.
    voce.ImpostaLimite(100);
    voce.Accoda(QStringLiteral("primo"));
    voce.Accoda(QStringLiteral("secondo"));
    QTRY_COMPARE(m_ambiente->Suoni(), QStringList({QStringLiteral("said primo")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_ambiente->Suoni().size(), 2, 2000);
    QCOMPARE(m_ambiente->Suoni().last(), QStringLiteral("said secondo"));
    // The engine is told to stop before the next sentence is handed to it, so the abandoned one
    // and its successor do not overlap.
    QCOMPARE(m_ambiente->Motore()->Fermate, 1);
}

// The functions defined further down are part of the run as well: Qt Test finds them as private
// slots of the class, whatever their place in the file.
SM_TEST_MAIN(TestDisplay)
#include "tst_calling_display.moc"

namespace {
// What a text label draws: the whole text, or whole words and "…", at no
// less than the smallest size allowed.
QString Disegnato(const QLabel *etichetta, QFont *usato)
{
    // The drawn text is worked out again from the label and not read off the screen. The order
    // counts: the font is first made as small as needed or allowed, and only then is the text
    // shortened for that font.
    const int largo = etichetta->contentsRect().width();
    *usato = TScritta::FontCheEntra(etichetta->font(), etichetta->text(), largo,
                                   TScritta::Minimo(etichetta->font().pixelSize()));
    return TScritta::TestoCheEntra(etichetta->text(), *usato, largo);
}
} // namespace

void TestDisplay::layoutSchermo_data()
{
    QTest::addColumn<QSize>("finestra");
    QTest::addColumn<bool>("numeroGrande"); // the number at least a fifth of the height
    QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << true;
    QTest::newRow("3840x2160") << QSize(3840, 2160) << true;
    QTest::newRow("1080x1920") << QSize(1080, 1920) << true;
    QTest::newRow("2160x3840") << QSize(2160, 3840) << true;
    QTest::newRow("1366x768") << QSize(1366, 768) << true;
    // These two are close to square: 1280 / 1024 = 1.25 and 800 / 600 = 1.33, against 1.78 for
    // 1366 x 768. The number must still be drawn and be larger than the office, but no share of
    // the height is asked for.
    QTest::newRow("1280x1024") << QSize(1280, 1024) << false;
    QTest::newRow("800x600") << QSize(800, 600) << false;
}

void TestDisplay::layoutSchermo()
{
    QFETCH(QSize, finestra);
    QFETCH(bool, numeroGrande);
    QVERIFY(!TfrmDisplayChiamate::FormaDelProgetto(finestra));
    QVERIFY(TImpostazioni(TCartella(m_ambiente->Cartella()))
                .ScriviDatiEnte({QStringLiteral("Studio Associato Commercialisti Rossi Bianchi Verdi "
                                                "Neri e Partners Consulenza del Lavoro"),
                                 QStringLiteral("Via Giuseppe Garibaldi 112, scala B, interno 14 - 20121 "
                                                "Milano (MI) - Italia - presso il centro direzionale"),
                                 QStringLiteral("Tel. 02 1234567 - segreteria@studiorossibianchi.example.it"),
                                 QStringLiteral("dal lunedì al venerdì 9:00-13:00 e 15:00-18:30, il "
                                                "sabato 9:00-12:00, la domenica chiuso")}));
    Pubblica(QStringLiteral("UFFICIO A"), QStringLiteral("A118"));
    Pubblica(QStringLiteral("UFFICIO PRATICHE DI SUCCESSIONE E CATASTO"), QStringLiteral("B12"),
             QStringLiteral("Dott.ssa Maria Letizia Bianchi Ferraris Lucà-Santori"),
             QStringLiteral("Dichiarazioni dei redditi, successioni, pratiche catastali"));

    auto display = Display();
    display->resize(finestra);
    display->show();
    AttendiLavori();
    display->FormShow();
    display->tmrAggiornaTimer();
    AttendiLavori();
    display->tmrAggiornaTimer(); // the alert picture gives way to the call
    AttendiLavori();
    QVERIFY(display->LayoutSchermo());

    // The whole window is used: no band left around the panel, the call
    // area across the width.
    QWidget *pannello = display->Contenitore();
    QCOMPARE(pannello->geometry(), QRect(QPoint(0, 0), finestra));
    const QWidget *chiamata = pannello->findChild<QWidget *>(QStringLiteral("shpChiamata"));
    QVERIFY2(chiamata->x() <= finestra.width() * 0.05
                 && chiamata->geometry().right() >= finestra.width() * 0.95,
             QTest::toString(chiamata->geometry()));
    QVERIFY(chiamata->height() >= finestra.height() * 0.6);

    // Every label in its box (the number in the call area: the ticket
    // picture gives it its place), every text drawn whole or ending after
    // a whole word with "…", never below the smallest size.
    for (const auto &[nome, nomeScatola] : Contenitori()) {
        const QString etichetta = QString::fromLatin1(nome);
        const QString scatola = etichetta == QLatin1String("txtNumeroNew")
                                    ? QStringLiteral("shpChiamata")
                                    : QString::fromLatin1(nomeScatola);
        const QWidget *l = pannello->findChild<QWidget *>(etichetta);
        const QWidget *box = pannello->findChild<QWidget *>(scatola);
        QVERIFY2(box->geometry().contains(NelPannello(l, pannello)),
                 qPrintable(etichetta + QLatin1Char(' ') + QString::fromLatin1(QTest::toString(NelPannello(l, pannello)))
                            + QStringLiteral(" outside ") + QString::fromLatin1(QTest::toString(box->geometry()))));
    }
    int accorciati = 0;
    for (const QLabel *etichetta : pannello->findChildren<QLabel *>()) {
        if (!qobject_cast<const TScritta *>(etichetta) || etichetta->isHidden())
            continue;
        // As drawn: on one line, or broken after whole words on the lines
        // the label allows, each within the box.
        const TScritta::TDisposizione d = static_cast<const TScritta *>(etichetta)->Disposizione();
        const QString disegnato = d.Righe.join(QLatin1Char(' '));
        const QByteArray cosa = etichetta->objectName().toUtf8() + " \"" + d.Righe.join(QLatin1Char('|')).toUtf8() + "\"";
        QVERIFY2(d.Righe.size() <= static_cast<const TScritta *>(etichetta)->RigheMassime(), cosa.constData());
        for (const QString &riga : d.Righe)
            QVERIFY2(QFontMetrics(d.Font).horizontalAdvance(riga) <= etichetta->contentsRect().width(), cosa.constData());
        QVERIFY2(QFontMetrics(d.Font).lineSpacing() * (d.Righe.size() - 1) + QFontMetrics(d.Font).height()
                     <= etichetta->contentsRect().height() || d.Righe.size() == 1,
                 cosa.constData());
        QVERIFY2(d.Font.pixelSize() >= TScritta::Minimo(etichetta->font().pixelSize()),
                 cosa.constData());
        // Blanks between words are where lines break.
        const QString intero = d.Righe.size() > 1 ? etichetta->text().simplified() : etichetta->text();
        if (d.Righe.size() > 1)
            ++accorciati;
        if (disegnato != intero) {
            ++accorciati;
            QVERIFY2(disegnato.endsWith(QStringLiteral("…")), cosa.constData());
            const QString parte = disegnato.chopped(1);
            QVERIFY2(intero.startsWith(parte + QLatin1Char(' ')), cosa.constData());
        }
    }
    // The texts above are longer than their boxes on a small wide screen:
    // broken on two lines, or cut.
    if (finestra == QSize(1366, 768))
        QVERIFY(accorciati > 0);
    // What is read back is always the whole text.
    QCOMPARE(display->txtOperatoreNew->text(),
             QStringLiteral("Dott.ssa Maria Letizia Bianchi Ferraris Lucà-Santori"));

    // The number as large as its place allows: on a wide or standing
    // screen at least a fifth of the height, and taller than the office.
    const QImage immagine = display->grab().toImage();
    const auto inFinestra = [&](const QWidget *w) {
        return QRect(w->mapTo(display.get(), QPoint()), w->size());
    };
    const int numero = AltezzaInchiostro(immagine, inFinestra(display->txtNumeroNew));
    QVERIFY2(numero > 0, "no number drawn");
    if (numeroGrande)
        QVERIFY2(numero >= finestra.height() / 5, qPrintable(QString::number(numero)));
    QVERIFY(display->txtNumeroNew->font().pixelSize() > display->txtUfficioNew->font().pixelSize());

    // The right-click menu in the screen's scale.
    const qreal fattore = qMin(finestra.width() / 995.0, finestra.height() / 692.0);
    QCOMPARE(display->popDisplay->font().pixelSize(),
             qRound(QFontInfo(QApplication::font(display.get())).pixelSize() * qMax<qreal>(1, fattore)));
}

void TestDisplay::testiCheEntrano_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<QString>("atteso"); // empty: whole words then "…"
    QTest::newRow("fits") << QStringLiteral("UFFICIO B") << 400 << QStringLiteral("UFFICIO B");
    QTest::newRow("shrinks") << QStringLiteral("Dichiarazioni dei redditi") << 330
                             << QStringLiteral("Dichiarazioni dei redditi");
    QTest::newRow("words") << QStringLiteral("Dichiarazioni dei redditi, successioni, catasto")
                           << 300 << QString();
    // There is no blank to break at, so this text has to be cut inside the word.
    QTest::newRow("one long word") << QStringLiteral("Precipitevolissimevolmente") << 120
                                   << QString();
}

void TestDisplay::testiCheEntrano()
{
    QFETCH(QString, testo);
    QFETCH(int, larghezza);
    QFETCH(QString, atteso);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setPixelSize(28);
    const QFont usato = TScritta::FontCheEntra(font, testo, larghezza, TScritta::Minimo(28));
    const QString disegnato = TScritta::TestoCheEntra(testo, usato, larghezza);
    QVERIFY(usato.pixelSize() >= TScritta::Minimo(28));
    QVERIFY(QFontMetrics(usato).horizontalAdvance(disegnato) <= larghezza);
    // Rows with an expected text must be drawn whole, if need be in a smaller font; the checks
    // below are for texts that do not fit even at the smallest size.
    if (!atteso.isEmpty()) {
        QCOMPARE(disegnato, atteso);
        return;
    }
    QVERIFY(disegnato.endsWith(QStringLiteral("…")));
    // A lone "…" would fit any width and tell the viewer nothing; part of the text must remain.
    QVERIFY(disegnato.size() > 1);
    QCOMPARE(usato.pixelSize(), TScritta::Minimo(28)); // shrunk as far as allowed first
    // The single long word is left out, since its cut does not fall before a blank.
    if (testo.contains(QLatin1Char(' ')))
        QVERIFY(testo.startsWith(disegnato.chopped(1) + QLatin1Char(' ')));
}
