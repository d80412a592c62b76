#include "lavori/Esporta.h"

#include "data/FileCondiviso.h"

#include <QSaveFile>
#include <cerrno>

bool TLavoroEsporta::Scrivi(const QString &percorso, const QByteArray &dati)
{
    return Avvia<TMotivo>(
        [percorso, dati] {
            // Unbuffered: on a full disk the write itself fails, and the
            // commit never puts an empty file in the old one's place.
            QSaveFile file(percorso);
            errno = 0;
            if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(dati) != dati.size()
                || !file.commit()) {
                const int errore = errno;
                file.cancelWriting();
                return errore ? FileCondiviso::MotivoErrore(errore) : TMotivo::NonValido;
            }
            return TMotivo::Nessuno;
        },
        [this](TMotivo motivo) { emit scritto(motivo); });
}
