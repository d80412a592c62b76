#include "data/StatisticheTesti.h"

#include "data/Orologio.h"
#include "data/Uffici.h"

#include <cmath>

namespace StatisticheTesti {

TGiorni Periodo(TTipoPeriodo tipo, const QDate &oggi, const QDate &giorno, const QDate &al)
{
    switch (tipo) {
    case TTipoPeriodo::Oggi:
        return {oggi, oggi};
    case TTipoPeriodo::Giorno:
        return {giorno, giorno};
    case TTipoPeriodo::Settimana: {
        const QDate lunedi = giorno.addDays(1 - giorno.dayOfWeek());
        return {lunedi, lunedi.addDays(6)};
    }
    case TTipoPeriodo::Mese:
        return {QDate(giorno.year(), giorno.month(), 1),
                QDate(giorno.year(), giorno.month(), giorno.daysInMonth())};
    case TTipoPeriodo::Anno:
        return {QDate(giorno.year(), 1, 1), QDate(giorno.year(), 12, 31)};
    case TTipoPeriodo::Intervallo:
        return giorno <= al ? TGiorni{giorno, al} : TGiorni{al, giorno};
    }
    return {oggi, oggi};
}

QString Durata(const std::optional<double> &secondi)
{
    if (!secondi)
        return QStringLiteral("n.d.");
    const qint64 s = qint64(std::llround(*secondi));
    const auto due = [](qint64 n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return QString::number(s / 3600) + QLatin1Char(':') + due(s / 60 % 60) + QLatin1Char(':') + due(s % 60);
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

QStringList IntestazioneOperatori()
{
    return {QStringLiteral("Operatore"), QStringLiteral("Serviti"), QStringLiteral("Non presenti"),
            QStringLiteral("Attesa media"), QStringLiteral("Servizio medio")};
}

QList<QStringList> RigheOperatori(const TStatistiche &statistiche)
{
    QList<QStringList> righe;
    for (const TStatisticheOperatore &o : statistiche.Operatori)
        righe.append({o.Nome.isEmpty() ? QStringLiteral("(senza nome)") : o.Nome, QString::number(o.Serviti),
                      QString::number(o.Assenti), Durata(o.Attesa.Media), Durata(o.Servizio.Media)});
    return righe;
}

QString NotaChiamatiDopo(const TStatistiche &statistiche)
{
    const qint64 n = statistiche.Totale.ChiamatiDopo;
    if (n == 0)
        return QString();
    return QStringLiteral("Chiamati in un giorno successivo: %1 (la loro attesa non è contata nei tempi).").arg(n);
}

namespace {
// " (A 3, B 2)": the offices that have any of the figure, when more than one
// office was asked.
QString PerUfficio(const TStatistiche &statistiche, qint64 TConteggi::*figura)
{
    if (statistiche.Uffici.size() < 2)
        return QString();
    QStringList parti;
    for (const TStatisticheUfficio &u : statistiche.Uffici) {
        const TUfficio *ufficio = Uffici::PerPosizione(u.Posizione);
        if (const qint64 n = u.Conteggi.*figura; n > 0)
            parti << (ufficio ? QString(ufficio->Lettera) : QString::number(u.Posizione)) + QLatin1Char(' ')
                         + QString::number(n);
    }
    return QStringLiteral(" (") + parti.join(QStringLiteral(", ")) + QLatin1Char(')');
}
} // namespace

QStringList NoteNonValidi(const TStatistiche &statistiche)
{
    QStringList note;
    if (const qint64 n = statistiche.Totale.AtteseNonValide; n > 0)
        note << QStringLiteral("Attese non valide (orologi non allineati): %1%2, con la chiamata prima della stampa "
                               "del biglietto: non sono contate nei tempi.")
                    .arg(n)
                    .arg(PerUfficio(statistiche, &TConteggi::AtteseNonValide));
    if (const qint64 n = statistiche.Totale.ServiziNonValidi; n > 0)
        note << QStringLiteral("Tempi di servizio non validi (orologi non allineati): %1%2, con il servizio prima "
                               "della chiamata: non sono contati nei tempi.")
                    .arg(n)
                    .arg(PerUfficio(statistiche, &TConteggi::ServiziNonValidi));
    return note;
}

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

namespace {
QByteArray RigaCsv(const QStringList &riga)
{
    QList<QByteArray> campi;
    for (const QString &campo : riga)
        campi.append(CampoCsv(campo));
    return campi.join(';') + "\r\n";
}

std::optional<double> Media(qint64 somma, qint64 quanti)
{
    return quanti > 0 ? std::optional<double>(double(somma) / double(quanti)) : std::nullopt;
}
} // namespace

QByteArray Csv(const TStatistiche &statistiche, const QDate &dal, const QDate &al)
{
    QByteArray csv("\xEF\xBB\xBF");
    csv += RigaCsv({QStringLiteral("Periodo"), TestoData(dal), TestoData(al)});
    const QString nonValide = QStringLiteral("Attese non valide (orologi non allineati)");
    const QString serviziNonValidi = QStringLiteral("Tempi di servizio non validi (orologi non allineati)");
    csv += RigaCsv(Intestazione() << QStringLiteral("Chiamati in un giorno successivo") << nonValide
                                  << serviziNonValidi);
    const QList<QStringList> righe = Righe(statistiche);
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const TConteggi &c = i < statistiche.Uffici.size() ? statistiche.Uffici.at(i).Conteggi : statistiche.Totale;
        csv += RigaCsv(QStringList(righe.at(i)) << QString::number(c.ChiamatiDopo)
                                                << QString::number(c.AtteseNonValide)
                                                << QString::number(c.ServiziNonValidi));
    }
    csv += "\r\n";
    csv += RigaCsv({QStringLiteral("Chiamati in un giorno successivo (attesa non contata)"),
                    QString::number(statistiche.Totale.ChiamatiDopo)});
    csv += RigaCsv({QStringLiteral("Attese non valide (orologi non allineati, attesa non contata)"),
                    QString::number(statistiche.Totale.AtteseNonValide)});
    csv += RigaCsv({QStringLiteral("Tempi di servizio non validi (orologi non allineati, servizio non contato)"),
                    QString::number(statistiche.Totale.ServiziNonValidi)});
    csv += "\r\n";
    csv += RigaCsv(IntestazioneOperatori());
    for (const QStringList &riga : RigheOperatori(statistiche))
        csv += RigaCsv(riga);
    csv += "\r\n";
    csv += RigaCsv({QStringLiteral("Giorno"), QStringLiteral("Emessi"), QStringLiteral("Serviti"),
                    QStringLiteral("Non presenti"), QStringLiteral("Attesa media")});
    for (QDate g = dal; g.isValid() && g <= al; g = g.addDays(1)) {
        const TGiornata giornata = statistiche.Totale.PerGiorno.value(g);
        csv += RigaCsv({TestoData(g), QString::number(giornata.Emessi), QString::number(giornata.Serviti),
                        QString::number(giornata.Assenti), Durata(Media(giornata.SommaAttese, giornata.Attese))});
    }
    csv += "\r\n";
    csv += RigaCsv({QStringLiteral("Ora"), QStringLiteral("Emessi")});
    for (int ora = 0; ora < 24; ++ora)
        csv += RigaCsv({QStringLiteral("%1:00").arg(ora, 2, 10, QLatin1Char('0')),
                        QString::number(statistiche.Totale.PerOra[std::size_t(ora)])});
    return csv;
}

namespace {
QStringList InColonne(const QList<QStringList> &righe)
{
    QList<int> larghezze(righe.value(0).size(), 0);
    for (const QStringList &riga : righe)
        for (qsizetype i = 0; i < riga.size() && i < larghezze.size(); ++i)
            larghezze[i] = qMax(larghezze[i], int(riga.at(i).size()));
    QStringList testo;
    for (const QStringList &riga : righe) {
        QString linea = riga.at(0).leftJustified(larghezze[0]);
        for (qsizetype i = 1; i < riga.size() && i < larghezze.size(); ++i)
            linea += QStringLiteral("  ") + riga.at(i).rightJustified(larghezze[i]);
        testo.append(linea);
    }
    return testo;
}

// `frase` in lines no longer than `larghezza`, broken between words.
QStringList AVaCapo(const QString &frase, qsizetype larghezza)
{
    QStringList righe;
    QString riga;
    for (const QString &parola : frase.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!riga.isEmpty() && riga.size() + 1 + parola.size() > larghezza) {
            righe << riga;
            riga.clear();
        }
        riga += (riga.isEmpty() ? QString() : QStringLiteral(" ")) + parola;
    }
    if (!riga.isEmpty())
        righe << riga;
    return righe;
}
} // namespace

QStringList RigheInColonne(const TStatistiche &statistiche)
{
    QStringList testo = InColonne(QList<QStringList>{Intestazione()} + Righe(statistiche));
    // The notes no wider than the table, whose width the page is laid out for.
    const qsizetype larghezza = testo.value(0).size();
    QStringList note;
    if (const QString dopo = NotaChiamatiDopo(statistiche); !dopo.isEmpty())
        note << dopo;
    note << NoteNonValidi(statistiche);
    if (!note.isEmpty())
        testo << QString();
    for (const QString &nota : std::as_const(note))
        testo << AVaCapo(nota, larghezza);
    if (!statistiche.Operatori.isEmpty())
        testo << QString() << InColonne(QList<QStringList>{IntestazioneOperatori()} + RigheOperatori(statistiche));
    return testo;
}

} // namespace StatisticheTesti
