#include "data/Orologio.h"

namespace {

std::function<QDateTime()> &Sostituto()
{
    static std::function<QDateTime()> orologio;
    return orologio;
}

QString Cifre(int valore, int larghezza)
{
    return QString::number(valore).rightJustified(larghezza, QLatin1Char('0'));
}

} // namespace

namespace Orologio {

QDateTime Adesso()
{
    if (Sostituto())
        return Sostituto()();
    return QDateTime::currentDateTime();
}

void Imposta(std::function<QDateTime()> orologio)
{
    Sostituto() = std::move(orologio);
}

void Ripristina()
{
    Sostituto() = nullptr;
}

} // namespace Orologio

// Built by hand, not through the locale: the texts are stored in the shared
// files and must read the same on every workstation.
QString TestoData(const QDate &data)
{
    return Cifre(data.day(), 2) + QLatin1Char('/') + Cifre(data.month(), 2) + QLatin1Char('/')
        + TestoAnno(data);
}

QString TestoOra(const QTime &ora)
{
    return Cifre(ora.hour(), 2) + QLatin1Char(':') + Cifre(ora.minute(), 2) + QLatin1Char(':')
        + Cifre(ora.second(), 2);
}

QString TestoAnno(const QDate &data)
{
    return Cifre(data.year(), 4);
}

QString DataOggi()
{
    return TestoData(Orologio::Adesso().date());
}

QString OraAdesso()
{
    return TestoOra(Orologio::Adesso().time());
}

QString AnnoOggi()
{
    return TestoAnno(Orologio::Adesso().date());
}
