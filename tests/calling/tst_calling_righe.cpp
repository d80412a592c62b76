// The waiting list's line format and its search walk, as pure functions.

#include "supporto/Principale.h"
#include "lavori/RigaAttesa.h"
#include "data/Archivio.h"

#include <QtTest>

// Checks three functions by their results: RigaAttesa sets a TScheda out in fixed columns,
// MinuscoleAZ lowers A to Z, and CercaRiga returns the index of the line a search should select,
// or -1. QtTest runs riga, minuscole and cerca once per row of the _data slot with the same name.
// The selection and the last key reach CercaRiga as arguments, so its caller must carry them from
// one search to the next, as the last test does.
class TestRighe : public QObject {
    Q_OBJECT
private slots:
    void riga_data();
    void riga();
    void colonneFisse();
    void minuscole_data();
    void minuscole();
    void cerca_data();
    void cerca();
    void trovaRipetutoVisitaOgniRiga();
};

// The columns add up as 13 for "Biglietto n. ", 10 for the number, 9 and 10 for the date, 8 and 8
// for the time, and 12 for "   Servizi: ". The services therefore start at column 70, and 18
// characters of them end the line at 88.
void TestRighe::riga_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("ora");
    QTest::addColumn<QString>("servizi");
    QTest::addColumn<QString>("attesa");

    QTest::newRow("B7, services of 18 characters: 88 characters")
        << "B7" << "14/12/2021" << "09:05:33" << "Paghe e contributi"
        << "Biglietto n. B7           Data: 14/12/2021   Ora: 09:05:33   Servizi: Paghe e contributi";
    QTest::newRow("number over 10 characters is cut, the columns stay")
        << "A1234567890123" << "14/12/2021" << "09:05:33" << "X"
        << "Biglietto n. A123456789   Data: 14/12/2021   Ora: 09:05:33   Servizi: X";
    // Trimming has to come before the cut: " 01/01/2022" cut to 10 first would lose its last
    // digit.
    QTest::newRow("fields trimmed before padding")
        << "  L105 " << " 01/01/2022" << "10:00:00  " << "  Paghe  "
        << "Biglietto n. L105         Data: 01/01/2022   Ora: 10:00:00   Servizi: Paghe";
    QTest::newRow("time with a suffix is cut to 8")
        << "C3" << "14/12/2021" << "09:05:33 AM" << "Visure"
        << "Biglietto n. C3           Data: 14/12/2021   Ora: 09:05:33   Servizi: Visure";
    // With nothing to show the line is still 70 characters long and ends in the blank after
    // "Servizi:".
    QTest::newRow("empty fields keep the columns")
        << "" << "" << "" << ""
        << "Biglietto n.              Data:              Ora:            Servizi: ";
    QTest::newRow("services whole, not cut")
        << "D1" << "14/12/2021" << "09:05:33"
        << "Contabilità, bilanci, dichiarazioni dei redditi e consulenza del lavoro"
        << "Biglietto n. D1           Data: 14/12/2021   Ora: 09:05:33   Servizi: "
           "Contabilità, bilanci, dichiarazioni dei redditi e consulenza del lavoro";
}

void TestRighe::riga()
{
    QFETCH(QString, numero);
    QFETCH(QString, data);
    QFETCH(QString, ora);
    QFETCH(QString, servizi);
    QFETCH(QString, attesa);
    // The fields are filled by position, so a change of their order in TScheda must be followed
    // here and in colonneFisse.
    const TScheda scheda{QStringLiteral("Rossi"), servizi, numero, QStringLiteral("UFFICIO B"),
                         data, ora, StatoPrenotato};
    QCOMPARE(RigaAttesa(scheda), attesa);
}

void TestRighe::colonneFisse()
{
    // Whatever the number's length, the literals start at the same columns,
    // and 18 characters of services make a line of 88.
    for (const QString &numero : {QStringLiteral("B7"), QStringLiteral("A123456789"),
                                  QStringLiteral("A12345678901234567")}) {
        const QString r = RigaAttesa(TScheda{{}, QStringLiteral("Paghe e contributi"), numero, {},
                                             QStringLiteral("14/12/2021"),
                                             QStringLiteral("09:05:33"), StatoPrenotato});
        QCOMPARE(r.mid(0, 13), QStringLiteral("Biglietto n. "));
        QCOMPARE(r.mid(23, 9), QStringLiteral("   Data: "));
        QCOMPARE(r.mid(42, 8), QStringLiteral("   Ora: "));
        QCOMPARE(r.mid(58, 12), QStringLiteral("   Servizi: "));
        // The third number has 18 characters; without the cut to 10 its line would be 96 long.
        QCOMPARE(r.length(), 88);
    }
}

void TestRighe::minuscole_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("attesa");
    QTest::newRow("A-Z lowered") << "B7 PAGHE" << "b7 paghe";
    // A full Unicode lowering such as QString::toLower would turn À into à and fail this row.
    QTest::newRow("accented capitals unchanged") << "CITTÀ È" << "cittÀ È";
    QTest::newRow("other characters unchanged") << "1/2 - à, €" << "1/2 - à, €";
}

void TestRighe::minuscole()
{
    QFETCH(QString, testo);
    QFETCH(QString, attesa);
    QCOMPARE(MinuscoleAZ(testo), attesa);
}

// Lines used by the walk: matches for "paghe" at 1 and 3, "b7" at 0 only.
static QStringList Righe()
{
    return {QStringLiteral("Biglietto n. B7   Servizi: Visure"),
            QStringLiteral("Biglietto n. B8   Servizi: PAGHE"),
            QStringLiteral("Biglietto n. B9   Servizi: Successioni"),
            QStringLiteral("Biglietto n. B10  Servizi: Paghe e contributi"),
            QStringLiteral("Biglietto n. B11  Servizi: CITTÀ")};
}

void TestRighe::cerca_data()
{
    QTest::addColumn<int>("selezionata");
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("ultima");
    QTest::addColumn<int>("attesa");

    QTest::newRow("new key, first line matches: found at once") << 2 << "b7" << "" << 0;
    QTest::newRow("new key starts at the top, not at the selection") << 3 << "paghe" << "" << 1;
    QTest::newRow("lower-case key finds a text in capitals") << 0 << "paghe" << "x" << 1;
    QTest::newRow("same key: next match after the selection") << 1 << "paghe" << "paghe" << 3;
    QTest::newRow("same key: wraps to the top") << 3 << "paghe" << "paghe" << 1;
    // The repeated walk goes round the whole list and tries the selected line last, so a lone
    // match is found again instead of giving -1.
    QTest::newRow("same key, single match selected: stays") << 0 << "b7" << "b7" << 0;
    QTest::newRow("same key, single match elsewhere: found") << 4 << "b7" << "b7" << 0;
    QTest::newRow("no match: nothing") << 2 << "zzz" << "" << -1;
    QTest::newRow("same key, no match: nothing") << 2 << "zzz" << "zzz" << -1;
    // Every string contains the empty text, so an empty key needs a rule of its own or it would
    // select a line.
    QTest::newRow("empty key never matches") << 0 << "" << "" << -1;
    QTest::newRow("empty key again never matches") << 0 << "" << "x" << -1;
    QTest::newRow("key with blanks is one piece of text") << 0 << "servizi: paghe" << "" << 1;
    QTest::newRow("words not consecutive: nothing") << 0 << "b8 paghe" << "" << -1;
    QTest::newRow("upper-case key is lowered too") << 0 << "SUCCESSIONI" << "" << 2;
    QTest::newRow("accented capital matches only itself") << 0 << "CITTÀ" << "" << 4;
    QTest::newRow("accented capital not lowered") << 0 << "cittÀ" << "" << 4;
    QTest::newRow("small accented letter does not match the capital") << 0 << "città" << "" << -1;
}

void TestRighe::cerca()
{
    QFETCH(int, selezionata);
    QFETCH(QString, chiave);
    QFETCH(QString, ultima);
    QFETCH(int, attesa);
    QCOMPARE(CercaRiga(Righe(), selezionata, chiave, ultima), attesa);
}

void TestRighe::trovaRipetutoVisitaOgniRiga()
{
    // Pressing "Trova" again and again with one key visits 1, 3, 1, 3 ...
    const QStringList righe = Righe();
    // Empty before the first search, so that one counts as a new key and starts at the top.
    QString ultima;
    int selezionata = 0;
    QList<int> visitate;
    for (int volta = 0; volta < 5; ++volta) {
        const int trovata = CercaRiga(righe, selezionata, QStringLiteral("Paghe"), ultima);
        if (trovata >= 0)
            selezionata = trovata;
        // The key is remembered in lower case, although it is passed as "Paghe". CercaRiga has to
        // lower it before comparing the two; otherwise each search would look new and the walk
        // would give 1, 1, 1.
        ultima = MinuscoleAZ(QStringLiteral("Paghe"));
        visitate.append(selezionata);
    }
    QCOMPARE(visitate, QList<int>({1, 3, 1, 3, 1}));
    // An empty list with no selection must give -1 too.
    QCOMPARE(CercaRiga({}, -1, QStringLiteral("x"), QString()), -1);
}

SM_TEST_MAIN(TestRighe)
#include "tst_calling_righe.moc"
