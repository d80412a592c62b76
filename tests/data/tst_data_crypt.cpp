// The password scrambler and the password store.

#include "supporto/Esiti.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include "data/Crypt.h"
#include "data/Errori.h"
#include "data/Installazione.h"
#include "data/Password.h"

#include <QRegularExpression>
#include <QTest>

class TestCrypt : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;

    // The fixed digits of cifreNote hold for these three constants alone; with others that test is
    // skipped, while the round-trip tests still apply.
    static bool CostantiPredefinite()
    {
        return Installazione::ChiaveIniziale == 48271 && Installazione::Moltiplicatore == 52845
            && Installazione::Addendo == 22719;
    }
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

    // Digits worked out by hand from the default installation constants: they
    // pin the algorithm (the scrambled byte, not the plain one, moves the key).
    void cifreNote_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("cifre");
        QTest::newRow("vuoto") << "" << "";
        QTest::newRow("A") << "A" << "FD";
        QTest::newRow("AB") << "AB" << "FDF7";
        QTest::newRow("AC: cambia solo l'ultima coppia") << "AC" << "FDF6";
        QTest::newRow("BB: cambia la prima e le seguenti") << "BB" << "FEC1";
        QTest::newRow("codici 0, 255, spazio") << QStringLiteral("\u0000\u00ff ") << "BCB49A";
        QTest::newRow("solo gli 8 bit bassi") << QStringLiteral("\u0141") << "FD"; // 0x141 -> 0x41
        QTest::newRow("password iniziale") << "SMISTATURNI" << "EF26B5D26BDB112C953B7F";
    }
    void cifreNote()
    {
        if (!CostantiPredefinite())
            QSKIP("installation built with other scrambler constants");
        QFETCH(QString, testo);
        QFETCH(QString, cifre);
        QCOMPARE(Crypt::Codifica(testo), cifre);
        if (testo.size() == 1 && testo[0].unicode() > 0xFF)
            return;
        QCOMPARE(Crypt::Decodifica(cifre), std::optional<QString>(testo));
    }

    // Every length from 1 to 255, every code 0-255 appearing at every length.
    void andataERitorno()
    {
        const QRegularExpression esadecimale(QStringLiteral("^[0-9A-F]*$"));
        for (int lunghezza = 1; lunghezza <= 255; ++lunghezza) {
            for (int scarto = 0; scarto < 256; scarto += lunghezza) {
                QString testo(lunghezza, Qt::Uninitialized);
                // 97 is odd, so i * 97 does not repeat modulo 256 within 255 characters and each
                // text holds distinct codes. For length 3 and offset 6 they are 6, 103 and 200.
                for (int i = 0; i < lunghezza; ++i)
                    testo[i] = QChar(char16_t((scarto + i * 97) % 256));
                const QString cifre = Crypt::Codifica(testo);
                QCOMPARE(cifre.size(), 2 * lunghezza);
                QVERIFY(esadecimale.match(cifre).hasMatch());
                // A second call must give the same digits: no key state may carry over from one
                // call to the next.
                QCOMPARE(Crypt::Codifica(testo), cifre);
                QCOMPARE(Crypt::Decodifica(cifre), std::optional<QString>(testo));
                QCOMPARE(Crypt::Decodifica(cifre.toLower()), std::optional<QString>(testo));
            }
        }
    }

    // Each character takes two digits and affects those after it, not those before. The two
    // passwords share eight characters, hence 16 equal digits, and differ from the ninth on;
    // changing the first letter changes the first pair.
    void ultimoEPrimo()
    {
        const QString a = Crypt::Codifica(QStringLiteral("PASSWORD1"));
        const QString b = Crypt::Codifica(QStringLiteral("PASSWORD2"));
        QCOMPARE(a.left(16), b.left(16));
        QVERIFY(a.mid(16) != b.mid(16));
        QVERIFY(Crypt::Codifica(QStringLiteral("XASSWORD1")).left(2) != a.left(2));
    }

    void decodificaFallita_data()
    {
        QTest::addColumn<QString>("cifre");
        QTest::addColumn<bool>("riesce");
        const QString buone = Crypt::Codifica(QStringLiteral("ABC")); // 6 digits
        // Seven digits make three whole pairs; the lone Z is ignored, although it is no hex digit.
        QTest::newRow("dispari: ultima cifra ignorata") << buone + QLatin1Char('Z') << true;
        QTest::newRow("minuscole") << buone.toLower() << true;
        // This row, the sign and the 0x one hold input that a general number parser might accept
        // as hexadecimal; here both characters of a pair must be hex digits.
        QTest::newRow("spazio nella prima coppia") << QLatin1Char(' ') + buone.mid(1) << false;
        QTest::newRow("segno") << QLatin1Char('+') + buone.mid(1) << false;
        QTest::newRow("G oltre F") << buone.left(2) + QLatin1Char('G') + buone.mid(3) << false;
        QTest::newRow("coppia cattiva in ultima posizione") << buone.left(4) + QStringLiteral("0x") << false;
        QTest::newRow("spazio finale in coppia") << buone.left(5) + QLatin1Char(' ') << false;
        QTest::newRow("lettera accentata") << buone.left(4) + QStringLiteral("Aè") << false;
    }
    void decodificaFallita()
    {
        QFETCH(QString, cifre);
        QFETCH(bool, riesce);
        const auto testo = Crypt::Decodifica(cifre);
        if (riesce)
            QCOMPARE(testo, std::optional<QString>(QStringLiteral("ABC")));
        else
            QVERIFY(!testo);
    }

    // --- password store ---

    void scriviELeggi()
    {
        QCOMPARE(Valore(Password::Leggi(Cartella())), std::optional<QString>(QString())); // no store
        QVERIFY(Password::Scrivi(Cartella(), QStringLiteral("NUOVA PAROLA")));
        QCOMPARE(Valore(Password::Leggi(Cartella())), std::optional<QString>(QStringLiteral("NUOVA PAROLA")));
        const QByteArray file = FileProva::Leggi(Cartella().Password());
        QCOMPARE(file, "[Accesso]\r\nValore=" + Crypt::Codifica(QStringLiteral("NUOVA PAROLA")).toLatin1() + "\r\n");
        QVERIFY(Password::Scrivi(Cartella(), QStringLiteral("ALTRA")));
        QCOMPARE(Valore(Password::Leggi(Cartella())), std::optional<QString>(QStringLiteral("ALTRA")));
    }

    // A store opened and saved by hand in an editor that adds a UTF-8 mark
    // still opens the program.
    void storeConMarcaUtf8()
    {
        const QByteArray cifre = Crypt::Codifica(QStringLiteral("SEGRETA")).toLatin1();
        QVERIFY(FileProva::Scrivi(Cartella().Password(), "\xEF\xBB\xBF[Accesso]\r\nValore=" + cifre + "\r\n"));
        QCOMPARE(Valore(Password::Leggi(Cartella())), std::optional<QString>(QStringLiteral("SEGRETA")));
        QVERIFY(Password::Scrivi(Cartella(), QStringLiteral("NUOVA")));
        QVERIFY(FileProva::Leggi(Cartella().Password()).startsWith("[Accesso]\r\n"));
        QCOMPARE(Valore(Password::Leggi(Cartella())), std::optional<QString>(QStringLiteral("NUOVA")));
    }

    // The program folder gone (share lost): not an empty store.
    void storeIrraggiungibile()
    {
        const TCartella persa(m_temporanea->filePath(QStringLiteral("condivisione-persa")));
        QCOMPARE(Valore(Password::Leggi(persa)), std::optional<QString>());
    }

    void letturaDalloStore_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("atteso"); // "<errore>": cannot be unscrambled
        const QByteArray spazi = Crypt::Codifica(QStringLiteral("  X\t")).toLatin1();
        QTest::newRow("spazi tolti dopo la decodifica") << "[Accesso]\r\nValore=" + spazi + "\r\n" << "X";
        QTest::newRow("sezione scritta a mano") << "[ACCESSO]\r\nvalore = " + spazi + " \r\n" << "X";
        QTest::newRow("senza chiave") << QByteArray("[Accesso]\r\n") << "";
        QTest::newRow("cifre non valide") << QByteArray("[Accesso]\r\nValore=ZZ\r\n") << "<errore>";
    }
    void letturaDalloStore()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, atteso);
        QVERIFY(FileProva::Scrivi(Cartella().Password(), contenuto));
        const auto letta = Valore(Password::Leggi(Cartella()));
        if (atteso == QLatin1String("<errore>"))
            QVERIFY(!letta);
        else
            QCOMPARE(letta, std::optional<QString>(atteso));
    }

    void memorizzabile_data()
    {
        QTest::addColumn<QString>("preparata");
        QTest::addColumn<bool>("si");
        QTest::newRow("normale") << "SEGRETO" << true;
        QTest::newRow("accentata") << QStringLiteral("PERCHé") << true;
        QTest::newRow("255 caratteri") << QString(255, QLatin1Char('X')) << true;
        QTest::newRow("256 caratteri") << QString(256, QLatin1Char('X')) << false;
        QTest::newRow("codice oltre 255") << QStringLiteral("€URO") << false;
        QTest::newRow("vuota") << "" << false;
        QTest::newRow("non rifilata") << " X" << false;
    }
    void memorizzabile()
    {
        QFETCH(QString, preparata);
        QFETCH(bool, si);
        QCOMPARE(Password::Memorizzabile(preparata), si);
        if (!si)
            return;
        QVERIFY(Password::Scrivi(Cartella(), preparata));
        QCOMPARE(Valore(Password::Leggi(Cartella())), std::optional<QString>(preparata));
    }

    // A failed write keeps the old password: exact message, file untouched.
    void scritturaFallita_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("store in sola lettura") << "file";
        QTest::newRow("cartella in sola lettura") << "cartella";
        QTest::newRow("password non memorizzabile") << "lunga";
    }
    void scritturaFallita()
    {
        QFETCH(QString, caso);
        QVERIFY(Password::Scrivi(Cartella(), QStringLiteral("VECCHIA")));
        const QByteArray prima = FileProva::Leggi(Cartella().Password());
        if (caso == QLatin1String("file"))
            QVERIFY(FileProva::SolaLettura(Cartella().Password()));
        if (caso == QLatin1String("cartella")) {
#ifdef Q_OS_WIN
            // Windows ignores a folder's read-only mark; a share's own rights say it.
            QSKIP("a folder's read-only mark does not stop writes on Windows");
#endif
            QVERIFY(FileProva::SolaLettura(m_temporanea->path()));
        }
        const QString nuova = caso == QLatin1String("lunga") ? QString(300, QLatin1Char('N')) : QStringLiteral("NUOVA");
        const TRiuscita scritta = Password::Scrivi(Cartella(), nuova);
        QVERIFY2(!scritta, "the write did not fail");
        QCOMPARE(scritta.Errore().Testo,
                 QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(Cartella().Password()));
        QCOMPARE(FileProva::Leggi(Cartella().Password()), prima);
        QCOMPARE(Valore(Password::Leggi(Cartella())), std::optional<QString>(QStringLiteral("VECCHIA")));
    }
};

QTEST_GUILESS_MAIN(TestCrypt)
#include "tst_data_crypt.moc"
