// What the display says aloud: the calls published between two reads of the
// board, found through the real publication, and the sentence for one call.

#include "data/Annunci.h"
#include "data/Cartella.h"
#include "data/Tabellone.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include <QtTest>

// Publishes ticket calls into a temporary folder, reads the board before and after a second batch,
// and checks which calls the comparison of the two readings finds. Two more tests compare boards
// built by hand, for a display that has read nothing yet and for a history edited by hand. The
// last one turns single calls into their spoken sentence, with no board involved. The tables hand
// lists of calls to the tests, which is why the list type is registered with Qt's meta-type
// system.
Q_DECLARE_METATYPE(QList<TChiamata>)

namespace {
using TLista = QList<TChiamata>;

TChiamata C(const char *ufficio, const char *numero)
{
    return {QString::fromLatin1(ufficio), QString::fromLatin1(numero)};
}

// Renders a list as office/number pairs joined by commas, for example "UFFICIO B/B7, UFFICIO
// A/A3"; an empty list gives an empty text.
char *Descrivi(const TLista &lista)
{
    QStringList testi;
    for (const TChiamata &c : lista)
        testi << c.Ufficio + QLatin1Char('/') + c.Numero;
    // QTest releases such texts with delete[], so this must be a qstrdup() copy: the buffer behind
    // qPrintable() dies at the end of the statement.
    return qstrdup(qPrintable(testi.join(QStringLiteral(", "))));
}
} // namespace

namespace QTest {
template <> char *toString(const TLista &lista) { return Descrivi(lista); }
} // namespace QTest

class TestAnnunci : public QObject {
    Q_OBJECT
private slots:
    void chiamateNuove_data();
    void chiamateNuove();
    void tabelloneDiProgetto();
    void daAnnunciare();
    void storiaScrittaAMano();
    void testo_data();
    void testo();
};

void TestAnnunci::chiamateNuove_data()
{
    QTest::addColumn<TLista>("prima"); // published before the first read
    QTest::addColumn<TLista>("dopo");  // published between the two reads
    QTest::addColumn<TLista>("attese");

    // Six calls, more than the one current call and four history lines a board holds, so the rows
    // built on this list start from a full board showing B6.
    const TLista storia = {C("UFFICIO A", "A1"), C("UFFICIO C", "C1"), C("UFFICIO A", "A2"),
                           C("UFFICIO D", "D1"), C("UFFICIO E", "E1"), C("UFFICIO B", "B6")};
    QTest::newRow("one call") << storia << TLista{C("UFFICIO B", "B7")}
                              << TLista{C("UFFICIO B", "B7")};
    QTest::newRow("two calls between reads: both, oldest first")
        << storia << TLista{C("UFFICIO B", "B7"), C("UFFICIO A", "A3")}
        << TLista{C("UFFICIO B", "B7"), C("UFFICIO A", "A3")};
    // Four new calls still leave B6 on the board, in the last of its five places, so the ones that
    // came after it are known to be new.
    QTest::newRow("four calls: all of them")
        << storia
        << TLista{C("UFFICIO B", "B7"), C("UFFICIO A", "A3"), C("UFFICIO C", "C2"),
                  C("UFFICIO D", "D2")}
        << TLista{C("UFFICIO B", "B7"), C("UFFICIO A", "A3"), C("UFFICIO C", "C2"),
                  C("UFFICIO D", "D2")};
    // A fifth call pushes B6 off the board. Nothing then ties the new reading to the old one, so
    // only the current call, E2, is reported.
    QTest::newRow("more calls than the history holds: the current one only")
        << storia
        << TLista{C("UFFICIO B", "B7"), C("UFFICIO A", "A3"), C("UFFICIO C", "C2"),
                  C("UFFICIO D", "D2"), C("UFFICIO E", "E2")}
        << TLista{C("UFFICIO E", "E2")};
    QTest::newRow("nothing published") << storia << TLista{} << TLista{};
    QTest::newRow("the same number again: nothing")
        << storia << TLista{C("UFFICIO B", "B6")} << TLista{};
    // The number alone decides whether the call changed: B6 from another office is still the B6
    // already shown.
    QTest::newRow("the same number from another office: nothing")
        << storia << TLista{C("UFFICIO C", "B6")} << TLista{};
    QTest::newRow("letter case counts") << storia << TLista{C("UFFICIO B", "b6")}
                                        << TLista{C("UFFICIO B", "b6")};
    QTest::newRow("an empty number is no call") << storia << TLista{C("UFFICIO B", "")}
                                                << TLista{};
    // The current number equals the one on display, so the result is empty and A3, called in
    // between, is not reported either.
    QTest::newRow("a call, then the number shown before: nothing")
        << storia << TLista{C("UFFICIO A", "A3"), C("UFFICIO B", "B6")} << TLista{};
    QTest::newRow("empty board, one call") << TLista{} << TLista{C("UFFICIO B", "B1")}
                                           << TLista{C("UFFICIO B", "B1")};
    QTest::newRow("empty board, two calls")
        << TLista{} << TLista{C("UFFICIO B", "B1"), C("UFFICIO A", "A1")}
        << TLista{C("UFFICIO B", "B1"), C("UFFICIO A", "A1")};
    // Two calls and three more fill the five places exactly, so A1 and C1 are still there to mark
    // where the new ones begin.
    QTest::newRow("board not yet full, three calls")
        << TLista{C("UFFICIO A", "A1"), C("UFFICIO C", "C1")}
        << TLista{C("UFFICIO B", "B1"), C("UFFICIO A", "A2"), C("UFFICIO D", "D1")}
        << TLista{C("UFFICIO B", "B1"), C("UFFICIO A", "A2"), C("UFFICIO D", "D1")};
    // Newest first, the old board reads B1, A1, A1 and the new one B2, A1, B1, A1, A1. Only a
    // shift of two lines makes the old one fit, so two calls are new although A1 was there before.
    QTest::newRow("a repeated call in the history does not confuse the count")
        << TLista{C("UFFICIO A", "A1"), C("UFFICIO A", "A1"), C("UFFICIO B", "B1")}
        << TLista{C("UFFICIO A", "A1"), C("UFFICIO B", "B2")}
        << TLista{C("UFFICIO A", "A1"), C("UFFICIO B", "B2")};
}

void TestAnnunci::chiamateNuove()
{
    QFETCH(TLista, prima);
    QFETCH(TLista, dopo);
    QFETCH(TLista, attese);
    TCartellaTemporanea cartella;
    QVERIFY(cartella.isValid());
    const TCartella c(cartella.path());
    const auto pubblica = [&](const TLista &lista) {
        for (const TChiamata &chiamata : lista)
            QVERIFY(PubblicaChiamata(c, chiamata.Ufficio, QStringLiteral("Anna"), QStringLiteral("Visure"),
                                     chiamata.Numero));
    };
    pubblica(prima);
    const TTabellone mostrato = LeggiTabellone(c);
    pubblica(dopo);
    QCOMPARE(ChiamateNuove(mostrato, LeggiTabellone(c)), attese);
}

void TestAnnunci::tabelloneDiProgetto()
{
    // Before its first read the display shows its design texts: whatever the
    // board holds is one call, its current one.
    const TTabellone progetto{QStringLiteral("Ufficio"),
                              QStringLiteral("Operatore"),
                              QStringLiteral("Servizi"),
                              QStringLiteral("- - -"),
                              QStringLiteral("UFFICIO - Biglietto n."),
                              QStringLiteral("UFFICIO - Biglietto n."),
                              QStringLiteral("UFFICIO - Biglietto n."),
                              QStringLiteral("UFFICIO - Biglietto n.")};
    TTabellone letto{QStringLiteral("UFFICIO B"), QStringLiteral("Anna"), QStringLiteral("Visure"),
                     QStringLiteral("B7"), QStringLiteral("UFFICIO A - Biglietto n. A2"),
                     QString(), QString(), QString()};
    // The design number "- - -" matches no call, and the A2 in the history is not mistaken for a
    // missed one.
    QCOMPARE(ChiamateNuove(progetto, letto), TLista{C("UFFICIO B", "B7")});
    // Without a current number the result is empty, even though the history still holds A2.
    letto.Numero.clear();
    QCOMPARE(ChiamateNuove(progetto, letto), TLista{});
}

void TestAnnunci::storiaScrittaAMano()
{
    // A history that does not follow from the board shown (edited by hand):
    // only the current call is certain.
    const TTabellone mostrato{QStringLiteral("UFFICIO B"), {}, {}, QStringLiteral("B6"),
                              QStringLiteral("UFFICIO A - Biglietto n. A2"), {}, {}, {}};
    // After B7 the history should lead back to B6, the call shown, but B6 is nowhere in it. The C1
    // line is well formed and still must not be reported.
    const TTabellone letto{QStringLiteral("UFFICIO B"), {}, {}, QStringLiteral("B7"),
                           QStringLiteral("qualcosa"), QStringLiteral("UFFICIO C - Biglietto n. C1"),
                           {}, {}};
    QCOMPARE(ChiamateNuove(mostrato, letto), TLista{C("UFFICIO B", "B7")});
}

void TestAnnunci::testo_data()
{
    QTest::addColumn<QString>("ufficio");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("letter spelt, office as a word")
        << QStringLiteral("UFFICIO B") << QStringLiteral("B7")
        << QStringLiteral("Numero B 7, Ufficio B");
    // Letters are separated but digits stay together: "L 12", not "L 1 2".
    QTest::newRow("a number of two digits stays one number")
        << QStringLiteral("UFFICIO L") << QStringLiteral("L12")
        << QStringLiteral("Numero L 12, Ufficio L");
    QTest::newRow("blanks around are dropped")
        << QStringLiteral(" UFFICIO A ") << QStringLiteral(" A3 ")
        << QStringLiteral("Numero A 3, Ufficio A");
    QTest::newRow("small letter kept as typed")
        << QStringLiteral("UFFICIO B") << QStringLiteral("b7")
        << QStringLiteral("Numero b 7, Ufficio B");
    QTest::newRow("several letters each spelt")
        << QStringLiteral("UFFICIO C") << QStringLiteral("AB105")
        << QStringLiteral("Numero A B 105, Ufficio C");
    // Each word in capitals keeps only its first letter large, and the double blank shrinks to
    // one.
    QTest::newRow("an office name of words in capitals")
        << QStringLiteral("SPORTELLO  PAGHE") << QStringLiteral("P1")
        << QStringLiteral("Numero P 1, Sportello Paghe");
    QTest::newRow("an office name in ordinary case is left alone")
        << QStringLiteral("Ufficio Legale") << QStringLiteral("7")
        << QStringLiteral("Numero 7, Ufficio Legale");
}

void TestAnnunci::testo()
{
    QFETCH(QString, ufficio);
    QFETCH(QString, numero);
    QFETCH(QString, atteso);
    // The braces build the call from office and number, in that order.
    QCOMPARE(TestoAnnuncio({ufficio, numero}), atteso);
}

// Every call between two reads, from the real publication: the soaked day
// (three calls within one tick, the last a number already current), a
// recall, more calls than the board keeps, and a call of an older copy.
void TestAnnunci::daAnnunciare()
{
    TCartellaTemporanea cartella;
    QVERIFY(cartella.isValid());
    const TCartella c(cartella.path());
    const auto numeri = [](const QList<TChiamataRecente> &chiamate) {
        QStringList testi;
        for (const TChiamataRecente &chiamata : chiamate)
            testi << chiamata.Ufficio + QLatin1Char('/') + chiamata.Numero;
        return testi;
    };
    const auto pubblica = [&](const char *ufficio, const char *numero) {
        QVERIFY(PubblicaChiamata(c, QString::fromLatin1(ufficio), QStringLiteral("Anna"), QStringLiteral("Visure"),
                                 QString::fromLatin1(numero)));
    };
    pubblica("UFFICIO C", "C11");
    TTabellone prima = LeggiTabellone(c);
    pubblica("UFFICIO A", "A19");
    pubblica("UFFICIO B", "B19");
    pubblica("UFFICIO C", "C11");
    TTabellone letto = LeggiTabellone(c);
    QCOMPARE(numeri(ChiamateDaAnnunciare(prima, letto)),
             (QStringList{QStringLiteral("UFFICIO A/A19"), QStringLiteral("UFFICIO B/B19"), QStringLiteral("UFFICIO C/C11")}));
    QCOMPARE(ChiamateDaAnnunciare(prima, letto).last().Operatore, QStringLiteral("Anna"));
    // Nothing new, nothing to say.
    QVERIFY(ChiamateDaAnnunciare(letto, letto).isEmpty());

    prima = letto;
    QVERIFY(RichiamaChiamata(c, QStringLiteral("UFFICIO C"), QStringLiteral("Anna"), QStringLiteral("Visure"),
                             QStringLiteral("C11")));
    letto = LeggiTabellone(c);
    QCOMPARE(numeri(ChiamateDaAnnunciare(prima, letto)), QStringList{QStringLiteral("UFFICIO C/C11")});

    // More calls than the board keeps: the latest it keeps, in order.
    prima = letto;
    for (int i = 1; i <= ChiamateRecentiTenute + 3; ++i)
        QVERIFY(PubblicaChiamata(c, QStringLiteral("UFFICIO D"), QString(), QString(), QStringLiteral("D%1").arg(i)));
    letto = LeggiTabellone(c);
    const QStringList tante = numeri(ChiamateDaAnnunciare(prima, letto));
    QCOMPARE(tante.size(), ChiamateRecentiTenute);
    QCOMPARE(tante.first(), QStringLiteral("UFFICIO D/D4"));
    QCOMPARE(tante.last(), QStringLiteral("UFFICIO D/D%1").arg(ChiamateRecentiTenute + 3));

    // An older copy published after them: its call comes last; alone, the number decides.
    prima = letto;
    TTabellone vecchia = letto;
    vecchia.Ufficio = QStringLiteral("UFFICIO E");
    vecchia.Numero = QStringLiteral("E1");
    QCOMPARE(numeri(ChiamateDaAnnunciare(prima, vecchia)), QStringList{QStringLiteral("UFFICIO E/E1")});
    pubblica("UFFICIO F", "F1");
    TTabellone dopo = LeggiTabellone(c);
    dopo.Ufficio = QStringLiteral("UFFICIO E");
    dopo.Numero = QStringLiteral("E1");
    QCOMPARE(numeri(ChiamateDaAnnunciare(prima, dopo)),
             (QStringList{QStringLiteral("UFFICIO F/F1"), QStringLiteral("UFFICIO E/E1")}));

    // The first read (the design texts, no counter): the current call only.
    TTabellone progetto;
    progetto.Numero = QStringLiteral("- - -");
    QCOMPARE(ChiamateDaAnnunciare(progetto, letto).size(), 1);
}

// No window is needed, so a QCoreApplication is enough. The .moc is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestAnnunci)
#include "tst_data_annunci.moc"
