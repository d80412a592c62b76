#pragma once
// The workstation's clock and the date and time texts. Tests replace the clock.

#include <QDateTime>
#include <QString>
#include <functional>

namespace Orologio {
QDateTime Adesso();
void Imposta(std::function<QDateTime()> orologio); // tests: a fixed or moving clock
void Ripristina();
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
