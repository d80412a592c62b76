#pragma once
// Every name in a folder, files and folders alike: a lock or temporary file
// left behind shows up whatever its kind.

#include <QDir>
#include <QStringList>

inline QStringList Voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
