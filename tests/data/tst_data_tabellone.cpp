// The call board in the settings file.

#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include "data/Errori.h"
#include "data/Ini.h"
#include "data/Tabellone.h"

#include <QTest>

namespace {
// Lays the board out in a fixed order, the current call first and then the history from newest to
// oldest. The data rows and the indexes 0 to 7 in pubblicazione rely on it.
QStringList Valori(const TTabellone &t)
{
    return {t.Ufficio, t.Operatore, t.Servizi, t.Numero, t.Prima, t.Seconda, t.Terza, t.Quarta};
}
QStringList Lista(std::initializer_list<const char *> testi)
{
    QStringList lista;
    for (const char *t : testi)
        lista << QString::fromUtf8(t);
    return lista;
}
} // namespace

class TestTabellone : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;
    // Valid between init and cleanup alone, since it reads the path of the folder that init
    // creates.
    TCartella Cartella() const { return TCartella(m_temporanea->path()); }

private slots:
    void init()
    {
        m_temporanea = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_temporanea->isValid());
    }
    void cleanup()
    {
        m_temporanea.reset();
    }

    void senzaFile()
    {
        QCOMPARE(Valori(LeggiTabellone(Cartella())), QStringList(8, QString()));
    }

    // The first call of a new board pushes nothing into the history; the keys
    // go into the file in the order they are written, the number last.
    void primaChiamata()
    {
        QVERIFY(FileProva::Scrivi(Cartella().Impostazioni(), "[Dati Ente]\r\nDenominazione=Studio\r\n"));
        QVERIFY(PubblicaChiamata(Cartella(), QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                                 QStringLiteral("A12")));
        // The counter and the latest calls in a section of their own, after
        // the eight keys: copies that know only those read them as before.
        QCOMPARE(FileProva::Leggi(Cartella().Impostazioni()),
                 QByteArray("[Dati Ente]\r\nDenominazione=Studio\r\n[Chiamata Corrente]\r\nUfficio=UFFICIO A\r\n"
                            "Operatore=Rossi\r\nServizi=Paghe\r\nNumero=A12\r\n[Chiamate Recenti]\r\nProgressivo=1\r\n"
                            "Ufficio1=UFFICIO A\r\nOperatore1=Rossi\r\nServizi1=Paghe\r\nNumero1=A12\r\n"));
        // The board as the second call found it: the first one current.
        const TEsito<TTabellone> pubblicata = PubblicaChiamata(
            Cartella(), QStringLiteral("UFFICIO B"), QStringLiteral("Bianchi"), QStringLiteral("IVA"), QStringLiteral("B7"));
        QVERIFY(pubblicata);
        const TTabellone &trovato = *pubblicata;
        QCOMPARE(Valori(trovato), (QStringList{QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"),
                                               QStringLiteral("Paghe"), QStringLiteral("A12"), QString(), QString(),
                                               QString(), QString()}));
        QCOMPARE(trovato.Progressivo, qint64(1));
        QCOMPARE(FileProva::Leggi(Cartella().Impostazioni()),
                 QByteArray("[Dati Ente]\r\nDenominazione=Studio\r\n[Chiamata Corrente]\r\nUfficio=UFFICIO B\r\n"
                            "Operatore=Bianchi\r\nServizi=IVA\r\nNumero=B7\r\n[Chiamate Recenti]\r\nProgressivo=2\r\n"
                            "Ufficio1=UFFICIO B\r\nOperatore1=Bianchi\r\nServizi1=IVA\r\nNumero1=B7\r\n"
                            "Ufficio2=UFFICIO A\r\nOperatore2=Rossi\r\nServizi2=Paghe\r\nNumero2=A12\r\n"
                            "[Chiamata Precedente]\r\nQuarta=\r\n"
                            "Terza=\r\nSeconda=\r\nPrima=UFFICIO A - Biglietto n. A12\r\n"));
        QCOMPARE(Valori(LeggiTabellone(Cartella())),
                 (QStringList{QStringLiteral("UFFICIO B"), QStringLiteral("Bianchi"), QStringLiteral("IVA"),
                              QStringLiteral("B7"), QStringLiteral("UFFICIO A - Biglietto n. A12"), QString(),
                              QString(), QString()}));
    }

    void pubblicazione_data()
    {
        QTest::addColumn<QStringList>("prima"); // the board before: eight values
        QTest::addColumn<QStringList>("chiamata");
        QTest::addColumn<QStringList>("dopo");
        const QStringList piena = Lista({"UFFICIO C", "Verdi", "Visure", "C3", "UFFICIO A - Biglietto n. A2",
                                   "UFFICIO B - Biglietto n. B1", "UFFICIO A - Biglietto n. A1", "UFFICIO L - Biglietto n. L9"});
        QTest::newRow("storia piena: la quarta esce")
            << piena << Lista({"UFFICIO D", "Neri", "Paghe", "D1"})
            << Lista({"UFFICIO D", "Neri", "Paghe", "D1", "UFFICIO C - Biglietto n. C3",
                           "UFFICIO A - Biglietto n. A2", "UFFICIO B - Biglietto n. B1", "UFFICIO A - Biglietto n. A1"});
        QTest::newRow("stesso numero due volte")
            << Lista({"UFFICIO B", "x", "y", "B7", "", "", "", ""}) << Lista({"UFFICIO B", "x", "y", "B7"})
            << Lista({"UFFICIO B", "x", "y", "B7", "UFFICIO B - Biglietto n. B7", "", "", ""});
        QTest::newRow("valori rifilati")
            << Lista({"UFFICIO A", "", "", "A1", "", "", "", ""})
            << Lista({"  UFFICIO B ", "\tBianchi ", " ", " B2  "})
            << Lista({"UFFICIO B", "Bianchi", "", "B2", "UFFICIO A - Biglietto n. A1", "", "", ""});
        QTest::newRow("corrente vuota: storia intatta")
            << Lista({"", "Rossi", "Paghe", " ", "UFFICIO A - Biglietto n. A1", "", "", ""})
            << Lista({"UFFICIO B", "Bianchi", "IVA", "B1"})
            << Lista({"UFFICIO B", "Bianchi", "IVA", "B1", "UFFICIO A - Biglietto n. A1", "", "", ""});
        QTest::newRow("solo il numero: entra nella storia")
            << Lista({"", "", "", "A5", "", "", "", ""}) << Lista({"UFFICIO B", "", "", "B1"})
            << Lista({"UFFICIO B", "", "", "B1", "- Biglietto n. A5", "", "", ""});
    }
    void pubblicazione()
    {
        QFETCH(QStringList, prima);
        QFETCH(QStringList, chiamata);
        QFETCH(QStringList, dopo);
        QVERIFY(TIniFile(Cartella().Impostazioni())
                    .WriteStrings({{QStringLiteral("Chiamata Corrente"), QStringLiteral("Ufficio"), prima[0]},
                                   {QStringLiteral("Chiamata Corrente"), QStringLiteral("Operatore"), prima[1]},
                                   {QStringLiteral("Chiamata Corrente"), QStringLiteral("Servizi"), prima[2]},
                                   {QStringLiteral("Chiamata Corrente"), QStringLiteral("Numero"), prima[3]},
                                   {QStringLiteral("Chiamata Precedente"), QStringLiteral("Prima"), prima[4]},
                                   {QStringLiteral("Chiamata Precedente"), QStringLiteral("Seconda"), prima[5]},
                                   {QStringLiteral("Chiamata Precedente"), QStringLiteral("Terza"), prima[6]},
                                   {QStringLiteral("Chiamata Precedente"), QStringLiteral("Quarta"), prima[7]}}));
        QVERIFY(PubblicaChiamata(Cartella(), chiamata[0], chiamata[1], chiamata[2], chiamata[3]));
        QCOMPARE(Valori(LeggiTabellone(Cartella())), dopo);
    }

    // Keys written by hand in other letter case are found and replaced, not doubled.
    void chiaviAMano()
    {
        QVERIFY(FileProva::Scrivi(Cartella().Impostazioni(),
                                  "[chiamata corrente]\r\nnumero=A1\r\nufficio=UFFICIO A\r\n"));
        QVERIFY(PubblicaChiamata(Cartella(), QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B1")));
        const TTabellone t = LeggiTabellone(Cartella());
        QCOMPARE(t.Numero, QStringLiteral("B1"));
        QCOMPARE(t.Prima, QStringLiteral("UFFICIO A - Biglietto n. A1"));
        QCOMPARE(FileProva::Leggi(Cartella().Impostazioni()).count("umero="), 1);
    }

    // A recall of the current call: the eight keys read as before (a copy
    // that knows only them sees nothing new), the counter goes up and the call
    // is among the latest twice. A recall after another office's call
    // publishes it again, history shifted.
    void richiamo()
    {
        const TCartella c = Cartella();
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                                 QStringLiteral("A1")));
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO B"), QStringLiteral("Bianchi"), QStringLiteral("IVA"),
                                 QStringLiteral("B7")));
        const TTabellone prima = LeggiTabellone(c);
        QVERIFY(RichiamaChiamata(c, QStringLiteral("UFFICIO B"), QStringLiteral("Bianchi"), QStringLiteral("IVA"),
                                 QStringLiteral(" B7 ")));
        const TTabellone dopo = LeggiTabellone(c);
        QCOMPARE(Valori(dopo), Valori(prima));
        QCOMPARE(dopo.Progressivo, prima.Progressivo + 1);
        QCOMPARE(dopo.Progressivo, 3);
        const QList<TChiamataRecente> attese{
            {3, QStringLiteral("UFFICIO B"), QStringLiteral("Bianchi"), QStringLiteral("IVA"), QStringLiteral("B7")},
            {2, QStringLiteral("UFFICIO B"), QStringLiteral("Bianchi"), QStringLiteral("IVA"), QStringLiteral("B7")},
            {1, QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QStringLiteral("Paghe"), QStringLiteral("A1")}};
        QCOMPARE(dopo.Recenti, attese);

        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO C"), QString(), QString(), QStringLiteral("C2")));
        QVERIFY(RichiamaChiamata(c, QStringLiteral("UFFICIO B"), QStringLiteral("Bianchi"), QStringLiteral("IVA"),
                                 QStringLiteral("B7")));
        const TTabellone altra = LeggiTabellone(c);
        QCOMPARE(Valori(altra), Lista({"UFFICIO B", "Bianchi", "IVA", "B7", "UFFICIO C - Biglietto n. C2",
                                       "UFFICIO B - Biglietto n. B7", "UFFICIO A - Biglietto n. A1", ""}));
        QCOMPARE(altra.Progressivo, 5);
    }

    // Every call within one tick can be found again, in order, from the
    // counter a reader saw last: three calls in a row, the last a number
    // already current (a desk that died and its call made again).
    void chiamateDiUnTick()
    {
        const TCartella c = Cartella();
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO C"), QString(), QString(), QStringLiteral("C11")));
        const qint64 visto = LeggiTabellone(c).Progressivo;
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO A"), QString(), QString(), QStringLiteral("A19")));
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B19")));
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO C"), QString(), QString(), QStringLiteral("C11")));
        const TTabellone t = LeggiTabellone(c);
        QStringList nuove;
        for (const TChiamataRecente &chiamata : t.Recenti)
            if (chiamata.Progressivo > visto)
                nuove.prepend(chiamata.Numero);
        QCOMPARE(nuove, Lista({"A19", "B19", "C11"}));
        QCOMPARE(t.Numero, QStringLiteral("C11"));
    }

    // The latest calls are bounded; a counter written by hand as garbage
    // counts as none, and the board is read as copies without it left it.
    void recentiLimitate()
    {
        const TCartella c = Cartella();
        for (int i = 1; i <= ChiamateRecentiTenute + 5; ++i)
            QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO A"), QString(), QString(), QStringLiteral("A%1").arg(i)));
        TTabellone t = LeggiTabellone(c);
        QCOMPARE(t.Progressivo, ChiamateRecentiTenute + 5);
        QCOMPARE(t.Recenti.size(), ChiamateRecentiTenute);
        QCOMPARE(t.Recenti.first().Numero, QStringLiteral("A%1").arg(ChiamateRecentiTenute + 5));
        QCOMPARE(t.Recenti.last().Numero, QStringLiteral("A6"));
        QCOMPARE(t.Recenti.last().Progressivo, 6);

        QVERIFY(TIniFile(c.Impostazioni()).WriteString(QStringLiteral("Chiamate Recenti"), QStringLiteral("Progressivo"),
                                                       QStringLiteral("x12")));
        t = LeggiTabellone(c);
        QCOMPARE(t.Progressivo, 0);
        QVERIFY(t.Recenti.isEmpty());
        QCOMPARE(t.Numero, QStringLiteral("A%1").arg(ChiamateRecentiTenute + 5));
        // The next call starts the counter again.
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B1")));
        t = LeggiTabellone(c);
        QCOMPARE(t.Progressivo, 1);
        QCOMPARE(t.Recenti.size(), 1);
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B2")));
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B3")));
        t = LeggiTabellone(c);
        QCOMPARE(t.Recenti.size(), 3);
        QCOMPARE(t.Recenti.last().Numero, QStringLiteral("B1"));
    }

    // A failed publication changes nothing: no half-shifted history.
    void pubblicazioneFallita()
    {
        QVERIFY(PubblicaChiamata(Cartella(), QStringLiteral("UFFICIO A"), QString(), QString(), QStringLiteral("A1")));
        const QByteArray prima = FileProva::Leggi(Cartella().Impostazioni());
        QVERIFY(FileProva::SolaLettura(Cartella().Impostazioni()));
        const TEsito<TTabellone> pubblicata =
            PubblicaChiamata(Cartella(), QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B1"));
        QVERIFY2(!pubblicata, "the write did not fail");
        QCOMPARE(pubblicata.Errore().Testo,
                 QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(Cartella().Impostazioni()));
        QCOMPARE(FileProva::Leggi(Cartella().Impostazioni()), prima);
    }
};

QTEST_GUILESS_MAIN(TestTabellone)
#include "tst_data_tabellone.moc"
