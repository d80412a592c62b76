#pragma once
// The reasons a failure gives (Esito.h carries them), and their words. The
// system throws nothing of its own: every failure is handed back as a value.

#include <QString>

// Why something in the program folder could not be done, for the windows to
// say in one sentence.
enum class TMotivo {
    Nessuno,
    Irraggiungibile, // the folder does not answer: the share is gone
    Occupato,        // held, or being replaced, by another workstation for too long
    DiscoPieno,
    SolaLettura,
    NonValido,       // not a regular file, or larger than any real one of its kind
    Annullato,       // given up by the user while waiting: nothing was written
    Fermato,         // this desk stood still inside its lock and another took it over:
                     // what it had not yet written is not written
};

// The plain Italian sentence that follows a window's own text for that
// reason; empty for Nessuno.
QString FraseMotivo(TMotivo motivo);

// Whether a failure for this reason may pass if the user tries again in a
// moment: the share away or busy. Never for Nessuno, which is no failure.
// FileCondiviso::Passeggero, the system errors worth another try at once,
// are of these reasons only.
inline bool MotivoPassaggero(TMotivo motivo)
{
    return motivo == TMotivo::Irraggiungibile || motivo == TMotivo::Occupato || motivo == TMotivo::Fermato;
}

