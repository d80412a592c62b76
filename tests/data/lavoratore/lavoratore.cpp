// A workstation in a box, for the data layer's multi-process tests.
//   lavoratore biglietti <archive> <count> <start file>
//   lavoratore scrivi <ini file> <key> <count> <start file>
//   lavoratore blocca-e-muori <archive>
// Each waits for <start file> to exist so that all begin together; the exit
// code is 0 only when every operation succeeded.

#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/Errori.h"
#include "data/Ini.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {

void AttendiVia(const QString &file)
{
    while (!QFile::exists(file))
        QThread::msleep(1);
}

int Biglietti(const QString &archivio, int quanti)
{
    for (int i = 0; i < quanti; ++i) {
        const auto assegnazione = TArchivio::AssegnaNumero(archivio, [](qint64 contatore) {
            return TScheda{QStringLiteral("Operatore"), QStringLiteral("Servizi"),
                           QStringLiteral("A") + QString::number(contatore), QStringLiteral("UFFICIO A"),
                           QStringLiteral("01/01/2022"), QStringLiteral("09:00:00"), StatoPrenotato};
        });
        if (!assegnazione) {
            std::fprintf(stderr, "ticket %d failed\n", i);
            return 1;
        }
    }
    return 0;
}

int Scrivi(const QString &ini, const QString &chiave, int quante)
{
    TIniFile file(ini);
    for (int i = 1; i <= quante; ++i) {
        try {
            file.WriteString(QStringLiteral("Prova"), chiave, chiave + QLatin1Char('-') + QString::number(i));
        } catch (const EErrore &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication applicazione(argc, argv);
    const QStringList a = applicazione.arguments();
    if (a.size() == 5 && a[1] == QLatin1String("biglietti")) {
        AttendiVia(a[4]);
        return Biglietti(a[2], a[3].toInt());
    }
    if (a.size() == 6 && a[1] == QLatin1String("scrivi")) {
        AttendiVia(a[5]);
        return Scrivi(a[2], a[3], a[4].toInt());
    }
    if (a.size() == 3 && a[1] == QLatin1String("blocca-e-muori")) {
        TBlocco blocco(a[2]);
        if (!blocco.Acquisito())
            return 1;
        std::printf("preso\n");
        std::fflush(stdout);
        std::_Exit(3); // crash while holding the lock
    }
    std::fprintf(stderr, "bad arguments\n");
    return 2;
}
