// A workstation in a box, for the data layer's multi-process tests.
//   lavoratore biglietti <archive> <count> <start file> [<office letter>]
//       issues <count> tickets of that office (A when not given)
//   lavoratore scrivi <ini file> <key> <count> <start file>
//       writes <key>=<key>-<i> in [Prova], i = 1..<count>; a key holding
//       "%1" is a new key at each write (<key> with i in place of "%1")
//   lavoratore servi <archive> <count> <start file>
//       serves <count> waiting tickets, each time the first one still
//       waiting (another desk may serve the same one meanwhile: then the next)
//   lavoratore chiama <folder> <count> <start file> [<office letter>]
//       calls <count> tickets of that office (A when not given), numbers
//       <letter>1, <letter>2...: each published on the folder's call board
//       and written in this year's journal, as a counter's call is
//   lavoratore blocca-e-muori <archive>
//   lavoratore tieni <archive> <ms> <number>
//       takes the archive's lock, says "preso", holds it <ms> milliseconds,
//       appends one record with that number and lets go (killed meanwhile:
//       a desk that crashed holding the lock)
//   lavoratore sostituisci ini|password|logo <folder> <count> <start file>
//       replaces that file of the folder <count> times with new content, a
//       short pause after each; makes "<start file>.primo" once the first
//       replacement has landed and "<start file>.ultimo" once the last has
//   lavoratore leggi ini|password|logo <folder> <server folder> <prefix hex> <suffix hex> <stop file> <start file>
//       keeps reading that file until <stop file> exists: the program's own
//       read through <folder> must always give the whole content or say it
//       could not read it this time; a plain
//       read of the file where the server keeps it must give a whole file
//       (that prefix and suffix) whenever it finds one; prints the number of reads,
//       of whole reads that overlapped the writer's work (begun before its
//       last replacement, ended after its first), of reads the program could
//       not make this time,
//       and of plain opens that found no file; after its first read it makes
//       "<start file>.letto", which a writer can take as its own start file
// Each waits for <start file> to exist so that all begin together.
//
// biglietti, servi, scrivi and chiama print on standard output, one line
// each as soon as it is known, what their user would have been told of each
// action: "detto <number> <position>", "servito <number> <position>",
// "cambiato <number> <position>" (served elsewhere meanwhile: the next one is
// taken), "scritto <value>", "chiamato <call counter> <number>", or
// "rifiutato <reason>"; after an action whose journal line is missing,
// "diario no". A refused action is not the end: the desk goes on to the next
// one, and ends with code 1 instead of 0.
//
// Read from the environment, for the tests of a desk that stands still:
//   SM_POSTAZIONE  the desk's name in what it writes ("Operatore <name>",
//                  "Postazione <name>"), so no two desks write the same bytes;
//                  its pid when not given
//   SM_PAUSA_MS    a pause after each action
//   SM_FINO        a file: the desk stops once it exists; a count of 0
//                  then means as many actions as it takes
//   SM_FERMA       "<point>:<path suffix>[:<n>]": at the n-th (1st) call of
//                  that named point (data/PuntiDiProva.h) for a path ending
//                  so, prints "fermo <point> <path>" and stops the whole
//                  process (SIGSTOP) until the test lets it go on (SIGCONT)
//   SM_VIA_LIBERA  with SM_FERMA: instead of stopping, waits there until
//                  this file exists. On Windows, which has no SIGSTOP of its
//                  own, SM_FERMA needs it: the test stops the desk's whole
//                  Wine process from Linux during that wait and makes the
//                  file once it has let the process go on

#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/Errori.h"
#include "data/FileCondiviso.h"
#include "data/Cartella.h"
#include "data/Diario.h"
#include "data/Ini.h"
#include "data/Orologio.h"
#include "data/Password.h"
#include "data/PuntiDiProva.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "setup/FileLogo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <optional>

namespace {

void AttendiVia(const QString &file)
{
    while (!QFile::exists(file))
        QThread::msleep(1);
}

void Segna(const QString &file)
{
    QFile segno(file);
    segno.open(QIODevice::WriteOnly);
}

// One line of what the user was told, out at once: the test reads it while
// the desk may be stopped a moment later.
void Dici(const QString &riga)
{
    std::fputs(qPrintable(riga + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString NomePostazione()
{
    const QString nome = qEnvironmentVariable("SM_POSTAZIONE");
    return nome.isEmpty() ? QString::number(QCoreApplication::applicationPid()) : nome;
}

// How long a desk goes on: its count, or until the stop file exists.
class TTurno {
public:
    explicit TTurno(int quante)
        : m_quante(quante), m_fino(qEnvironmentVariable("SM_FINO")),
          m_pausaMs(qEnvironmentVariableIntValue("SM_PAUSA_MS"))
    {
    }
    bool Continua(int fatte) const
    {
        if (!m_fino.isEmpty() && QFile::exists(m_fino))
            return false;
        return m_quante > 0 ? fatte < m_quante : !m_fino.isEmpty();
    }
    bool FinoAlSegnale() const { return !m_fino.isEmpty(); }
    void Pausa() const
    {
        if (m_pausaMs > 0)
            QThread::msleep(m_pausaMs);
    }

private:
    int m_quante;
    QString m_fino;
    int m_pausaMs;
};

// SM_FERMA: the desk stands still at one named point, as a laptop put to
// sleep in the middle of its locked work.
struct TFermata {
    QByteArray Punto;
    QString Suffisso;
    int Volta = 1;
    QString ViaLibera;
    std::atomic<int> Viste{0};
};
TFermata *Fermata = nullptr;

void AllaFermata(const char *punto, const QString &percorso)
{
    if (Fermata->Punto != punto || !percorso.endsWith(Fermata->Suffisso))
        return;
    if (Fermata->Viste.fetch_add(1) + 1 != Fermata->Volta)
        return;
    Dici(QStringLiteral("fermo %1 %2").arg(QLatin1String(punto), percorso));
    if (!Fermata->ViaLibera.isEmpty()) {
        AttendiVia(Fermata->ViaLibera);
        return;
    }
#ifdef Q_OS_WIN
    std::fprintf(stderr, "SM_FERMA needs SM_VIA_LIBERA on Windows: the test stops the desk while it waits\n");
    std::_Exit(2);
#else
    // Every thread at once, the lock's beat too.
    ::kill(::getpid(), SIGSTOP);
#endif
}

bool ImpostaFermata()
{
    const QString testo = qEnvironmentVariable("SM_FERMA");
    if (testo.isEmpty())
        return true;
    const QStringList parti = testo.split(QLatin1Char(':'));
    if (parti.size() < 2 || parti.size() > 3 || parti[0].isEmpty() || parti[1].isEmpty())
        return false;
    static TFermata fermata;
    fermata.Punto = parti[0].toLatin1();
    fermata.Suffisso = parti[1];
    fermata.Volta = parti.size() == 3 ? parti[2].toInt() : 1;
    fermata.ViaLibera = qEnvironmentVariable("SM_VIA_LIBERA");
    if (fermata.Volta < 1)
        return false;
    Fermata = &fermata;
    PuntiDiProva::Imposta(AllaFermata);
    return true;
}

void DiciDiario(bool scritto)
{
    if (!scritto)
        Dici(QStringLiteral("diario no"));
}

int Biglietti(const QString &archivio, int quante, const TUfficio *ufficio)
{
    const QString postazione = NomePostazione();
    const TTurno turno(quante);
    int rifiutati = 0;
    for (int i = 0; turno.Continua(i); ++i) {
        QElapsedTimer durata;
        durata.start();
        const auto assegnazione = TArchivio::AssegnaNumero(
            archivio,
            [&](qint64 contatore) {
                // The real moment of issue: two desks never write the same bytes.
                const QDateTime adesso = QDateTime::currentDateTime();
                return TScheda{QStringLiteral("Operatore ") + postazione, QStringLiteral("Postazione ") + postazione,
                               QString(ufficio->Lettera) + QString::number(contatore), ufficio->NomeVisualizzato,
                               TestoData(adesso.date()), TestoOra(adesso.time()), StatoPrenotato};
            });
        if (!assegnazione) {
            const int errore = errno;
            std::fprintf(stderr, "ticket %d failed after %lld ms: %s (last error: %s)\n", i,
                         qint64(durata.elapsed()), qPrintable(FraseMotivo(assegnazione.Motivo())), std::strerror(errore));
            Dici(QStringLiteral("rifiutato ") + FraseMotivo(assegnazione.Motivo()));
            ++rifiutati;
        } else {
            Dici(QStringLiteral("detto %1 %2").arg(Trim(assegnazione->Scheda.Numero)).arg(assegnazione->Posizione));
            DiciDiario(assegnazione->DiarioScritto);
        }
        turno.Pausa();
    }
    return rifiutati > 0 ? 1 : 0;
}

int Servi(const QString &archivio, int quante)
{
    const TTurno turno(quante);
    int rifiutati = 0;
    for (int fatte = 0; turno.Continua(fatte);) {
        std::optional<TSchedaPosizionata> scelta;
        {
            TArchivio a(archivio);
            if (!a.ApriInLettura())
                return 1;
            a.ScorriInAttesa([&](const TSchedaPosizionata &s) {
                scelta = s;
                return false;
            });
        }
        if (!scelta) {
            // Until told to stop, a desk waits for the next customer.
            if (turno.FinoAlSegnale()) {
                QThread::msleep(50);
                continue;
            }
            std::fprintf(stderr, "no waiting ticket left after %d served\n", fatte);
            return 1;
        }
        const QDateTime adesso = QDateTime::currentDateTime();
        const TEsito<TSegnato> esito = TArchivio::SegnaServito(archivio, scelta->Posizione, scelta->Scheda,
                                                                TestoData(adesso.date()), TestoOra(adesso.time()));
        const QString numero = Trim(scelta->Scheda.Numero);
        if (esito && esito->Esito == TEsitoServito::Servito) {
            Dici(QStringLiteral("servito %1 %2").arg(numero).arg(scelta->Posizione));
            DiciDiario(esito->DiarioScritto);
            ++fatte;
            turno.Pausa();
            continue;
        }
        if (esito && esito->Esito == TEsitoServito::Cambiato) {
            Dici(QStringLiteral("cambiato %1 %2").arg(numero).arg(scelta->Posizione));
            continue; // served by another desk meanwhile
        }
        std::fprintf(stderr, "serving %s failed (%d)\n", qPrintable(numero), int(esito.Motivo()));
        Dici(QStringLiteral("rifiutato ") + FraseMotivo(esito.Motivo()));
        ++rifiutati;
        ++fatte;
        turno.Pausa();
    }
    return rifiutati > 0 ? 1 : 0;
}

int Scrivi(const QString &ini, const QString &chiave, int quante)
{
    TIniFile file(ini);
    const TTurno turno(quante);
    int rifiutati = 0;
    for (int i = 1; turno.Continua(i - 1); ++i) {
        QElapsedTimer durata;
        durata.start();
        const QString nome = chiave.contains(QLatin1String("%1")) ? chiave.arg(i) : chiave;
        const QString valore = nome + QLatin1Char('-') + QString::number(i);
        if (const TRiuscita scritto = file.WriteString(QStringLiteral("Prova"), nome, valore); !scritto) {
            std::fprintf(stderr, "write %d: %s, after %lld ms\n", i, qPrintable(scritto.Errore().Testo),
                         qint64(durata.elapsed()));
            Dici(QStringLiteral("rifiutato ") + scritto.Errore().Testo);
            ++rifiutati;
        } else {
            Dici(QStringLiteral("scritto ") + valore);
        }
        turno.Pausa();
    }
    return rifiutati > 0 ? 1 : 0;
}

// As the counter's job calls: the board first, then, only for a call that
// reached it, the journal's line.
int Chiama(const TCartella &cartella, int quante, const TUfficio *ufficio)
{
    const QString postazione = NomePostazione();
    const QString operatore = QStringLiteral("Operatore ") + postazione;
    const QString servizi = QStringLiteral("Postazione ") + postazione;
    const QString diario = Diario::PercorsoPerArchivio(cartella.ArchivioOggi(*ufficio));
    const TTurno turno(quante);
    int rifiutati = 0;
    for (int i = 1; turno.Continua(i - 1); ++i) {
        const QString numero = QString(ufficio->Lettera) + QString::number(i);
        const TEsito<TTabellone> prima =
            PubblicaChiamata(cartella, ufficio->NomeVisualizzato, operatore, servizi, numero);
        if (!prima) {
            Dici(QStringLiteral("rifiutato ") + prima.Errore().Testo);
            ++rifiutati;
            turno.Pausa();
            continue;
        }
        // On the shared folder's clock, as every desk's lines are.
        const QDateTime adesso = Orologio::AdessoCondiviso();
        const bool scritto = Diario::Scrivi(diario, TVoceDiario{TEvento::Chiamato, ufficio->NomeVisualizzato, numero, i,
                                                                 operatore, Diario::Postazione(),
                                                                 TestoData(adesso.date()), TestoOra(adesso.time())});
        Dici(QStringLiteral("chiamato %1 %2").arg(prima->Progressivo + 1).arg(numero));
        DiciDiario(scritto);
        turno.Pausa();
    }
    return rifiutati > 0 ? 1 : 0;
}

// The file a kind names, and one replacement of it (the i-th).
QString FileDi(const QString &tipo, const TCartella &cartella)
{
    if (tipo == QLatin1String("ini"))
        return cartella.Impostazioni();
    if (tipo == QLatin1String("password"))
        return cartella.Password();
    return cartella.Logo();
}

bool Sostituisci(const QString &tipo, const TCartella &cartella, int i)
{
    const auto detto = [](const TRiuscita &scritto) {
        if (!scritto)
            std::fprintf(stderr, "%s\n", qPrintable(scritto.Errore().Testo));
        return scritto.Riuscito();
    };
    if (tipo == QLatin1String("ini"))
        return detto(TIniFile(cartella.Impostazioni())
                         .WriteString(QStringLiteral("Prova"), QStringLiteral("Valore"),
                                      QStringLiteral("V-") + QString::number(i)));
    if (tipo == QLatin1String("password"))
        return detto(Password::Scrivi(cartella, QStringLiteral("PAROLA") + QString::number(i)));
    QImage logo(64, 48, QImage::Format_RGB32);
    logo.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
    return SalvaImmagine(logo, cartella.Logo());
}

enum class TLetturaProgramma { Intera, Illeggibile, Difettosa };

// What the program itself reads from that file: the whole content, or "not
// this time" (the display then keeps what it shows), never nothing nor a
// part (a client's cache may hold a stale length).
TLetturaProgramma LetturaDelProgramma(const QString &tipo, const TCartella &cartella)
{
    const auto esito = [](bool intera) { return intera ? TLetturaProgramma::Intera : TLetturaProgramma::Difettosa; };
    if (tipo == QLatin1String("ini")) {
        const auto ini = TIniFile(cartella.Impostazioni()).ProvaInstantanea();
        if (!ini)
            return TLetturaProgramma::Illeggibile;
        return esito(ini->ReadString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione")) == QLatin1String("Studio")
                     && ini->ReadString(QStringLiteral("Prova"), QStringLiteral("Valore")).startsWith(QLatin1String("V-"))
                     && ini->ReadString(QStringLiteral("Chiamata Corrente"), QStringLiteral("Numero")) == QLatin1String("B7"));
    }
    if (tipo == QLatin1String("password")) {
        const auto parola = Password::Leggi(cartella);
        // Digits that cannot be unscrambled would be a part of the store.
        if (!parola && parola.Motivo() != TMotivo::NonValido)
            return TLetturaProgramma::Illeggibile;
        return esito(parola && parola->startsWith(QLatin1String("PAROLA")));
    }
    // Each version is one flat colour: a picture cut short ends in grey.
    const auto letto = FileCondiviso::LeggiProvato(cartella.Logo(), FileCondiviso::LimiteImmagine);
    if (!letto)
        return TLetturaProgramma::Illeggibile;
    const QImage logo = QImage::fromData(letto->Dati);
    return esito(!logo.isNull() && logo.pixel(0, 0) == logo.pixel(logo.width() - 1, logo.height() - 1));
}

// One plain open, read and close; a null array (and errno) when it cannot be opened.
QByteArray LetturaSemplice(const QString &percorso)
{
#ifdef Q_OS_WIN
    const int flags = O_RDONLY | O_BINARY; // bytes as they are, not text
#else
    const int flags = O_RDONLY | O_CLOEXEC;
#endif
    const int d = ::open(QFile::encodeName(percorso).constData(), flags);
    if (d < 0)
        return QByteArray();
    QByteArray dati("");
    char blocco[65536];
    ssize_t letti;
    while ((letti = ::read(d, blocco, sizeof blocco)) > 0)
        dati.append(blocco, letti);
    ::close(d);
    return dati;
}

int Leggi(const QString &tipo, const TCartella &cartella, const TCartella &server, const QByteArray &inizio,
          const QByteArray &fine, const QString &stop, const QString &pronto)
{
    const QString percorso = FileDi(tipo, server);
    const QString primo = pronto + QStringLiteral(".primo");
    const QString ultimo = pronto + QStringLiteral(".ultimo");
    int letture = 0;
    int sovrapposte = 0;
    int illeggibili = 0;
    int assenze = 0;
    while (!QFile::exists(stop)) {
        const bool primaDellUltimo = !QFile::exists(ultimo);
        const QByteArray dati = LetturaSemplice(percorso);
        if (dati.isNull()) {
            if (errno != ENOENT) {
                std::fprintf(stderr, "read %d: cannot open: %s\n", letture, std::strerror(errno));
                return 1;
            }
            // An SMB client may replace a file as delete-then-rename: a plain
            // open can meet the gap; the program's own read below must not.
            ++assenze;
        } else if (!dati.startsWith(inizio) || !dati.endsWith(fine)) {
            std::fprintf(stderr, "read %d: not a whole file (%lld bytes)\n", letture, qint64(dati.size()));
            return 1;
        }
        const TLetturaProgramma programma = LetturaDelProgramma(tipo, cartella);
        if (programma == TLetturaProgramma::Difettosa) {
            std::fprintf(stderr, "read %d: the program's own read gave a part of the file, or nothing\n", letture);
            return 1;
        }
        if (programma == TLetturaProgramma::Illeggibile)
            ++illeggibili;
        // Begun before the last replacement, ended after the first: this
        // read overlapped the writer's work, however slow either of them.
        if (primaDellUltimo && QFile::exists(primo) && programma == TLetturaProgramma::Intera)
            ++sovrapposte;
        if (++letture == 1)
            Segna(pronto);
        // Far more often than any display, yet leaving the file closed now and then.
        QThread::msleep(20);
    }
    std::printf("%d %d %d %d\n", letture, sovrapposte, illeggibili, assenze);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication applicazione(argc, argv);
    const QStringList a = applicazione.arguments();
    if (!ImpostaFermata()) {
        std::fprintf(stderr, "bad SM_FERMA\n");
        return 2;
    }
    if ((a.size() == 5 || a.size() == 6) && a[1] == QLatin1String("biglietti")) {
        const TUfficio *ufficio = Uffici::PerLettera(a.size() == 6 ? a[5].at(0) : QLatin1Char('A'));
        if (!ufficio)
            return 2;
        AttendiVia(a[4]);
        return Biglietti(a[2], a[3].toInt(), ufficio);
    }
    if (a.size() == 5 && a[1] == QLatin1String("servi")) {
        AttendiVia(a[4]);
        return Servi(a[2], a[3].toInt());
    }
    if (a.size() == 6 && a[1] == QLatin1String("scrivi")) {
        AttendiVia(a[5]);
        return Scrivi(a[2], a[3], a[4].toInt());
    }
    if ((a.size() == 5 || a.size() == 6) && a[1] == QLatin1String("chiama")) {
        const TUfficio *ufficio = Uffici::PerLettera(a.size() == 6 ? a[5].at(0) : QLatin1Char('A'));
        if (!ufficio)
            return 2;
        AttendiVia(a[4]);
        return Chiama(TCartella(a[2]), a[3].toInt(), ufficio);
    }
    if (a.size() == 3 && a[1] == QLatin1String("blocca-e-muori")) {
        TBlocco blocco(a[2]);
        if (!blocco.Acquisito())
            return 1;
        std::printf("preso\n");
        std::fflush(stdout);
        std::_Exit(3); // crash while holding the lock
    }
    if (a.size() == 5 && a[1] == QLatin1String("tieni")) {
        TBlocco blocco(a[2]);
        if (!blocco.Acquisito())
            return 1;
        std::printf("preso\n");
        std::fflush(stdout);
        QThread::msleep(a[3].toULong());
        TArchivio archivio(a[2]);
        TScheda scheda;
        scheda.Numero = a[4];
        scheda.Stato = StatoPrenotato;
        if (!archivio.Apri() || !archivio.Accoda(scheda))
            return 1;
        archivio.Chiudi();
        return 0;
    }
    if (a.size() == 6 && a[1] == QLatin1String("sostituisci")) {
        AttendiVia(a[5]);
        const TCartella cartella(a[3]);
        for (int i = 1; i <= a[4].toInt(); ++i) {
            QElapsedTimer durata;
            durata.start();
            if (!Sostituisci(a[2], cartella, i)) {
                std::fprintf(stderr, "replacement %d failed after %lld ms\n", i, qint64(durata.elapsed()));
                return 1;
            }
            if (i == 1)
                Segna(a[5] + QStringLiteral(".primo"));
            QThread::msleep(15); // a reader's turn comes between replacements
        }
        Segna(a[5] + QStringLiteral(".ultimo"));
        return 0;
    }
    if (a.size() == 9 && a[1] == QLatin1String("leggi")) {
        AttendiVia(a[8]);
        return Leggi(a[2], TCartella(a[3]), TCartella(a[4]), QByteArray::fromHex(a[5].toLatin1()),
                     QByteArray::fromHex(a[6].toLatin1()), a[7], a[8] + QStringLiteral(".letto"));
    }
    std::fprintf(stderr, "bad arguments\n");
    return 2;
}
