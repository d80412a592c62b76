#pragma once
// Writing a file the user chose (an export), beside the windows: all of it
// or, when it cannot be written, the old file as it was. A file of a program
// folder (archives, journals, settings, password store, logo, executable…)
// is never replaced, whatever the user answered.

#include "data/Errori.h"
#include "lavori/Lavoro.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class TEsitoEsporta {
    Scritto,
    Esiste,           // not written: the file exists and replacing it was not asked
    CartellaProgramma, // not written: the file would land in a program folder
    NonScritto,       // not written: see the reason
};

class TLavoroEsporta : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    // `protette`: the folders whose files an export never touches (the
    // program folder, the executable's). A file already there is replaced
    // only with `sostituisci`.
    bool Scrivi(const QString &percorso, const QByteArray &dati, const QStringList &protette, bool sostituisci);

signals:
    // `motivo` says why, for NonScritto.
    void scritto(TEsitoEsporta esito, TMotivo motivo);
};

namespace Esporta {
// Whether `percorso` (which need not exist) is, or through a link leads to, a
// file of one of the `protette` folders or of any folder that holds a
// program's settings or password store (a program folder reached by another
// road).
bool InCartellaProtetta(const QString &percorso, const QStringList &protette);
} // namespace Esporta
