// The INI reader and writer and the typed settings on top of it.

#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include "data/Errori.h"
#include "data/Impostazioni.h"
#include "data/Ini.h"
#include "data/Uffici.h"

#include <QFileInfo>
#include <QTest>
#include <stdexcept>

class TestIni : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;
    QDir m_cartella;
    QString m_percorso;

    // The message names the file as the system writes paths.
    static QString Errore(const QString &percorso)
    {
        return QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(percorso);
    }

private slots:
    void init()
    {
        m_temporanea = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_temporanea->isValid());
        m_cartella.setPath(m_temporanea->path());
        m_percorso = m_cartella.filePath(QStringLiteral("Smistaturni.ini"));
    }
    void cleanup()
    {
        m_temporanea.reset();
    }

    // In the last column the two-character default that lettura passes means not found, while an
    // empty text means the key is there with nothing after the equals sign.
    void lettura_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("sezione");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("atteso");
        const QByteArray base = "[Dati Ente]\r\nDenominazione=Studio Rossi\r\n[Ufficio A]\r\nOperatore=Bianchi\r\n";
        QTest::newRow("semplice") << base << "Dati Ente" << "Denominazione" << "Studio Rossi";
        QTest::newRow("maiuscole diverse") << base << "DATI ENTE" << "denominazione" << "Studio Rossi";
        QTest::newRow("scritto a mano in minuscolo") << QByteArray("[dati ente]\r\ndenominazione=X\r\n")
                                                     << "Dati Ente" << "Denominazione" << "X";
        // 0xC8 and 0xC0 are È and À in Windows-1252; names are matched without regard to case for
        // accented letters too.
        QTest::newRow("accentate senza maiuscole") << QByteArray("[\xC8RE]\r\n\xC0=1\r\n") << QStringLiteral("ère")
                                                   << QStringLiteral("à") << "1";
        QTest::newRow("chiave di altra sezione") << base << "Dati Ente" << "Operatore" << "<>";
        QTest::newRow("sezione mancante") << base << "Ufficio B" << "Operatore" << "<>";
        QTest::newRow("chiave mancante") << base << "Ufficio A" << "Servizi" << "<>";
        QTest::newRow("spazi intorno") << QByteArray("[S]\r\n  K \t=   v a l  \t\r\n") << "S" << "K" << "v a l";
        QTest::newRow("virgolette doppie") << QByteArray("[S]\r\nK= \"tra virgolette\" \r\n") << "S" << "K"
                                           << "tra virgolette";
        QTest::newRow("virgolette semplici") << QByteArray("[S]\r\nK='x'\r\n") << "S" << "K" << "x";
        // One outer pair comes off: two quotes on each side leave one. The next two rows keep
        // their quotes, since the ends differ or a single character cannot be both ends.
        QTest::newRow("una sola coppia tolta") << QByteArray("[S]\r\nK=\"\"x\"\"\r\n") << "S" << "K" << "\"x\"";
        QTest::newRow("virgolette spaiate") << QByteArray("[S]\r\nK=\"x'\r\n") << "S" << "K" << "\"x'";
        QTest::newRow("una virgoletta sola") << QByteArray("[S]\r\nK=\"\r\n") << "S" << "K" << "\"";
        QTest::newRow("uguale nel valore") << QByteArray("[S]\r\nK=a=b\r\n") << "S" << "K" << "a=b";
        QTest::newRow("valore vuoto") << QByteArray("[S]\r\nK=\r\n") << "S" << "K" << "";
        QTest::newRow("prima sezione omonima") << QByteArray("[S]\r\nK=1\r\n[s]\r\nK=2\r\n") << "S" << "K" << "1";
        QTest::newRow("prima chiave omonima") << QByteArray("[S]\r\nK=1\r\nk=2\r\n") << "S" << "K" << "1";
        QTest::newRow("righe solo LF") << QByteArray("[S]\nK=v\n") << "S" << "K" << "v";
        QTest::newRow("ultima riga senza fine") << QByteArray("[S]\r\nK=v") << "S" << "K" << "v";
        // 0x80 is the euro sign and 0x93 and 0x94 are the curly quotes in Windows-1252; in Latin-1
        // those bytes would be control codes.
        QTest::newRow("Windows-1252") << QByteArray("[S]\r\nK=perch\xE9 \x80 \x93ok\x94\r\n") << "S" << "K"
                                      << QStringLiteral("perché € “ok”");
        QTest::newRow("riga senza uguale ignorata") << QByteArray("[S]\r\nK\r\nK=v\r\n") << "S" << "K" << "v";
        QTest::newRow("file vuoto") << QByteArray() << "S" << "K" << "<>";
        // Hand edits: a UTF-8 mark before the first section, Mac-style line ends.
        QTest::newRow("marca UTF-8 prima della prima sezione")
            << QByteArray("\xEF\xBB\xBF[Dati Ente]\r\nDenominazione=Studio\r\n") << "Dati Ente" << "Denominazione"
            << "Studio";
        QTest::newRow("solo la marca") << QByteArray("\xEF\xBB\xBF") << "S" << "K" << "<>";
        // A lone CR ends a line as well. K is found in S, before T with its own K is reached.
        QTest::newRow("righe solo CR") << QByteArray("[S]\rA=1\rK=v\r[T]\rK=w") << "S" << "K" << "v";
        QTest::newRow("righe solo CR, seconda sezione") << QByteArray("[S]\rK=v\r[T]\rK=w\r") << "T" << "K" << "w";
        QTest::newRow("CR CR LF") << QByteArray("[S]\r\r\nK=v\r\n") << "S" << "K" << "v";
    }
    void lettura()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, sezione);
        QFETCH(QString, chiave);
        QFETCH(QString, atteso);
        QVERIFY(FileProva::Scrivi(m_percorso, contenuto));
        // The same bytes are read from the file, from its snapshot and straight from memory; the
        // three must agree, so a rule may not live in one route alone.
        const TIniFile ini(m_percorso);
        QCOMPARE(ini.ReadString(sezione, chiave, QStringLiteral("<>")), atteso);
        QCOMPARE(ini.Instantanea().ReadString(sezione, chiave, QStringLiteral("<>")), atteso);
        QCOMPARE(TDocumentoIni::DaTesto(contenuto).ReadString(sezione, chiave, QStringLiteral("<>")), atteso);
    }

    // A missing file, in a missing folder, is no error for a reader: it gets the default, which is
    // an empty string when none is passed.
    void letturaSenzaFile()
    {
        const TIniFile ini(m_cartella.filePath(QStringLiteral("manca/manca.ini")));
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K")), QString());
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
        // A folder where the file should be is unreadable: same as missing.
        QVERIFY(m_cartella.mkdir(QStringLiteral("cartella.ini")));
        QCOMPARE(TIniFile(m_cartella.filePath(QStringLiteral("cartella.ini")))
                     .ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    // A value is cut at 2047 characters. Index 2046 is the last kept, marked y; index 2047, marked
    // z, is the first dropped, so a limit off by one in either direction fails.
    void valoreLungo()
    {
        QByteArray lungo(3000, 'x');
        lungo[2046] = 'y';
        lungo[2047] = 'z';
        QVERIFY(FileProva::Scrivi(m_percorso, "[S]\r\nK=" + lungo + "\r\n"));
        const QString letto = TIniFile(m_percorso).ReadString(QStringLiteral("S"), QStringLiteral("K"));
        QCOMPARE(letto.size(), 2047);
        QVERIFY(letto.endsWith(QLatin1Char('y')));
    }

    void scrittura_data()
    {
        QTest::addColumn<QByteArray>("prima");
        QTest::addColumn<QString>("sezione");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QByteArray>("dopo");
        QTest::newRow("file nuovo") << QByteArray("<nessuno>") << "Dati Ente" << "Orari" << "9-13"
                                    << QByteArray("[Dati Ente]\r\nOrari=9-13\r\n");
        QTest::newRow("sezione aggiunta in fondo")
            << QByteArray("[A]\r\nx=1\r\n") << "B" << "y" << "2" << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
        QTest::newRow("chiave in fondo alla sua sezione")
            << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << "A" << "z" << "3"
            << QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
        QTest::newRow("chiave in sezione vuota") << QByteArray("[A]\r\n[B]\r\n") << "a" << "k" << "v"
                                                 << QByteArray("[A]\r\nk=v\r\n[B]\r\n");
        QTest::newRow("valore sostituito, grafia tenuta")
            << QByteArray("; nota\r\n[dati ente]\r\n  ORARI = vecchio\r\nAltro=1\r\n") << "Dati Ente" << "Orari"
            << "nuovo" << QByteArray("; nota\r\n[dati ente]\r\nORARI=nuovo\r\nAltro=1\r\n");
        QTest::newRow("valore vuoto resta la chiave") << QByteArray("[A]\r\nk=pieno\r\n") << "A" << "k" << ""
                                                      << QByteArray("[A]\r\nk=\r\n");
        QTest::newRow("righe sconosciute intatte")
            << QByteArray("riga libera\r\n[A]\r\n# commento\r\nk=1\r\nsenza uguale\r\n") << "A" << "k" << "2"
            << QByteArray("riga libera\r\n[A]\r\n# commento\r\nk=2\r\nsenza uguale\r\n");
        QTest::newRow("Windows-1252 e equivalente") << QByteArray("<nessuno>") << "S" << "K"
                                                    << QStringLiteral("città € Łódź α")
                                                    << QByteArray("[S]\r\nK=citt\xE0 \x80 L\xF3" "dz ?\r\n");
        QTest::newRow("a capo nel valore resta una riga")
            << QByteArray("[S]\r\nK=1\r\n") << "S" << "K" << "a\r\n[X]\nb=c"
            << QByteArray("[S]\r\nK=a  [X] b=c\r\n");
        QTest::newRow("righe LF diventano CRLF") << QByteArray("[S]\nA=1\n") << "S" << "B" << "2"
                                                 << QByteArray("[S]\r\nA=1\r\nB=2\r\n");
        QTest::newRow("marca UTF-8 tolta, sezione non doppia")
            << QByteArray("\xEF\xBB\xBF[S]\r\nA=1\r\n") << "S" << "A" << "2" << QByteArray("[S]\r\nA=2\r\n");
        QTest::newRow("righe CR diventano CRLF") << QByteArray("[S]\rA=1\r[T]\rB=1\r") << "T" << "B" << "2"
                                                 << QByteArray("[S]\r\nA=1\r\n[T]\r\nB=2\r\n");
    }
    void scrittura()
    {
        QFETCH(QByteArray, prima);
        QFETCH(QString, sezione);
        QFETCH(QString, chiave);
        QFETCH(QString, valore);
        QFETCH(QByteArray, dopo);
        if (prima != "<nessuno>")
            QVERIFY(FileProva::Scrivi(m_percorso, prima));
        TIniFile ini(m_percorso);
        QVERIFY(ini.WriteString(sezione, chiave, valore));
        QCOMPARE(FileProva::Leggi(m_percorso), dopo);
        // Only the file itself is left: no temporary or lock file.
        QCOMPARE(FileProva::Contenuto(m_cartella.path()), QStringList{QStringLiteral("Smistaturni.ini")});
    }

    void scritturaPiuChiavi()
    {
        QVERIFY(FileProva::Scrivi(m_percorso, "[B]\r\nk=1\r\n"));
        QVERIFY(TIniFile(m_percorso).WriteStrings({{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")},
                                                   {QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("2")},
                                                   {QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("3")}}));
        QCOMPARE(FileProva::Leggi(m_percorso), QByteArray("[B]\r\nk=2\r\n[A]\r\nx=1\r\ny=3\r\n"));
    }

    // Every failed write: exact message, the old file untouched, nothing left behind.
    void scritturaFallita_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("file in sola lettura") << "file";
        QTest::newRow("cartella in sola lettura") << "cartella";
        QTest::newRow("cartella in sola lettura, nessun file") << "cartella-vuota";
        QTest::newRow("cartella mancante") << "mancante";
        QTest::newRow("il file e' una cartella") << "cartella-al-posto";
    }
    void scritturaFallita()
    {
        QFETCH(QString, caso);
        const QByteArray vecchio = "[S]\r\nK=vecchio\r\n";
        QString percorso = m_percorso;
        if (caso == QLatin1String("file") || caso == QLatin1String("cartella"))
            QVERIFY(FileProva::Scrivi(m_percorso, vecchio));
        if (caso == QLatin1String("file"))
            QVERIFY(FileProva::SolaLettura(m_percorso));
        if (caso.startsWith(QLatin1String("cartella-vuota")) || caso == QLatin1String("cartella")) {
#ifdef Q_OS_WIN
            // Windows ignores a folder's read-only mark; a share's own rights say it.
            QSKIP("a folder's read-only mark does not stop writes on Windows");
#endif
            QVERIFY(FileProva::SolaLettura(m_cartella.path()));
        }
        if (caso == QLatin1String("mancante"))
            percorso = m_cartella.filePath(QStringLiteral("non/esiste/Smistaturni.ini"));
        if (caso == QLatin1String("cartella-al-posto"))
            QVERIFY(m_cartella.mkdir(QStringLiteral("Smistaturni.ini")));
        const QStringList primaDi = FileProva::Contenuto(m_cartella.path());

        TIniFile ini(percorso);
        for (int modo = 0; modo < 2; ++modo) {
            const TRiuscita scritto =
                modo == 0 ? ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("nuovo"))
                          : ini.WriteStrings({{QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1")},
                                              {QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("nuovo")}});
            QVERIFY2(!scritto, "the write did not fail");
            QCOMPARE(scritto.Errore().Testo, Errore(percorso));
        }
        FileProva::Scrivibile(m_cartella.path());
        QCOMPARE(FileProva::Contenuto(m_cartella.path()), primaDi);
        if (caso == QLatin1String("file") || caso == QLatin1String("cartella"))
            QCOMPARE(FileProva::Leggi(m_percorso), vecchio);
    }

    // A lock left by a holder that crashed on another machine stops being
    // honoured after a few seconds; the write then goes through.
    void bloccoAbbandonato()
    {
        const QString blocco = m_percorso + QStringLiteral(".lock");
        QVERIFY(FileProva::Scrivi(blocco, "4242\nSmistaturni\naltra-postazione\n"));
        QFile f(blocco);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(TIniFile(m_percorso).WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
        QCOMPARE(TIniFile(m_percorso).ReadString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
        QVERIFY(!QFile::exists(blocco));
    }

    // An exception inside the modification leaves the file and the lock as they were.
    void modificaInterrotta()
    {
        QVERIFY(FileProva::Scrivi(m_percorso, "[S]\r\nK=1\r\n"));
        TIniFile ini(m_percorso);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, (void)ini.Modifica([](TDocumentoIni &d) {
            d.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"));
            throw std::runtime_error("interrotta");
        }));
        QCOMPARE(FileProva::Leggi(m_percorso), QByteArray("[S]\r\nK=1\r\n"));
        QVERIFY(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("3")));
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("3"));
    }

    void datiEnte_data()
    {
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QByteArray>("riga");
        QTest::addColumn<QString>("letto");
        QTest::newRow("normale") << "Studio Associato Verdi" << QByteArray("Denominazione=Studio Associato Verdi")
                                 << "Studio Associato Verdi";
        QTest::newRow("vuoto") << "" << QByteArray("Denominazione=") << "";
        QTest::newRow("solo spazi") << " \t " << QByteArray("Denominazione=") << "";
        QTest::newRow("spazi ai lati") << "  Verdi & C.  " << QByteArray("Denominazione=Verdi & C.") << "Verdi & C.";
        QTest::newRow("tra virgolette") << "\"Verdi\"" << QByteArray("Denominazione=\"Verdi\"") << "Verdi";
        QTest::newRow("accenti") << QStringLiteral("Società Più") << QByteArray("Denominazione=Societ\xE0 Pi\xF9")
                                 << QStringLiteral("Società Più");
    }
    void datiEnte()
    {
        QFETCH(QString, scritto);
        QFETCH(QByteArray, riga);
        QFETCH(QString, letto);
        QVERIFY(FileProva::Scrivi(m_percorso, "[Chiamata Corrente]\r\nNumero=B7\r\n"));
        TImpostazioni imp{TCartella(m_cartella.path())};
        QCOMPARE(imp.Percorso(), m_percorso);
        QCOMPARE(imp.LeggiDatiEnte().Denominazione, QString());
        QVERIFY(imp.ScriviDatiEnte({scritto, QStringLiteral(" Via Roma 1 "), QString(), QStringLiteral("9-13")}));
        const TDatiEnte d = imp.LeggiDatiEnte();
        QCOMPARE(d.Denominazione, letto);
        QCOMPARE(d.Indirizzo, QStringLiteral("Via Roma 1"));
        QCOMPARE(d.Recapiti, QString());
        QCOMPARE(d.Orari, QStringLiteral("9-13"));
        QCOMPARE(FileProva::Leggi(m_percorso),
                 "[Chiamata Corrente]\r\nNumero=B7\r\n[Dati Ente]\r\n" + riga
                     + "\r\nIndirizzo=Via Roma 1\r\nRecapiti=\r\nOrari=9-13\r\n");
    }

    void ufficio()
    {
        TImpostazioni imp{TCartella(m_cartella.path())};
        const TUfficio &b = *Uffici::PerLettera(QLatin1Char('B'));
        const TUfficio &l = *Uffici::PerLettera(QLatin1Char('L'));
        QCOMPARE(imp.LeggiUfficio(b).Operatore, QString());
        QVERIFY(imp.ScriviUfficio(b, {QStringLiteral(" Dott. Neri "), QStringLiteral("Contabilità")}));
        QVERIFY(imp.ScriviUfficio(l, {QStringLiteral("Rossi"), QString()}));
        QVERIFY(imp.ScriviUfficio(b, {QStringLiteral("Dott.ssa Bruni"), QStringLiteral("Paghe")}));
        QCOMPARE(imp.LeggiUfficio(b).Operatore, QStringLiteral("Dott.ssa Bruni"));
        QCOMPARE(imp.LeggiUfficio(b).Servizi, QStringLiteral("Paghe"));
        QCOMPARE(imp.LeggiUfficio(l).Operatore, QStringLiteral("Rossi"));
        QCOMPARE(FileProva::Leggi(m_percorso),
                 QByteArray("[Ufficio B]\r\nOperatore=Dott.ssa Bruni\r\nServizi=Paghe\r\n"
                            "[Ufficio L]\r\nOperatore=Rossi\r\nServizi=\r\n"));
    }

    void impostazioniInSolaLettura()
    {
        QVERIFY(FileProva::Scrivi(m_percorso, "[Ufficio A]\r\nOperatore=X\r\n"));
        QVERIFY(FileProva::SolaLettura(m_percorso));
        TImpostazioni imp{TCartella(m_cartella.path())};
        const TRiuscita scritto =
            imp.ScriviUfficio(*Uffici::PerLettera(QLatin1Char('A')), {QStringLiteral("Y"), QStringLiteral("Z")});
        QVERIFY2(!scritto, "the write did not fail");
        QCOMPARE(scritto.Errore().Testo, Errore(m_percorso));
        QCOMPARE(imp.LeggiUfficio(*Uffici::PerLettera(QLatin1Char('A'))).Operatore, QStringLiteral("X"));
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "tst_data_ini.moc"
