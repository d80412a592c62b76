// Another desk on the same Windows machine, for the share-mode tests: holds
// a file the way it is told and answers on its standard output.
//   tenitore porta FILE    open for reading through the door (all share modes)
//   tenitore qfile FILE    open for reading by Qt's own QFile (no FILE_SHARE_DELETE)
//   tenitore blocco FILE   the file's lock, taken and kept alive by its beat
// It prints "pronto" once it holds it; then each line read on its input is
// answered: "leggi" with the bytes its open file shows from the start,
// "mio" with whether the lock is still its own. It lets go at end of input.
#include "data/Blocco.h"
#include "data/Sistema.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const std::string modo = argv[1];
    const QString percorso = QString::fromLocal8Bit(argv[2]);
    int d = -1;
    QFile file(percorso);
    std::unique_ptr<TBlocco> blocco;
    if (modo == "porta") {
        d = Sistema::Apri(percorso, O_RDONLY);
        if (d < 0)
            return 1;
    } else if (modo == "qfile") {
        if (!file.open(QIODevice::ReadOnly))
            return 1;
    } else if (modo == "blocco") {
        blocco = std::make_unique<TBlocco>(percorso);
        if (!blocco->Acquisito())
            return 1;
    } else {
        return 2;
    }
    std::cout << "pronto" << std::endl;
    std::string riga;
    while (std::getline(std::cin, riga)) {
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        if (riga == "leggi" && d >= 0) {
            char dati[256];
            const qint64 letti = Sistema::LeggiDa(d, dati, sizeof dati, 0);
            std::cout << std::string(dati, size_t(qMax<qint64>(letti, 0))) << std::endl;
        } else if (riga == "mio" && blocco) {
            std::cout << (blocco->AncoraMio() ? "mio" : "perso") << std::endl;
        }
    }
    if (d >= 0)
        ::close(d);
    return 0;
}
