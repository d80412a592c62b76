// smistaturni-web: the waiting-room board and the customers' pages, served
// from the program folder, which it only reads.

#include "web/ServizioWeb.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {
int Errore(const QString &testo)
{
    std::fprintf(stderr, "smistaturni-web: %s\n", testo.toUtf8().constData());
    return 2;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("smistaturni-web"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.0"));

    QCommandLineParser opzioni;
    opzioni.setApplicationDescription(
        QStringLiteral("Il tabellone della sala d'attesa e la pagina del biglietto per il telefono del cliente."));
    const QCommandLineOption aiuto({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra questo aiuto."));
    opzioni.addOption(aiuto);
    opzioni.addVersionOption();
    const QCommandLineOption cartella(QStringLiteral("cartella"),
                                      QStringLiteral("La cartella del programma (quella di Smistaturni.ini)."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption porta(QStringLiteral("porta"), QStringLiteral("La porta TCP (predefinita 8080)."),
                                   QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption indirizzo(QStringLiteral("indirizzo"),
                                       QStringLiteral("L'indirizzo su cui ascoltare (predefiniti: tutti)."),
                                       QStringLiteral("ADDR"));
    opzioni.addOption(cartella);
    opzioni.addOption(porta);
    opzioni.addOption(indirizzo);
    if (!opzioni.parse(QCoreApplication::arguments()))
        return Errore(opzioni.errorText());
    if (opzioni.isSet(aiuto)) {
        std::fputs(opzioni.helpText().toUtf8().constData(), stdout);
        return 0;
    }
    if (opzioni.isSet(QStringLiteral("version")))
        opzioni.showVersion();

    if (!opzioni.isSet(cartella))
        return Errore(QStringLiteral("manca --cartella: la cartella del programma."));
    const QFileInfo info(opzioni.value(cartella));
    if (!info.isDir())
        return Errore(QStringLiteral("la cartella %1 non esiste o non è una cartella.").arg(opzioni.value(cartella)));
    bool ok = false;
    const uint numeroPorta = opzioni.value(porta).toUInt(&ok);
    if (!ok || numeroPorta > 65535)
        return Errore(QStringLiteral("porta non valida: %1.").arg(opzioni.value(porta)));
    QHostAddress ascolto(QHostAddress::Any);
    if (opzioni.isSet(indirizzo) && !ascolto.setAddress(opzioni.value(indirizzo)))
        return Errore(QStringLiteral("indirizzo non valido: %1.").arg(opzioni.value(indirizzo)));

    // Room for every connection the server admits: a process's usual 1,024
    // descriptors would run out before its own cap does.
    rlimit descrittori{};
    if (getrlimit(RLIMIT_NOFILE, &descrittori) == 0 && descrittori.rlim_cur < descrittori.rlim_max) {
        descrittori.rlim_cur = descrittori.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descrittori);
    }

    if (geteuid() == 0)
        std::fprintf(stderr, "smistaturni-web: attenzione, in esecuzione come root: basta un utente senza "
                             "privilegi che possa leggere la cartella.\n");

    TServizioWeb servizio(TCartella(info.absoluteFilePath()));
    if (!servizio.Avvia(ascolto, quint16(numeroPorta)))
        return Errore(QStringLiteral("impossibile ascoltare su %1, porta %2: %3.")
                          .arg(ascolto.toString())
                          .arg(numeroPorta)
                          .arg(servizio.ErroreAscolto()));
    std::fprintf(stderr, "smistaturni-web: in ascolto sulla porta %u, cartella %s\n", servizio.Porta(),
                 info.absoluteFilePath().toUtf8().constData());
    return app.exec();
}
