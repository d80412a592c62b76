#pragma once
// The one exception type of the system. Thrown only by the settings writes,
// inside the jobs that catch it; everything else reports failure by value
// (Esito.h).

#include <QString>
#include <exception>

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
};

// The plain Italian sentence that follows a window's own text for that
// reason; empty for Nessuno.
QString FraseMotivo(TMotivo motivo);

// Whether trying again in a moment may succeed: the share away or busy.
inline bool MotivoPassaggero(TMotivo motivo)
{
    return motivo == TMotivo::Irraggiungibile || motivo == TMotivo::Occupato || motivo == TMotivo::Nessuno;
}

class EErrore : public std::exception {
public:
    explicit EErrore(QString messaggio, TMotivo motivo = TMotivo::Nessuno);
    const QString &Messaggio() const { return m_messaggio; }
    TMotivo Motivo() const { return m_motivo; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_messaggio;
    TMotivo m_motivo;
    QByteArray m_utf8;
};
