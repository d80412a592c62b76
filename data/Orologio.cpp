#include "data/Orologio.h"

#include <atomic>
#include <limits>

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

namespace {
// Learnt on the jobs' threads, read on any: one atomic word. The sentinel
// is no real offset (292 million years).
constexpr qint64 NonImparato = std::numeric_limits<qint64>::min();
std::atomic<qint64> &Scarto()
{
    static std::atomic<qint64> scarto{NonImparato};
    return scarto;
}
} // namespace

void ImparaOraCondivisa(qint64 serverMs, qint64 localeMs)
{
    Scarto().store(serverMs - localeMs, std::memory_order_relaxed);
}

std::optional<qint64> ScartoCondivisoMs()
{
    const qint64 scarto = Scarto().load(std::memory_order_relaxed);
    if (scarto == NonImparato)
        return std::nullopt;
    return scarto;
}

QDateTime InOraCondivisa(const QDateTime &locale)
{
    const std::optional<qint64> scarto = ScartoCondivisoMs();
    if (!scarto || qAbs(*scarto) <= ScartoTrascurabileMs)
        return locale;
    return locale.addMSecs(*scarto);
}

QDateTime AdessoCondiviso()
{
    return InOraCondivisa(Adesso());
}

void DimenticaOraCondivisa()
{
    Scarto().store(NonImparato, std::memory_order_relaxed);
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

namespace {
// The digits from `da` to `a` (excluded) as a number; -1 when any is not one.
int LeggiCifre(QStringView testo, qsizetype da, qsizetype a)
{
    int n = 0;
    for (qsizetype i = da; i < a; ++i) {
        const char16_t c = testo[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return da < a ? n : -1;
}
} // namespace

QDate DataDaTesto(QStringView testo)
{
    // Hand-made: the statistics read a year of tickets, and QDate::fromString
    // costs more than the rest of a record.
    if (testo.size() != 10 || testo[2] != u'/' || testo[5] != u'/')
        return {};
    const int g = LeggiCifre(testo, 0, 2), m = LeggiCifre(testo, 3, 5), a = LeggiCifre(testo, 6, 10);
    if (g < 0 || m < 0 || a < 0)
        return {};
    return QDate(a, m, g);
}

int SecondiDaTesto(QStringView testo)
{
    const qsizetype primi = testo.indexOf(u':');
    if (primi < 1 || testo.size() != primi + 6 || testo[primi + 3] != u':')
        return -1;
    const int h = LeggiCifre(testo, 0, primi), m = LeggiCifre(testo, primi + 1, primi + 3), s = LeggiCifre(testo, primi + 4, primi + 6);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return -1;
    return h * 3600 + m * 60 + s;
}
