// Build step: writes the user guide "Guida.pdf" into the program folder from
// the built-in guide paragraphs. Run with QT_QPA_PLATFORM=offscreen.

#include "programma/GuidaPdf.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication applicazione(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: creaguida <output.pdf>\n");
        return 2;
    }
    const QString percorso = QString::fromLocal8Bit(argv[1]);
    if (!ScriviGuidaPdf(percorso)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
