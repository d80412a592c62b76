#pragma once
// TMisc.Open: hands a document path, a web address or a mailto address to the
// desktop; the result is ignored and nothing is reported. Tests observe it.

#include <QString>
#include <QUrl>
#include <functional>

namespace TMisc {
// `bersaglio` as the caller builds it: a path may come in double quotes (so a
// folder with blanks stays one path), a mailto address unencoded.
void Open(const QString &bersaglio);
// Tests: receives every target instead of the desktop.
void ImpostaOsservatore(std::function<void(const QString &)> osservatore);
void RimuoviOsservatore();

// What Open hands to the desktop for `bersaglio`: one pair of enclosing double
// quotes dropped; "mailto:" and "scheme://" texts as addresses (blanks and
// other characters encoded here), anything else as a local file.
QUrl UrlPerShell(const QString &bersaglio);
} // namespace TMisc
