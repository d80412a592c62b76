// Start-up with the real fifteen windows: all created hidden, the login
// window first shown; a correct password brings the start menu (never both at
// once); the ways out end the program writing nothing. And the generated
// user guide "Guida.pdf".

#include "app/frmAvvio.h"
#include "app/frmCambiaPassword.h"
#include "app/frmPassword.h"
#include "supporto/Principale.h"
#include "app/kit/Apri.h"
#include "app/kit/Controlli.h"
#include "app/kit/Finestre.h"
#include "app/kit/Messaggi.h"
#include "programma/Avvio.h"
#include "programma/GuidaPdf.h"
#include "data/Cartella.h"
#include "data/Annunci.h"
#include "data/Installazione.h"
#include "data/Orologio.h"
#include "data/Password.h"
#include "data/ProvaCartella.h"
#include "data/TestiGuida.h"
#include "lavori/AvvisoDiario.h"
#include "statistiche/frmStatistiche.h"
#include "supporto/Lavori.h"
#include "supporto/Modale.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Drives the program's windows inside the test process with keys and clicks, then checks which
// window is visible, which messages came up and what the program folder holds. That folder is one
// temporary directory shared by all the tests, while init and cleanup build and destroy the
// windows around each test and each data row. Messages go to the responder set in initTestCase,
// which notes the text in m_messaggi and answers true, so none waits for a person. After a click
// the tests call AttendiLavori before they look at the result, because the outcome may arrive
// later than the click returns.
Q_DECLARE_METATYPE(TCapacita)

namespace {
// Gives one string per entry, with name, size and modification time to the millisecond, in name
// order. Two lists taken before and after a run are equal only if no listed entry was added,
// removed, resized or given a new time. Contents are not read, and hidden entries are not listed.
QStringList Contenuto(const QString &cartella)
{
    QStringList voci;
    for (const QFileInfo &info : QDir(cartella).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
        voci << info.fileName() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ')
                    + info.lastModified().toString(Qt::ISODateWithMs);
    return voci;
}

QString Normalizza(QString testo)
{
    return testo.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// Every caption `finestre` show: buttons, labels, menu entries, list
// choices, and the pictures that act as buttons by their accessible names
// (as written and in capitals, as the pictures draw them).
QStringList TestiMostrati(const QList<QWidget *> &finestre)
{
    QStringList testi;
    for (QWidget *finestra : finestre) {
        for (const QAbstractButton *pulsante : finestra->findChildren<QAbstractButton *>())
            testi << pulsante->text().remove(QLatin1Char('&'));
        for (const QLabel *etichetta : finestra->findChildren<QLabel *>())
            testi << etichetta->text();
        for (const QAction *azione : finestra->findChildren<QAction *>())
            testi << azione->text().remove(QLatin1Char('&'));
        for (const QComboBox *scelta : finestra->findChildren<QComboBox *>())
            for (int i = 0; i < scelta->count(); ++i)
                testi << scelta->itemText(i);
        for (const TImmagine *immagine : finestra->findChildren<TImmagine *>())
            testi << immagine->accessibleName() << immagine->accessibleName().toUpper();
    }
    return testi;
}
} // namespace

class TestProgramma : public QObject {
    Q_OBJECT

    QTemporaryDir m_cartella;
    QStringList m_messaggi;


private slots:
    void initTestCase()
    {
        QVERIFY(m_cartella.isValid());
        TCartella::ImpostaProgramma(m_cartella.path());
        QVERIFY(Password::Scrivi(TCartella::Programma(), QStringLiteral("SEGRETA")));
        Messaggi::ImpostaRisponditore([this](const Messaggi::TMessaggio &messaggio) {
            m_messaggi << messaggio.Testo;
            return true;
        });
        TMisc::ImpostaOsservatore([](const QString &) {});
    }

    void init()
    {
        // Earlier tests end by asking for termination; without this reset, a later check of
        // TerminazioneRichiesta() could pass on their request. The messages are cleared before the
        // windows are created, so anything said during creation counts for the coming test.
        AzzeraTerminazione();
        m_messaggi.clear();
        CreaFinestre();
    }

    void cleanup() { DistruggiFinestre(); }

    void cleanupTestCase()
    {
        // The responder captures this, so it has to be withdrawn while the test object still
        // exists.
        Messaggi::RimuoviRisponditore();
        TMisc::RimuoviOsservatore();
        TCartella::RipristinaProgramma();
    }

    // Fifteen distinct windows of the right kinds, all hidden.
    void creaFinestre()
    {
        const TFinestre &f = Finestre();
        const QList<QPair<QWidget *, const char *>> attese = {
            {f.frmPassword, "TfrmPassword"},
            {f.frmAvvio, "TfrmAvvio"},
            {f.frmCambiaPassword, "TfrmCambiaPassword"},
            {f.frmGuida, "TfrmGuida"},
            {f.frmInfo, "TfrmInfo"},
            {f.frmSplash, "TfrmSplash"},
            {f.frmMenuSportelli, "TfrmMenuSportelli"},
            {f.frmImpostaSportelli, "TfrmImpostaSportelli"},
            {f.frmBiglietti, "TfrmBiglietti"},
            {f.frmStampaBiglietti, "TfrmStampaBiglietti"},
            {f.frmMenuChiamate, "TfrmMenuChiamate"},
            {f.frmSportelli, "TfrmSportelli"},
            {f.frmInAttesa, "TfrmInAttesa"},
            {f.frmDisplayChiamate, "TfrmDisplayChiamate"},
            {f.frmIstruzioni, "TfrmIstruzioni"}};
        // Collects the pointers to catch a window entered under two names: the set would then hold
        // 14 instead of 15.
        QSet<QWidget *> diverse;
        for (const auto &[finestra, classe] : attese) {
            QVERIFY2(finestra, classe);
            QCOMPARE(finestra->metaObject()->className(), classe);
            QVERIFY2(!finestra->isVisible(), classe);
            QVERIFY(finestra->isWindow());
            diverse.insert(finestra);
        }
        QCOMPARE(diverse.size(), 15);
        // Creating the windows reads at most; it writes nothing.
        QCOMPARE(QDir(m_cartella.path()).entryList(QDir::Files), QStringList{QStringLiteral("unins000.dll")});
    }

    // The start menu's "STATISTICHE" opens the statistics window, modally,
    // over the menu; closing it leaves the menu as it was.
    void statisticheDalMenu()
    {
        auto *avvio = qobject_cast<TfrmAvvio *>(Finestre().frmAvvio);
        QVERIFY(avvio);
        avvio->show();
        QString didascalia;
        // The click does not return while the modal window is open, so the second function does
        // its work from within: it notes the title, then closes the window with its own button.
        // ConModale gives back the class name, compared below.
        const QString modale = ConModale([&] { QTest::mouseClick(avvio->imgStatistiche, Qt::LeftButton); },
                                         [&](QWidget *finestra) {
                                             didascalia = finestra->windowTitle();
                                             AttendiLavori();
                                             QTest::mouseClick(static_cast<TfrmStatistiche *>(finestra)->btnChiudi,
                                                               Qt::LeftButton);
                                         });
        QCOMPARE(modale, QStringLiteral("TfrmStatistiche"));
        QCOMPARE(didascalia, QStringLiteral(" Smistaturni Pro 3.0 - Statistiche"));
        QVERIFY(avvio->isVisible());
        QVERIFY(m_messaggi.isEmpty());
    }

    // A journal that cannot be written is said once in a run, however many
    // tickets miss it.
    void diarioMancatoDettoUnaVolta()
    {
        // TAvvisoDiario is one shared instance that outlives the windows, so it is reset on both
        // sides: before, so that the first call speaks, and after, so that later tests do not
        // start with the notice already given.
        TAvvisoDiario::Istanza().Azzera();
        TAvvisoDiario::Istanza().Segnala();
        TAvvisoDiario::Istanza().Segnala();
        QCOMPARE(m_messaggi, QStringList{MessaggioDiarioMancato});
        TAvvisoDiario::Istanza().Azzera();
    }

    // The road of a normal start: login shown, a wrong then a right password,
    // the start menu, and out through imgEsci; nothing written on the way.
    void avvioEUscita()
    {
        const QStringList prima = Contenuto(m_cartella.path());
        auto *login = qobject_cast<TfrmPassword *>(Finestre().frmPassword);
        auto *avvio = qobject_cast<TfrmAvvio *>(Finestre().frmAvvio);
        QVERIFY(login && avvio);
        login->show(); // what main() does before the event loop
        QVERIFY(QTest::qWaitForWindowExposed(login));
        QVERIFY(!avvio->isVisible());

        QTest::keyClicks(login->txtPassword, QStringLiteral("sbagliata"));
        QTest::keyClick(login->txtPassword, Qt::Key_Return);
        AttendiLavori();
        QCOMPARE(m_messaggi, QStringList{QStringLiteral("Attenzione: password errata.")});
        QVERIFY(login->isVisible() && !avvio->isVisible());

        // Nothing clears the field here: the login succeeds only if the wrong password is no
        // longer in it, as the new keys would otherwise be added to the old text. The capital
        // letter and the outer spaces must not matter.
        QTest::keyClicks(login->txtPassword, QStringLiteral(" Segreta "));
        QTest::mouseClick(login->cmdOK, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(avvio->isVisible());
        QVERIFY(!login->isVisible());
        QVERIFY(avvio->windowState() & Qt::WindowMaximized);
        // Still the one message of the wrong password: the right one adds none.
        QCOMPARE(m_messaggi.size(), 1);

        QTest::mouseClick(avvio->imgEsci, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(TerminazioneRichiesta());
        QCOMPARE(Contenuto(m_cartella.path()), prima);
    }

    // A settings file that is a named pipe or a link to /dev/zero: the
    // windows (the display's tick among them) read it from start-up, yet the
    // start menu follows the password at once, and memory stays flat.
    void impostazioniStrane_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("link to /dev/zero") << QStringLiteral("dev-zero");
    }
    void impostazioniStrane()
    {
        QFETCH(QString, tipo);
        const QByteArray ini = QFile::encodeName(TCartella::Programma().Impostazioni());
        // The two files trouble a reader in different ways. Opening a pipe that nobody writes to
        // blocks a plain read, which would freeze the windows; /dev/zero has no end, so reading it
        // whole would fill the memory. The time and memory limits below watch for one each.
        QVERIFY(tipo == QLatin1String("pipe") ? ::mkfifo(ini.constData(), 0666) == 0
                                              : ::symlink("/dev/zero", ini.constData()) == 0);
        // The folder is shared with the other tests, so the odd file must go even when a check
        // fails and returns early. unlink removes the link itself, not its target.
        const auto togli = qScopeGuard([&] { ::unlink(ini.constData()); });
        const auto memoria = [] {
            struct rusage uso {};
            ::getrusage(RUSAGE_SELF, &uso);
            // Linux gives ru_maxrss in KiB, and it is a peak that does not fall again. The
            // difference taken below is thus the growth of the peak, even if the memory was freed
            // meanwhile: 102400 KiB more count as 100 MiB and fail.
            return long(uso.ru_maxrss / 1024); // MiB
        };
        const long prima = memoria();
        // The windows from init were created before the odd file existed; they are built again so
        // that their creation meets it too.
        DistruggiFinestre();
        CreaFinestre();
        auto *login = qobject_cast<TfrmPassword *>(Finestre().frmPassword);
        auto *avvio = qobject_cast<TfrmAvvio *>(Finestre().frmAvvio);
        login->show();
        AttendiLavori();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        QTest::qWait(1500); // the display's ticks meanwhile
        QTest::keyClicks(login->txtPassword, QStringLiteral("segreta"));
        QElapsedTimer durata;
        // Times the step from the click to the end of its work, leaving out the typing and the
        // wait before.
        durata.start();
        QTest::mouseClick(login->cmdOK, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(avvio->isVisible());
        QVERIFY2(durata.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(durata.elapsed())));
        QVERIFY2(memoria() - prima < 100, qPrintable(QStringLiteral("%1 MiB more").arg(memoria() - prima)));
        // Told once, with the start menu.
        QCOMPARE(m_messaggi, QStringList{TfrmAvvio::MessaggioImpostazioniNonValide()});
        // Showing the menu again must not repeat the message, so the count stays at 1.
        avvio->hide();
        avvio->show();
        AttendiLavori();
        QCOMPARE(m_messaggi.size(), 1);
        QTest::mouseClick(avvio->imgEsci, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(TerminazioneRichiesta());
        // The odd file is left as it was.
        QCOMPARE(QFileInfo(TCartella::Programma().Impostazioni()).isSymLink(), tipo == QLatin1String("dev-zero"));
    }

    // A folder whose file client lacks one of the steps several desks need:
    // said once, with the start menu, naming what is missing and how to
    // mount the share instead; a second showing says nothing more.
    void cartellaNonAdatta_data()
    {
        QTest::addColumn<QList<TCapacita>>("mancanti");
        QTest::addColumn<QStringList>("parole");
        QTest::newRow("nothing missing") << QList<TCapacita>{} << QStringList{};
        QTest::newRow("exclusive folder") << QList<TCapacita>{TCapacita::CartellaEsclusiva}
                                          << QStringList{QStringLiteral("cartella in modo esclusivo")};
        QTest::newRow("lock time") << QList<TCapacita>{TCapacita::TempoCheSiMuove}
                                   << QStringList{QStringLiteral("cambiare l'ora di una cartella")};
        QTest::newRow("appends") << QList<TCapacita>{TCapacita::Accodamento}
                                 << QStringList{QStringLiteral("alla fine di un file")};
        QTest::newRow("replacement") << QList<TCapacita>{TCapacita::Sostituzione}
                                     << QStringList{QStringLiteral("sostituire un file")};
        QTest::newRow("appends and replacement")
            << QList<TCapacita>{TCapacita::Accodamento, TCapacita::Sostituzione}
            << QStringList{QStringLiteral("alla fine di un file"), QStringLiteral("sostituire un file")};
    }
    void cartellaNonAdatta()
    {
        QFETCH(QList<TCapacita>, mancanti);
        QFETCH(QStringList, parole);
        int prove = 0;
        QString provata;
        // Puts a function in place of the folder probe, so the answer comes from the row and not
        // from the disk under the tests. It counts its calls and notes the folder it was given,
        // which shows below that the probe ran once, on the program folder.
        ProvaCartella::Imposta([&](const QString &cartella) {
            ++prove;
            provata = cartella;
            return TProvaCartella{true, mancanti};
        });
        // The function refers to local variables of this test, so it must be withdrawn before they
        // go. The guard is declared after them and therefore runs first, also when a check returns
        // early.
        const auto ripristina = qScopeGuard([] { ProvaCartella::Ripristina(); });
        auto *login = qobject_cast<TfrmPassword *>(Finestre().frmPassword);
        auto *avvio = qobject_cast<TfrmAvvio *>(Finestre().frmAvvio);
        login->show();
        AttendiLavori();
        QTest::keyClicks(login->txtPassword, QStringLiteral("segreta"));
        QTest::mouseClick(login->cmdOK, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(avvio->isVisible());
        QVERIFY(avvio->CartellaProvata());
        QCOMPARE(prove, 1);
        QCOMPARE(provata, TCartella::Programma().Percorso());
        if (mancanti.isEmpty()) {
            QCOMPARE(m_messaggi, QStringList{});
        } else {
            QCOMPARE(m_messaggi.size(), 1);
            const QString testo = Normalizza(m_messaggi.first());
            // With Accodamento alone missing, the text must contain "alla fine di un file", and
            // the loop further down requires the other three phrases to be absent. With two
            // missing, both phrases are needed and two must be absent.
            for (const QString &parola : parole)
                QVERIFY2(testo.contains(parola), qPrintable(testo));
            // How to reach the share instead.
            QVERIFY2(testo.contains(QStringLiteral("cifs")) && testo.contains(QStringLiteral("smbnetfs"))
                         && testo.contains(QStringLiteral("README")),
                     qPrintable(testo));
            // Only what is missing is named.
            for (const QString &altra : {QStringLiteral("cartella in modo esclusivo"),
                                         QStringLiteral("cambiare l'ora di una cartella"),
                                         QStringLiteral("alla fine di un file"), QStringLiteral("sostituire un file")})
                QCOMPARE(testo.contains(altra), parole.contains(altra));
        }
        avvio->hide();
        avvio->show();
        AttendiLavori();
        // Neither the probe nor the message is repeated: the second showing leaves both counts as
        // they were.
        QCOMPARE(prove, 1);
        QCOMPARE(m_messaggi.size(), mancanti.isEmpty() ? 0 : 1);
        QTest::mouseClick(avvio->imgEsci, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(TerminazioneRichiesta());
    }

    // This desk's clock off the file server's by more than a minute: said
    // once, with the start menu, and on the menu for as long as it holds;
    // the clock put right (as the next reading of the server's time learns
    // it) takes the line away. A few seconds are no difference.
    void orologioFuoriPosto_data()
    {
        QTest::addColumn<qint64>("scarto");  // the server's time less this desk's
        QTest::addColumn<QString>("quanto"); // empty: nothing said
        QTest::newRow("10 minutes ahead") << qint64(-600'000) << QStringLiteral("è avanti di 10 minuti");
        QTest::newRow("2 hours 5 minutes behind") << qint64(7'500'000)
                                                  << QStringLiteral("è indietro di 2 ore e 5 minuti");
        QTest::newRow("3 days 23 hours ahead") << qint64(-342'000'000)
                                               << QStringLiteral("è avanti di 3 giorni e 23 ore");
        QTest::newRow("a few seconds ahead") << qint64(-4'000) << QString();
        QTest::newRow("a minute behind") << qint64(60'000) << QString();
    }
    void orologioFuoriPosto()
    {
        QFETCH(qint64, scarto);
        QFETCH(QString, quanto);
        const qint64 locale = QDateTime::currentMSecsSinceEpoch();
        ProvaCartella::Imposta([=](const QString &) {
            return TProvaCartella{true, {}, TOraServer{locale + scarto, locale}};
        });
        const auto ripristina = qScopeGuard([] {
            ProvaCartella::Ripristina();
            Orologio::DimenticaOraCondivisa();
        });
        auto *login = qobject_cast<TfrmPassword *>(Finestre().frmPassword);
        auto *avvio = qobject_cast<TfrmAvvio *>(Finestre().frmAvvio);
        login->show();
        AttendiLavori();
        QTest::keyClicks(login->txtPassword, QStringLiteral("segreta"));
        QTest::mouseClick(login->cmdOK, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(avvio->isVisible());
        QVERIFY(avvio->CartellaProvata());
        const QLabel *riga = avvio->lblOrologio;
        const auto rigaMostrata = [&] {
            QVERIFY(riga->isVisible());
            QVERIFY2(riga->text().contains(quanto + QStringLiteral(" rispetto a quello della cartella condivisa")),
                     qPrintable(riga->text()));
            // One line, never wrapped: it must fit whole.
            QVERIFY2(riga->fontMetrics().horizontalAdvance(riga->text()) <= riga->contentsRect().width(),
                     qPrintable(riga->text()));
        };
        if (quanto.isEmpty()) {
            QCOMPARE(m_messaggi, QStringList{});
            QVERIFY(!riga->isVisible());
        } else {
            QCOMPARE(m_messaggi.size(), 1);
            const QString testo = Normalizza(m_messaggi.first());
            QVERIFY2(testo.contains(QStringLiteral("l'orologio di questo computer ") + quanto), qPrintable(testo));
            QVERIFY2(testo.contains(QStringLiteral("Correggere la data e l'ora di questo computer.")),
                     qPrintable(testo));
            rigaMostrata();
            if (QTest::currentTestFailed())
                return;
        }
        // Back from a job window: the line stays, nothing is said again.
        avvio->hide();
        avvio->show();
        AttendiLavori();
        QCOMPARE(m_messaggi.size(), quanto.isEmpty() ? 0 : 1);
        if (quanto.isEmpty())
            QVERIFY(!riga->isVisible());
        else
            rigaMostrata();
        if (QTest::currentTestFailed())
            return;
        // The clock put right.
        const qint64 poi = QDateTime::currentMSecsSinceEpoch();
        Orologio::ImparaOraCondivisa(poi + 300, poi);
        avvio->hide();
        avvio->show();
        AttendiLavori();
        QVERIFY(!riga->isVisible());
        QCOMPARE(m_messaggi.size(), quanto.isEmpty() ? 0 : 1);
        QTest::mouseClick(avvio->imgEsci, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(TerminazioneRichiesta());
    }

    // Login -> change window -> "Chiudi" -> login again, never two at once.
    void cambioEdUscita()
    {
        auto *login = qobject_cast<TfrmPassword *>(Finestre().frmPassword);
        auto *cambia = qobject_cast<TfrmCambiaPassword *>(Finestre().frmCambiaPassword);
        login->show();
        AttendiLavori();
        QTest::mouseClick(login->btnCambiaPassword, Qt::LeftButton);
        AttendiLavori();
        // Checks the two windows together, so it fails both when the login stays open behind and
        // when neither is shown.
        QVERIFY(cambia->isVisible() && !login->isVisible());
        QTest::mouseClick(cambia->cmdEsci, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(!cambia->isVisible() && login->isVisible());
        QVERIFY(!Finestre().frmAvvio->isVisible());
        QTest::mouseClick(login->cmdEsci, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(TerminazioneRichiesta());
        QVERIFY(m_messaggi.isEmpty());
    }

    void vieDiUscita_data()
    {
        QTest::addColumn<int>("via");
        QTest::newRow("Esci del login") << 0;
        QTest::newRow("imgEsci del menu") << 1;
        QTest::newRow("chiusura del menu") << 2;
    }

    // Each way out stops the real event loop, as the running program's is.
    void vieDiUscita()
    {
        QFETCH(int, via);
        const QStringList prima = Contenuto(m_cartella.path());
        auto *login = qobject_cast<TfrmPassword *>(Finestre().frmPassword);
        auto *avvio = qobject_cast<TfrmAvvio *>(Finestre().frmAvvio);
        login->show();
        AttendiLavori();
        // Queued before exec(), so the clicks happen once the event loop runs: a quit asked for
        // earlier would not stop a loop that starts afterwards.
        QTimer::singleShot(0, login, [=] {
            if (via == 0) {
                QTest::mouseClick(login->cmdEsci, Qt::LeftButton);
                AttendiLavori();
                return;
            }
            login->txtPassword->setText(QStringLiteral("segreta"));
            QTest::mouseClick(login->cmdOK, Qt::LeftButton);
            AttendiLavori();
            if (via == 1)
                QTest::mouseClick(avvio->imgEsci, Qt::LeftButton);
            else
                avvio->close();
        });
        QTimer riserva;
        riserva.setSingleShot(true);
        // Ends the loop if the way out under test does not. After 10 seconds exec() returns 7
        // instead of 0, so the comparison fails and the run does not hang.
        connect(&riserva, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        riserva.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(TerminazioneRichiesta());
        QCOMPARE(Contenuto(m_cartella.path()), prima);
        QVERIFY(m_messaggi.isEmpty());
    }

    // The guide document holds every topic's title and every paragraph as
    // the guide window shows them, paragraph 16 with the initial password.
    void guidaPdf()
    {
        QTemporaryDir cartella(QDir::tempPath() + QStringLiteral("/guida con spazi XXXXXX"));
        const QString percorso = cartella.filePath(QStringLiteral("Guida.pdf"));
        QVERIFY(ScriviGuidaPdf(percorso));
        QFile file(percorso);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(!ScriviGuidaPdf(cartella.filePath(QStringLiteral("manca/Guida.pdf"))));

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the text of the PDF cannot be read here");
        QProcess processo;
        processo.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), percorso, QStringLiteral("-")});
        QVERIFY(processo.waitForFinished(30000));
        // Page numbers sit on lines of their own between the pages' text.
        QStringList righe = QString::fromUtf8(processo.readAllStandardOutput()).split(QLatin1Char('\n'));
        righe.removeIf([](const QString &riga) {
            static const QRegularExpression numeroPagina(QStringLiteral("^\\f?\\d+$"));
            return numeroPagina.match(riga.trimmed()).hasMatch();
        });
        const QString testo = Normalizza(righe.join(QLatin1Char(' ')));
        for (TArgomentoGuida argomento : TestiGuida::Argomenti())
            QVERIFY2(testo.contains(TestiGuida::Titolo(argomento)), qPrintable(TestiGuida::Titolo(argomento)));
        // Each paragraph once, the later ones too, the statistics under their own title.
        const QString statistiche = TestiGuida::Paragrafo(TestiGuida::ParagrafiStatistiche.Primo);
        QVERIFY(testo.contains(QStringLiteral("Statistiche. ") + Normalizza(statistiche)));
        for (int numero = 1; numero <= TestiGuida::NumeroParagrafi; ++numero)
            QVERIFY2(testo.count(Normalizza(TestiGuida::Paragrafo(numero))) == 1, qPrintable(QString::number(numero)));
        QVERIFY(testo.contains(QLatin1Char('"') + QString::fromUtf8(Installazione::PasswordIniziale)
                               + QLatin1Char('"')));
    }

    // What the later paragraphs of the guide quote is what the program
    // shows: a caption renamed in a window and not in the guide fails here.
    void guidaCitaIComandi()
    {
        TfrmStatistiche statistiche;
        const TFinestre &f = Finestre();
        QStringList mostrati =
            TestiMostrati({f.frmAvvio, f.frmSportelli, f.frmInAttesa, f.frmDisplayChiamate, &statistiche});
        mostrati << TestoAnnuncio(TChiamata{QStringLiteral("UFFICIO B"), QStringLiteral("B7")});
        static const QRegularExpression citazione(QStringLiteral("\"([^\"]+)\""));
        QStringList citati;
        for (int numero = TestiGuida::NumeroParagrafiStorici + 1; numero <= TestiGuida::NumeroParagrafi; ++numero)
            for (auto trovate = citazione.globalMatch(TestiGuida::Paragrafo(numero)); trovate.hasNext();)
                citati << trovate.next().captured(1);
        QVERIFY(citati.size() >= 12);
        for (const QString &citato : std::as_const(citati))
            QVERIFY2(mostrati.contains(citato), qPrintable(citato));
        // The statistics' choice of period, spelt as its list has it.
        const QString periodi = TestiGuida::Paragrafo(TestiGuida::ParagrafiStatistiche.Primo);
        for (int i = 0; i < statistiche.cboPeriodo->count(); ++i) {
            const QString periodo = statistiche.cboPeriodo->itemText(i);
            QVERIFY2(periodi.contains(periodo), qPrintable(periodo));
        }
    }

    // The build puts the guide into the program folder, beside the executable.
    void guidaNellaCartellaDelProgramma()
    {
        const QFileInfo guida(QStringLiteral(SM_CARTELLA_PROGRAMMA "/Guida.pdf"));
        QVERIFY2(guida.exists(), "build the Smistaturni target: it generates Guida.pdf");
        // Existing is not enough: the size limit turns down an empty file or one with little more
        // than a header.
        QVERIFY(guida.size() > 1000);
    }
};

SM_TEST_MAIN(TestProgramma)
#include "tst_programma_avvio.moc"
