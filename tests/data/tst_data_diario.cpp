// The journal of each ticket's road: its lines, one per archive change made
// under the lock, the ticket standing when the journal cannot be written,
// and the "ASSENTE" marking that every reader takes for not waiting.

#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Orologio.h"

#include <QTest>

namespace {

// Name, service, office and time are fixed; the tests vary number, date and state. The time
// 09:05:07 differs from every clock time the tests set, which shows whether a record kept its own.
TScheda Scheda(const QString &numero, const QString &data, const QString &stato = StatoPrenotato)
{
    return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), numero, QStringLiteral("UFFICIO A"), data,
                   QStringLiteral("09:05:07"), stato};
}

// Builds the expected line for a record made by Scheda, whose office and operator it repeats. The
// desk is asked of Diario::Postazione(), since the tests fix no value for it; nothing is quoted
// here, so the values must hold no separator or quote.
QByteArray Riga(const char *evento, const char *numero, int posizione, const char *data, const char *ora)
{
    return QByteArray(evento) + ";UFFICIO A;" + numero + ';' + QByteArray::number(posizione) + ";Rossi;"
           + Diario::Postazione().toUtf8() + ';' + data + ';' + ora + "\r\n";
}

} // namespace

// Lets a test data column carry a TVoceDiario; addColumn and QFETCH in the riga test need the
// registered type.
Q_DECLARE_METATYPE(TVoceDiario)

class TestDiario : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;

    // The journal sits beside the archive and takes its year: 2026.ufa goes with Diario2026.csv.
    // The tests hand over just the archive path, so these two names must keep agreeing.
    QString Archivio() const { return m_temporanea->filePath(QStringLiteral("2026.ufa")); }
    QString PercorsoDiario() const { return m_temporanea->filePath(QStringLiteral("Diario2026.csv")); }

    // Writes encoded records straight to the archive file, past TArchivio, so positions follow the
    // list order from 1 and no journal line is made.
    void Pianta(const QList<TScheda> &schede)
    {
        QByteArray dati;
        for (const TScheda &s : schede)
            dati += s.Codifica();
        QVERIFY(FileProva::Scrivi(Archivio(), dati));
    }

    // Opens the archive anew each time to see what is on disk. A failed open or read gives an
    // empty list, on which value(0) can still be called.
    QList<TScheda> Schede()
    {
        QList<TScheda> schede;
        TArchivio a(Archivio());
        if (a.ApriInLettura())
            for (const TSchedaPosizionata &s : a.LeggiTutte().value_or(QList<TSchedaPosizionata>()))
                schede.append(s.Scheda);
        return schede;
    }

    // Lists the numbers the archive's own scan takes for waiting; returning true makes the scan go
    // on to the next record.
    QStringList InAttesa()
    {
        QStringList numeri;
        TArchivio a(Archivio());
        if (a.ApriInLettura())
            a.ScorriInAttesa([&](const TSchedaPosizionata &s) {
                numeri.append(s.Scheda.Numero);
                return true;
            });
        return numeri;
    }

    // Stops the clock at the given moment. The lambda holds t by value because the clock calls it
    // after this function has returned.
    void Adesso(const char *quando)
    {
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(quando), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        Orologio::Imposta([t] { return t; });
    }

private slots:
    void init()
    {
        m_temporanea = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_temporanea->isValid());
    }
    void cleanup()
    {
        Orologio::Ripristina();
        m_temporanea.reset();
    }

    void riga_data()
    {
        QTest::addColumn<TVoceDiario>("voce");
        QTest::addColumn<QByteArray>("attesa");
        const TVoceDiario semplice{TEvento::Chiamato, QStringLiteral("UFFICIO B"), QStringLiteral("B7"), 7,
                                   QStringLiteral("Bianchi"), QStringLiteral("sportello2"), QStringLiteral("14/12/2026"),
                                   QStringLiteral("09:05:33")};
        QTest::newRow("semplice") << semplice
                                  << QByteArray("CHIAMATO;UFFICIO B;B7;7;Bianchi;sportello2;14/12/2026;09:05:33\r\n");
        TVoceDiario accenti = semplice;
        accenti.Evento = TEvento::Assente;
        accenti.Operatore = QStringLiteral("Niccolò D'Urso");
        QTest::newRow("UTF-8") << accenti
                               << QByteArray("ASSENTE;UFFICIO B;B7;7;Niccol\xC3\xB2 D'Urso;sportello2;14/12/2026;09:05:33\r\n");
        // A name with the separator or a quote stays one field.
        TVoceDiario separatore = semplice;
        // Quoting doubles the inner quotes and wraps the field, so the semicolon in the name does
        // not add a ninth field.
        separatore.Operatore = QStringLiteral("Rossi; \"Gigi\"");
        QTest::newRow("virgolette") << separatore
                                    << QByteArray("CHIAMATO;UFFICIO B;B7;7;\"Rossi; \"\"Gigi\"\"\";sportello2;14/12/2026;09:05:33\r\n");
        // One event, one line, whatever a hand-edited name holds.
        TVoceDiario aCapo = semplice;
        // CR and LF each turn into a space, which is why two spaces stand between a and b.
        aCapo.Postazione = QStringLiteral("a\r\nb");
        QTest::newRow("a capo") << aCapo << QByteArray("CHIAMATO;UFFICIO B;B7;7;Bianchi;a  b;14/12/2026;09:05:33\r\n");
    }
    void riga()
    {
        QFETCH(TVoceDiario, voce);
        QFETCH(QByteArray, attesa);
        const QByteArray riga = Diario::Riga(voce);
        QCOMPARE(riga, attesa);
        // chopped(2) takes off the CRLF. Read back, a line has eight fields whatever was quoted,
        // and field 4, counting from 0, gives the operator without the added quotes.
        const QList<QByteArray> campi = Diario::Campi(QByteArrayView(riga).chopped(2));
        QCOMPARE(campi.size(), 8);
        QCOMPARE(QString::fromUtf8(campi.at(4)), voce.Operatore);
    }

    // Issue, call is not an archive change, serve, mark not present: one
    // line each, in the order they happened, under a heading that a
    // spreadsheet on an Italian system opens as it is.
    void unaRigaPerAzione()
    {
        Adesso("10/03/2026 09:00:00");
        const auto crea = [](qint64 n) { return Scheda(QStringLiteral("A") + QString::number(n), QStringLiteral("10/03/2026")); };
        const auto a1 = TArchivio::AssegnaNumero(Archivio(), crea);
        Adesso("10/03/2026 09:01:30");
        const auto a2 = TArchivio::AssegnaNumero(Archivio(), crea);
        QVERIFY(a1 && a2);
        QVERIFY(a1->DiarioScritto);
        QVERIFY(a2->DiarioScritto);
        QCOMPARE(a2->Posizione, 2);
        const auto servito = TArchivio::SegnaServito(Archivio(), 1, a1->Scheda, QStringLiteral("10/03/2026"),
                                                     QStringLiteral("09:20:00"));
        QVERIFY(servito);
        QCOMPARE(servito->Esito, TEsitoServito::Servito);
        QVERIFY(servito->DiarioScritto);
        Adesso("10/03/2026 11:00:00");
        const auto assente = TArchivio::SegnaAssente(Archivio(), 2, a2->Scheda);
        QVERIFY(assente);
        QCOMPARE(assente->Esito, TEsitoServito::Assente);
        QVERIFY(assente->DiarioScritto);
        // Served or marked already: nothing changes, nothing is journaled.
        const auto ancoraServito = TArchivio::SegnaServito(Archivio(), 2, a2->Scheda, QStringLiteral("10/03/2026"),
                                                           QStringLiteral("11:01:00"));
        QVERIFY(ancoraServito);
        QCOMPARE(ancoraServito->Esito, TEsitoServito::Cambiato);
        const auto ancoraAssente = TArchivio::SegnaAssente(Archivio(), 1, a1->Scheda);
        QVERIFY(ancoraAssente);
        QCOMPARE(ancoraAssente->Esito, TEsitoServito::Cambiato);

        QCOMPARE(FileProva::Leggi(PercorsoDiario()),
                 QByteArray("\xEF\xBB\xBF"
                            "Evento;Ufficio;Numero;Posizione;Operatore;Postazione;Data;Ora\r\n")
                     + Riga("EMESSO", "A1", 1, "10/03/2026", "09:00:00")
                     + Riga("EMESSO", "A2", 2, "10/03/2026", "09:01:30")
                     + Riga("SERVITO", "A1", 1, "10/03/2026", "09:20:00")
                     + Riga("ASSENTE", "A2", 2, "10/03/2026", "11:00:00"));
        // Not present keeps the record's own date and time (those of issue).
        const QList<TScheda> schede = Schede();
        QCOMPARE(schede.size(), 2);
        QCOMPARE(schede.at(1).Stato, StatoAssente);
        QCOMPARE(schede.at(1).Data, QStringLiteral("10/03/2026"));
        QCOMPARE(schede.at(1).Ora, QStringLiteral("09:05:07"));
        QVERIFY(!QFile::exists(PercorsoDiario() + QStringLiteral(".lock")));
    }

    // A desk that died mid-line: the next line starts on a line of its own.
    void rigaTroncataChiusa()
    {
        // The fragment has no line end. The next write must first close it with CRLF; the fragment
        // stays, the heading is not repeated, and the new ticket is A1 because numbers come from
        // the archive.
        QVERIFY(FileProva::Scrivi(PercorsoDiario(), Diario::Intestazione() + "EMESSO;UFFICIO A;A"));
        Adesso("10/03/2026 09:00:00");
        const auto a = TArchivio::AssegnaNumero(Archivio(), [](qint64 n) {
            return Scheda(QStringLiteral("A") + QString::number(n), QStringLiteral("10/03/2026"));
        });
        QVERIFY(a && a->DiarioScritto);
        QCOMPARE(FileProva::Leggi(PercorsoDiario()), Diario::Intestazione() + "EMESSO;UFFICIO A;A\r\n"
                                                         + Riga("EMESSO", "A1", 1, "10/03/2026", "09:00:00"));
    }

    // The archive is the truth: a journal that cannot be written costs the
    // statistics the event, never the ticket.
    void diarioNonScrivibile()
    {
        QVERIFY(QDir(m_temporanea->path()).mkdir(QStringLiteral("Diario2026.csv")));
        const auto a = TArchivio::AssegnaNumero(Archivio(), [](qint64 n) {
            return Scheda(QStringLiteral("A") + QString::number(n), QStringLiteral("10/03/2026"));
        });
        QVERIFY(a);
        QVERIFY(!a->DiarioScritto);
        const auto servito = TArchivio::SegnaServito(Archivio(), 1, a->Scheda, QStringLiteral("10/03/2026"),
                                                     QStringLiteral("09:20:00"));
        QVERIFY(servito);
        QCOMPARE(servito->Esito, TEsitoServito::Servito);
        QVERIFY(!servito->DiarioScritto);
        QCOMPARE(Schede().value(0).Stato, StatoServito);
        QVERIFY(!QFile::exists(PercorsoDiario() + QStringLiteral(".lock")));
    }

    // Every ticket still waiting from before today becomes not present, in
    // one go; today's, the served ones and a date that cannot be read stay.
    void assentiPrimaDiOggi()
    {
        Pianta({Scheda(QStringLiteral("A1"), QStringLiteral("09/03/2026")),
                Scheda(QStringLiteral("A2"), QStringLiteral("09/03/2026"), StatoServito),
                Scheda(QStringLiteral("A3"), QStringLiteral("31/12/2025")),
                Scheda(QStringLiteral("A4"), QStringLiteral("ieri")),
                Scheda(QStringLiteral("A5"), QStringLiteral("10/03/2026")),
                Scheda(QStringLiteral("A6"), QStringLiteral("10/03/2026"), StatoPrenotato.toLower())});
        QCOMPARE(InAttesa(), (QStringList{QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("A5")}));
        Adesso("10/03/2026 18:00:00");
        const auto segnati = TArchivio::SegnaAssentiPrima(Archivio(), QDate(2026, 3, 10));
        QVERIFY(segnati);
        QCOMPARE(segnati->Segnati, qint64(2));
        QVERIFY(segnati->DiarioScritto);
        QCOMPARE(InAttesa(), (QStringList{QStringLiteral("A4"), QStringLiteral("A5")}));
        const QList<TScheda> schede = Schede();
        QCOMPARE(schede.at(0).Stato, StatoAssente);
        QCOMPARE(schede.at(1).Stato, StatoServito);
        QCOMPARE(schede.at(2).Stato, StatoAssente);
        QCOMPARE(schede.at(5).Stato, StatoPrenotato.toLower());
        QCOMPARE(FileProva::Leggi(PercorsoDiario()), Diario::Intestazione()
                                                         + Riga("ASSENTE", "A1", 1, "10/03/2026", "18:00:00")
                                                         + Riga("ASSENTE", "A3", 3, "10/03/2026", "18:00:00"));
        // Nothing left to mark: no change, no line.
        const auto nessuno = TArchivio::SegnaAssentiPrima(Archivio(), QDate(2026, 3, 10));
        QVERIFY(nessuno);
        QCOMPARE(nessuno->Segnati, qint64(0));
        QCOMPARE(FileProva::Leggi(PercorsoDiario()).count('\n'), 3);
    }

    // A ticket marked not present is not taken by the counter window either.
    void assenteNonSiServe()
    {
        Pianta({Scheda(QStringLiteral("A1"), QStringLiteral("09/03/2026"))});
        const TScheda scelta = Schede().value(0);
        QCOMPARE(TArchivio::SegnaAssente(Archivio(), 1, scelta).ValoreO({}).Esito, TEsitoServito::Assente);
        const auto sceltaServita =
            TArchivio::SegnaServito(Archivio(), 1, scelta, QStringLiteral("10/03/2026"), QStringLiteral("09:00:00"));
        QVERIFY(sceltaServita);
        QCOMPARE(sceltaServita->Esito, TEsitoServito::Cambiato);
        const auto numeroServito = TArchivio::SegnaServito(Archivio(), 1, QStringLiteral("A1"), QStringLiteral("UFFICIO A"),
                                                           QStringLiteral("10/03/2026"), QStringLiteral("09:00:00"));
        QVERIFY(numeroServito);
        QCOMPARE(numeroServito->Esito, TEsitoServito::Cambiato);
        QCOMPARE(Schede().value(0).Stato, StatoAssente);
    }
};

QTEST_GUILESS_MAIN(TestDiario)
#include "tst_data_diario.moc"
