// Offices, program folder, file names, clock and the date and time texts.

#include "data/Cartella.h"
#include "data/Orologio.h"
#include "data/Uffici.h"

#include <QCoreApplication>
#include <QTest>

// Checks the fixed table of ten offices and its lookups, the trimming and upper-casing of text,
// the paths a TCartella builds, and the date and time texts. Clock and program folder are state
// shared by the whole process: a test replaces them through Orologio::Imposta or
// TCartella::ImpostaProgramma, and cleanup puts both back. The archive name joins three of these
// parts, since it is made of the folder, the clock's year and the office's extension.
class TestUffici : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and data row, also when a check failed midway, so a fixed clock or a
    // foreign program folder does not reach the next one.
    void cleanup()
    {
        Orologio::Ripristina();
        TCartella::RipristinaProgramma();
    }

    void tabella_data()
    {
        QTest::addColumn<int>("posizione");
        QTest::addColumn<QString>("lettera");
        QTest::addColumn<QString>("sezione");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("estensione");
        QTest::addColumn<QString>("posizione2");
        QTest::newRow("primo") << 1 << "A" << "Ufficio A" << "UFFICIO A" << ".ufa" << "01";
        QTest::newRow("nono") << 9 << "I" << "Ufficio I" << "UFFICIO I" << ".ufi" << "09";
        // Position 10 is L because the letters J and K are skipped: counting on from A would give
        // J.
        QTest::newRow("decimo e' L") << 10 << "L" << "Ufficio L" << "UFFICIO L" << ".ufl" << "10";
    }
    void tabella()
    {
        QFETCH(int, posizione);
        QFETCH(QString, lettera);
        QFETCH(QString, sezione);
        QFETCH(QString, nome);
        QFETCH(QString, estensione);
        QFETCH(QString, posizione2);
        const TUfficio *u = Uffici::PerPosizione(posizione);
        QVERIFY(u);
        QCOMPARE(u->Posizione, posizione);
        QCOMPARE(QString(u->Lettera), lettera);
        QCOMPARE(u->Sezione, sezione);
        QCOMPARE(u->NomeVisualizzato, nome);
        QCOMPARE(u->Estensione, estensione);
        QCOMPARE(u->Posizione2(), posizione2);
        // Pointers are compared, so each lookup must hand out the very entry of the table and not
        // an equal copy.
        QCOMPARE(Uffici::PerLettera(lettera.at(0)), u);
        QCOMPARE(Uffici::PerNome(nome), u);
    }

    void ordineEAssenti()
    {
        QString lettere;
        for (const TUfficio &u : Uffici::Tutti())
            lettere += u.Lettera;
        QCOMPARE(lettere, QStringLiteral("ABCDEFGHIL"));
        QVERIFY(!Uffici::PerLettera(QLatin1Char('J')));
        QVERIFY(!Uffici::PerLettera(QLatin1Char('K')));
        // Positions run from 1 to 10; the values just outside give a null pointer, which callers
        // must check.
        QVERIFY(!Uffici::PerPosizione(0));
        QVERIFY(!Uffici::PerPosizione(11));
    }

    // Blanks and control characters at the ends are ignored, but the rest must match exactly:
    // letter case and the number of inner spaces count.
    void perNome_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("lettera"); // empty: no office
        QTest::newRow("esatto") << "UFFICIO B" << "B";
        QTest::newRow("spazi e controlli ai lati") << " \t UFFICIO L \r\n" << "L";
        QTest::newRow("maiuscole diverse") << "Ufficio A" << "";
        QTest::newRow("sezione non e' nome") << "ufficio a" << "";
        QTest::newRow("J non esiste") << "UFFICIO J" << "";
        QTest::newRow("due spazi dentro") << "UFFICIO  A" << "";
        QTest::newRow("vuoto") << "" << "";
    }
    void perNome()
    {
        QFETCH(QString, testo);
        QFETCH(QString, lettera);
        const TUfficio *u = Uffici::PerNome(testo);
        if (lettera.isEmpty())
            QVERIFY(!u);
        else
            QCOMPARE(u, Uffici::PerLettera(lettera.at(0)));
    }

    void testo_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("rifilato");
        QTest::addColumn<QString>("maiuscolo");
        QTest::newRow("spazi") << "  a b  " << "a b" << "  A B  ";
        // Trim removes characters up to the space from both ends. The final \x7f is above that
        // limit, so it stays and shields the \x1f before it.
        QTest::newRow("controlli") << QStringLiteral("\x01\tx\x1f\x7f") << QStringLiteral("x\x1f\x7f")
                                   << QStringLiteral("\x01\tX\x1f\x7f");
        QTest::newRow("solo spazi") << " \t\r\n " << "" << " \t\r\n ";
        QTest::newRow("spazio non separabile resta") << QStringLiteral("\u00a0à\u00a0") << QStringLiteral("\u00a0à\u00a0")
                                                     << QStringLiteral("\u00a0à\u00a0");
        // Upper-casing touches a to z alone, so é keeps its form: perché becomes PERCHé.
        QTest::newRow("accentate intatte") << "perché ÿ z" << "perché ÿ z" << "PERCHé ÿ Z";
    }
    void testo()
    {
        QFETCH(QString, testo);
        QFETCH(QString, rifilato);
        QFETCH(QString, maiuscolo);
        QCOMPARE(Trim(testo), rifilato);
        QCOMPARE(MaiuscoleAZ(testo), maiuscolo);
    }

    void cartella_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("senza barra") << "/srv/smista" << "/srv/smista/";
        QTest::newRow("con barra") << "/srv/smista/" << "/srv/smista/";
    }
    void cartella()
    {
        QFETCH(QString, percorso);
        QFETCH(QString, atteso);
        const TCartella c(percorso);
        QCOMPARE(c.Percorso(), atteso);
        QCOMPARE(c.Impostazioni(), atteso + QStringLiteral("Smistaturni.ini"));
        QCOMPARE(c.Password(), atteso + QStringLiteral("unins000.dll"));
        QCOMPARE(c.Logo(), atteso + QStringLiteral("Logo.jpg"));
        QCOMPARE(c.Avviso(), atteso + QStringLiteral("Avviso.mp3"));
        QCOMPARE(c.Guida(), atteso + QStringLiteral("Guida.pdf"));
    }

    // The default is the folder of the executable, with the slash added; an imposed one lasts
    // until it is restored.
    void cartellaProgramma()
    {
        QCOMPARE(TCartella::Programma().Percorso(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        TCartella::ImpostaProgramma(QStringLiteral("/tmp/prova"));
        QCOMPARE(TCartella::Programma().Percorso(), QStringLiteral("/tmp/prova/"));
        TCartella::RipristinaProgramma();
        QCOMPARE(TCartella::Programma().Percorso(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    }

    void testiData_data()
    {
        QTest::addColumn<QDateTime>("istante");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("ora");
        QTest::addColumn<QString>("anno");
        QTest::newRow("capodanno, cifre singole") << QDateTime(QDate(2022, 1, 1), QTime(0, 0, 0)) << "01/01/2022"
                                                  << "00:00:00" << "2022";
        QTest::newRow("pomeriggio 24 ore") << QDateTime(QDate(2021, 12, 14), QTime(21, 5, 7)) << "14/12/2021"
                                           << "21:05:07" << "2021";
        QTest::newRow("ultimo secondo dell'anno") << QDateTime(QDate(2021, 12, 31), QTime(23, 59, 59))
                                                  << "31/12/2021" << "23:59:59" << "2021";
        // The year is padded to four digits: without the zero the date would have nine characters
        // and fail the length check in testiData.
        QTest::newRow("anno a tre cifre") << QDateTime(QDate(999, 3, 4), QTime(9, 8, 7)) << "04/03/0999"
                                          << "09:08:07" << "0999";
    }
    void testiData()
    {
        QFETCH(QDateTime, istante);
        QFETCH(QString, data);
        QFETCH(QString, ora);
        QFETCH(QString, anno);
        // The instant is captured by value and stands still, so the three texts come from the same
        // moment.
        Orologio::Imposta([istante] { return istante; });
        QCOMPARE(DataOggi(), data);
        QCOMPARE(OraAdesso(), ora);
        QCOMPARE(AnnoOggi(), anno);
        QCOMPARE(DataOggi().size(), 10);
    }

    // Every day of a leap year gives a 10-character date.
    void dataSempreDieci()
    {
        // TestoData takes the day as an argument, so no clock is needed; the loop covers 366 days
        // and ends when addDays reaches 01/01/2025.
        for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1))
            QCOMPARE(TestoData(d).size(), 10);
    }

    // Across midnight of 31 December the archive name moves to the new year.
    void archivioAlCambioAnno()
    {
        QDateTime adesso(QDate(2021, 12, 31), QTime(23, 59, 59));
        // The clock reads the local variable by reference, so changing adesso moves the time. The
        // variable ends with this test, and cleanup must replace the clock before anything asks
        // for the time again.
        Orologio::Imposta([&adesso] { return adesso; });
        const TCartella c(QStringLiteral("/srv/s"));
        const TUfficio &a = *Uffici::PerLettera(QLatin1Char('A'));
        QCOMPARE(c.ArchivioOggi(a), QStringLiteral("/srv/s/2021.ufa"));
        // The same TCartella now gives another year: the path is worked out at each call, so a
        // path kept across midnight still names the old archive.
        adesso = adesso.addSecs(1);
        QCOMPARE(c.ArchivioOggi(a), QStringLiteral("/srv/s/2022.ufa"));
        QCOMPARE(c.ArchivioOggi(*Uffici::PerLettera(QLatin1Char('L'))), QStringLiteral("/srv/s/2022.ufl"));
    }
};

QTEST_GUILESS_MAIN(TestUffici)
#include "tst_data_uffici.moc"
