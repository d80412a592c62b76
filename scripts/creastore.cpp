// Writes the initial password store into a program folder, only when the
// folder has none: a rebuild must never undo a password a user changed.

#include "data/Cartella.h"
#include "data/Installazione.h"
#include "data/Password.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication applicazione(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: creastore <program folder>\n");
        return 2;
    }
    const TCartella cartella(QString::fromLocal8Bit(argv[1]));
    if (QFile::exists(cartella.Password()))
        return 0;
    try {
        Password::Scrivi(cartella, QString::fromUtf8(Installazione::PasswordIniziale));
    } catch (const std::exception &errore) {
        std::fprintf(stderr, "%s\n", errore.what());
        return 1;
    }
    return 0;
}
