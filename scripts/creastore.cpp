// Writes the initial password store into a program folder, only when the
// folder has none: a rebuild must never undo a password a user changed.
//   creastore <program folder> [password]
// The password defaults to the installation's initial one.

#include "data/Cartella.h"
#include "data/Installazione.h"
#include "data/Password.h"
#include "data/Uffici.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication applicazione(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.size() < 2 || argomenti.size() > 3) {
        std::fprintf(stderr, "usage: creastore <program folder> [password]\n");
        return 2;
    }
    const TCartella cartella(argomenti.at(1));
    if (QFile::exists(cartella.Password()))
        return 0;
    // Stored as the password change stores a new one (letters a-z upper-cased,
    // then trimmed): the login prepares what is typed the same way, so a
    // password configured as "segreto" must be stored as "SEGRETO".
    const QString configurata =
        argomenti.size() == 3 ? argomenti.at(2) : QString::fromUtf8(Installazione::PasswordIniziale);
    const QString preparata = Trim(MaiuscoleAZ(configurata));
    if (!Password::Memorizzabile(preparata)) {
        std::fprintf(stderr, "creastore: the initial password must not be blank and must have at most 255 "
                             "characters, none beyond code 255\n");
        return 1;
    }
    if (const TRiuscita scritta = Password::Scrivi(cartella, preparata); !scritta) {
        std::fprintf(stderr, "%s\n", qPrintable(scritta.Errore().Testo));
        return 1;
    }
    return 0;
}
