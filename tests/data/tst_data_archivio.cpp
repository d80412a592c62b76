// The ticket archive: record layout, Windows-1252 text, file operations,
// the locked numbering and the locked "served" rewrite.

#include "lavori/EsitoSegnato.h"
#include "supporto/Esiti.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include "data/Archivio.h"
#include "data/Cp1252.h"
#include "supporto/Voci.h"

#include <QStringDecoder>
#include <QTest>
#include <atomic>
#include <clocale>
#include <thread>

namespace {

// Checks an archive of fixed 217-byte records, from the encoding of its text up to the operations
// done under a lock. init() gives every test a fresh folder and one archive path in it; the file
// tests put known records there, run an operation and compare the raw bytes before and after, so
// that damage to a neighbouring record shows as well as a wrong result. Positions count from 1, so
// record p starts at byte (p - 1) * 217. The common record is built here, with the number and, if
// given, the state chosen by the caller.
TScheda Scheda(const QString &numero, const QString &stato = StatoPrenotato)
{
    return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), numero, QStringLiteral("UFFICIO A"),
                   QStringLiteral("14/12/2021"), QStringLiteral("09:05:07"), stato};
}

// Puts `testo` as a length-prefixed field at `posizione` of `dati`.
void Campo(QByteArray &dati, int posizione, const QByteArray &testo)
{
    // One byte of length, then the text. The replacement swaps as many bytes as it inserts, so the
    // record keeps its size as long as the text fits before the end.
    dati[posizione] = char(testo.size());
    dati.replace(posizione + 1, testo.size(), testo);
}

} // namespace

// Lets a whole record travel through a data column and QFETCH, as segnaServitoSchedaIntera()
// needs.
Q_DECLARE_METATYPE(TScheda)

class TestArchivio : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;
    // Path of the archive under test. init() sets it but creates no file, so a test can also start
    // from a missing archive.
    QString m_percorso;

    // Valid only between init() and cleanup(), while the temporary folder exists.
    QString Cartella() const { return m_temporanea->path(); }

    // Reads through an archive object of its own. A failure and an empty archive both give an
    // empty list, so callers must check the size they expect.
    QList<TSchedaPosizionata> TutteLeSchede()
    {
        TArchivio a(m_percorso);
        if (!a.Apri())
            return {};
        return a.LeggiTutte().value_or(QList<TSchedaPosizionata>());
    }

    void Riempi(int quante)
    {
        TArchivio a(m_percorso);
        QVERIFY(a.Apri());
        for (int i = 1; i <= quante; ++i)
            QCOMPARE(Valore(a.Accoda(Scheda(QStringLiteral("A") + QString::number(i)))), std::optional<qint64>(i));
    }

private slots:
    void init()
    {
        m_temporanea = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_temporanea->isValid());
        m_percorso = m_temporanea->filePath(QStringLiteral("2021.ufa"));
    }
    void cleanup()
    {
        m_temporanea.reset();
    }

    // --- Windows-1252 ---

    // Our fixed table agrees with the platform's converter wherever that
    // converter knows the byte.
    void codePageComeLaPiattaforma()
    {
        // Used only to learn whether Qt has this converter; without it there is nothing to compare
        // with and the test is skipped.
        QStringDecoder icu("windows-1252");
        if (!icu.isValid())
            QSKIP("no Windows-1252 converter on this system");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            // A new decoder for each byte, so that an error on one byte cannot show in hasError()
            // for the next.
            QStringDecoder decoder("windows-1252");
            const QString atteso = decoder.decode(QByteArrayView(&byte, 1));
            const QString nostro = Cp1252::Decodifica(&byte, 1);
            QCOMPARE(nostro.size(), 1);
            // Windows-1252 leaves a few bytes undefined. Where the converter reports an error or
            // gives the replacement character, only the length and the round trip are checked.
            if (!decoder.hasError() && atteso != QStringLiteral("\ufffd"))
                QCOMPARE(nostro, atteso);
            QCOMPARE(Cp1252::Codifica(nostro), QByteArray(1, byte)); // every byte round-trips
        }
    }

    void equivalenti_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QByteArray>("byte");
        // In these literals a hex escape runs on for as long as hex digits follow, so check the
        // next character when changing a text.
        QTest::newRow("italiano") << QStringLiteral("È così però") << QByteArray("\xC8 cos\xEC per\xF2");
        // These signs have bytes of their own in the range 0x80 to 0x9F, where Windows-1252
        // differs from Latin-1.
        QTest::newRow("euro e virgolette") << QStringLiteral("€ „…“") << QByteArray("\x80 \x84\x85\x93");
        // Accented letters missing from the code page lose the accent and keep the base letter.
        QTest::newRow("accenti assenti") << QStringLiteral("ā Ś ő ț") << QByteArray("a S o t");
        // With no equivalent, each character becomes one question mark, so the length still tells
        // how many there were.
        QTest::newRow("greco") << QStringLiteral("αβ") << QByteArray("??");
        // The ligature and the full-width letter are replaced by plain letters, but the
        // superscript two has its own byte and must not turn into "2".
        QTest::newRow("compatibilita'") << QStringLiteral("ﬁ Ａ ²") << QByteArray("fi A \xB2");
        // Unicode gives these stroked letters no decomposition, so removing accents alone would
        // not reach L and D.
        QTest::newRow("lettere con tratto") << QStringLiteral("Łukasz Đ") << QByteArray("Lukasz D");
        // The emoji takes two UTF-16 units but counts as one character: one question mark, not
        // two.
        QTest::newRow("fuori dal piano base") << QStringLiteral("a😀b") << QByteArray("a?b");
        // Half of a surrogate pair also gives one question mark, and the letter after it is not
        // swallowed.
        QTest::newRow("surrogato isolato") << QString(QChar(0xD800)) + QLatin1Char('x') << QByteArray("?x");
        QTest::newRow("cinese") << QStringLiteral("中") << QByteArray("?");
        // Letter and combining accent are joined first: e with U+0301 becomes the single byte
        // 0xE9, not an "e" with a stray mark.
        QTest::newRow("lettera e accento separati") << QStringLiteral("e\u0301 E\u0300") << QByteArray("\xE9 \xC8");
        // No composed form of q with an accent exists, so both accents are dropped rather than
        // turned into question marks.
        QTest::newRow("accento senza lettera composta") << QStringLiteral("q\u0301\u0301x") << QByteArray("qx");
        QTest::newRow("spazi tipografici") << QStringLiteral("a\u2002b\u2009c") << QByteArray("a b c");
        // Zero-width characters vanish without leaving a blank or a question mark.
        QTest::newRow("invisibili tolti") << QStringLiteral("a\u200Bb\uFEFF") << QByteArray("ab");
    }
    void equivalenti()
    {
        QFETCH(QString, testo);
        QFETCH(QByteArray, byte);
        QCOMPARE(Cp1252::Codifica(testo), byte);
    }

    // The result does not depend on the process locale.
    void indipendenteDalLocale()
    {
        // One character for each path: a letter that loses its accent, one with no equivalent, one
        // with its own accented byte, and the euro sign.
        const QString testo = QStringLiteral("ā α città €");
        const char *locali[] = {"C", "C.UTF-8", "POSIX"};
        const QByteArray atteso = Cp1252::Codifica(testo);
        for (const char *locale : locali) {
            // setlocale() returns null for a locale the system lacks; that one is skipped.
            if (!std::setlocale(LC_ALL, locale))
                continue;
            QCOMPARE(Cp1252::Codifica(testo), atteso);
        }
        // The locale belongs to the whole process, so the tests that follow get "C" and not the
        // last one tried.
        std::setlocale(LC_ALL, "C");
        QCOMPARE(atteso, QByteArray("a ? citt\xE0 \x80"));
    }

    // --- record ---

    // The exact bytes of one record: fixes the offsets and the length bytes.
    void schedaByteEsatti()
    {
        // Starting from zeros fixes the unused bytes too: the rest of a field after its text must
        // be zero. Each field takes its length byte plus its capacity, so the first, with 60, ends
        // where the next begins at 61, and the last, at 196 with 20, ends the record at 217.
        QByteArray atteso(DimensioneScheda, '\0');
        Campo(atteso, 0, "Rossi");
        Campo(atteso, 61, "Paghe");
        Campo(atteso, 122, "A3");
        Campo(atteso, 143, "UFFICIO A");
        Campo(atteso, 174, "14/12/2021");
        Campo(atteso, 185, "09:05:07");
        Campo(atteso, 196, "PRENOTATO");
        // The blanks around the number are gone before encoding, so its length byte is 2.
        QCOMPARE(Scheda(QStringLiteral("  A3 ")).Codifica(), atteso);
    }

    void campi_data()
    {
        QTest::addColumn<QString>("servizi");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("serviziLetti");
        QTest::addColumn<QString>("numeroLetto");
        QTest::addColumn<int>("lunghezzaNumero");
        // Seven times ten digits and five letters make 75 characters, 15 more than the field
        // holds.
        const QString settantacinque = QStringLiteral("0123456789").repeated(7) + QStringLiteral("ABCDE");
        QTest::newRow("75 caratteri") << settantacinque << "A1" << settantacinque.left(60) << "A1" << 2;
        QTest::newRow("spazi intorno al numero") << "x" << "  A3 " << "x" << "A3" << 2;
        // Control characters at the ends are trimmed like blanks, which leaves the four characters
        // of L105.
        QTest::newRow("controlli ai lati") << "\t\r\nx\x01" << QStringLiteral("\x02L105\x1f") << "x" << "L105" << 4;
        // The accented letter and the long dash both exist in Windows-1252, so the text comes back
        // unchanged.
        QTest::newRow("accenti") << QStringLiteral("Contabilità e IVA – 730") << "B7"
                                 << QStringLiteral("Contabilità e IVA – 730") << "B7" << 2;
        QTest::newRow("greco") << QStringLiteral("Servizio Ω") << "A1" << "Servizio ?" << "A1" << 2;
        // The length byte has to hold the 20 characters kept, not the 25 given; otherwise a reader
        // would run into the office field.
        QTest::newRow("numero troppo lungo") << "" << QStringLiteral("A").repeated(25) << ""
                                             << QStringLiteral("A").repeated(20) << 20;
        QTest::newRow("vuoti") << "" << "" << "" << "" << 0;
        // A closest equivalent longer than its character is cut at the capacity too.
        QTest::newRow("equivalente lungo tagliato") << QStringLiteral("x").repeated(59) + QStringLiteral("ﬁ") << "A1"
                                                    << QStringLiteral("x").repeated(59) + QStringLiteral("f")
                                                    << "A1" << 2;
    }
    void campi()
    {
        QFETCH(QString, servizi);
        QFETCH(QString, numero);
        QFETCH(QString, serviziLetti);
        QFETCH(QString, numeroLetto);
        QFETCH(int, lunghezzaNumero);
        TScheda s = Scheda(numero);
        s.Servizi = servizi;
        const QByteArray dati = s.Codifica();
        QCOMPARE(dati.size(), DimensioneScheda);
        // The length byte of the number, at offset 122. The cast keeps a value above 127 from
        // turning negative where char is signed.
        QCOMPARE(int(static_cast<unsigned char>(dati[122])), lunghezzaNumero);
        // The decoder gets a bare pointer and no size, so the buffer must hold a full record; the
        // size check above ensures it.
        const TScheda letta = TScheda::Decodifica(dati.constData());
        QCOMPARE(letta.Servizi, serviziLetti);
        QCOMPARE(letta.Numero, numeroLetto);
        // The neighbours of the two varied fields must survive: an overlong text may be cut but
        // may not spill over.
        QCOMPARE(letta.Operatore, QStringLiteral("Rossi"));
        QCOMPARE(letta.Ufficio, QStringLiteral("UFFICIO A"));
        QCOMPARE(letta.Stato, StatoPrenotato);
    }

    // A damaged length byte is read as the capacity, never into the next field.
    void lunghezzaDanneggiata_data()
    {
        // Offset of the field's length byte and the number of text bytes after it. The last field
        // matters most, since reading too far there would leave the record.
        QTest::addColumn<int>("posizione");
        QTest::addColumn<int>("capacita");
        QTest::newRow("Operatore") << 0 << 60;
        QTest::newRow("Numero") << 122 << 20;
        QTest::newRow("Ora") << 185 << 10;
        QTest::newRow("Stato, ultimo campo") << 196 << 20;
    }
    void lunghezzaDanneggiata()
    {
        QFETCH(int, posizione);
        QFETCH(int, capacita);
        const TScheda originale = Scheda(QStringLiteral("A1"));
        QByteArray dati = originale.Codifica();
        // The field is filled to its capacity with a known letter, so the text expected under a
        // bad length is exactly that many "z".
        dati.replace(posizione + 1, capacita, QByteArray(capacita, 'z'));
        // 255 is above every field's capacity. Taken literally at offset 196, it would read far
        // beyond byte 217.
        dati[posizione] = char(255);
        // The fields in the order they have in the record, which the search by offset below relies
        // on.
        const auto campi = [](const TScheda &s) {
            return QStringList{s.Operatore, s.Servizi, s.Numero, s.Ufficio, s.Data, s.Ora, s.Stato};
        };
        QStringList attesi = campi(originale);
        // Turns the offset into the field's place in the list, for example 122 into 2, the number.
        // Only that entry may differ from the original record.
        const int indice = QList<int>{0, 61, 122, 143, 174, 185, 196}.indexOf(posizione);
        attesi[indice] = QString(capacita, QLatin1Char('z'));
        QCOMPARE(campi(TScheda::Decodifica(dati.constData())), attesi);
    }

    // --- file ---

    void primaApertura()
    {
        TArchivio a(m_percorso);
        QVERIFY(!QFile::exists(m_percorso));
        QVERIFY(a.Apri());
        QCOMPARE(QFileInfo(m_percorso).size(), 0);
        QCOMPARE(a.Conta(), std::optional<qint64>(0));
        QCOMPARE(a.LeggiTutte()->size(), 0);
        QCOMPARE(Valore(a.Accoda(Scheda(QStringLiteral("A1")))), std::optional<qint64>(1));
        QCOMPARE(a.Conta(), std::optional<qint64>(1));
        a.Chiudi();
        QCOMPARE(QFileInfo(m_percorso).size(), DimensioneScheda);
    }

    void recordIncompleto()
    {
        Riempi(3);
        QFile f(m_percorso);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(100, 'x'));
        f.close();
        QCOMPARE(QFileInfo(m_percorso).size(), 3 * 217 + 100);

        TArchivio a(m_percorso);
        QVERIFY(a.Apri());
        QCOMPARE(a.Conta(), std::optional<qint64>(3));
        const auto tutte = a.LeggiTutte();
        QVERIFY(tutte);
        QCOMPARE(tutte->size(), 3);
        QCOMPARE(tutte->at(2).Posizione, 3);
        QCOMPARE(tutte->at(2).Scheda.Numero, QStringLiteral("A3"));
        QCOMPARE(Valore(a.Accoda(Scheda(QStringLiteral("A4")))), std::optional<qint64>(4));
        a.Chiudi();
        QCOMPARE(QFileInfo(m_percorso).size(), 4 * 217);
        QCOMPARE(FileProva::Leggi(m_percorso).mid(651), Scheda(QStringLiteral("A4")).Codifica());
    }

    void riscrittura()
    {
        Riempi(5);
        const QByteArray prima = FileProva::Leggi(m_percorso);
        TArchivio a(m_percorso);
        QVERIFY(a.Apri());
        QVERIFY(a.Riscrivi(2, Scheda(QStringLiteral("A2"), StatoServito)));
        // Positions that are not records: refused, the file unchanged.
        QVERIFY(!a.Riscrivi(0, Scheda(QStringLiteral("X"))));
        // Position 6 is the first after the five records. Writing there would lengthen the
        // archive, so a rewrite must refuse it.
        QVERIFY(!a.Riscrivi(6, Scheda(QStringLiteral("X"))));
        QVERIFY(!a.Riscrivi(100, Scheda(QStringLiteral("X"))));
        a.Chiudi();
        const QByteArray dopo = FileProva::Leggi(m_percorso);
        QCOMPARE(dopo.size(), prima.size());
        // Record 2 fills bytes 217 to 433; what lies before and after must be identical.
        QCOMPARE(dopo.left(217), prima.left(217));
        QCOMPARE(dopo.mid(2 * 217), prima.mid(2 * 217));
        QCOMPARE(TScheda::Decodifica(dopo.constData() + 217).Stato, StatoServito);
    }

    // A record rewritten by replacing the whole archive (a share client that
    // writes only at a file's end): the same bytes as a rewrite in place;
    // a position that is no record, or a lock no longer held, replaces
    // nothing; a trailing part of a record is left out; nothing beside it.
    void riscritturaSostituendo_data()
    {
        QTest::addColumn<qint64>("posizione");
        QTest::addColumn<int>("coda");    // bytes of a dead desk's part of a record after the 5
        QTest::addColumn<bool>("ancoraMio");
        QTest::addColumn<bool>("riuscita");
        QTest::newRow("first") << qint64(1) << 0 << true << true;
        QTest::newRow("middle") << qint64(3) << 0 << true << true;
        QTest::newRow("last") << qint64(5) << 0 << true << true;
        QTest::newRow("last, a part of a record after it") << qint64(5) << 100 << true << true;
        QTest::newRow("position 0") << qint64(0) << 0 << true << false;
        QTest::newRow("past the end") << qint64(6) << 0 << true << false;
        QTest::newRow("the part of a record") << qint64(6) << 100 << true << false;
        QTest::newRow("lock lost") << qint64(3) << 0 << false << false;
    }
    void riscritturaSostituendo()
    {
        QFETCH(qint64, posizione);
        QFETCH(int, coda);
        QFETCH(bool, ancoraMio);
        QFETCH(bool, riuscita);
        Riempi(5);
        const QByteArray intere = FileProva::Leggi(m_percorso);
        if (coda > 0)
            QVERIFY(FileProva::Scrivi(m_percorso, intere + QByteArray(coda, 'x')));
        const QByteArray prima = FileProva::Leggi(m_percorso);
        const TScheda servita = Scheda(QStringLiteral("A") + QString::number(posizione), StatoServito);
        const TRiuscita esito =
            TArchivio::RiscriviSostituendo(m_percorso, posizione, servita, [&] { return ancoraMio; });
        QCOMPARE(esito.Riuscito(), riuscita);
        const TMotivo motivo = esito.Motivo();
        const QByteArray dopo = FileProva::Leggi(m_percorso);
        if (riuscita) {
            QCOMPARE(motivo, TMotivo::Nessuno);
            QByteArray attesa = intere;
            attesa.replace((posizione - 1) * DimensioneScheda, DimensioneScheda, servita.Codifica());
            QCOMPARE(dopo, attesa);
        } else {
            QVERIFY(motivo != TMotivo::Nessuno);
            QCOMPARE(dopo, prima);
        }
        QCOMPARE(Voci(Cartella()), QStringList{QStringLiteral("2021.ufa")});
    }

    // Before Apri() every operation fails with an empty result or false, and none creates the file
    // as a side effect.
    void senzaApertura()
    {
        TArchivio a(m_percorso);
        QVERIFY(!a.Conta());
        QVERIFY(!a.Accoda(Scheda(QStringLiteral("A1"))));
        QVERIFY(!a.LeggiTutte());
        QVERIFY(!a.Riscrivi(1, Scheda(QStringLiteral("A1"))));
        QVERIFY(!QFile::exists(m_percorso));
    }

    // An archive that cannot be opened fails and is never replaced.
    void aperturaFallita_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("file in sola lettura") << "file";
        QTest::newRow("cartella mancante") << "mancante";
        QTest::newRow("una cartella al posto del file") << "cartella";
    }
    void aperturaFallita()
    {
        QFETCH(QString, caso);
        QString percorso = m_percorso;
        if (caso == QLatin1String("file")) {
            Riempi(2);
            QVERIFY(FileProva::SolaLettura(m_percorso));
        } else if (caso == QLatin1String("mancante")) {
            percorso = m_temporanea->filePath(QStringLiteral("non/c'e'/2021.ufa"));
        } else {
            QVERIFY(QDir(Cartella()).mkdir(QStringLiteral("2021.ufa")));
        }
        const QByteArray prima = FileProva::Leggi(percorso);
        TArchivio a(percorso);
        QVERIFY(!a.Apri());
        QVERIFY(!a.Conta());
        int chiamate = 0;
        const TEsito<TAssegnazione> assegnato = TArchivio::AssegnaNumero(percorso, [&](qint64 n) {
            ++chiamate;
            return Scheda(QStringLiteral("A") + QString::number(n));
        });
        QVERIFY(!assegnato);
        // The failure names its reason, for the window to word.
        QVERIFY(assegnato.Motivo() != TMotivo::Nessuno);
        if (caso == QLatin1String("file"))
            QCOMPARE(assegnato.Motivo(), TMotivo::SolaLettura);
        QCOMPARE(chiamate, 0);
        QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(percorso, 1, QStringLiteral("A1"), QStringLiteral("UFFICIO A"),
                                                      QStringLiteral("x"), QStringLiteral("y"))).Esito,
                 TEsitoServito::Errore);
        QCOMPARE(FileProva::Leggi(percorso), prima);
        QVERIFY(!QFile::exists(percorso + QStringLiteral(".lock")));
    }

    void eliminazione()
    {
        QVERIFY(TArchivio::Elimina(m_percorso)); // none: already at the start
        Riempi(3);
        QVERIFY(TArchivio::Elimina(m_percorso));
        QVERIFY(!QFile::exists(m_percorso));
        // With the archive gone, numbering starts from 1 again, and AssegnaNumero() creates the
        // file without a separate Apri().
        const auto nuovo = TArchivio::AssegnaNumero(m_percorso, [](qint64 n) {
            return Scheda(QStringLiteral("C") + QString::number(n));
        });
        QVERIFY(nuovo);
        QCOMPARE(nuovo->Posizione, 1);
        QCOMPARE(nuovo->Scheda.Numero, QStringLiteral("C1"));
    }

    void eliminazioneRifiutata()
    {
        Riempi(2);
        QVERIFY(FileProva::SolaLettura(m_percorso));
        QVERIFY(!TArchivio::Elimina(m_percorso));
        // A refused deletion keeps both records: 434 bytes.
        QCOMPARE(QFileInfo(m_percorso).size(), 2 * 217);
    }

    // --- locked operations ---

    void assegnaNumero()
    {
        for (qint64 atteso = 1; atteso <= 3; ++atteso) {
            qint64 ricevuto = 0;
            // The builder is given the position its record will take, so the printed number can be
            // made from it; here 1, 2 and 3 become A1, A2 and A3.
            const auto a = TArchivio::AssegnaNumero(m_percorso, [&](qint64 n) {
                ricevuto = n;
                return Scheda(QStringLiteral("A") + QString::number(n));
            });
            QVERIFY(a);
            QCOMPARE(ricevuto, atteso);
            QCOMPARE(a->Posizione, atteso);
            QCOMPARE(a->Scheda.Numero, QStringLiteral("A") + QString::number(atteso));
        }
        const auto tutte = TutteLeSchede();
        QCOMPARE(tutte.size(), 3);
        QCOMPARE(tutte.at(2).Scheda.Numero, QStringLiteral("A3"));
        // The archive and its year's journal; no lock left behind.
        QCOMPARE(FileProva::Contenuto(Cartella()),
                 (QStringList{QStringLiteral("2021.ufa"), QStringLiteral("Diario2021.csv")}));
    }

    // An exception from the caller's record builder releases the lock and appends nothing.
    void assegnaNumeroInterrotto()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TArchivio::AssegnaNumero(m_percorso, [](qint64) -> TScheda {
            throw std::runtime_error("interrotto");
        }));
        // QFileInfo gives size 0 for a missing file too, so this holds whether or not an empty
        // archive was created.
        QCOMPARE(QFileInfo(m_percorso).size(), 0);
        QVERIFY(!QFile::exists(m_percorso + QStringLiteral(".lock")));
        // A second call succeeding shows that the interrupted one does not block later numbering.
        QVERIFY(TArchivio::AssegnaNumero(m_percorso, [](qint64 n) { return Scheda(QString::number(n)); }));
    }

    // While a desk on another machine holds the lock, counting waits for its
    // append, even though that lock file looks an hour old to this
    // workstation's clock (the machines' clocks differ).
    void assegnaNumeroAttendeIlBlocco()
    {
        Riempi(1);
        const QString percorsoBlocco = m_percorso + QStringLiteral(".lock");
        std::atomic<bool> preso{false};
        std::thread altraPostazione([&] {
            QFile blocco(percorsoBlocco);
            if (blocco.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                blocco.write("4242\nSmistaturni\naltra-postazione\n");
                blocco.flush();
                blocco.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
                blocco.close();
            }
            preso = true;
            QThread::msleep(300);
            TArchivio a(m_percorso);
            // Off the test thread: the waiter's position below proves this append.
            if (a.Apri())
                (void)a.Accoda(Scheda(QStringLiteral("A2")));
            a.Chiudi();
            QFile::remove(percorsoBlocco);
        });
        while (!preso)
            QThread::msleep(1);
        const auto a = TArchivio::AssegnaNumero(m_percorso, [](qint64 n) {
            return Scheda(QStringLiteral("A") + QString::number(n));
        });
        altraPostazione.join();
        QVERIFY(a);
        QCOMPARE(a->Posizione, 3);
        QCOMPARE(a->Scheda.Numero, QStringLiteral("A3"));
    }

    // A lock left by a desk that crashed elsewhere is taken over, even when
    // its time stamp lies in this workstation's future.
    void bloccoAbbandonato()
    {
        // Here no thread will ever remove the lock, unlike in the test before, so waiting for it
        // to go away cannot be enough.
        const QString blocco = m_percorso + QStringLiteral(".lock");
        QVERIFY(FileProva::Scrivi(blocco, "4242\nSmistaturni\naltra-postazione\n"));
        QFile f(blocco);
        // ReadWrite keeps the lock's text while its time is changed; WriteOnly alone would empty
        // the file.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        f.close();
        const auto a = TArchivio::AssegnaNumero(m_percorso, [](qint64 n) { return Scheda(QString::number(n)); });
        QVERIFY(a);
        QCOMPARE(a->Posizione, 1);
    }

    void segnaServito_data()
    {
        QTest::addColumn<qint64>("posizione");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("ufficio");
        QTest::addColumn<int>("esito");
        QTest::newRow("servito") << qint64(2) << "A2" << "UFFICIO A" << int(TEsitoServito::Servito);
        QTest::newRow("spazi nel numero") << qint64(2) << " A2 " << "UFFICIO A " << int(TEsitoServito::Servito);
        QTest::newRow("gia' servito") << qint64(3) << "A3" << "UFFICIO A" << int(TEsitoServito::Cambiato);
        QTest::newRow("altro numero") << qint64(2) << "A7" << "UFFICIO A" << int(TEsitoServito::Cambiato);
        QTest::newRow("altro ufficio") << qint64(2) << "A2" << "UFFICIO B" << int(TEsitoServito::Cambiato);
        QTest::newRow("oltre la fine") << qint64(5) << "A5" << "UFFICIO A" << int(TEsitoServito::Cambiato);
        QTest::newRow("posizione zero") << qint64(0) << "A0" << "UFFICIO A" << int(TEsitoServito::Cambiato);
    }
    void segnaServito()
    {
        QFETCH(qint64, posizione);
        QFETCH(QString, numero);
        QFETCH(QString, ufficio);
        QFETCH(int, esito);
        {
            TArchivio a(m_percorso);
            QVERIFY(a.Apri());
            QVERIFY(a.Accoda(Scheda(QStringLiteral("A1"))));
            QVERIFY(a.Accoda(Scheda(QStringLiteral("A2"))));
            QVERIFY(a.Accoda(Scheda(QStringLiteral("A3"), StatoServito)));
            QVERIFY(a.Accoda(Scheda(QStringLiteral("A4"))));
        }
        const QByteArray prima = FileProva::Leggi(m_percorso);
        QCOMPARE(int(EsitoSegnato(TArchivio::SegnaServito(m_percorso, posizione, numero, ufficio, QStringLiteral("15/12/2021"),
                                                           QStringLiteral("10:00:00"))).Esito),
                 esito);
        const QByteArray dopo = FileProva::Leggi(m_percorso);
        QCOMPARE(dopo.size(), prima.size());
        if (esito != int(TEsitoServito::Servito)) {
            QCOMPARE(dopo, prima);
            return;
        }
        QCOMPARE(dopo.left(217), prima.left(217));
        QCOMPARE(dopo.mid(434), prima.mid(434));
        const TScheda s = TScheda::Decodifica(dopo.constData() + 217);
        QCOMPARE(s.Stato, StatoServito);
        QCOMPARE(s.Data, QStringLiteral("15/12/2021"));
        QCOMPARE(s.Ora, QStringLiteral("10:00:00"));
        QCOMPARE(s.Numero, QStringLiteral("A2"));
        QCOMPARE(s.Operatore, QStringLiteral("Rossi"));
        QCOMPARE(s.Servizi, QStringLiteral("Paghe"));
        QCOMPARE(s.Ufficio, QStringLiteral("UFFICIO A"));
        QVERIFY(!QFile::exists(m_percorso + QStringLiteral(".lock")));
    }

    // After a reset the same number can sit at the same place again: only the
    // whole record tells the chosen ticket from the new one.
    void segnaServitoSchedaIntera_data()
    {
        QTest::addColumn<TScheda>("scelta");
        QTest::addColumn<int>("esito");
        const TScheda a2 = Scheda(QStringLiteral("A2"));
        TScheda altraOra = a2;
        altraOra.Ora = QStringLiteral("11:00:00");
        TScheda altroOperatore = a2;
        altroOperatore.Operatore = QStringLiteral("Bianchi");
        TScheda conBlank = a2;
        conBlank.Numero = QStringLiteral(" A2 ");
        QTest::newRow("same record") << a2 << int(TEsitoServito::Servito);
        QTest::newRow("blanks around the number") << conBlank << int(TEsitoServito::Servito);
        QTest::newRow("same number, issued at another time") << altraOra << int(TEsitoServito::Cambiato);
        QTest::newRow("same number, another operator") << altroOperatore << int(TEsitoServito::Cambiato);
    }
    void segnaServitoSchedaIntera()
    {
        QFETCH(TScheda, scelta);
        QFETCH(int, esito);
        {
            TArchivio a(m_percorso);
            QVERIFY(a.Apri());
            QVERIFY(a.Accoda(Scheda(QStringLiteral("A1"))));
            QVERIFY(a.Accoda(Scheda(QStringLiteral("A2"))));
        }
        const QByteArray prima = FileProva::Leggi(m_percorso);
        QCOMPARE(int(EsitoSegnato(TArchivio::SegnaServito(m_percorso, 2, scelta, QStringLiteral("15/12/2021"),
                                                           QStringLiteral("10:00:00"))).Esito),
                 esito);
        const QByteArray dopo = FileProva::Leggi(m_percorso);
        QCOMPARE(dopo.size(), prima.size());
        if (esito != int(TEsitoServito::Servito)) {
            QCOMPARE(dopo, prima);
            return;
        }
        QCOMPARE(dopo.left(217), prima.left(217));
        const TScheda s = TScheda::Decodifica(dopo.constData() + 217);
        QCOMPARE(s.Stato, StatoServito);
        QCOMPARE(s.Ora, QStringLiteral("10:00:00"));
    }
};

// A QCoreApplication is enough here, as nothing is drawn.
QTEST_GUILESS_MAIN(TestArchivio)
#include "tst_data_archivio.moc"
