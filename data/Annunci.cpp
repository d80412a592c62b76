#include "data/Annunci.h"

#include "data/Uffici.h"

#include <QStringList>

namespace {
const QString Separatore = QStringLiteral(" - Biglietto n. ");

// The history entry a call becomes when the next one is published.
QString Voce(const QString &ufficio, const QString &numero)
{
    if (Trim(ufficio).isEmpty() && Trim(numero).isEmpty())
        return QString(); // an empty current call leaves no entry
    return Trim(Trim(ufficio) + Separatore + Trim(numero));
}

// Newest first, as on the board: the history entries only.
QStringList Storia(const TTabellone &t)
{
    return {Trim(t.Prima), Trim(t.Seconda), Trim(t.Terza), Trim(t.Quarta)};
}

// The calls of `mostrato` as they would now sit in the history, newest first,
// empty ones left out (an empty current call never enters the history).
QStringList Sequenza(const TTabellone &mostrato)
{
    QStringList sequenza;
    const QString corrente = Voce(mostrato.Ufficio, mostrato.Numero);
    if (!corrente.isEmpty())
        sequenza << corrente;
    for (const QString &voce : Storia(mostrato))
        if (!voce.isEmpty())
            sequenza << voce;
    return sequenza;
}

// "UFFICIO B - Biglietto n. B7" back into its office and number.
bool DaVoce(const QString &voce, TChiamata &chiamata)
{
    const qsizetype posto = voce.indexOf(Separatore);
    if (posto < 0)
        return false;
    chiamata = {Trim(voce.left(posto)), Trim(voce.mid(posto + Separatore.size()))};
    return !chiamata.Numero.isEmpty();
}

QString Parola(const QString &parola)
{
    // An all-capital word may be spelt letter by letter by a speech engine.
    if (parola.size() < 2 || parola.toUpper() != parola)
        return parola;
    return parola.left(1) + parola.mid(1).toLower();
}
} // namespace

QList<TChiamata> ChiamateNuove(const TTabellone &mostrato, const TTabellone &letto)
{
    const QString numero = Trim(letto.Numero);
    if (numero.isEmpty() || numero == Trim(mostrato.Numero))
        return {};
    const TChiamata corrente{Trim(letto.Ufficio), numero};

    // With k publications in between, the history read holds k - 1 new
    // entries, then the old board shifted down by k.
    const QStringList storia = Storia(letto);
    QStringList vecchia = Sequenza(mostrato);
    while (vecchia.size() < storia.size())
        vecchia << QString();
    for (int nuove = 0; nuove < storia.size(); ++nuove) {
        bool combacia = true;
        for (int i = nuove; i < storia.size() && combacia; ++i)
            combacia = storia.at(i) == vecchia.at(i - nuove);
        if (!combacia)
            continue;
        QList<TChiamata> chiamate;
        for (int i = nuove - 1; i >= 0; --i) {
            TChiamata chiamata;
            if (DaVoce(storia.at(i), chiamata))
                chiamate << chiamata;
        }
        chiamate << corrente;
        return chiamate;
    }
    return {corrente};
}

QList<TChiamataRecente> ChiamateDaAnnunciare(const TTabellone &prima, const TTabellone &letto)
{
    const TChiamataRecente corrente{letto.Progressivo, letto.Ufficio, letto.Operatore, letto.Servizi, letto.Numero};
    const auto stessa = [](const TChiamataRecente &a, const TChiamataRecente &b) {
        return Trim(a.Ufficio) == Trim(b.Ufficio) && Trim(a.Numero) == Trim(b.Numero);
    };
    if (prima.Progressivo > 0 && letto.Progressivo > prima.Progressivo) {
        QList<TChiamataRecente> chiamate;
        for (const TChiamataRecente &chiamata : letto.Recenti)
            if (chiamata.Progressivo > prima.Progressivo)
                chiamate.prepend(chiamata);
        if (chiamate.isEmpty() || !stessa(chiamate.last(), corrente))
            chiamate << corrente;
        return chiamate;
    }
    if (Trim(letto.Numero) == Trim(prima.Numero))
        return {};
    QList<TChiamataRecente> chiamate;
    for (const TChiamata &chiamata : ChiamateNuove(prima, letto))
        chiamate << TChiamataRecente{0, chiamata.Ufficio, QString(), QString(), chiamata.Numero};
    if (!chiamate.isEmpty())
        chiamate.removeLast(); // the current one, with its operator and services
    chiamate << corrente;
    return chiamate;
}

QString TestoAnnuncio(const TChiamata &chiamata)
{
    // Letters apart from digits: "B7" is said "B 7", "AB12" "A B 12".
    QString numero;
    const QString testo = Trim(chiamata.Numero);
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (i > 0 && !numero.endsWith(QLatin1Char(' ')) && c != QLatin1Char(' ')
            && (c.isLetter() || !testo.at(i - 1).isDigit()))
            numero += QLatin1Char(' ');
        numero += c;
    }
    QStringList parole = Trim(chiamata.Ufficio).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &parola : parole)
        parola = Parola(parola);
    return QStringLiteral("Numero ") + numero + QStringLiteral(", ") + parole.join(QLatin1Char(' '));
}
