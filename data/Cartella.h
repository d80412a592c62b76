#pragma once
// The program folder and the files in it. Every file of the system lies
// directly in the program folder; the data layer always takes the folder as an
// argument so that tests can run on a temporary folder.

#include <QString>

struct TUfficio;

namespace NomiFile {
inline const QString Impostazioni = QStringLiteral("Smistaturni.ini");
inline const QString Password = QStringLiteral("unins000.dll");
inline const QString Logo = QStringLiteral("Logo.jpg");
inline const QString Avviso = QStringLiteral("Avviso.mp3");
inline const QString Guida = QStringLiteral("Guida.pdf");
} // namespace NomiFile

class TCartella {
public:
    // `percorso` with or without trailing separator; kept with one.
    explicit TCartella(const QString &percorso);

    // The folder of the running executable (needs a QCoreApplication), unless
    // a test has replaced it with ImpostaProgramma().
    static TCartella Programma();
    static void ImpostaProgramma(const QString &percorso); // tests
    static void RipristinaProgramma();

    QString Percorso() const { return m_percorso; } // with trailing '/'
    QString File(const QString &nome) const { return m_percorso + nome; }
    QString Impostazioni() const { return File(NomiFile::Impostazioni); }
    QString Password() const { return File(NomiFile::Password); }
    QString Logo() const { return File(NomiFile::Logo); }
    QString Avviso() const { return File(NomiFile::Avviso); }
    QString Guida() const { return File(NomiFile::Guida); }
    // Program folder + year text of today + the office's extension.
    QString ArchivioOggi(const TUfficio &ufficio) const;

private:
    QString m_percorso;
};
