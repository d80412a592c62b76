#include "lavori/Esporta.h"

#include "data/Cartella.h"
#include "data/FileCondiviso.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace Esporta {

bool InCartellaProtetta(const QString &percorso, const QStringList &protette)
{
    const QFileInfo destinazione(percorso);
    // The folder the file lands in, and the one its link leads to: a save
    // through a link writes the link's target.
    QList<QFileInfo> cartelle{QFileInfo(destinazione.absolutePath())};
    if (destinazione.isSymLink() || destinazione.exists()) {
        const QString vero = destinazione.canonicalFilePath();
        if (!vero.isEmpty())
            cartelle.append(QFileInfo(QFileInfo(vero).absolutePath()));
        else if (destinazione.isSymLink())
            cartelle.append(QFileInfo(QFileInfo(destinazione.symLinkTarget()).absolutePath()));
    }
    for (const QFileInfo &cartella : cartelle) {
        // QFileInfo compares canonical paths, without case where the system
        // ignores it.
        for (const QString &protetta : protette)
            if (!protetta.isEmpty() && cartella == QFileInfo(QDir(protetta).absolutePath()))
                return true;
        const QDir dir(cartella.absoluteFilePath());
        if (dir.exists(NomiFile::Impostazioni) || dir.exists(NomiFile::Password))
            return true;
    }
    return false;
}

} // namespace Esporta

bool TLavoroEsporta::Scrivi(const QString &percorso, const QByteArray &dati, const QStringList &protette,
                            bool sostituisci)
{
    struct TRisultato {
        TEsitoEsporta Esito;
        TMotivo Motivo;
    };
    return Avvia<TRisultato>(
        [percorso, dati, protette, sostituisci]() -> TRisultato {
            // Asked again here, whatever the window was told before.
            if (Esporta::InCartellaProtetta(percorso, protette))
                return {TEsitoEsporta::CartellaProgramma, TMotivo::Nessuno};
            const QFileInfo destinazione(percorso);
            if (destinazione.isDir())
                return {TEsitoEsporta::NonScritto, TMotivo::NonValido};
            if (!sostituisci && (destinazione.exists() || destinazione.isSymLink()))
                return {TEsitoEsporta::Esiste, TMotivo::Nessuno};
            // Written to a temporary file beside the target and renamed over
            // it: a failed export leaves the old file, never half a new one.
            // Unbuffered: on a full disk the write itself fails.
            QSaveFile file(percorso);
            errno = 0;
            if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(dati) != dati.size()
                || !file.commit()) {
                const int errore = errno;
                file.cancelWriting();
                return {TEsitoEsporta::NonScritto,
                        errore ? FileCondiviso::MotivoErrore(errore) : TMotivo::NonValido};
            }
            return {TEsitoEsporta::Scritto, TMotivo::Nessuno};
        },
        [this](TRisultato risultato) { emit scritto(risultato.Esito, risultato.Motivo); });
}
