#include "supporto/CartellaTemporanea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QTemporaryDir Nuova(const QString &modello)
{
    return modello.isEmpty() ? QTemporaryDir() : QTemporaryDir(QDir::tempPath() + QLatin1Char('/') + modello);
}

// The folder first, so that its entries can be listed and changed.
void Scrivibile(const QFileInfo &voce)
{
    if (voce.isSymLink())
        return;
    QFile::setPermissions(voce.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!voce.isDir())
        return;
    const QFileInfoList dentro = QDir(voce.filePath()).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &figlio : dentro)
        Scrivibile(figlio);
}

} // namespace

TCartellaTemporanea::TCartellaTemporanea(const QString &modello) : QTemporaryDir(Nuova(modello)) {}

TCartellaTemporanea::~TCartellaTemporanea()
{
    if (isValid())
        RendiScrivibile();
}

void TCartellaTemporanea::RendiScrivibile() const { Scrivibile(QFileInfo(path())); }
