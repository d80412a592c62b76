#pragma once
// TMisc.Open: hands a document path, a web address or a mailto address to the
// desktop; the result is ignored and nothing is reported. Tests observe it.

#include <QString>
#include <functional>

namespace TMisc {
void Open(const QString &bersaglio);
// Tests: receives every target instead of the desktop.
void ImpostaOsservatore(std::function<void(const QString &)> osservatore);
void RimuoviOsservatore();
} // namespace TMisc
