// What a far server costs in time: a real SMB share (private Samba server,
// smbnetfs client; SM_CLIENT_SMB=gvfs for GNOME's client) behind a link that
// delays every frame by 0, 5 and 20 ms each way (server in a network
// namespace of its own, virtual switches and wirefilter). On a year of 25,000
// records per office (A, B, C) and their journal, at each delay: issuing a
// ticket of office A (number, people ahead, estimated wait), opening A's
// waiting list and today's statistics, first and second time; each beside
// the SMB2 requests and round trips the server counted, and what those round
// trips cost at that delay. Each delay's actions run in a desk process of its
// own, so "first" is a desk's first. Exits non-zero, printing nothing
// measured, when the link cannot be built or does not delay.
// Run by hand as root: build/bench/bench_ritardo

#include "AnnoDiRete.h"
#include "supporto/Anno.h"
#include "supporto/Condivisione.h"

#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/Statistiche.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <sys/stat.h>

namespace {
using AnnoDiRete::Adesso;
using AnnoDiRete::InAttesa;
using AnnoDiRete::Modello;

// The desk: reads an action's name per line on standard input, does it on
// the folder `cartella`, answers with its milliseconds (negative: failed).
int Postazione(const QString &cartella)
{
    Orologio::Imposta([] { return Adesso; });
    const QString archivio = cartella + QStringLiteral("/2026.ufa");
    QTextStream ingresso(stdin);
    QString azione;
    while (ingresso.readLineInto(&azione) && azione != QLatin1String("fine")) {
        QElapsedTimer tempo;
        tempo.start();
        bool riuscita = true;
        if (azione == QLatin1String("biglietto")) {
            const auto assegnato =
                TArchivio::AssegnaNumero(archivio, [](qint64 n) { return Modello(n); }, Adesso.date());
            riuscita = assegnato && assegnato->Davanti >= InAttesa;
            if (riuscita)
                Statistiche::AttesaStimataMinuti(archivio, Adesso.date(), assegnato->Davanti);
        } else if (azione == QLatin1String("attesa")) {
            TArchivio a(archivio);
            qint64 n = 0;
            riuscita = a.ApriInLettura().Riuscito();
            if (riuscita)
                a.ScorriInAttesa([&](const TSchedaPosizionata &) { return ++n; });
            riuscita = riuscita && n >= InAttesa;
        } else if (azione == QLatin1String("statistiche")) {
            Statistiche::Calcola(cartella, Adesso.date(), Adesso.date(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        } else if (azione == QLatin1String("stat")) {
            // A name nobody made: one look at the server.
            struct stat s {};
            riuscita = ::stat(QFile::encodeName(cartella + QStringLiteral("/manca-%1").arg(tempo.nsecsElapsed()))
                                  .constData(),
                              &s)
                       != 0;
        } else {
            riuscita = false;
        }
        const double ms = double(tempo.nsecsElapsed()) / 1e6;
        std::printf("%.2f\n", riuscita ? ms : -1.0);
        std::fflush(stdout);
    }
    return 0;
}

struct TMisura {
    double Ms = -1;
    qint64 Richieste = -1;
    qint64 Viaggi = -1;
};

class TBanco {
public:
    TBanco(TCondivisione &condivisione, const QString &cartella, const QString &programma)
        : m_condivisione(condivisione)
    {
        m_postazione.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_postazione.start(programma, {QStringLiteral("--postazione"), cartella});
        m_postazione.waitForStarted();
    }
    ~TBanco()
    {
        m_postazione.write("fine\n");
        m_postazione.closeWriteChannel();
        if (!m_postazione.waitForFinished(60000)) {
            m_postazione.kill();
            m_postazione.waitForFinished();
        }
    }

    TMisura Misura(const char *azione)
    {
        TMisura m;
        const auto prima = m_condivisione.Traffico();
        m_postazione.write(QByteArray(azione) + '\n');
        // A whole year read over a slow link may take minutes.
        while (!m_postazione.canReadLine() && m_postazione.waitForReadyRead(600000)) {
        }
        m.Ms = m_postazione.readLine().trimmed().toDouble();
        const auto dopo = m_condivisione.Traffico();
        if (prima && dopo) {
            m.Richieste = dopo->Richieste - prima->Richieste;
            m.Viaggi = dopo->Viaggi - prima->Viaggi;
        }
        return m;
    }

private:
    TCondivisione &m_condivisione;
    QProcess m_postazione;
};

int Fallisce(const QString &perche)
{
    std::fprintf(stderr, "bench_ritardo: %s\n", qPrintable(perche));
    return 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--postazione")
        return Postazione(QString::fromLocal8Bit(argv[2]));

    for (const QString &motivo : {TCondivisione::MotivoSalto(), TCollegamentoLento::MotivoSalto()})
        if (!motivo.isEmpty())
            return Fallisce(motivo);
    const TClientSmb client = qgetenv("SM_CLIENT_SMB") == "gvfs" ? TClientSmb::Gvfs : TClientSmb::Smbnetfs;
    TCondivisione condivisione(client, 0);
    if (!condivisione.Pronta())
        return Fallisce(QStringLiteral("the share behind the link did not come up: ") + condivisione.Errore());
    TCollegamentoLento &collegamento = *condivisione.Collegamento();
    const QString nome = condivisione.NuovaCartella(QStringLiteral("anno"));
    TAnnoPiantato anno;
    if (nome.isEmpty()
        || !PiantaAnno(condivisione.Server() + nome, Adesso.date(), {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')},
                       25000, InAttesa, &anno))
        return Fallisce(QStringLiteral("the year could not be planted"));
    const QString cartella = condivisione.Postazione(0) + nome;
    Orologio::Imposta([] { return Adesso; });
    if (!TImpostazioni(TCartella(cartella)).ScriviAttesaSuA4(false))
        return Fallisce(QStringLiteral("the settings could not be written"));
    std::printf("A year of 25,000 records per office A, B, C (office A's archive %lld bytes, journal %lld bytes) "
                "on %s, behind a delaying link\n",
                anno.ByteArchivio, anno.ByteDiario, qPrintable(NomeClient(client)));

    int esito = 0;
    for (const int ritardo : {0, 5, 20}) {
        if (!collegamento.ImpostaRitardo(ritardo))
            return Fallisce(QStringLiteral("the link's delay could not be set to %1 ms").arg(ritardo));
        // The delay must be real: a handshake is one round trip, both ways delayed.
        const double viaggio = collegamento.ViaggioMs(445);
        if (viaggio < 0 || viaggio < 2 * ritardo - 1)
            return Fallisce(QStringLiteral("a round trip took %1 ms with %2 ms each way: the link does not delay")
                                .arg(viaggio)
                                .arg(ritardo));
        std::printf("\n%d ms each way: a TCP handshake with the server takes %.1f ms\n", ritardo, viaggio);
        std::printf("  %-46s %10s %9s %12s %14s\n", "", "time", "SMB2 req", "round trips", "x 2 x delay");
        TBanco banco(condivisione, cartella, QCoreApplication::applicationFilePath());
        const struct {
            const char *azione;
            const char *testo;
        } azioni[] = {{"stat", "bare look at a missing name"},
                      {"biglietto", "ticket: number, people ahead, estimated wait"},
                      {"attesa", "office A's waiting list, first opening"},
                      {"attesa", "office A's waiting list, second opening"},
                      {"statistiche", "statistics \"Oggi\", first opening"},
                      {"statistiche", "statistics \"Oggi\", second opening"}};
        for (const auto &a : azioni) {
            const TMisura m = banco.Misura(a.azione);
            if (m.Ms < 0) {
                std::fprintf(stderr, "bench_ritardo: %s failed at %d ms\n", a.testo, ritardo);
                esito = 1;
                continue;
            }
            std::printf("  %-46s %7.1f ms %9lld %12lld %11lld ms\n", a.testo, m.Ms, m.Richieste, m.Viaggi,
                        m.Viaggi * 2 * ritardo);
            std::fflush(stdout);
        }
    }
    Orologio::Ripristina();
    return esito;
}
