// Reading an archive for the windows: in blocks, only the waiting records
// when that is all the window needs, read-only, and never an archive too
// large to be real.

#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include "data/Archivio.h"
#include "data/FileCondiviso.h"
#include "data/Sistema.h" // ESTALE where the system lacks it
#include "data/Uffici.h"

#include <QFileInfo>
#include <QTest>

#include <cerrno>

namespace {

TScheda Scheda(const QString &numero, const QString &stato)
{
    return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), numero, QStringLiteral("UFFICIO A"),
                   QStringLiteral("14/12/2021"), QStringLiteral("09:05:07"), stato};
}

// Offset of the status field's length byte in a record.
constexpr int PosizioneStato = 196;

// A record whose status field holds exactly `lunghezza` and `byte` (the
// field's 20 bytes after the length byte, padded with `riempimento`).
QByteArray ConStato(quint8 lunghezza, const QByteArray &byte, char riempimento = '\0')
{
    QByteArray dati = Scheda(QStringLiteral("A1"), QString()).Codifica();
    dati[PosizioneStato] = char(lunghezza);
    const QByteArray campo = byte + QByteArray(20, riempimento);
    dati.replace(PosizioneStato + 1, 20, campo.left(20));
    return dati;
}

struct TVisite {
    QList<qint64> Posizioni;
    QStringList Numeri;
};

} // namespace

Q_DECLARE_METATYPE(TEsitoLettura)
Q_DECLARE_METATYPE(TMotivo)

class TestLettura : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;
    QString m_percorso;

    TEsitoLettura Leggi(bool soloInAttesa, TVisite &visite, qint64 fermaDopo = -1)
    {
        TArchivio a(m_percorso);
        if (!a.ApriInLettura())
            return TEsitoLettura::Errore;
        const TArchivio::TVisita visita = [&](const TSchedaPosizionata &s) {
            visite.Posizioni << s.Posizione;
            visite.Numeri << s.Scheda.Numero;
            return visite.Posizioni.size() != fermaDopo;
        };
        return soloInAttesa ? a.ScorriInAttesa(visita) : a.Scorri(visita);
    }

private slots:
    // A failure worth another try at once is one the user may also try again
    // a moment later, and an action that did not fail is never "passing".
    void motiviPassaggeri_data()
    {
        QTest::addColumn<int>("errore");
        QTest::addColumn<bool>("subito");  // tried again within the action
        QTest::addColumn<bool>("dopo");    // the user asked to press again
        QTest::newRow("EIO") << EIO << true << true;
        QTest::newRow("EBUSY") << EBUSY << true << true;
        QTest::newRow("EAGAIN") << EAGAIN << true << true;
        QTest::newRow("ESTALE") << ESTALE << true << true;
        QTest::newRow("ENOENT") << ENOENT << false << true;
        QTest::newRow("ETXTBSY") << ETXTBSY << false << true;
        QTest::newRow("EACCES") << EACCES << false << false;
        QTest::newRow("ENOSPC") << ENOSPC << false << false;
        QTest::newRow("EISDIR") << EISDIR << false << false;
    }

    void motiviPassaggeri()
    {
        QFETCH(int, errore);
        QFETCH(bool, subito);
        QFETCH(bool, dopo);
        QCOMPARE(FileCondiviso::Passeggero(errore), subito);
        QCOMPARE(MotivoPassaggero(FileCondiviso::MotivoErrore(errore)), dopo);
        QVERIFY(!MotivoPassaggero(TMotivo::Nessuno));
        for (int e = 1; e < 200; ++e)
            QVERIFY2(!FileCondiviso::Passeggero(e) || MotivoPassaggero(FileCondiviso::MotivoErrore(e)),
                     qPrintable(QString::number(e)));
    }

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

    // The waiting test looks at the status bytes only; it must agree with
    // decoding the field, trimming it and comparing it exactly.
    void inAttesaComeIlTestoDecodificato_data()
    {
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<char>("riempimento");
        QTest::addColumn<bool>("inAttesa");
        QTest::newRow("PRENOTATO") << 9 << QByteArray("PRENOTATO") << '\0' << true;
        QTest::newRow("blanks and controls around") << 14 << QByteArray(" \t\x01PRENOTATO\r\n") << '\0' << true;
        QTest::newRow("NUL before") << 10 << QByteArray("\0PRENOTATO", 10) << '\0' << true;
        QTest::newRow("bytes past the length do not count") << 9 << QByteArray("PRENOTATOXYZ") << 'Q' << true;
        QTest::newRow("damaged length read as the capacity") << 255 << QByteArray("PRENOTATO") << ' ' << true;
        QTest::newRow("damaged length, text up to the end") << 255 << QByteArray("PRENOTATO") << 'X' << false;
        QTest::newRow("lower case") << 9 << QByteArray("prenotato") << '\0' << false;
        QTest::newRow("mixed case") << 9 << QByteArray("Prenotato") << '\0' << false;
        QTest::newRow("cut") << 8 << QByteArray("PRENOTATO") << '\0' << false;
        QTest::newRow("no-break space is not a blank") << 10 << QByteArray("PRENOTATO\xA0") << '\0' << false;
        QTest::newRow("ellipsis byte is not a blank") << 10 << QByteArray("\x85PRENOTATO") << '\0' << false;
        QTest::newRow("served") << 7 << QByteArray("SERVITO") << '\0' << false;
        QTest::newRow("empty") << 0 << QByteArray("PRENOTATO") << '\0' << false;
        QTest::newRow("inner blank") << 10 << QByteArray("PRENO TATO") << '\0' << false;
    }
    void inAttesaComeIlTestoDecodificato()
    {
        QFETCH(int, lunghezza);
        QFETCH(QByteArray, byte);
        QFETCH(char, riempimento);
        QFETCH(bool, inAttesa);
        const QByteArray record = ConStato(quint8(lunghezza), byte, riempimento);
        QCOMPARE(record.size(), DimensioneScheda);
        QCOMPARE(Trim(TScheda::Decodifica(record.constData()).Stato) == StatoPrenotato, inAttesa);
        QVERIFY(FileProva::Scrivi(m_percorso, record));

        TVisite tutte;
        QCOMPARE(Leggi(false, tutte), TEsitoLettura::Letto);
        QCOMPARE(tutte.Posizioni, QList<qint64>{1});
        TVisite attesa;
        QCOMPARE(Leggi(true, attesa), TEsitoLettura::Letto);
        QCOMPARE(attesa.Posizioni, inAttesa ? QList<qint64>{1} : QList<qint64>{});
    }

    // Many blocks, a trailing incomplete record: every whole record once, in
    // order, with its own position; the waiting ones alone when asked.
    void blocchiEPosizioni()
    {
        constexpr int Quante = 10007;
        QByteArray dati;
        dati.reserve(Quante * DimensioneScheda + 50);
        QList<qint64> posizioniInAttesa;
        QStringList tutti;
        for (int i = 1; i <= Quante; ++i) {
            const bool attesa = i % 3 == 0 || i == Quante;
            const QString numero = QStringLiteral("A") + QString::number(i);
            dati += Scheda(numero, attesa ? StatoPrenotato : StatoServito).Codifica();
            tutti << numero;
            if (attesa)
                posizioniInAttesa << i;
        }
        dati += QByteArray(50, 'P');
        QVERIFY(FileProva::Scrivi(m_percorso, dati));

        TVisite visite;
        QCOMPARE(Leggi(false, visite), TEsitoLettura::Letto);
        QCOMPARE(visite.Numeri, tutti);
        QCOMPARE(visite.Posizioni.size(), Quante);
        QCOMPARE(visite.Posizioni.first(), 1);
        QCOMPARE(visite.Posizioni.last(), Quante);

        TVisite attesa;
        QCOMPARE(Leggi(true, attesa), TEsitoLettura::Letto);
        QCOMPARE(attesa.Posizioni, posizioniInAttesa);
        for (qsizetype i = 0; i < attesa.Posizioni.size(); ++i)
            QCOMPARE(attesa.Numeri.at(i), QStringLiteral("A") + QString::number(attesa.Posizioni.at(i)));

        // A visitor that has what it needs stops the reading.
        TVisite fermata;
        QCOMPARE(Leggi(true, fermata, 2), TEsitoLettura::Letto);
        QCOMPARE(fermata.Posizioni, (QList<qint64>{3, 6}));
        // Reading never changes the archive.
        QCOMPARE(FileProva::Leggi(m_percorso), dati);
    }

    // A sparse file of more records than an office could ever issue is
    // refused at once, without a single record read.
    void troppeSchede_data()
    {
        QTest::addColumn<bool>("soloInAttesa");
        QTest::newRow("every record") << false;
        QTest::newRow("waiting only") << true;
    }
    void troppeSchede()
    {
        QFETCH(bool, soloInAttesa);
        QFile file(m_percorso);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize((MassimoSchede + 1) * DimensioneScheda));
        file.close();
        TVisite visite;
        QCOMPARE(Leggi(soloInAttesa, visite), TEsitoLettura::TroppoGrande);
        QVERIFY(visite.Posizioni.isEmpty());

        TArchivio a(m_percorso);
        QVERIFY(a.ApriInLettura());
        QVERIFY(!a.LeggiTutte());
    }

    // More waiting tickets than any office leaves unserved: the waiting reader
    // gives up rather than fill memory; up to the limit it reads them all.
    void troppiInAttesa_data()
    {
        QTest::addColumn<qint64>("inAttesa");
        QTest::addColumn<TEsitoLettura>("esito");
        QTest::newRow("at the limit") << MassimoInAttesa << TEsitoLettura::Letto;
        QTest::newRow("one over") << MassimoInAttesa + 1 << TEsitoLettura::TroppoGrande;
    }
    void troppiInAttesa()
    {
        QFETCH(qint64, inAttesa);
        QFETCH(TEsitoLettura, esito);
        const QByteArray prenotato = Scheda(QStringLiteral("A1"), StatoPrenotato).Codifica();
        const QByteArray servito = Scheda(QStringLiteral("A2"), StatoServito).Codifica();
        QFile file(m_percorso);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(servito.repeated(1000)) == 1000 * DimensioneScheda);
        QVERIFY(file.write(prenotato.repeated(inAttesa)) == inAttesa * DimensioneScheda);
        file.close();

        TVisite visite;
        QCOMPARE(Leggi(true, visite), esito);
        QCOMPARE(visite.Posizioni.size(), qMin(inAttesa, MassimoInAttesa));
        QCOMPARE(visite.Posizioni.first(), 1001);
        // Reading every record has no such limit: the choice still finds a ticket.
        TVisite tutte;
        QCOMPARE(Leggi(false, tutte, 3), TEsitoLettura::Letto);
        QCOMPARE(tutte.Posizioni, (QList<qint64>{1, 2, 3}));
    }

    // Opening for reading: a read-only archive is read; a missing one is
    // created empty, as every opening does; what cannot be an archive fails
    // and stays as it is.
    void aperturaInLettura_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("aperto");
        QTest::addColumn<int>("schede");
        QTest::addColumn<TMotivo>("motivo");
        QTest::newRow("read-only file") << "solalettura" << true << 2 << TMotivo::Nessuno;
        QTest::newRow("missing file") << "mancante" << true << 0 << TMotivo::Nessuno;
        QTest::newRow("missing folder") << "cartella mancante" << false << 0 << TMotivo::Irraggiungibile;
        QTest::newRow("a folder at its name") << "cartella" << false << 0 << TMotivo::NonValido;
    }
    void aperturaInLettura()
    {
        QFETCH(QString, caso);
        QFETCH(bool, aperto);
        QFETCH(int, schede);
        QFETCH(TMotivo, motivo);
        if (caso == QLatin1String("solalettura")) {
            QVERIFY(FileProva::Scrivi(m_percorso, Scheda(QStringLiteral("A1"), StatoPrenotato).Codifica()
                                                      + Scheda(QStringLiteral("A2"), StatoServito).Codifica()));
            QVERIFY(FileProva::SolaLettura(m_percorso));
        } else if (caso == QLatin1String("cartella mancante")) {
            m_percorso = m_temporanea->filePath(QStringLiteral("manca/2021.ufa"));
        } else if (caso == QLatin1String("cartella")) {
            QVERIFY(QDir().mkdir(m_percorso));
        }
        const QByteArray prima = FileProva::Leggi(m_percorso);

        TArchivio a(m_percorso);
        // A failure always says why, for the window to word it.
        const TRiuscita apertura = a.ApriInLettura();
        QCOMPARE(apertura.Riuscito(), aperto);
        QCOMPARE(apertura.Motivo(), motivo);
        TVisite visite;
        QCOMPARE(a.Scorri([&](const TSchedaPosizionata &s) {
            visite.Posizioni << s.Posizione;
            return true;
        }),
                 aperto ? TEsitoLettura::Letto : TEsitoLettura::Errore);
        QCOMPARE(visite.Posizioni.size(), schede);
        a.Chiudi();

        QCOMPARE(FileProva::Leggi(m_percorso), prima);
        if (caso == QLatin1String("mancante"))
            QCOMPARE(QFileInfo(m_percorso).size(), 0);
        if (caso == QLatin1String("cartella mancante"))
            QVERIFY(!QFileInfo::exists(m_percorso));
        if (caso == QLatin1String("cartella"))
            QVERIFY(QFileInfo(m_percorso).isDir());
    }

    // The archive open for reading takes no write, even by mistake.
    void inLetturaNonScrive()
    {
        QVERIFY(FileProva::Scrivi(m_percorso, Scheda(QStringLiteral("A1"), StatoPrenotato).Codifica()));
        const QByteArray prima = FileProva::Leggi(m_percorso);
        TArchivio a(m_percorso);
        QVERIFY(a.ApriInLettura());
        QVERIFY(!a.Accoda(Scheda(QStringLiteral("A2"), StatoPrenotato)));
        QVERIFY(!a.Riscrivi(1, Scheda(QStringLiteral("A1"), StatoServito)));
        a.Chiudi();
        QCOMPARE(FileProva::Leggi(m_percorso), prima);
    }
};

QTEST_GUILESS_MAIN(TestLettura)
#include "tst_data_lettura.moc"
