// A Windows desk that stands still inside its lock (a laptop put to sleep in
// the middle of its locked work), on a real SMB share: the Windows build of
// the data layer under Wine, checked as tests/reale/tst_reale_fermo checks
// the Linux one. Each desk is a machine of its own: its own Wine prefix (its
// own wineserver), drive S: on its own smbnetfs client of the private Samba
// share. Desk F (prefix 0) issues 3 tickets and stands still once at a named
// point of that work, 8 or 15 s: Windows has no SIGSTOP of its own, so the worker says
// "fermo" there and waits for a go-ahead file, and the test stops F's whole
// Wine process from Linux (every thread, the lock's beat too), lets it go
// on after the stop's length and only then makes the file, so that F goes
// on past the point as a woken laptop does. Desk W (prefix 1) issues a ticket every
// 300 ms meanwhile and breaks F's stale lock. Then the server's copy must
// hold everything each desk was told, once, and nothing a desk was not told.
// The cases run side by side, each in a folder of its own.

#include "supporto/Condivisione.h"
#include "supporto/FileProva.h"
#include "supporto/PrefissoWine.h"
#include "supporto/Riscontro.h"
#include "supporto/Servizio.h"
#include "supporto/Voci.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <sys/types.h>
#include <vector>

namespace {

const QString Lavoratore = QStringLiteral(SM_LAVORATORE_WINDOWS);
const QString NomeArchivio = QStringLiteral("2026.ufa");
const QString NomeDiario = QStringLiteral("Diario2026.csv");

// Every desk's pause between two tickets: a busy reception.
constexpr int PausaMs = 300;
// F's tickets.
constexpr int AzioniF = 3;
// How long W goes on once F is done.
constexpr int CodaMs = 2000;
// From F saying "fermo" to its Wine process found and stopped: far longer
// than a look through /proc and a signal take.
constexpr int AttesaFermoMs = 5000;

struct TRiga {
    const char *Punto;
    const char *Suffisso;
    int Secondi;
    // Tickets W must be told while F stands still: none where F holds the
    // journal's lock as well as the archive's, and wakes before W's own
    // 5 s wait for the second one is over.
    int DettiW;
};

struct TPostazione {
    QString Nome; // F, W
    std::unique_ptr<QProcess> Processo;
    QList<TDetto> Detti;
    bool Fermo = false; // said "fermo"
    int Attese = 0;     // tickets it must have been told (0: as many as it could)
};

// The tickets a desk was told it got, refusals left out.
qsizetype Biglietti(const QList<TDetto> &detti)
{
    return std::count_if(detti.cbegin(), detti.cend(),
                         [](const TDetto &d) { return d.Tipo == QLatin1String("detto"); });
}

} // namespace

class TestFermoWindows : public QObject {
    Q_OBJECT

    struct TCaso : TRiscontro {
        QString Nome;
        QString Punto;
        QString Suffisso;
        int FermoMs = 8000;
        int DettiWAttesi = 1;
        QString Cartella;  // in the share, with trailing '/'
        QString Fino;      // W's stop file
        QString ViaLibera; // F's go-ahead once its process goes on
        std::vector<TPostazione> Postazioni; // F, W

        // How far it went.
        qint64 Pid = 0; // the Linux process running F's worker
        bool Segnalato = false;
        bool Fermato = false;
        bool Ripreso = false;
        QElapsedTimer Dal; // since F said "fermo"
        QElapsedTimer FermoDa;
        QElapsedTimer FineFDa;
        qsizetype DettiWPrima = 0;
        qsizetype DettiWDurante = -1;
        qint64 ArchivioPrima = 0; // the server's archive as F stopped, and as it went on
        qint64 ArchivioDopo = 0;
        bool FinoScritto = false;
        bool Finito = false;

        // What the server held, sample after sample.
        qint64 ArchivioMassimo = 0;
        qint64 DiarioMassimo = 0;
    };

    std::unique_ptr<TCondivisione> m_condivisione;
    std::unique_ptr<QTemporaryDir> m_locale;
    // Two machines: two prefixes, two wineservers.
    std::unique_ptr<TPrefissoWine> m_wine[2];
    // Wine processes stopped now: let go on whatever way the test ends.
    QSet<qint64> m_fermati;
    int m_numeroCaso = 0;

    QString Server(const TCaso &c, const QString &nome = QString()) const
    {
        return m_condivisione->Server() + c.Cartella + nome;
    }

    void RiprendiTutti()
    {
        for (const qint64 pid : std::as_const(m_fermati))
            ::kill(pid_t(pid), SIGCONT);
        m_fermati.clear();
    }

    bool AvviaPostazione(TCaso &c, int macchina, const QString &nome, const QStringList &ambiente, int attese,
                         const QString &via)
    {
        QProcessEnvironment variabili = m_wine[macchina]->Ambiente();
        variabili.insert(QStringLiteral("SM_POSTAZIONE"), nome);
        variabili.insert(QStringLiteral("SM_PAUSA_MS"), QString::number(PausaMs));
        for (const QString &voce : ambiente)
            variabili.insert(voce.section(QLatin1Char('='), 0, 0), voce.section(QLatin1Char('='), 1));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(variabili);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Should the test itself die, its desks die with it, stopped or not.
        p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        const QString archivio =
            QStringLiteral("S:\\") + QString(c.Cartella + NomeArchivio).replace(QLatin1Char('/'), QLatin1Char('\\'));
        p->start(QStringLiteral("wine"), {Lavoratore, QStringLiteral("biglietti"), archivio,
                                          QString::number(attese), TPrefissoWine::DaWine(via)});
        if (!p->waitForStarted())
            return false;
        c.Postazioni.push_back(TPostazione{nome, std::move(p), {}, false, attese});
        return true;
    }

    std::unique_ptr<TCaso> Prepara(const TRiga &riga, const QString &via)
    {
        auto c = std::make_unique<TCaso>();
        c->Punto = QString::fromLatin1(riga.Punto);
        c->Suffisso = QString::fromLatin1(riga.Suffisso);
        c->FermoMs = riga.Secondi * 1000;
        c->DettiWAttesi = riga.DettiW;
        c->Nome = QStringLiteral("ticket, Windows desk F at \"%1\" of %2 for %3 s")
                      .arg(c->Punto, c->Suffisso)
                      .arg(riga.Secondi);
        const QString cartella = m_condivisione->NuovaCartella(QStringLiteral("caso%1").arg(++m_numeroCaso));
        if (cartella.isEmpty()) {
            c->Difetto(QStringLiteral("the case's folder did not reach both workstations"));
            c->Finito = true;
            return c;
        }
        c->Cartella = cartella + QLatin1Char('/');
        c->Fino = m_locale->filePath(cartella + QStringLiteral(".fino"));
        c->ViaLibera = m_locale->filePath(cartella + QStringLiteral(".via-libera"));
        const bool avviate =
            AvviaPostazione(*c, 0, QStringLiteral("F"),
                            {QStringLiteral("SM_FERMA=%1:%2").arg(c->Punto, c->Suffisso),
                             QStringLiteral("SM_VIA_LIBERA=") + TPrefissoWine::DaWine(c->ViaLibera)},
                            AzioniF, via)
            && AvviaPostazione(*c, 1, QStringLiteral("W"),
                               {QStringLiteral("SM_FINO=") + TPrefissoWine::DaWine(c->Fino)}, 0, via);
        if (!avviate) {
            c->Difetto(QStringLiteral("a desk did not start"));
            c->Finito = true;
        }
        return c;
    }

    static bool Concluso(const TPostazione &p) { return p.Processo->state() == QProcess::NotRunning; }

    // One step of the case: F stopped once it waits at its point, let go on
    // after the stop's length.
    void Avanza(TCaso &c)
    {
        TPostazione &f = c.Postazioni.front();
        const TPostazione &w = c.Postazioni.back();
        if (f.Fermo && !c.Fermato && !c.Ripreso) {
            if (!c.Dal.isValid())
                c.Dal.start();
            if (!c.Segnalato) {
                c.Pid = m_wine[0]->Processo(f.Processo->processId(), QFileInfo(Lavoratore).fileName());
                if (c.Pid > 0) {
                    m_fermati.insert(c.Pid);
                    c.Segnalato = ::kill(pid_t(c.Pid), SIGSTOP) == 0;
                }
            }
            if (c.Segnalato && TServizio::Fermo(c.Pid)) {
                c.Fermato = true;
                c.FermoDa.start();
                c.DettiWPrima = Biglietti(w.Detti);
                c.ArchivioPrima = QFileInfo(Server(c, NomeArchivio)).size();
            } else if (c.Dal.hasExpired(AttesaFermoMs)) {
                c.Difetto(c.Pid > 0 ? QStringLiteral("desk F's Wine process (pid %1) could not be stopped").arg(c.Pid)
                                    : QStringLiteral("desk F's Wine process was not found"));
                if (c.Segnalato) {
                    ::kill(pid_t(c.Pid), SIGCONT);
                    m_fermati.remove(c.Pid);
                }
                c.Ripreso = true;
                FileProva::Scrivi(c.ViaLibera, "1");
            }
        }
        if (c.Fermato && !c.Ripreso && c.FermoDa.hasExpired(c.FermoMs)) {
            c.DettiWDurante = Biglietti(w.Detti) - c.DettiWPrima;
            c.ArchivioDopo = QFileInfo(Server(c, NomeArchivio)).size();
            ::kill(pid_t(c.Pid), SIGCONT);
            m_fermati.remove(c.Pid);
            // Only now: F's wait at its point must outlast the stop.
            FileProva::Scrivi(c.ViaLibera, "1");
            c.Ripreso = true;
        }
        // W goes on a while after F is done, then both stop.
        if (Concluso(f) && !c.FineFDa.isValid())
            c.FineFDa.start();
        if (c.FineFDa.isValid() && c.FineFDa.hasExpired(CodaMs) && !c.FinoScritto) {
            FileProva::Scrivi(c.Fino, "1");
            c.FinoScritto = true;
        }
        c.Finito = Concluso(f) && Concluso(w);
    }

    void Controlla(TCaso &c)
    {
        for (const TPostazione &p : c.Postazioni) {
            // Code 1 only says that some ticket was refused.
            if (p.Processo->exitStatus() != QProcess::NormalExit)
                c.Difetto(QStringLiteral("desk %1 crashed").arg(p.Nome));
            else if (p.Processo->exitCode() > 1)
                c.Difetto(QStringLiteral("desk %1 ended with code %2").arg(p.Nome).arg(p.Processo->exitCode()));
            if (p.Attese > 0 && Azioni(p.Detti) != p.Attese)
                c.Difetto(QStringLiteral("desk %1 was told of %2 tickets instead of %3")
                              .arg(p.Nome)
                              .arg(Azioni(p.Detti))
                              .arg(p.Attese));
            else if (Azioni(p.Detti) == 0)
                c.Difetto(QStringLiteral("desk %1 was told of no ticket").arg(p.Nome));
        }
        if (!c.Postazioni.front().Fermo)
            c.Difetto(QStringLiteral("desk F never stood still: the data layer never reached point \"%1\" "
                                     "for a file ending in \"%2\"")
                          .arg(c.Punto, c.Suffisso));
        else if (!c.Fermato)
            c.Difetto(QStringLiteral("desk F said it waited at its point, but its process was never stopped"));
        else {
            // Else the case proves nothing: nobody took F's turn.
            if (c.ArchivioDopo <= c.ArchivioPrima)
                c.Difetto(QStringLiteral("the archive stayed at %1 bytes in the %2 s desk F stood still: "
                                         "F's stale lock was never broken")
                              .arg(c.ArchivioPrima)
                              .arg(c.FermoMs / 1000));
            if (c.DettiWDurante < c.DettiWAttesi)
                c.Difetto(QStringLiteral("desk W was told of %1 tickets in the %2 s desk F stood still, "
                                         "instead of at least %3")
                              .arg(c.DettiWDurante)
                              .arg(c.FermoMs / 1000)
                              .arg(c.DettiWAttesi));
        }
        QList<TDettiDi> postazioni;
        for (const TPostazione &p : c.Postazioni)
            postazioni << TDettiDi{p.Nome, p.Detti};
        QList<TRigaAttesa> righe;
        c.ControllaArchivio(FileProva::Leggi(Server(c, NomeArchivio)), postazioni, 1, righe);
        c.ControllaDiario(FileProva::Leggi(Server(c, NomeDiario)), righe);
        // No lock nor temporary file left behind.
        const QStringList attese{NomeArchivio, NomeDiario}; // by name, as Voci() lists them
        const QStringList voci = Voci(Server(c));
        if (voci != attese)
            c.Difetto(QStringLiteral("the case's folder holds %1 instead of %2")
                          .arg(voci.join(QStringLiteral(", ")), attese.join(QStringLiteral(", "))));
    }

    // Runs the cases side by side until every desk has ended, then checks
    // each; fails with every defect of every case.
    void Esegui(std::vector<std::unique_ptr<TCaso>> &casi, const QString &via)
    {
        QElapsedTimer durata;
        durata.start();
        QVERIFY(FileProva::Scrivi(via, "1"));
        int massimoMs = 0;
        for (const auto &c : casi)
            massimoMs = qMax(massimoMs, c->FermoMs);
        // Only a bound on a hang: a stop, and then Wine's slower work.
        const int limiteMs = massimoMs + 120000;
        for (;;) {
            QTest::qWait(20);
            bool tutti = true;
            for (auto &c : casi) {
                if (c->Finito)
                    continue;
                for (TPostazione &p : c->Postazioni)
                    if (LeggiDetti(*p.Processo, p.Detti))
                        p.Fermo = true;
                Avanza(*c);
                c->MaiPiuCorto(Server(*c, NomeArchivio), "archive", c->ArchivioMassimo);
                c->MaiPiuCorto(Server(*c, NomeDiario), "journal", c->DiarioMassimo);
                tutti = tutti && c->Finito;
            }
            if (tutti)
                break;
            if (durata.hasExpired(limiteMs)) {
                for (auto &c : casi)
                    if (!c->Finito)
                        c->Difetto(QStringLiteral("its desks did not end within %1 s").arg(limiteMs / 1000));
                break;
            }
        }
        RiprendiTutti();
        QStringList difetti;
        for (auto &c : casi) {
            for (TPostazione &p : c->Postazioni) {
                if (p.Processo->state() != QProcess::NotRunning) {
                    p.Processo->kill();
                    p.Processo->waitForFinished();
                }
                LeggiDetti(*p.Processo, p.Detti);
            }
            if (!c->Cartella.isEmpty())
                Controlla(*c);
            QStringList conti;
            for (const TPostazione &p : c->Postazioni) {
                qsizetype rifiutati = 0;
                for (const TDetto &d : p.Detti)
                    rifiutati += d.Tipo == QLatin1String("rifiutato");
                conti << QStringLiteral("%1 told %2 (%3 refused)").arg(p.Nome).arg(Azioni(p.Detti)).arg(rifiutati);
            }
            if (c->DettiWDurante >= 0)
                conti << QStringLiteral("W told %1 while F stood still, the archive grew %2 bytes meanwhile")
                             .arg(c->DettiWDurante)
                             .arg(c->ArchivioDopo - c->ArchivioPrima);
            qInfo("%s: %s%s", qPrintable(c->Nome), qPrintable((conti + c->Resoconto).join(QStringLiteral(", "))),
                  c->Difetti.isEmpty() ? "" : qPrintable(QStringLiteral("; %1 defects").arg(c->Difetti.size())));
            for (const QString &difetto : std::as_const(c->Difetti))
                qWarning("%s: %s", qPrintable(c->Nome), qPrintable(difetto));
            if (!c->Difetti.isEmpty())
                difetti << c->Nome;
        }
        qInfo("%zu cases side by side in %lld s", casi.size(), qint64(durata.elapsed() / 1000));
        QVERIFY2(difetti.isEmpty(), qPrintable(QStringLiteral("%1 of %2 cases failed, each defect a warning above: %3")
                                                    .arg(difetti.size())
                                                    .arg(casi.size())
                                                    .arg(difetti.join(QStringLiteral("; ")))));
    }

private slots:
    void initTestCase()
    {
        const QString salto = TCondivisione::MotivoSalto();
        if (!salto.isEmpty())
            QSKIP(qPrintable(salto));
        m_locale = std::make_unique<QTemporaryDir>();
        QVERIFY(m_locale->isValid());
        m_condivisione = std::make_unique<TCondivisione>(TClientSmb::Smbnetfs);
        QVERIFY2(m_condivisione->Pronta(), qPrintable(m_condivisione->Errore()));
        for (int n = 0; n < 2; ++n) {
            m_wine[n] = std::make_unique<TPrefissoWine>(m_locale->filePath(QStringLiteral("prefisso-%1").arg(n)));
            QVERIFY(m_wine[n]->Prepara());
            // Drive S: of each on its own client of the share.
            const QString unita = m_wine[n]->Percorso() + QStringLiteral("/dosdevices/s:");
            QVERIFY(QFile::link(m_condivisione->Postazione(n), unita));
        }
    }

    void cleanup() { RiprendiTutti(); }

    void cleanupTestCase()
    {
        // No Wine process is left stopped: its wineserver ends it next.
        RiprendiTutti();
        for (auto &wine : m_wine)
            wine.reset();
        m_condivisione.reset();
        m_locale.reset();
    }

    // F stands still at each point of issuing a ticket (the archive's lock
    // and append, then the journal's), while W issues a ticket every 300 ms.
    // The journal's line is written under the archive's lock: in 8 s W
    // breaks only that one, and it breaks the journal's own 5 s later,
    // within the longer stops.
    void biglietto()
    {
        const QList<TRiga> righe{{"preso", ".ufa", 8, 1},
                                 {"controllato", ".ufa", 8, 1},
                                 {"scrittura", ".ufa", 8, 1},
                                 {"scritto", ".ufa", 8, 1},
                                 {"diario-aperto", "Diario2026.csv", 8, 0},
                                 {"diario-letto", "Diario2026.csv", 8, 0},
                                 {"scrittura", "Diario2026.csv", 8, 0},
                                 {"scritto", "Diario2026.csv", 8, 0},
                                 {"diario-aperto", "Diario2026.csv", 15, 1},
                                 {"diario-letto", "Diario2026.csv", 15, 1},
                                 {"scrittura", "Diario2026.csv", 15, 1}};
        const QString via = m_locale->filePath(QStringLiteral("via"));
        std::vector<std::unique_ptr<TCaso>> casi;
        for (const TRiga &riga : righe)
            casi.push_back(Prepara(riga, via));
        Esegui(casi, via);
    }
};

QTEST_GUILESS_MAIN(TestFermoWindows)
#include "tst_windows_fermo.moc"
