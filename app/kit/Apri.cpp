/*
 * Turns a target text into a URL for the desktop, or passes it untouched to an observer when one
 * is set.
 */
#include "app/kit/Apri.h"

#include <QDesktopServices>

namespace TMisc {
namespace {
std::function<void(const QString &)> &Osservatore()
{
    static std::function<void(const QString &)> osservatore;
    return osservatore;
}
} // namespace

void ImpostaOsservatore(std::function<void(const QString &)> osservatore)
{
    Osservatore() = std::move(osservatore);
}
void RimuoviOsservatore() { Osservatore() = nullptr; }

QUrl UrlPerShell(const QString &bersaglio)
{
    QString testo = bersaglio.trimmed();
    const QChar virgolette = QLatin1Char('"');
    // The length check keeps a lone quote, which both starts and ends the text, from being taken
    // for a pair.
    if (testo.size() >= 2 && testo.startsWith(virgolette) && testo.endsWith(virgolette))
        testo = testo.mid(1, testo.size() - 2);
    if (testo.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
        || testo.contains(QLatin1String("://")))
        return QUrl(testo, QUrl::TolerantMode);
    return QUrl::fromLocalFile(testo);
}

void Open(const QString &bersaglio)
{
    // The observer gets the raw text, before quotes are dropped.
    if (Osservatore()) {
        Osservatore()(bersaglio);
        return;
    }
    QDesktopServices::openUrl(UrlPerShell(bersaglio));
}
} // namespace TMisc
