#pragma once
// Small file helpers shared by the data-layer tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace FileProva {

inline bool Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size();
}

inline QByteArray Leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Read-only even for a privileged user: the data layer honours the bits.
inline bool SolaLettura(const QString &percorso)
{
    return QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther | QFileDevice::ExeOwner
                                               | QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

inline bool Scrivibile(const QString &percorso)
{
    return QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                               | QFileDevice::ExeOther);
}

// The names in the folder, to see that nothing (temporary or lock file) was left.
inline QStringList Contenuto(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace FileProva
