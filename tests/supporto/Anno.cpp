#include "supporto/Anno.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Orologio.h"

#include <QFile>
#include <QHash>

namespace {
constexpr int PerGiorno = 100;

QByteArray Riga(const char *evento, QChar lettera, qint64 posizione, const QString &data, const char *ora)
{
    return QByteArray(evento) + ";UFFICIO " + char(lettera.unicode()) + ';' + char(lettera.unicode())
           + QByteArray::number(posizione) + ';' + QByteArray::number(posizione) + ";Rossi;desk;" + data.toLatin1()
           + ';' + ora + "\r\n";
}

bool Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size();
}
} // namespace

bool PiantaAnno(const QString &cartella, const QDate &oggi, const QList<QChar> &uffici, int schede, int inAttesa,
                TAnnoPiantato *piantato)
{
    const int passate = schede - inAttesa - 1;
    const int giorni = (passate + PerGiorno - 1) / PerGiorno;
    QHash<QChar, QByteArray> archivi;
    QByteArray diario = Diario::Intestazione();
    diario.reserve(qsizetype(uffici.size()) * schede * 64);
    for (int g = 0; g < giorni; ++g) {
        const QString data = TestoData(oggi.addDays(g - giorni));
        for (const QChar lettera : uffici) {
            QByteArray &archivio = archivi[lettera];
            for (int i = g * PerGiorno + 1; i <= qMin(passate, (g + 1) * PerGiorno); ++i) {
                archivio += TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                                    QString(lettera) + QString::number(i), QStringLiteral("UFFICIO ") + lettera, data,
                                    QStringLiteral("09:10:00"), StatoServito}
                                .Codifica();
                diario += Riga("EMESSO", lettera, i, data, "09:00:00") + Riga("CHIAMATO", lettera, i, data, "09:05:00")
                          + Riga("SERVITO", lettera, i, data, "09:10:00");
            }
        }
    }
    const qint64 archivioPrima = archivi.value(QLatin1Char('A')).size();
    const qint64 diarioPrima = diario.size();
    // Today office A served one customer in six minutes; the others wait.
    const QString data = TestoData(oggi);
    QByteArray &a = archivi[QLatin1Char('A')];
    for (int i = passate + 1; i <= schede; ++i) {
        const bool servita = i == passate + 1;
        a += TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), QStringLiteral("A%1").arg(i),
                     QStringLiteral("UFFICIO A"), data, servita ? QStringLiteral("08:06:00") : QStringLiteral("08:30:00"),
                     servita ? StatoServito : StatoPrenotato}
                 .Codifica();
        diario += Riga("EMESSO", QLatin1Char('A'), i, data, servita ? "08:00:00" : "08:30:00");
        if (servita)
            diario += Riga("CHIAMATO", QLatin1Char('A'), i, data, "08:00:00")
                      + Riga("SERVITO", QLatin1Char('A'), i, data, "08:06:00");
    }
    const QString anno = TestoAnno(oggi);
    for (const QChar lettera : uffici)
        if (!Scrivi(cartella + QLatin1Char('/') + anno + QStringLiteral(".uf") + lettera.toLower(), archivi.value(lettera)))
            return false;
    if (!Scrivi(cartella + QStringLiteral("/Diario") + anno + QStringLiteral(".csv"), diario))
        return false;
    if (piantato)
        *piantato = TAnnoPiantato{a.size(), diario.size(), (a.size() - archivioPrima) + (diario.size() - diarioPrima)};
    return true;
}

qint64 ByteLetti()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &riga : io.readAll().split('\n'))
        if (riga.startsWith("rchar:"))
            return riga.mid(6).trimmed().toLongLong();
    return -1;
}
