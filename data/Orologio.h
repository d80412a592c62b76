#pragma once
// The workstation's clock and the date and time texts. Tests replace the clock.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace Orologio {
QDateTime Adesso();
void Imposta(std::function<QDateTime()> orologio); // tests: a fixed or moving clock
void Ripristina();

// The shared folder's clock, as this desk learns it from what the file server
// stamps: a folder just created there carries the server's time of that
// moment. `serverMs` is that time, `localeMs` this desk's real clock read just
// before the creation (both since 1970, UTC). The latest sample wins.
void ImparaOraCondivisa(qint64 serverMs, qint64 localeMs);
// How far the server's clock is ahead of this desk's real clock (negative:
// behind), in milliseconds; nothing until a sample has been learnt.
std::optional<qint64> ScartoCondivisoMs();
// Adesso() moved onto the shared folder's clock, where the two differ by more
// than ScartoTrascurabileMs (a round trip's blur is no difference): the time
// the journal's lines carry, so that every desk's lines share one clock.
QDateTime AdessoCondiviso();
QDateTime InOraCondivisa(const QDateTime &locale);
inline constexpr qint64 ScartoTrascurabileMs = 2000;
// Tests: forget what was learnt.
void DimenticaOraCondivisa();
} // namespace Orologio

QString TestoData(const QDate &data); // "dd/MM/yyyy", always 10 characters
QString TestoOra(const QTime &ora);   // "hh:mm:ss", 24 hours
QString TestoAnno(const QDate &data); // four digits
// The texts read back: invalid when not of that form.
QDate DataDaTesto(QStringView testo);
// Seconds since midnight, -1 when not "hh:mm:ss" (or "h:mm:ss").
int SecondiDaTesto(QStringView testo);
QString DataOggi();
QString OraAdesso();
QString AnnoOggi();
