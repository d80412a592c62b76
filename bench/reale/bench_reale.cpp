// Costs on real file systems, each printed as a ratio to a plain reference
// measured in the same run (median of repeated runs, milliseconds):
// - on a real SMB share (private Samba server, smbnetfs client), against one
//   plain open, read and close of the same file on that share: one ticket
//   issued; one display tick; opening the waiting list of a 10,000-record
//   archive (against reading those bytes raw); and how long a desk waits
//   behind the lock of a desk that crashed;
// - on the local disk: a settings write and a ticket append, against the
//   same bytes written plainly, with and without a sync to the device;
// - on the local disk and on the share: how long a click on "Assegna numero",
//   "CHIAMA CLIENTE SUL DISPLAY" and "CLIENTE SERVITO" holds the GUI thread
//   before it is back in its event wait, against the same work done alone
//   (the work itself runs beside the window); and, with the share's server
//   stopped, the longest stretch a display tick holds its GUI thread.
// Run by hand as root: build/bench/bench_reale

#include "supporto/Condivisione.h"

#include "app/kit/Applicazione.h"
#include "calling/MediaPlayer.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmInAttesa.h"
#include "calling/frmSportelli.h"
#include "app/kit/Messaggi.h"
#include "tickets/frmBiglietti.h"

#include <QPushButton>
#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Ini.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "supporto/Lavori.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <unistd.h>

#ifndef SM_LAVORATORE_DATI
#error "SM_LAVORATORE_DATI must name the worker executable"
#endif

namespace {

// Milliseconds, without a pause between runs. `volte` must be at least 1, since the middle of an
// empty list does not exist; with 21 runs the result is the eleventh sorted time.
double Mediana(int volte, const std::function<void()> &azione)
{
    QList<double> tempi;
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer t;
        t.start();
        azione();
        tempi << t.nsecsElapsed() / 1e6;
    }
    std::sort(tempi.begin(), tempi.end());
    return tempi.at(tempi.size() / 2);
}

// The same, for several actions taken in turn, so that a slow moment of the
// machine weighs on all of them alike.
// A desk works at a person's pace: a pause (not measured) before each
// action, longer than the lock's courtesy wait after a release.
QList<double> Mediane(int volte, const QList<std::function<void()>> &azioni)
{
    // One list of times for each action, at the same index. The medians come back in that order,
    // so callers read m[0] as the reference when they pass it first.
    QList<QList<double>> tempi(azioni.size());
    for (int i = 0; i < volte; ++i)
        for (int a = 0; a < azioni.size(); ++a) {
            // The pause comes before the timer starts, so it is not part of any figure.
            QThread::msleep(60);
            QElapsedTimer t;
            t.start();
            azioni[a]();
            tempi[a] << t.nsecsElapsed() / 1e6;
        }
    QList<double> mediane;
    for (QList<double> &t : tempi) {
        std::sort(t.begin(), t.end());
        mediane << t.at(t.size() / 2);
    }
    return mediane;
}

// The plain reference for the share: the file is closed when `f` goes out of scope, so the close
// is inside the measured time too.
void LetturaSemplice(const QString &percorso)
{
    QFile f(percorso);
    if (f.open(QIODevice::ReadOnly))
        f.readAll();
}

// Prints a time as a multiple of its reference: 12 ms against 2 ms is 6.00 x, and "met" for a goal
// of 10. An `obiettivo` of 0 means that there is no goal. A missed goal is only printed; it does
// not fail the test.
void Riporta(const char *cosa, double ms, double riferimentoMs, const char *riferimento, double obiettivo)
{
    const double rapporto = ms / riferimentoMs;
    if (obiettivo > 0)
        qInfo("%-44s %9.2f ms = %6.2f x %s (%.2f ms); goal <= %.0fx: %s", cosa, ms, rapporto, riferimento,
              riferimentoMs, obiettivo, rapporto <= obiettivo ? "met" : "NOT met");
    else
        qInfo("%-44s %9.2f ms = %6.2f x %s (%.2f ms)", cosa, ms, rapporto, riferimento, riferimentoMs);
}

// Odd numbers are waiting and even ones served, so an archive of 10,000 has 5,000 waiting, the
// count that the waiting list is checked against.
TScheda Biglietto(qint64 n)
{
    return TScheda{QStringLiteral("Dott.ssa Laura Bianchi"), QStringLiteral("Dichiarazioni dei redditi"),
                   QStringLiteral("B%1").arg(n), QStringLiteral("UFFICIO B"), QStringLiteral("14/12/2021"),
                   QStringLiteral("09:05:33"), n % 2 ? StatoPrenotato : StatoServito};
}

// The settings of a busy practice: organisation, ten offices, a full board.
void ScriviImpostazioni(const TCartella &cartella)
{
    TImpostazioni impostazioni(cartella);
    QVERIFY(impostazioni.ScriviDatiEnte({QStringLiteral("STUDIO ASSOCIATO ROSSI & BIANCHI"),
                                         QStringLiteral("Via Giuseppe Verdi 12 - 20121 Milano"),
                                         QStringLiteral("Tel. 02 1234567 - info@studio.it"),
                                         QStringLiteral("dal lunedì al venerdì 9:00-13:00 e 15:00-18:30")}));
    for (const TUfficio &ufficio : Uffici::Tutti())
        QVERIFY(impostazioni.ScriviUfficio(ufficio, {QStringLiteral("Operatore dell'") + ufficio.NomeVisualizzato,
                                                     QString(60, QLatin1Char('S'))}));
    for (int i = 1; i <= 6; ++i)
        QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO C"), QStringLiteral("Avv. Marco Neri"),
                                 QStringLiteral("Contratti"), QStringLiteral("C%1").arg(i)));
}

// Replaces whatever the file held, and returns false if it cannot be opened or takes fewer bytes
// than given. The count is widened before the multiplication, so the size is not worked out in
// int.
bool ScriviArchivio(const QString &percorso, int schede)
{
    QByteArray dati;
    dati.reserve(qsizetype(schede) * DimensioneScheda);
    for (int n = 1; n <= schede; ++n)
        dati += Biglietto(n).Codifica();
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

} // namespace

// The tests share one SMB share, set up once, and each uses an archive with its own extension,
// except the crashed-desk and click tests, which both use .ufd. The tests that stay on the local
// disk also run when the share cannot be had.
class BenchReale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void bigliettoSuCondivisione();
    void tickSuCondivisione();
    void listaInAttesaSuCondivisione();
    void attesaDietroPostazioneCaduta_data();
    void attesaDietroPostazioneCaduta();
    void syncSuDiscoLocale();
    void clicFinoAlCiclo_data();
    void clicFinoAlCiclo();
    void tickSenzaServer();

private:
    // The same folder as seen by desk `n`. Tests write through one desk and read through another
    // where the change has to cross the share.
    QString Postazione(int n) const { return m_condivisione->Postazione(n) + QStringLiteral("bench/"); }
    // Stays null when MotivoSalto() gives a reason, so a test must pass SM_RICHIEDI_CONDIVISIONE
    // before it uses this.
    std::unique_ptr<TCondivisione> m_condivisione;
};

void BenchReale::initTestCase()
{
    // Set before the early return below, because the local click test also calls a client and
    // needs it without a share.
    TMediaPlayer::ImpostaOsservatore([](const QString &) {});
    // A plain return, not a skip: skipping here would skip the local tests as well.
    if (!TCondivisione::MotivoSalto().isEmpty())
        return;
    m_condivisione = std::make_unique<TCondivisione>();
    QVERIFY2(m_condivisione->Pronta(), qPrintable(m_condivisione->Errore()));
    QVERIFY(!m_condivisione->NuovaCartella(QStringLiteral("bench")).isEmpty());
    const TCartella cartella(Postazione(0));
    ScriviImpostazioni(cartella);
    // An empty file is enough: the observer takes the place of the sound, but the file has to be
    // there.
    QFile avviso(cartella.Avviso());
    QVERIFY(avviso.open(QIODevice::WriteOnly));
}

// The observer and the program folder are global to the process, so they are put back here, also
// for tests that left early on a failed check.
void BenchReale::cleanupTestCase()
{
    TMediaPlayer::RimuoviOsservatore();
    TCartella::RipristinaProgramma();
    m_condivisione.reset();
}

void BenchReale::bigliettoSuCondivisione()
{
    SM_RICHIEDI_CONDIVISIONE(m_condivisione);
    const QString archivio = Postazione(0) + QStringLiteral("2021.ufb");
    QVERIFY(ScriviArchivio(m_condivisione->Server() + QStringLiteral("bench/2021.ufb"), 100));
    bool tutti = true;
    const QList<double> m = Mediane(41, {[&] { LetturaSemplice(archivio); }, [&] {
                                             tutti &= TArchivio::AssegnaNumero(archivio, [](qint64 n) {
                                                          return Biglietto(n);
                                                      }).Riuscito();
                                         }});
    QVERIFY(tutti);
    Riporta("one ticket issued", m[1], m[0], "open+read+close", 10);
}

void BenchReale::tickSuCondivisione()
{
    SM_RICHIEDI_CONDIVISIONE(m_condivisione);
    const TCartella cartella(Postazione(1));
    // The window is given no path, so the program folder has to be set before it is built. It is
    // desk 1's view of settings that were written through desk 0.
    TCartella::ImpostaProgramma(cartella.Percorso());
    TfrmDisplayChiamate display;
    // The window's own timer would add ticks between the measured ones.
    display.tmrAggiorna->stop();
    display.tmrAggiornaTimer(); // the first tick alerts; the measured ones do not
    AttendiLavori();
    QString numero;
    const QList<double> m = Mediane(41, {[&] { LetturaSemplice(cartella.Impostazioni()); },
                                         [&] { numero = LeggiTabellone(cartella).Numero; },
                                         [&] {
                                             display.tmrAggiornaTimer();
                                             // Part of the measured time: the reading runs beside
                                             // the window, and the tick is complete only when its
                                             // result is shown.
                                             AttendiLavori();
                                         }});
    // Both ways of reading must have found the real board; a quick failure would otherwise look
    // like a good time.
    QCOMPARE(numero, QStringLiteral("C6"));
    QCOMPARE(display.txtNumeroNew->text(), QStringLiteral("C6"));
    Riporta("display tick: board read (LeggiTabellone)", m[1], m[0], "open+read+close", 3);
    Riporta("display tick: whole window", m[2], m[0], "open+read+close", 3);
    TCartella::RipristinaProgramma();
}

void BenchReale::listaInAttesaSuCondivisione()
{
    SM_RICHIEDI_CONDIVISIONE(m_condivisione);
    QVERIFY(ScriviArchivio(m_condivisione->Server() + QStringLiteral("bench/2021.ufc"), 10000));
    const QString archivio = Postazione(1) + QStringLiteral("2021.ufc");
    int righe = 0;
    // Each run builds and destroys a window, and both are in the figure. FormShow is called
    // directly, so the filling is measured without showing or painting the window.
    const QList<double> m = Mediane(15, {[&] { LetturaSemplice(archivio); }, [&] {
                                             TfrmInAttesa finestra;
                                             finestra.lblFile->setText(archivio);
                                             finestra.FormShow();
                                             AttendiLavori();
                                             righe = finestra.lstRecords->model()->rowCount();
                                         }});
    QCOMPARE(righe, 5000);
    Riporta("waiting list, 10,000 records", m[1], m[0], "reading its 2.17 MB raw", 3);
}

void BenchReale::attesaDietroPostazioneCaduta_data()
{
    QTest::addColumn<bool>("altraMacchina");
    QTest::newRow("crashed on this machine") << false;
    QTest::newRow("crashed on another machine") << true;
}

void BenchReale::attesaDietroPostazioneCaduta()
{
    SM_RICHIEDI_CONDIVISIONE(m_condivisione);
    QFETCH(bool, altraMacchina);
    const QString archivio = QStringLiteral("2021.ufd");
    const double semplice = Mediana(21, [&] { LetturaSemplice(Postazione(1) + QStringLiteral("Smistaturni.ini")); });
    QList<double> attese;
    for (int i = 0; i < 3; ++i) {
        const QStringList argomenti{QStringLiteral("tieni"), Postazione(0) + archivio, QStringLiteral("600000"),
                                    QStringLiteral("X")};
        // For the other machine the worker's command is wrapped by AltraMacchina. Either way the
        // first element of the list is the program and the rest are its arguments.
        QStringList riga = altraMacchina ? m_condivisione->AltraMacchina(QStringLiteral("ricezione"),
                                                                         QStringLiteral(SM_LAVORATORE_DATI), argomenti)
                                         : QStringList{QStringLiteral(SM_LAVORATORE_DATI)} + argomenti;
        QProcess caduta;
        // start() takes the list by reference, so it sees it after takeFirst() has removed the
        // program's name.
        caduta.start(riga.takeFirst(), riga);
        QVERIFY(caduta.waitForStarted());
        QDeadlineTimer scadenza(20000);
        // Waits in steps of 100 ms until the worker writes a line, ends, or 20 seconds have
        // passed, so a worker that hangs cannot hang the benchmark.
        while (!caduta.canReadLine() && caduta.state() == QProcess::Running && !scadenza.hasExpired())
            caduta.waitForReadyRead(100);
        // The worker writes "preso" once it has the lock. Without this check the ticket below
        // could be issued with no lock to wait for.
        QCOMPARE(caduta.readLine().trimmed(), QByteArray("preso"));
        // kill() gives the process no chance to release anything, as in a crash. Its end is
        // awaited before the timer starts, so the figure holds only the wait for the lock and the
        // ticket itself.
        caduta.kill();
        QVERIFY(caduta.waitForFinished());
        QElapsedTimer t;
        t.start();
        // The ticket is asked for through desk 1, while the lock was taken through desk 0 in the
        // same archive.
        QVERIFY(TArchivio::AssegnaNumero(Postazione(1) + archivio, [](qint64 n) { return Biglietto(n); }));
        attese << t.nsecsElapsed() / 1e6;
    }
    std::sort(attese.begin(), attese.end());
    // The middle one of three sorted waits. It depends mainly on the time limits of the lock,
    // printed just below, so no goal is set.
    Riporta(altraMacchina ? "ticket behind a crashed desk (other machine)" : "ticket behind a crashed desk (this machine)",
            attese.at(1), semplice, "open+read+close", 0);
    qInfo("%-44s stale limit %d ms, longest wait allowed %d ms", "", TBlocco::TempoScadenzaMs,
          TBlocco::AttesaMassimaMs);
}

void BenchReale::syncSuDiscoLocale()
{
    // Beside the build, on the machine's own disk (the temporary folder may be in memory).
    QTemporaryDir cartella(QDir::currentPath() + QStringLiteral("/bench-sync-XXXXXX"));
    QVERIFY(cartella.isValid());
    const TCartella c(cartella.path());
    ScriviImpostazioni(c);
    const QByteArray impostazioni = [&] {
        QFile f(c.Impostazioni());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto scriviSemplice = [](const QString &percorso, const QByteArray &dati, bool sync) {
        QFile f(percorso);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size() && f.flush() && sync)
            ::fsync(f.handle());
    };
    const QString prova = cartella.filePath(QStringLiteral("prova"));
    int i = 0;
    const QList<double> m = Mediane(101, {[&] { scriviSemplice(prova, impostazioni, false); },
                                          [&] { scriviSemplice(prova, impostazioni, true); }, [&] {
                                              QVERIFY(TIniFile(c.Impostazioni())
                                                          .WriteString(QStringLiteral("Prova"), QStringLiteral("Valore"),
                                                                       QString::number(++i)));
                                          }});
    Riporta("local: settings write (WriteString)", m[2], m[0], "plain write, no sync", 0);
    Riporta("local: plain write + fsync", m[1], m[0], "plain write, no sync", 0);

    const QString archivio = c.File(QStringLiteral("2021.ufe"));
    QVERIFY(ScriviArchivio(archivio, 100));
    const QByteArray scheda = Biglietto(1).Codifica();
    const auto accodaSemplice = [&](bool sync) {
        QFile f(archivio);
        if (f.open(QIODevice::ReadWrite) && f.seek(f.size()) && f.write(scheda) == scheda.size() && f.flush() && sync)
            ::fsync(f.handle());
    };
    const QList<double> a = Mediane(101, {[&] { accodaSemplice(false); }, [&] { accodaSemplice(true); }, [&] {
                                              (void)TArchivio::AssegnaNumero(archivio, [](qint64 n) { return Biglietto(n); });
                                          }});
    Riporta("local: ticket issued (AssegnaNumero)", a[2], a[0], "plain append, no sync", 0);
    Riporta("local: plain append + fsync", a[1], a[0], "plain append, no sync", 0);
}

void BenchReale::clicFinoAlCiclo_data()
{
    QTest::addColumn<bool>("condivisa");
    QTest::newRow("local disk") << false;
    QTest::newRow("SMB share") << true;
}

void BenchReale::clicFinoAlCiclo()
{
    QFETCH(bool, condivisa);
    QTemporaryDir locale;
    if (condivisa)
        SM_RICHIEDI_CONDIVISIONE(m_condivisione);
    const TCartella cartella(condivisa ? Postazione(0) : locale.path() + QLatin1Char('/'));
    if (!condivisa)
        ScriviImpostazioni(cartella);
    TCartella::ImpostaProgramma(cartella.Percorso());
    Messaggi::ImpostaRisponditore([](const Messaggi::TMessaggio &) { return true; });
    const TUfficio &d = *Uffici::PerLettera(QLatin1Char('D'));
    const QString archivio = cartella.File(QStringLiteral("2021.ufd"));
    const TScheda modello{QStringLiteral("Rossi"), QStringLiteral("Paghe"), QString(), d.NomeVisualizzato,
                          QStringLiteral("14/12/2021"), QStringLiteral("09:00:00"), StatoPrenotato};

    // Each click: the time until the handler returns (the GUI thread back in
    // its event wait) and until the result is shown; each work alone.
    constexpr int Volte = 21;
    QList<double> presaAssegna, fineAssegna, presaChiama, fineChiama, presaServi, fineServi;
    QList<double> soloAssegna, soloChiama, soloServi;
    const auto misura = [](QList<double> &presa, QList<double> &fine, const std::function<void()> &clic) {
        QThread::msleep(60);
        QElapsedTimer t;
        t.start();
        clic();
        presa << t.nsecsElapsed() / 1e6;
        AttendiLavori();
        fine << t.nsecsElapsed() / 1e6;
    };
    const auto solo = [](QList<double> &tempi, const std::function<void()> &lavoro) {
        QThread::msleep(60);
        QElapsedTimer t;
        t.start();
        lavoro();
        tempi << t.nsecsElapsed() / 1e6;
    };
    TfrmSportelli sportello;
    sportello.txtUfficio->setText(d.NomeVisualizzato);
    sportello.lblFile->setText(archivio);
    sportello.show();
    AttendiLavori();
    for (int i = 0; i < Volte; ++i) {
        TfrmBiglietti biglietti;
        biglietti.lblFile->setText(archivio);
        biglietti.lblUfficio->setText(d.NomeVisualizzato);
        misura(presaAssegna, fineAssegna, [&] { QTest::mouseClick(biglietti.btnAssegna, Qt::LeftButton); });
        const QString numero = biglietti.lblNumero->text();
        QVERIFY2(numero.startsWith(QLatin1Char('D')), qPrintable(numero));
        solo(soloAssegna, [&] {
            (void)TArchivio::AssegnaNumero(archivio, [&](qint64 n) {
                TScheda s = modello;
                s.Numero = QStringLiteral("D%1").arg(n);
                return s;
            });
        });

        TScheda scelta = modello;
        scelta.Numero = numero;
        const qint64 posizione = numero.mid(1).toLongLong();
        sportello.CaricaBiglietto(scelta, posizione);
        misura(presaChiama, fineChiama, [&] { QTest::mouseClick(sportello.btnChiamaCliente, Qt::LeftButton); });
        QCOMPARE(sportello.Stato(), TfrmSportelli::TStato::Chiamato);
        solo(soloChiama, [&] {
            QVERIFY(PubblicaChiamata(cartella, d.NomeVisualizzato, QStringLiteral("Rossi"), QStringLiteral("Paghe"), numero));
        });
        misura(presaServi, fineServi, [&] { QTest::mouseClick(sportello.btnServito, Qt::LeftButton); });
        QCOMPARE(sportello.Stato(), TfrmSportelli::TStato::Idle);
        solo(soloServi, [&] {
            (void)TArchivio::SegnaServito(archivio, posizione + 1, numero, d.NomeVisualizzato, QStringLiteral("x"),
                                    QStringLiteral("y"));
        });
    }
    Messaggi::RimuoviRisponditore();
    const auto mediana = [](QList<double> t) {
        std::sort(t.begin(), t.end());
        return t.at(t.size() / 2);
    };
    const auto massimo = [](const QList<double> &t) { return *std::max_element(t.begin(), t.end()); };
    const QByteArray dove = condivisa ? "share" : "local";
    for (const auto &[nome, presa, fine, lavoro] :
         {std::tuple{"Assegna numero", presaAssegna, fineAssegna, soloAssegna},
          std::tuple{"CHIAMA CLIENTE SUL DISPLAY", presaChiama, fineChiama, soloChiama},
          std::tuple{"CLIENTE SERVITO", presaServi, fineServi, soloServi}}) {
        const QByteArray cosa = dove + ": click on " + nome + " to event wait";
        Riporta(cosa.constData(), mediana(presa), mediana(lavoro), "the work alone", 0);
        qInfo("%-44s %9.2f ms at most; the result shown after %.2f ms", "", massimo(presa), mediana(fine));
    }
}

void BenchReale::tickSenzaServer()
{
    // The server stopped for ten seconds of display ticks: what each tick
    // holds the GUI thread, and the longest stretch it spends away from its
    // event wait at all (a 10 ms timer's longest gap).
    SM_RICHIEDI_CONDIVISIONE(m_condivisione);
    const TCartella cartella(Postazione(1));
    TCartella::ImpostaProgramma(cartella.Percorso());
    TfrmDisplayChiamate display;
    display.tmrAggiorna->stop();
    display.show();
    // One full tick while the server still answers: it fills the window and gets the first alert
    // over with before the measured ticks.
    display.tmrAggiornaTimer();
    AttendiLavori();
    QVERIFY(m_condivisione->Sospendi());
    QList<double> tick;
    qint64 varco = 0;
    QElapsedTimer orologio;
    orologio.start();
    QTimer sentinella;
    // restart() returns the time since the previous shot and starts again. A free thread shows
    // gaps of about 10 ms, never 0; one held for 200 ms shows a gap of about 200.
    QObject::connect(&sentinella, &QTimer::timeout, [&] { varco = qMax(varco, orologio.restart()); });
    sentinella.start(10);
    QTimer battito;
    // Only the handler is timed. Waiting for the work here would hold the thread for as long as
    // the server is silent, which is the very thing being measured.
    QObject::connect(&battito, &QTimer::timeout, [&] {
        QElapsedTimer t;
        t.start();
        display.tmrAggiornaTimer();
        tick << t.nsecsElapsed() / 1e6;
    });
    battito.start(1000);
    // qWait keeps the event loop running, so both timers fire; a sleep would block them. With one
    // tick a second this gives about ten.
    QTest::qWait(10000);
    battito.stop();
    sentinella.stop();
    QVERIFY(m_condivisione->Riprendi());
    // The largest element is read below, and an empty list has none.
    QVERIFY(!tick.isEmpty());
    qInfo("%-44s %9.3f ms at most per tick (%d ticks); longest GUI-thread stretch %lld ms",
          "display tick, share's server stopped", *std::max_element(tick.begin(), tick.end()), int(tick.size()),
          varco);
    // Reads begun while the server was stopped may still be under way; they get up to two minutes
    // to end before the window is destroyed.
    QTRY_VERIFY_WITH_TIMEOUT(TLavoro::ThreadAttivi() == 0, 120000);
}

int main(int argc, char **argv)
{
    // Must come before QApplication, which chooses its platform when it is built. A value already
    // set is kept, so the run can also be made on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication applicazione(argc, argv);
    BenchReale bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_reale.moc"
