/*
 * Builds paths inside one folder, normally the executable's. A process-wide replacement path,
 * while set, takes precedence in Programma() for objects created from then on; existing ones keep
 * theirs.
 */
#include "data/Cartella.h"

#include "data/Orologio.h"
#include "data/Uffici.h"

#include <QCoreApplication>
#include <QDir>
#include <optional>

namespace {

std::optional<QString> &Sostituta()
{
    static std::optional<QString> percorso;
    return percorso;
}

} // namespace

TCartella::TCartella(const QString &percorso) : m_percorso(QDir::fromNativeSeparators(percorso))
{
    // File() merely concatenates, so the separator must already be there: "/srv/x" becomes
    // "/srv/x/".
    if (!m_percorso.endsWith(QLatin1Char('/')))
        m_percorso += QLatin1Char('/');
}

TCartella TCartella::Programma()
{
    if (Sostituta())
        return TCartella(*Sostituta());
    return TCartella(QCoreApplication::applicationDirPath());
}

void TCartella::ImpostaProgramma(const QString &percorso)
{
    Sostituta() = percorso;
}

void TCartella::RipristinaProgramma()
{
    Sostituta().reset();
}

QString TCartella::ArchivioOggi(const TUfficio &ufficio) const
{
    return File(AnnoOggi() + ufficio.Estensione);
}
