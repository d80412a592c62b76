/*
 * Turns finished statistics into text for people to read. Periodo settles the first and last day
 * of the period, both included. Righe makes one row for each office and a last one for the total,
 * and Csv and RigheInColonne put the heading above those same rows, so both show equal figures.
 * The cells built by Riga must keep the number and order of the columns in Intestazione.
 */
#include "data/StatisticheTesti.h"

#include "data/Orologio.h"
#include "data/Uffici.h"

#include <cmath>

namespace StatisticheTesti {

std::pair<QDate, QDate> Periodo(TTipoPeriodo tipo, const QDate &oggi, const QDate &giorno, const QDate &al)
{
    switch (tipo) {
    case TTipoPeriodo::Oggi:
        return {oggi, oggi};
    case TTipoPeriodo::Giorno:
        return {giorno, giorno};
    case TTipoPeriodo::Settimana: {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 2 days, a Sunday
        // 6, a Monday none.
        const QDate lunedi = giorno.addDays(1 - giorno.dayOfWeek());
        return {lunedi, lunedi.addDays(6)};
    }
    case TTipoPeriodo::Mese:
        return {QDate(giorno.year(), giorno.month(), 1),
                QDate(giorno.year(), giorno.month(), giorno.daysInMonth())};
    case TTipoPeriodo::Anno:
        return {QDate(giorno.year(), 1, 1), QDate(giorno.year(), 12, 31)};
    case TTipoPeriodo::Intervallo:
        // The two days may come in either order; the earlier becomes the start.
        return giorno <= al ? std::pair<QDate, QDate>{giorno, al} : std::pair<QDate, QDate>{al, giorno};
    }
    return {oggi, oggi};
}

QString Durata(const std::optional<double> &secondi)
{
    if (!secondi)
        return QStringLiteral("n.d.");
    // Rounded before it is split, so 59.6 seconds becomes 60 and shows as 1:00, not 0:60.
    const qint64 s = qint64(std::llround(*secondi));
    const auto due = [](qint64 n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    // 3725 seconds gives 1:02:05. Below an hour the hours are left out: 125 gives 2:05.
    if (s >= 3600)
        return QString::number(s / 3600) + QLatin1Char(':') + due(s / 60 % 60) + QLatin1Char(':') + due(s % 60);
    return QString::number(s / 60) + QLatin1Char(':') + due(s % 60);
}

QStringList Intestazione()
{
    return {QStringLiteral("Ufficio"),        QStringLiteral("Emessi"),         QStringLiteral("Serviti"),
            QStringLiteral("Non presenti"),   QStringLiteral("In attesa"),      QStringLiteral("Attesa media"),
            QStringLiteral("Attesa mediana"), QStringLiteral("Attesa 90%"),     QStringLiteral("Servizio medio")};
}

namespace {
QStringList Riga(const QString &nome, const TConteggi &c)
{
    // The percentile is a whole number, while Durata takes an optional double; an unset one stays
    // unset and shows as n.d.
    const std::optional<double> novanta =
        c.Attesa.Percentile90 ? std::optional<double>(double(*c.Attesa.Percentile90)) : std::nullopt;
    return {nome,
            QString::number(c.Emessi),
            QString::number(c.Serviti),
            QString::number(c.Assenti),
            QString::number(c.InAttesa),
            Durata(c.Attesa.Media),
            Durata(c.Attesa.Mediana),
            Durata(novanta),
            Durata(c.Servizio.Media)};
}

QByteArray CampoCsv(const QString &testo)
{
    QByteArray utf8 = testo.toUtf8();
    if (!utf8.contains(';') && !utf8.contains('"'))
        return utf8;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too: A"B
    // becomes "A""B".
    utf8.replace("\"", "\"\"");
    return '"' + utf8 + '"';
}
} // namespace

QList<QStringList> Righe(const TStatistiche &statistiche)
{
    QList<QStringList> righe;
    for (const TStatisticheUfficio &u : statistiche.Uffici) {
        const TUfficio *ufficio = Uffici::PerPosizione(u.Posizione);
        // A position with no office still gets its row, named by its number.
        righe.append(Riga(ufficio ? ufficio->NomeVisualizzato : QString::number(u.Posizione), u.Conteggi));
    }
    righe.append(Riga(QStringLiteral("Totale"), statistiche.Totale));
    return righe;
}

QByteArray Csv(const TStatistiche &statistiche, const QDate &dal, const QDate &al)
{
    // The UTF-8 mark lets spreadsheet programs recognise the encoding of accented letters.
    QByteArray csv("\xEF\xBB\xBF");
    csv += "Periodo;" + TestoData(dal).toUtf8() + ';' + TestoData(al).toUtf8() + "\r\n";
    QList<QStringList> righe{Intestazione()};
    righe += Righe(statistiche);
    for (const QStringList &riga : righe) {
        QList<QByteArray> campi;
        for (const QString &campo : riga)
            campi.append(CampoCsv(campo));
        csv += campi.join(';') + "\r\n";
    }
    return csv;
}

QStringList RigheInColonne(const TStatistiche &statistiche)
{
    QList<QStringList> righe{Intestazione()};
    righe += Righe(statistiche);
    // One width for each heading; no row may have more cells than the heading, as the index is not
    // checked.
    QList<int> larghezze(Intestazione().size(), 0);
    for (const QStringList &riga : righe)
        for (qsizetype i = 0; i < riga.size(); ++i)
            larghezze[i] = qMax(larghezze[i], int(riga.at(i).size()));
    QStringList testo;
    for (const QStringList &riga : righe) {
        // Names are aligned left and figures right, so that units stand under units in a
        // fixed-width font.
        QString linea = riga.at(0).leftJustified(larghezze[0]);
        for (qsizetype i = 1; i < riga.size(); ++i)
            linea += QStringLiteral("  ") + riga.at(i).rightJustified(larghezze[i]);
        testo.append(linea);
    }
    return testo;
}

} // namespace StatisticheTesti
