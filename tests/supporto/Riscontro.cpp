#include "supporto/Riscontro.h"

#include "data/Diario.h"
#include "data/Orologio.h"
#include "data/Scheda.h"
#include "data/Uffici.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace {

bool Vuota(const TScheda &s)
{
    return Trim(s.Operatore).isEmpty() && Trim(s.Servizi).isEmpty() && Trim(s.Numero).isEmpty()
           && Trim(s.Ufficio).isEmpty() && Trim(s.Data).isEmpty() && Trim(s.Ora).isEmpty()
           && Trim(s.Stato).isEmpty();
}

// The desk whose whole record these bytes are, as the workers write them;
// nothing when they are no such record (a cut, a mix of two).
std::optional<QString> PostazioneDi(const QByteArray &dati, const TUfficio &ufficio)
{
    const TScheda s = TScheda::Decodifica(dati.constData());
    static const QRegularExpression numero(QStringLiteral("^[A-Z][0-9]+$"));
    const QString operatore = Trim(s.Operatore);
    if (s.Codifica() != dati || !operatore.startsWith(QLatin1String("Operatore ")))
        return std::nullopt;
    const QString nome = operatore.mid(10);
    if (nome.isEmpty() || Trim(s.Servizi) != QStringLiteral("Postazione ") + nome
        || !numero.match(Trim(s.Numero)).hasMatch() || Trim(s.Numero).at(0) != ufficio.Lettera
        || Trim(s.Ufficio) != ufficio.NomeVisualizzato || !DataDaTesto(Trim(s.Data)).isValid()
        || SecondiDaTesto(Trim(s.Ora)) < 0 || (Trim(s.Stato) != StatoPrenotato && Trim(s.Stato) != StatoServito))
        return std::nullopt;
    return nome;
}

} // namespace

bool LeggiDetti(QIODevice &uscita, QList<TDetto> &detti)
{
    bool fermo = false;
    while (uscita.canReadLine()) {
        // A Windows desk ends its lines with "\r\n".
        const QString riga = QString::fromLocal8Bit(uscita.readLine()).trimmed();
        QStringList campi = riga.split(QLatin1Char(' '));
        const QString tipo = campi.takeFirst();
        if (tipo == QLatin1String("fermo"))
            fermo = true;
        else if (riga == QLatin1String("diario no") && !detti.isEmpty())
            detti.last().Diario = false;
        else if (!riga.isEmpty())
            detti << TDetto{tipo, campi, true};
    }
    return fermo;
}

qsizetype Azioni(const QList<TDetto> &detti)
{
    qsizetype n = 0;
    for (const TDetto &d : detti)
        n += d.Tipo != QLatin1String("cambiato");
    return n;
}

qint64 Contatore(const QString &numero)
{
    bool ok = false;
    const qint64 n = numero.mid(1).toLongLong(&ok);
    return ok ? n : 0;
}

QString ChiaveDiario(const QString &evento, const QString &numero, qint64 posizione, const QString &operatore)
{
    QString chiave = evento + QLatin1Char(' ') + numero + QStringLiteral(" at ") + QString::number(posizione);
    if (evento != QLatin1String("SERVITO"))
        chiave += QStringLiteral(" by ") + operatore;
    return chiave;
}

void TRiscontro::Difetto(const QString &testo)
{
    if (!Difetti.contains(testo))
        Difetti << testo;
}

void TRiscontro::MaiPiuCorto(const QString &percorso, const char *nome, qint64 &massimo)
{
    const QFileInfo file(percorso);
    if (!file.exists())
        return;
    if (file.size() < massimo)
        Difetto(QStringLiteral("the %1 shrank from %2 to %3 bytes")
                    .arg(QLatin1String(nome))
                    .arg(massimo)
                    .arg(file.size()));
    massimo = qMax(massimo, file.size());
}

void TRiscontro::ControllaArchivio(const QByteArray &dati, const QList<TDettiDi> &postazioni, qint64 fermate,
                                   QList<TRigaAttesa> &righe)
{
    const TUfficio &ufficio = *Uffici::PerLettera(QLatin1Char('A'));
    if (dati.size() % DimensioneScheda != 0)
        Difetto(QStringLiteral("the archive ends with %1 bytes of a cut record")
                    .arg(dati.size() % DimensioneScheda));
    const qint64 conteggio = dati.size() / DimensioneScheda;
    QList<TScheda> schede;
    QList<QString> proprietari; // the desk of each record; empty: an empty record
    QMap<QString, QList<qint64>> posizioniDi;
    qint64 vuote = 0;
    for (qint64 i = 0; i < conteggio; ++i) {
        const QByteArray scheda = dati.mid(i * DimensioneScheda, DimensioneScheda);
        schede << TScheda::Decodifica(scheda.constData());
        const std::optional<QString> chi = PostazioneDi(scheda, ufficio);
        proprietari << chi.value_or(QString());
        if (Vuota(schede.last())) {
            ++vuote;
            continue;
        }
        if (!chi) {
            const TScheda &s = schede.last();
            Difetto(QStringLiteral("record %1 is no desk's whole record: \"%2|%3|%4|%5|%6|%7|%8\"")
                        .arg(i + 1)
                        .arg(s.Operatore, s.Servizi, s.Numero, s.Ufficio, s.Data, s.Ora, s.Stato));
            continue;
        }
        posizioniDi[Trim(schede.last().Numero)] << i + 1;
    }
    Resoconto << QStringLiteral("archive %1 records, %2 empty").arg(conteggio).arg(vuote);
    // At most one where each stop of F could have left a late append's room.
    if (vuote > fermate)
        Difetto(QStringLiteral("%1 empty records in the archive, after %2 stops of desk F")
                    .arg(vuote)
                    .arg(fermate));
    for (auto n = posizioniDi.cbegin(); n != posizioniDi.cend(); ++n)
        if (n.value().size() > 1) {
            QStringList dove;
            for (qint64 p : n.value())
                dove << QStringLiteral("%1 (desk %2)").arg(p).arg(proprietari.at(p - 1));
            Difetto(QStringLiteral("number %1 is in the archive %2 times: at %3")
                        .arg(n.key())
                        .arg(n.value().size())
                        .arg(dove.join(QStringLiteral(", "))));
        }
    const auto descrivi = [&](qint64 posizione) {
        if (posizione < 1 || posizione > conteggio)
            return QStringLiteral("nothing (the archive has %1 records)").arg(conteggio);
        if (Vuota(schede.at(posizione - 1)))
            return QStringLiteral("an empty record");
        return QStringLiteral("%1 of desk %2").arg(Trim(schede.at(posizione - 1).Numero),
                                                    proprietari.at(posizione - 1));
    };

    // The tickets told, and who was told each.
    QMap<QString, QStringList> dettiA;
    QSet<qint64> dette;
    QMap<QString, QStringList> servitiDa;
    QSet<qint64> servite;
    const auto detti = [&](const QString &chi, const QList<TDetto> &detti) {
        for (const TDetto &d : detti) {
            const QString numero = d.Campi.value(0);
            const qint64 posizione = d.Campi.value(1).toLongLong();
            // The record at the place told, if the archive has one there.
            const bool presente = posizione >= 1 && posizione <= conteggio;
            const QString numeroLi = presente ? Trim(schede.at(posizione - 1).Numero) : QString();
            const QString statoLi = presente ? Trim(schede.at(posizione - 1).Stato) : QString();
            if (d.Tipo == QLatin1String("detto")) {
                dettiA[numero] << chi;
                dette.insert(posizione);
                righe << TRigaAttesa{ChiaveDiario(QStringLiteral("EMESSO"), numero, posizione,
                                                  QStringLiteral("Operatore ") + chi),
                                     chi, d.Diario};
                if (posizione < 1 || Contatore(numero) != posizione)
                    Difetto(QStringLiteral("desk %1 was told %2 at position %3").arg(chi, numero).arg(posizione));
                else if (numeroLi != numero || proprietari.at(posizione - 1) != chi)
                    Difetto(QStringLiteral("%1, told to desk %2, is not at its place %3, which holds %4")
                                .arg(numero, chi)
                                .arg(posizione)
                                .arg(descrivi(posizione)));
            } else if (d.Tipo == QLatin1String("servito")) {
                servitiDa[numero] << chi;
                servite.insert(posizione);
                righe << TRigaAttesa{ChiaveDiario(QStringLiteral("SERVITO"), numero, posizione, QString()), chi,
                                     d.Diario};
                if (numeroLi != numero || statoLi != StatoServito)
                    Difetto(QStringLiteral("%1 at %2, told served to desk %3, is not served there: "
                                           "it holds %4 %5")
                                .arg(numero)
                                .arg(posizione)
                                .arg(chi, descrivi(posizione), statoLi));
            } else if (d.Tipo == QLatin1String("cambiato") && numeroLi == numero && statoLi == StatoPrenotato) {
                Difetto(QStringLiteral("desk %1 was told %2 had been served elsewhere, but it still waits")
                            .arg(chi, numero));
            }
        }
    };
    for (const TDettiDi &p : postazioni)
        detti(p.Chi, p.Detti);
    for (auto d = dettiA.cbegin(); d != dettiA.cend(); ++d)
        if (d.value().size() > 1)
            Difetto(QStringLiteral("%1 was told to %2 customers: at desks %3")
                        .arg(d.key())
                        .arg(d.value().size())
                        .arg(d.value().join(QStringLiteral(", "))));
    for (auto d = servitiDa.cbegin(); d != servitiDa.cend(); ++d)
        if (d.value().size() > 1)
            Difetto(QStringLiteral("%1 was served %2 times: by desks %3")
                        .arg(d.key())
                        .arg(d.value().size())
                        .arg(d.value().join(QStringLiteral(", "))));
    for (qint64 i = 1; i <= conteggio; ++i) {
        const TScheda &s = schede.at(i - 1);
        if (Vuota(s) || proprietari.at(i - 1).isEmpty())
            continue;
        if (!dette.contains(i))
            Difetto(QStringLiteral("record %1 at %2 (desk %3) was told to nobody")
                        .arg(Trim(s.Numero))
                        .arg(i)
                        .arg(proprietari.at(i - 1)));
        if (Trim(s.Stato) == StatoServito && !servite.contains(i))
            Difetto(QStringLiteral("%1 at %2 is marked served, but no desk was told it served")
                        .arg(Trim(s.Numero))
                        .arg(i));
    }
}

void TRiscontro::ControllaDiario(const QByteArray &dati, const QList<TRigaAttesa> &righe)
{
    if (dati.isEmpty() && righe.isEmpty())
        return;
    if (!dati.startsWith(Diario::Intestazione())) {
        Difetto(QStringLiteral("the journal does not begin with its heading"));
        return;
    }
    QMap<QString, QList<QPair<qsizetype, QString>>> trovate; // key -> the whole lines, with their numbers
    int bianche = 0;
    const QList<QByteArray> linee = dati.mid(Diario::Intestazione().size()).split('\n');
    for (qsizetype i = 0; i < linee.size(); ++i) {
        const QByteArray &linea = linee.at(i);
        const bool ultima = i + 1 == linee.size();
        if (ultima) {
            if (linea.count(' ') != linea.size())
                Difetto(QStringLiteral("the journal ends in a cut line: \"%1\"").arg(QString::fromUtf8(linea)));
            break;
        }
        const QByteArray riga = linea.endsWith('\r') ? linea.chopped(1) : linea;
        if (riga.count(' ') == riga.size()) {
            ++bianche; // room left for a late writer
            continue;
        }
        const QList<QByteArray> campi = Diario::Campi(riga);
        bool posizione = false;
        if (campi.size() == 8)
            campi.at(3).toLongLong(&posizione);
        if (!linea.endsWith('\r') || !posizione || !EventoDaTesto(campi.at(0))
            || !Diario::DataDellaRiga(riga).isValid() || SecondiDaTesto(QString::fromUtf8(campi.at(7))) < 0) {
            Difetto(QStringLiteral("journal line %1 is not a whole line: \"%2\"")
                        .arg(i + 2)
                        .arg(QString::fromUtf8(riga)));
            continue;
        }
        trovate[ChiaveDiario(QString::fromUtf8(campi.at(0)), QString::fromUtf8(campi.at(2)),
                             campi.at(3).toLongLong(), QString::fromUtf8(campi.at(4)))]
            << qMakePair(i + 2, QString::fromUtf8(riga));
    }
    Resoconto << QStringLiteral("journal %1 lines, %2 blank").arg(linee.size() - 1).arg(bianche);
    // Two desks told the same action (a ticket served twice) are the
    // archive's defect: here each told action needs its own line.
    QMap<QString, QStringList> dette;  // key -> the desks told it
    QMap<QString, int> scritte;        // key -> how many of them were told the line is there
    for (const TRigaAttesa &r : righe) {
        dette[r.Chiave] << r.Chi;
        scritte[r.Chiave] += r.Scritta;
    }
    for (auto d = dette.cbegin(); d != dette.cend(); ++d) {
        const qsizetype volte = trovate.value(d.key()).size();
        const QString chi = d.value().join(QStringLiteral(", "));
        if (volte < scritte.value(d.key()))
            Difetto(volte == 0
                        ? QStringLiteral("%1, told written to desk %2, is missing from the journal")
                              .arg(d.key(), chi)
                        : QStringLiteral("%1, told written to desks %2, is in the journal only %3 times")
                              .arg(d.key(), chi)
                              .arg(volte));
        else if (volte > d.value().size()) {
            QStringList dove;
            for (const auto &riga : trovate.value(d.key()))
                dove << QString::number(riga.first);
            Difetto(QStringLiteral("%1 (desk %2) is in the journal %3 times: lines %4")
                        .arg(d.key(), chi)
                        .arg(volte)
                        .arg(dove.join(QStringLiteral(", "))));
        }
    }
    for (auto t = trovate.cbegin(); t != trovate.cend(); ++t)
        if (!dette.contains(t.key()))
            Difetto(QStringLiteral("journal line %1, \"%2\", is of no action a desk was told done")
                        .arg(t.value().first().first)
                        .arg(t.value().first().second));
}
