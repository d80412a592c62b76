// A desk that stands still in the middle of its locked work (a laptop put to
// sleep, a paused virtual machine, a write waiting in an SMB client whose
// Wi-Fi has gone), on a real SMB share through two independent clients.
// Desk F (workstation 0) is stopped at one named point of its work, or has
// its write held in its own SMB client, or is stopped at random moments;
// desk W (workstation 1) goes on meanwhile, breaks F's lock once it is stale
// and keeps working. Afterwards the server's copy must hold everything any
// desk was told done, once, and nothing a desk was not told: no number told
// to two customers, no journal line lost, doubled or cut, no call taken off
// the board, no setting lost. Independent cases run side by side, each in a
// case folder of its own, and every failing case is reported at once.

#include "supporto/Condivisione.h"
#include "supporto/FileProva.h"
#include "supporto/Lavoratori.h"
#include "supporto/Riscontro.h"
#include "supporto/Voci.h"

#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Diario.h"
#include "data/Ini.h"
#include "data/Orologio.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/types.h>
#include <vector>

#ifndef SM_LAVORATORE_DATI
#error "SM_LAVORATORE_DATI must name the worker executable"
#endif

namespace {

// What a case's desks do while F stands still.
enum class TLavoro {
    Biglietti,   // F issues 3 tickets, W issues throughout
    Servizio,    // F serves 3, W issues and S serves throughout
    Chiamata,    // F calls 3 (office A), W calls throughout (office B)
    Impostazioni // F writes its key 3 times, W writes a new key each time
};

// How F is made to stand still.
enum class TModo {
    Punto,       // SIGSTOP at the named point, SIGCONT after the stop's length
    NelClient,   // held at the point, then let go into its write with its SMB client stopped
    Casuale      // SIGSTOP at random moments of its work, no point
};

struct TRiga {
    const char *Punto;
    const char *Suffisso;
    int Secondi;
};

const QString NomeArchivio = QStringLiteral("2026.ufa");
const QString NomeDiario = QStringLiteral("Diario2026.csv");
const QString NomeImpostazioni = QStringLiteral("Smistaturni.ini");
const QByteArray TestaImpostazioni = "[Dati Ente]\r\nDenominazione=Studio Associato\r\n";

// Every desk's pause between two actions: a busy reception.
constexpr int PausaMs = 300;
// F's actions in a case where it stands still at a point.
constexpr int AzioniF = 3;
// Waiting tickets the serving case starts with.
constexpr int SchedePreparate = 30;
// How long W goes on once F is done.
constexpr int CodaMs = 2000;

struct TPostazione {
    QString Nome; // F, W, S
    QProcess *Processo = nullptr;
    QList<TDetto> Detti;
    bool Fermo = false;  // said "fermo"
    int Attese = 0;      // actions it must have made (0: as many as it could)
};

QString StatoProcesso(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray riga = stat.readAll();
    const qsizetype chiusa = riga.lastIndexOf(')');
    return chiusa < 0 ? QString() : QString::fromLatin1(riga.mid(chiusa + 2, 1));
}

// The keys and values of one section of a settings file's text.
QMap<QString, QString> Sezione(const QByteArray &testo, const QString &nome)
{
    QMap<QString, QString> valori;
    bool dentro = false;
    for (const QByteArray &grezza : testo.split('\n')) {
        const QString riga = Trim(QString::fromLatin1(grezza));
        if (riga.startsWith(QLatin1Char('['))) {
            dentro = riga.compare(QLatin1Char('[') + nome + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype uguale = riga.indexOf(QLatin1Char('='));
        if (dentro && uguale > 0)
            valori.insert(Trim(riga.left(uguale)), Trim(riga.mid(uguale + 1)));
    }
    return valori;
}

// A settings value as the workers write it: "<key>-<i>".
int Indice(const QString &valore)
{
    return valore.mid(valore.lastIndexOf(QLatin1Char('-')) + 1).toInt();
}

} // namespace

class TestFermo : public QObject {
    Q_OBJECT
public:
    explicit TestFermo(TClientSmb client) : m_client(client) {}

private:
    struct TCaso : TRiscontro {
        QString Nome;
        TLavoro Lavoro = TLavoro::Biglietti;
        TModo Modo = TModo::Punto;
        QString Punto;
        QString Suffisso;
        int FermoMs = 8000;
        QString Cartella; // in the share, with trailing '/'
        QString Fino;     // the stop file of W (and of F when stopped at random)
        QString ViaLibera;
        std::vector<TPostazione> Postazioni; // F first
        QList<TDetto> Preparati;             // the serving case's first tickets, as told to their desk P

        // How far it went.
        bool FermoIniziato = false;
        bool Ripreso = false;
        QElapsedTimer FermoDa;
        QElapsedTimer FineFDa;
        bool FinoScritto = false;
        bool Finito = false;
        bool ClientFermato = false;
        qsizetype DettiPrimaDellaTrattenuta = 0;
        qsizetype DettiDopoLaTrattenuta = 0;
        // Random stops: (pause before it, its length) each, and where it is.
        QList<QPair<int, int>> Fermate;
        int Fermata = 0;
        QElapsedTimer Intervallo;
        int FermateFatte = 0;

        // What the server held, sample after sample.
        qint64 ArchivioMassimo = 0;
        qint64 DiarioMassimo = 0;
        qint64 ProgressivoMassimo = 0;
        bool TabelloneIndietro = false;
        QMap<QString, int> ValoriVisti; // key -> highest index seen
        QSet<QString> ChiaviPerse;      // keys seen going back or going away, said once each
    };

    TClientSmb m_client;
    std::unique_ptr<TCondivisione> m_condivisione;
    std::unique_ptr<QTemporaryDir> m_locale;
    TLavoratori m_lavoratori{QStringLiteral(SM_LAVORATORE_DATI)};
    int m_numeroCaso = 0;

    QString Server(const TCaso &c, const QString &nome = QString()) const
    {
        return m_condivisione->Server() + c.Cartella + nome;
    }
    QString Postazione(int n, const TCaso &c, const QString &nome = QString()) const
    {
        return m_condivisione->Postazione(n) + c.Cartella + nome;
    }
    QString Diario(const TCaso &c) const
    {
        if (c.Lavoro == TLavoro::Chiamata)
            return Diario::PercorsoPerArchivio(
                TCartella(Server(c)).ArchivioOggi(*Uffici::PerLettera(QLatin1Char('A'))));
        return Server(c, NomeDiario);
    }

    QProcess *AvviaPostazione(TCaso &c, const QString &nome, const QStringList &argomenti,
                              const QStringList &ambiente, int attese)
    {
        QStringList riga{QStringLiteral("env"), QStringLiteral("SM_POSTAZIONE=") + nome,
                         QStringLiteral("SM_PAUSA_MS=%1").arg(PausaMs)};
        riga << ambiente << m_lavoratori.Programma() << argomenti;
        QProcess *p = m_lavoratori.AvviaRiga(riga);
        if (p)
            c.Postazioni.push_back(TPostazione{nome, p, {}, false, attese});
        return p;
    }

    // The case's folder, its first contents and its desks, waiting for `via`.
    std::unique_ptr<TCaso> Prepara(const QString &nome, TLavoro lavoro, TModo modo, const TRiga &riga,
                                   const QString &via)
    {
        auto c = std::make_unique<TCaso>();
        c->Nome = nome;
        c->Lavoro = lavoro;
        c->Modo = modo;
        c->Punto = QString::fromLatin1(riga.Punto);
        c->Suffisso = QString::fromLatin1(riga.Suffisso);
        c->FermoMs = riga.Secondi * 1000;
        const QString cartella = m_condivisione->NuovaCartella(QStringLiteral("caso%1").arg(++m_numeroCaso));
        if (cartella.isEmpty()) {
            c->Difetto(QStringLiteral("the case's folder did not reach both workstations"));
            c->Finito = true;
            return c;
        }
        c->Cartella = cartella + QLatin1Char('/');
        c->Fino = m_locale->filePath(cartella + QStringLiteral(".fino"));
        c->ViaLibera = m_locale->filePath(cartella + QStringLiteral(".via-libera"));

        QStringList fermaF;
        if (modo != TModo::Casuale)
            fermaF << QStringLiteral("SM_FERMA=%1:%2").arg(c->Punto, c->Suffisso);
        if (modo == TModo::NelClient)
            fermaF << QStringLiteral("SM_VIA_LIBERA=") + c->ViaLibera;
        const QStringList finoW{QStringLiteral("SM_FINO=") + c->Fino};
        const QString contaF = modo == TModo::Casuale ? QStringLiteral("0") : QString::number(AzioniF);
        if (modo == TModo::Casuale)
            fermaF = finoW + QStringList{QStringLiteral("SM_PAUSA_MS=0")}; // nearly always inside its locked work
        const auto f = [&](const QStringList &argomenti) {
            return AvviaPostazione(*c, QStringLiteral("F"), argomenti, fermaF, modo == TModo::Casuale ? 0 : AzioniF);
        };
        const auto w = [&](const QString &chi, const QStringList &argomenti) {
            return AvviaPostazione(*c, chi, argomenti, finoW, 0);
        };
        const auto archivio = [&](int n) { return Postazione(n, *c, NomeArchivio); };
        const auto impostazioni = [&](int n) { return Postazione(n, *c, NomeImpostazioni); };
        const QString sempre = QStringLiteral("0");
        bool avviate = true;
        switch (lavoro) {
        case TLavoro::Biglietti:
            avviate = f({QStringLiteral("biglietti"), archivio(0), contaF, via})
                      && w(QStringLiteral("W"), {QStringLiteral("biglietti"), archivio(1), sempre, via});
            break;
        case TLavoro::Servizio:
            PreparaSchede(*c);
            avviate = f({QStringLiteral("servi"), archivio(0), contaF, via})
                      && w(QStringLiteral("W"), {QStringLiteral("biglietti"), archivio(1), sempre, via})
                      && w(QStringLiteral("S"), {QStringLiteral("servi"), archivio(1), sempre, via});
            break;
        case TLavoro::Chiamata:
            FileProva::Scrivi(Server(*c, NomeImpostazioni), TestaImpostazioni);
            avviate = f({QStringLiteral("chiama"), Postazione(0, *c), contaF, via, QStringLiteral("A")})
                      && w(QStringLiteral("W"), {QStringLiteral("chiama"), Postazione(1, *c), sempre, via,
                                                 QStringLiteral("B")});
            break;
        case TLavoro::Impostazioni:
            FileProva::Scrivi(Server(*c, NomeImpostazioni), TestaImpostazioni);
            avviate = f({QStringLiteral("scrivi"), impostazioni(0), QStringLiteral("KF"), contaF, via})
                      && w(QStringLiteral("W"), {QStringLiteral("scrivi"), impostazioni(1), QStringLiteral("KW%1"),
                                                 sempre, via});
            break;
        }
        if (!avviate) {
            c->Difetto(QStringLiteral("a desk did not start"));
            c->Finito = true;
        }
        if (modo == TModo::Casuale) {
            // Reproducible: the seed is printed, and SM_SEME gives it back.
            const quint32 seme = qEnvironmentVariableIsSet("SM_SEME") ? quint32(qEnvironmentVariableIntValue("SM_SEME"))
                                                                      : QRandomGenerator::global()->generate();
            qInfo("%s: random stops from seed %u (SM_SEME)", qPrintable(nome), seme);
            QRandomGenerator caso(seme);
            for (int i = 0; i < 6; ++i)
                c->Fermate << qMakePair(500 + int(caso.bounded(2500)), 6000 + int(caso.bounded(2001)));
        }
        return c;
    }

    // Waiting tickets of a desk P, issued on the server's own disk before the desks start.
    void PreparaSchede(TCaso &c)
    {
        const TUfficio &ufficio = *Uffici::PerLettera(QLatin1Char('A'));
        for (int i = 0; i < SchedePreparate; ++i) {
            const auto assegnazione = TArchivio::AssegnaNumero(Server(c, NomeArchivio), [&](qint64 contatore) {
                const QDateTime adesso = QDateTime::currentDateTime();
                return TScheda{QStringLiteral("Operatore P"), QStringLiteral("Postazione P"),
                               QStringLiteral("A") + QString::number(contatore), ufficio.NomeVisualizzato,
                               TestoData(adesso.date()), TestoOra(adesso.time()), StatoPrenotato};
            });
            if (!assegnazione) {
                c.Difetto(QStringLiteral("the first tickets could not be issued on the server"));
                return;
            }
            c.Preparati << TDetto{QStringLiteral("detto"),
                                  {Trim(assegnazione->Scheda.Numero), QString::number(assegnazione->Posizione)},
                                  assegnazione->DiarioScritto};
        }
    }

    static void Leggi(TPostazione &p)
    {
        if (LeggiDetti(*p.Processo, p.Detti))
            p.Fermo = true;
    }

    static qsizetype Azioni(const TPostazione &p) { return ::Azioni(p.Detti); }

    static bool Concluso(const TPostazione &p) { return p.Processo->state() == QProcess::NotRunning; }

    // One step of the case: stops and resumes F as its way asks.
    void Avanza(TCaso &c)
    {
        TPostazione &f = c.Postazioni.front();
        const qint64 pid = f.Processo->processId();
        switch (c.Modo) {
        case TModo::Punto:
            if (f.Fermo && !c.FermoIniziato && StatoProcesso(pid) == QLatin1String("T")) {
                c.FermoIniziato = true;
                c.FermoDa.start();
            }
            if (c.FermoIniziato && !c.Ripreso && c.FermoDa.hasExpired(c.FermoMs)) {
                ::kill(pid_t(pid), SIGCONT);
                c.Ripreso = true;
            }
            break;
        case TModo::NelClient:
            if (f.Fermo && !c.FermoIniziato) {
                // The write F is about to make waits in its SMB client.
                c.ClientFermato = m_condivisione->FermaClient(0);
                c.DettiPrimaDellaTrattenuta = f.Detti.size();
                FileProva::Scrivi(c.ViaLibera, "1");
                c.FermoIniziato = true;
                c.FermoDa.start();
            }
            if (c.FermoIniziato && !c.Ripreso && c.FermoDa.hasExpired(c.FermoMs)) {
                c.DettiDopoLaTrattenuta = f.Detti.size();
                m_condivisione->RiprendiClient(0);
                c.Ripreso = true;
            }
            break;
        case TModo::Casuale:
            if (c.Fermata >= c.Fermate.size() || Concluso(f))
                break;
            if (!c.Intervallo.isValid()) {
                // From its first ticket on.
                if (!f.Detti.isEmpty())
                    c.Intervallo.start();
            } else if (!c.FermoIniziato && c.Intervallo.hasExpired(c.Fermate[c.Fermata].first)) {
                ::kill(pid_t(pid), SIGSTOP);
                c.FermoIniziato = true;
                c.Intervallo.start();
            } else if (c.FermoIniziato && c.Intervallo.hasExpired(c.Fermate[c.Fermata].second)) {
                if (StatoProcesso(pid) == QLatin1String("T"))
                    ++c.FermateFatte;
                ::kill(pid_t(pid), SIGCONT);
                c.FermoIniziato = false;
                ++c.Fermata;
                c.Intervallo.start();
            }
            break;
        }
        // W goes on a while after F is done, then all stop.
        const bool fFinito = Concluso(f) || (c.Modo == TModo::Casuale && c.Fermata >= c.Fermate.size());
        if (fFinito && !c.FineFDa.isValid())
            c.FineFDa.start();
        if (c.FineFDa.isValid() && c.FineFDa.hasExpired(CodaMs) && !c.FinoScritto) {
            FileProva::Scrivi(c.Fino, "1");
            c.FinoScritto = true;
        }
        bool tutte = true;
        for (const TPostazione &p : c.Postazioni)
            tutte = tutte && Concluso(p);
        c.Finito = tutte;
    }

    // What the server holds now must never be less than it was.
    void Campiona(TCaso &c)
    {
        c.MaiPiuCorto(Server(c, NomeArchivio), "archive", c.ArchivioMassimo);
        c.MaiPiuCorto(Diario(c), "journal", c.DiarioMassimo);
        if (c.Lavoro != TLavoro::Chiamata && c.Lavoro != TLavoro::Impostazioni)
            return;
        // Replaced by renames: every plain read is one whole version.
        const QByteArray testo = FileProva::Leggi(Server(c, NomeImpostazioni));
        if (testo.isEmpty())
            return;
        if (c.Lavoro == TLavoro::Chiamata) {
            const qint64 progressivo = Sezione(testo, QStringLiteral("Chiamate Recenti"))
                                           .value(QStringLiteral("Progressivo")).toLongLong();
            if (progressivo < c.ProgressivoMassimo && !c.TabelloneIndietro) {
                c.TabelloneIndietro = true;
                c.Difetto(QStringLiteral("the board's call counter went back from %1 to %2")
                              .arg(c.ProgressivoMassimo)
                              .arg(progressivo));
            }
            c.ProgressivoMassimo = qMax(c.ProgressivoMassimo, progressivo);
            return;
        }
        // Every value a desk has been told written is there, or a later one of that key.
        const QMap<QString, QString> valori = Sezione(testo, QStringLiteral("Prova"));
        for (const TPostazione &p : c.Postazioni)
            for (const TDetto &d : p.Detti) {
                if (d.Tipo != QLatin1String("scritto"))
                    continue;
                const QString valore = d.Campi.value(0);
                const QString chiave = valore.left(valore.lastIndexOf(QLatin1Char('-')));
                const QString ora = valori.value(chiave);
                if ((ora.isEmpty() || Indice(ora) < Indice(valore)) && !c.ChiaviPerse.contains(chiave)) {
                    c.ChiaviPerse.insert(chiave);
                    c.Difetto(QStringLiteral("%1=%2, told written to desk %3, went from the server's file (%1=%4)")
                                  .arg(chiave, valore, p.Nome, ora));
                }
            }
        for (auto v = valori.cbegin(); v != valori.cend(); ++v) {
            if (Indice(v.value()) < c.ValoriVisti.value(v.key()) && !c.ChiaviPerse.contains(v.key())) {
                c.ChiaviPerse.insert(v.key());
                c.Difetto(QStringLiteral("%1 went back on the server from %1-%2 to %3")
                              .arg(v.key())
                              .arg(c.ValoriVisti.value(v.key()))
                              .arg(v.value()));
            }
            c.ValoriVisti[v.key()] = qMax(c.ValoriVisti.value(v.key()), Indice(v.value()));
        }
    }

    // Runs the cases side by side until every desk has ended, then checks
    // each; fails with every defect of every case.
    void Esegui(std::vector<std::unique_ptr<TCaso>> &casi, const QString &via)
    {
        QElapsedTimer durata;
        durata.start();
        QVERIFY(FileProva::Scrivi(via, "1"));
        int massimoMs = 0;
        for (const auto &c : casi) {
            int fermi = c->FermoMs;
            for (const auto &f : c->Fermate)
                fermi += f.first + f.second;
            massimoMs = qMax(massimoMs, fermi);
        }
        // Only a bound on a hang: a stop, and then the slowest client's work.
        const int limiteMs = massimoMs + 180000;
        for (;;) {
            QTest::qWait(20);
            bool tutti = true;
            for (auto &c : casi) {
                if (c->Finito)
                    continue;
                for (TPostazione &p : c->Postazioni)
                    Leggi(p);
                Avanza(*c);
                Campiona(*c);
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
        m_condivisione->RiprendiClient(0);
        QStringList difetti;
        for (auto &c : casi) {
            for (TPostazione &p : c->Postazioni) {
                if (p.Processo->state() != QProcess::NotRunning) {
                    ::kill(pid_t(p.Processo->processId()), SIGCONT);
                    p.Processo->kill();
                    p.Processo->waitForFinished();
                }
                Leggi(p);
            }
            if (!c->Cartella.isEmpty())
                Controlla(*c);
            QStringList conti;
            for (const TPostazione &p : c->Postazioni) {
                qsizetype rifiutati = 0;
                for (const TDetto &d : p.Detti)
                    rifiutati += d.Tipo == QLatin1String("rifiutato");
                conti << QStringLiteral("%1 told %2 (%3 refused)").arg(p.Nome).arg(Azioni(p)).arg(rifiutati);
            }
            qInfo("%s: %s%s", qPrintable(c->Nome), qPrintable((conti + c->Resoconto).join(QStringLiteral(", "))),
                  c->Difetti.isEmpty() ? "" : qPrintable(QStringLiteral("; %1 defects").arg(c->Difetti.size())));
            if (c->Difetti.isEmpty())
                continue;
            // One line each: a failure's own message is cut at 1 KB.
            constexpr int Detti = 30;
            for (const QString &difetto : c->Difetti.mid(0, Detti))
                qWarning("%s: %s", qPrintable(c->Nome), qPrintable(difetto));
            if (c->Difetti.size() > Detti)
                qWarning("%s: and %lld more", qPrintable(c->Nome), qint64(c->Difetti.size() - Detti));
            difetti << c->Nome;
        }
        // Only a passing case's folder goes: a failing one stays for a look
        // until the share goes, and is copied into SM_CONSERVA_CASI when given.
        const QString conserva = qEnvironmentVariable("SM_CONSERVA_CASI");
        for (auto &c : casi) {
            if (c->Cartella.isEmpty())
                continue;
            if (c->Difetti.isEmpty()) {
                QDir(Server(*c)).removeRecursively();
            } else if (!conserva.isEmpty()) {
                const QString copia = QDir(conserva).filePath(NomeClient(m_client) + QLatin1Char('-') + c->Cartella);
                QDir().mkpath(copia);
                for (const QString &nome : QDir(Server(*c)).entryList(QDir::Files | QDir::Hidden))
                    QFile::copy(Server(*c, nome), QDir(copia).filePath(nome));
                qInfo("%s: its folder is kept in %s", qPrintable(c->Nome), qPrintable(copia));
            }
        }
        m_lavoratori.Ferma();
        qInfo("%zu cases side by side in %lld s", casi.size(), qint64(durata.elapsed() / 1000));
        QVERIFY2(difetti.isEmpty(), qPrintable(QStringLiteral("%1 of %2 cases failed, each defect a warning above: %3")
                                                    .arg(difetti.size())
                                                    .arg(casi.size())
                                                    .arg(difetti.join(QStringLiteral("; ")))));
    }

    void Controlla(TCaso &c)
    {
        // Every desk ended by itself: code 1 only says that some action was refused.
        for (const TPostazione &p : c.Postazioni) {
            if (p.Processo->exitStatus() != QProcess::NormalExit)
                c.Difetto(QStringLiteral("desk %1 crashed").arg(p.Nome));
            else if (p.Processo->exitCode() > 1)
                c.Difetto(QStringLiteral("desk %1 ended with code %2").arg(p.Nome).arg(p.Processo->exitCode()));
            if (p.Attese > 0 && Azioni(p) != p.Attese)
                c.Difetto(QStringLiteral("desk %1 was told of %2 actions instead of %3")
                              .arg(p.Nome)
                              .arg(Azioni(p))
                              .arg(p.Attese));
            else if (Azioni(p) == 0)
                c.Difetto(QStringLiteral("desk %1 was told of no action").arg(p.Nome));
        }
        const TPostazione &f = c.Postazioni.front();
        switch (c.Modo) {
        case TModo::Punto:
            if (!f.Fermo)
                c.Difetto(QStringLiteral("desk F never stood still: the data layer never reached point \"%1\" "
                                         "for a file ending in \"%2\"")
                              .arg(c.Punto, c.Suffisso));
            else if (!c.FermoIniziato)
                c.Difetto(QStringLiteral("desk F said it stopped, but its process never was"));
            break;
        case TModo::NelClient:
            if (!f.Fermo)
                c.Difetto(QStringLiteral("desk F never reached point \"%1\" for a file ending in \"%2\"")
                              .arg(c.Punto, c.Suffisso));
            else if (!c.ClientFermato)
                c.Difetto(QStringLiteral("workstation 0's SMB client could not be stopped"));
            else if (c.DettiDopoLaTrattenuta != c.DettiPrimaDellaTrattenuta)
                c.Difetto(QStringLiteral("desk F's write was not held in its stopped SMB client: it told its user "
                                         "\"%1\" meanwhile")
                              .arg(f.Detti.value(c.DettiPrimaDellaTrattenuta).Tipo));
            break;
        case TModo::Casuale:
            if (c.FermateFatte != c.Fermate.size())
                c.Difetto(QStringLiteral("desk F was stopped %1 times instead of %2")
                              .arg(c.FermateFatte)
                              .arg(c.Fermate.size()));
            break;
        }
        QList<TRigaAttesa> righe;
        QStringList restanti;
        switch (c.Lavoro) {
        case TLavoro::Biglietti:
        case TLavoro::Servizio:
            ControllaArchivio(c, righe);
            restanti = {NomeArchivio, NomeDiario};
            break;
        case TLavoro::Chiamata:
            ControllaTabellone(c, righe);
            restanti = {QFileInfo(Diario(c)).fileName(), NomeImpostazioni};
            break;
        case TLavoro::Impostazioni:
            ControllaImpostazioni(c);
            restanti = {NomeImpostazioni};
            break;
        }
        if (c.Lavoro != TLavoro::Impostazioni)
            c.ControllaDiario(FileProva::Leggi(Diario(c)), righe);
        restanti.sort();
        const QStringList voci = Voci(Server(c));
        if (voci != restanti)
            c.Difetto(QStringLiteral("the case's folder holds %1 instead of %2")
                          .arg(voci.join(QStringLiteral(", ")), restanti.join(QStringLiteral(", "))));
    }

    // Every number a desk was told lies once at its place, as that desk's
    // record; every record is a desk's whole one, told to it, or empty.
    void ControllaArchivio(TCaso &c, QList<TRigaAttesa> &righe)
    {
        QList<TDettiDi> postazioni{{QStringLiteral("P"), c.Preparati}};
        for (const TPostazione &p : c.Postazioni)
            postazioni << TDettiDi{p.Nome, p.Detti};
        // At most one empty place where each stop of F could have left a late append's room.
        const qint64 fermate = c.Modo == TModo::Casuale ? c.Fermate.size() : 1;
        c.ControllaArchivio(FileProva::Leggi(Server(c, NomeArchivio)), postazioni, fermate, righe);
    }

    // The board counts every call told made, never fewer, and keeps the latest.
    void ControllaTabellone(TCaso &c, QList<TRigaAttesa> &righe)
    {
        struct TChiamataDetta {
            QString Chi;
            qint64 Progressivo;
            QString Numero;
        };
        QList<TChiamataDetta> chiamate;
        QMap<qint64, QStringList> perProgressivo;
        for (const TPostazione &p : c.Postazioni)
            for (const TDetto &d : p.Detti) {
                if (d.Tipo != QLatin1String("chiamato"))
                    continue;
                const TChiamataDetta chiamata{p.Nome, d.Campi.value(0).toLongLong(), d.Campi.value(1)};
                chiamate << chiamata;
                perProgressivo[chiamata.Progressivo] << QStringLiteral("%1 of desk %2").arg(chiamata.Numero, p.Nome);
                righe << TRigaAttesa{ChiaveDiario(QStringLiteral("CHIAMATO"), chiamata.Numero,
                                                  Contatore(chiamata.Numero), QStringLiteral("Operatore ") + p.Nome),
                                     p.Nome, d.Diario};
            }
        for (auto p = perProgressivo.cbegin(); p != perProgressivo.cend(); ++p)
            if (p.value().size() > 1)
                c.Difetto(QStringLiteral("call counter %1 was told for %2 calls: %3")
                              .arg(p.key())
                              .arg(p.value().size())
                              .arg(p.value().join(QStringLiteral(", "))));
        const TTabellone tabellone = TabelloneDaInstantanea(TIniFile(Server(c, NomeImpostazioni)).Instantanea());
        const qint64 totale = chiamate.size();
        if (tabellone.Progressivo != totale)
            c.Difetto(QStringLiteral("the board's call counter is %1, but the desks were told of %2 calls made")
                          .arg(tabellone.Progressivo)
                          .arg(totale));
        std::sort(chiamate.begin(), chiamate.end(),
                  [](const TChiamataDetta &a, const TChiamataDetta &b) { return a.Progressivo > b.Progressivo; });
        if (!chiamate.isEmpty() && Trim(tabellone.Numero) != chiamate.first().Numero)
            c.Difetto(QStringLiteral("the board shows %1 as the current call, but the last call told was %2 of desk %3")
                          .arg(Trim(tabellone.Numero), chiamate.first().Numero, chiamate.first().Chi));
        for (qsizetype i = 0; i < qMin<qsizetype>(chiamate.size(), ChiamateRecentiTenute); ++i) {
            const TChiamataDetta &detta = chiamate.at(i);
            const auto trovata =
                std::find_if(tabellone.Recenti.cbegin(), tabellone.Recenti.cend(),
                             [&](const TChiamataRecente &r) { return r.Progressivo == detta.Progressivo; });
            if (trovata == tabellone.Recenti.cend() || Trim(trovata->Numero) != detta.Numero
                || Trim(trovata->Operatore) != QStringLiteral("Operatore ") + detta.Chi)
                c.Difetto(QStringLiteral("call %1 of desk %2 (counter %3) is not among the board's latest calls")
                              .arg(detta.Numero, detta.Chi)
                              .arg(detta.Progressivo));
        }
    }

    // Each key holds the last value a desk was told written, and no value a
    // desk was not told.
    void ControllaImpostazioni(TCaso &c)
    {
        const QByteArray testo = FileProva::Leggi(Server(c, NomeImpostazioni));
        if (Sezione(testo, QStringLiteral("Dati Ente")).value(QStringLiteral("Denominazione"))
            != QLatin1String("Studio Associato"))
            c.Difetto(QStringLiteral("the settings file lost its [Dati Ente]"));
        QMap<QString, int> ultimi;
        QMap<QString, QString> chi;
        for (const TPostazione &p : c.Postazioni)
            for (const TDetto &d : p.Detti) {
                if (d.Tipo != QLatin1String("scritto"))
                    continue;
                const QString valore = d.Campi.value(0);
                const QString chiave = valore.left(valore.lastIndexOf(QLatin1Char('-')));
                ultimi[chiave] = qMax(ultimi.value(chiave), Indice(valore));
                chi[chiave] = p.Nome;
            }
        const QMap<QString, QString> valori = Sezione(testo, QStringLiteral("Prova"));
        for (auto u = ultimi.cbegin(); u != ultimi.cend(); ++u) {
            const QString atteso = u.key() + QLatin1Char('-') + QString::number(u.value());
            if (valori.value(u.key()) != atteso && !c.ChiaviPerse.contains(u.key()))
                c.Difetto(QStringLiteral("%1 is \"%2\" on the server, but desk %3 was last told %4 written")
                              .arg(u.key(), valori.value(u.key()), chi.value(u.key()), atteso));
        }
        for (auto v = valori.cbegin(); v != valori.cend(); ++v)
            if (!ultimi.contains(v.key()))
                c.Difetto(QStringLiteral("%1=%2 is on the server, but no desk was told it written")
                              .arg(v.key(), v.value()));
    }

    void Gruppo(const QString &descrizione, TLavoro lavoro, TModo modo, const QList<TRiga> &righe)
    {
        const QString via = m_locale->filePath(QStringLiteral("via%1").arg(m_numeroCaso));
        std::vector<std::unique_ptr<TCaso>> casi;
        for (const TRiga &riga : righe) {
            QString nome = descrizione;
            if (modo != TModo::Casuale)
                nome += QStringLiteral(", F at \"%1\" of %2 for %3 s").arg(QLatin1String(riga.Punto),
                                                                          QLatin1String(riga.Suffisso))
                            .arg(riga.Secondi);
            casi.push_back(Prepara(nome, lavoro, modo, riga, via));
        }
        Esegui(casi, via);
    }

private slots:
    void initTestCase()
    {
        if (TCondivisione::MotivoSalto().isEmpty())
            m_condivisione = std::make_unique<TCondivisione>(m_client);
    }
    void cleanupTestCase() { m_condivisione.reset(); }

    void init()
    {
        SM_RICHIEDI_CONDIVISIONE(m_condivisione);
        m_locale = std::make_unique<QTemporaryDir>();
        QVERIFY(m_locale->isValid());
    }
    void cleanup()
    {
        // A failure half-way may leave the client stopped, or a desk.
        if (m_condivisione)
            m_condivisione->RiprendiClient(0);
        m_lavoratori.Ferma();
        m_locale.reset();
    }

    // Desk F stops at each point of issuing a ticket (the archive's lock and
    // append, then the journal's), while W issues a ticket every 300 ms.
    void biglietto()
    {
        Gruppo(QStringLiteral("ticket"), TLavoro::Biglietti, TModo::Punto,
               {{"preso", ".ufa", 8},
                {"controllato", ".ufa", 8},
                {"scrittura", ".ufa", 8},
                {"scritto", ".ufa", 8},
                {"diario-aperto", "Diario2026.csv", 8},
                {"diario-letto", "Diario2026.csv", 8},
                {"scrittura", "Diario2026.csv", 8},
                {"scritto", "Diario2026.csv", 8},
                // Long enough for W to issue many tickets, or to break the journal's lock as well.
                {"preso", ".ufa", 40},
                {"scrittura", ".ufa", 15},
                {"diario-aperto", "Diario2026.csv", 15},
                {"diario-letto", "Diario2026.csv", 15},
                {"scrittura", "Diario2026.csv", 40}});
    }

    // F stops while serving, W issuing and S serving meanwhile.
    void servizio()
    {
        Gruppo(QStringLiteral("serve"), TLavoro::Servizio, TModo::Punto,
               {{"controllato", ".ufa", 8}, {"scrittura", ".ufa", 8}, {"controllato", ".ufa", 15}});
    }

    // F stops while publishing a call, W calling every 300 ms.
    void chiamata()
    {
        Gruppo(QStringLiteral("call"), TLavoro::Chiamata, TModo::Punto,
               {{"controllato", "Smistaturni.ini", 8},
                {"scrittura", "Smistaturni.ini", 8},
                {"sostituzione", "Smistaturni.ini", 8},
                {"scrittura", "Smistaturni.ini", 40}});
    }

    // F stops while writing a setting, W writing other keys.
    void impostazioni()
    {
        Gruppo(QStringLiteral("settings write"), TLavoro::Impostazioni, TModo::Punto,
               {{"scrittura", "Smistaturni.ini", 8}, {"controllato", "Smistaturni.ini", 8}});
    }

    // F's append waits in its stopped SMB client while W goes on through the
    // other one; alone, as every desk of workstation 0 waits with it.
    void scritturaNelClient()
    {
        Gruppo(QStringLiteral("ticket, F's append held in its SMB client"), TLavoro::Biglietti, TModo::NelClient,
               {{"scrittura", ".ufa", 8}});
    }

    // F issues tickets back to back and is stopped six times, 6 to 8 s each,
    // wherever it happens to be.
    void fermateCasuali()
    {
        Gruppo(QStringLiteral("ticket, F stopped at random moments"), TLavoro::Biglietti, TModo::Casuale,
               {{"", "", 0}});
    }
};

SM_TEST_PER_CLIENT(TestFermo, QCoreApplication)
#include "tst_reale_fermo.moc"
