#pragma once
// The tests' temporary folder: made at start, removed when the object goes,
// also when the test stopped half-way and left files or folders read-only in
// it (everything inside is made writable again first, or the removal would
// stop at the first read-only folder). QTemporaryDir's own names stay at
// hand (isValid(), path(), filePath()) beside the program's: Cartella() with
// its closing slash and File().

#include <QString>
#include <QTemporaryDir>

class TCartellaTemporanea : public QTemporaryDir {
public:
    // `modello`: the folder's name pattern in the system's temporary folder,
    // QTemporaryDir's own when empty.
    explicit TCartellaTemporanea(const QString &modello = QString());
    ~TCartellaTemporanea();
    TCartellaTemporanea(const TCartellaTemporanea &) = delete;
    TCartellaTemporanea &operator=(const TCartellaTemporanea &) = delete;

    QString Cartella() const { return path() + QLatin1Char('/'); }
    QString File(const QString &nome) const { return filePath(nome); }

    // Every folder and file inside, and the folder itself, writable by their
    // owner again. Links are not followed: what they point to outside stays
    // as it is.
    void RendiScrivibile() const;
};
