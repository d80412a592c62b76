#pragma once
// Reader and writer of the INI text files (settings file and password store).
// Windows-1252, CRLF lines; see the rules in Ini.cpp. Every call opens, works
// on and closes the file; nothing is cached between calls.

#include "data/Errori.h"
#include "data/Esito.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

// The lines of one INI file held in memory, for several reads and writes that
// must reach the file together (see TIniFile::Modifica).
class TDocumentoIni {
public:
    QString ReadString(const QString &sezione, const QString &chiave,
                       const QString &predefinito = QString()) const;
    void WriteString(const QString &sezione, const QString &chiave, const QString &valore);

    static TDocumentoIni DaTesto(const QByteArray &testo);
    QByteArray Testo() const; // CRLF after every line

private:
    QList<QByteArray> m_righe; // Windows-1252, without line ends
};

struct TValoreIni {
    QString Sezione;
    QString Chiave;
    QString Valore;
};

// What ReadString gives back after WriteString(valore): the value in the
// code page of the file (a letter it lacks becomes its closest equivalent,
// "Ł" gives "L"), on one line, blanks at both ends and one pair of enclosing
// quotes removed, and at most LunghezzaMassimaIni characters.
inline constexpr qsizetype LunghezzaMassimaIni = 2047;
QString ValoreRiletto(const QString &valore);

class TIniFile {
public:
    explicit TIniFile(QString percorso); // never touches the file
    const QString &Percorso() const { return m_percorso; }

    // Never fails: a missing or unreadable file, section or key gives `predefinito`.
    // Case-insensitive section and key; blanks trimmed; one pair of enclosing
    // quotes removed; at most 2047 characters.
    QString ReadString(const QString &sezione, const QString &chiave,
                       const QString &predefinito = QString()) const;

    // Creates what is missing, replaces an existing value, keeps every other
    // line. A failure's text is "Unable to write to " + full path, and then
    // the file on disk is the whole old version.
    TRiuscita WriteString(const QString &sezione, const QString &chiave, const QString &valore);

    // Several keys in one locked read-modify-write and one replacement of the
    // file, in the given order; same failure as WriteString (nothing written).
    TRiuscita WriteStrings(const QList<TValoreIni> &valori);

    // One snapshot of the file for several reads (the display's tick).
    class TInstantanea {
    public:
        QString ReadString(const QString &sezione, const QString &chiave,
                           const QString &predefinito = QString()) const;
    private:
        friend class TIniFile;
        QByteArray m_testo;
    };
    TInstantanea Instantanea() const;
    // The same, but a failure, with why, when the file is there and cannot be
    // read, or its folder cannot be reached (the share is gone): the caller
    // keeps what it showed. A missing file in a reachable folder is an empty
    // snapshot.
    TEsito<TInstantanea> ProvaInstantanea() const;

    // The general locked read-modify-write behind WriteString and
    // WriteStrings: `modifica` reads and writes the document, which then
    // replaces the file at once. Fails as WriteString does.
    TRiuscita Modifica(const std::function<void(TDocumentoIni &)> &modifica);

private:
    QString m_percorso;
};
