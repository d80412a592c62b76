#include "app/kit/Apri.h"

#include <QDesktopServices>
#include <QUrl>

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

void Open(const QString &bersaglio)
{
    if (Osservatore()) {
        Osservatore()(bersaglio);
        return;
    }
    const QUrl url = bersaglio.contains(QLatin1String("://")) || bersaglio.startsWith(QLatin1String("mailto:"))
                         ? QUrl(bersaglio)
                         : QUrl::fromLocalFile(bersaglio);
    QDesktopServices::openUrl(url);
}
} // namespace TMisc
