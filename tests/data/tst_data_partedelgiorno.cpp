// What an action reads of a long year: the waiting records from where
// waiting began at the last reading, in this process or stored by an
// earlier start (proved, else from the start), the
// people ahead from the end of the archive back to the day's start, and the
// day's part of the journal found from its end. Bytes are counted by the
// kernel (this process's read calls), never timed.

#include "lavori/EsitoSegnato.h"
#include "supporto/Anno.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"
#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/FileCondiviso.h"
#include "data/MemoriaAttesa.h"
#include "data/Orologio.h"
#include "data/Uffici.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

namespace {

const QDate Oggi(2026, 11, 20);

TScheda Scheda(qint64 contatore, const QDate &giorno, const QString &stato)
{
    return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), QStringLiteral("A%1").arg(contatore),
                   QStringLiteral("UFFICIO A"), TestoData(giorno), QStringLiteral("09:%1:00").arg(contatore % 60, 2, 10, QLatin1Char('0')),
                   stato};
}

// `servite` records of past days served, then `oggi` records of today, of
// which those at `attese` (1-based among today's) wait.
QByteArray Anno(qint64 servite, qint64 oggi, const QList<qint64> &attese)
{
    QByteArray dati;
    dati.reserve((servite + oggi) * DimensioneScheda);
    for (qint64 i = 1; i <= servite; ++i)
        dati += Scheda(i, Oggi.addDays(-1 - (servite - i) / 100), StatoServito).Codifica();
    for (qint64 i = 1; i <= oggi; ++i)
        dati += Scheda(servite + i, Oggi, attese.contains(i) ? StatoPrenotato : StatoServito).Codifica();
    return dati;
}

bool Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size();
}

// Positions of the waiting records, through the reading under test.
QList<qint64> InAttesa(const QString &percorso)
{
    TArchivio a(percorso);
    QList<qint64> posizioni;
    if (!a.ApriInLettura() || a.ScorriInAttesa([&](const TSchedaPosizionata &s) {
            posizioni << s.Posizione;
            return true;
        }) != TEsitoLettura::Letto)
        return {-1};
    return posizioni;
}

// The same, worked out from every record.
QList<qint64> InAttesaDaTutte(const QString &percorso)
{
    TArchivio a(percorso);
    QList<qint64> posizioni;
    if (!a.ApriInLettura() || a.Scorri([&](const TSchedaPosizionata &s) {
            if (Trim(s.Scheda.Stato) == StatoPrenotato)
                posizioni << s.Posizione;
            return true;
        }) != TEsitoLettura::Letto)
        return {-1};
    return posizioni;
}

enum class TCambio { Nessuno, Accodate, ServitaLaPrima, Azzerato, AzzeratoUguale, RiscrittaPrima, Sostituito, Accorciato };

QByteArray Riga(const char *evento, qint64 posizione, const QDate &giorno, const char *ora)
{
    return QByteArray(evento) + ";UFFICIO A;A" + QByteArray::number(posizione) + ';' + QByteArray::number(posizione)
           + ";Rossi;desk;" + TestoData(giorno).toLatin1() + ';' + ora + "\r\n";
}

// A journal of `giorni` past days of `perGiorno` lines each, then `oggi`
// lines of today.
QByteArray DiarioDi(int giorni, int perGiorno, int oggi)
{
    QByteArray dati = Diario::Intestazione();
    qint64 n = 0;
    for (int g = giorni; g >= 1; --g)
        for (int i = 0; i < perGiorno; ++i)
            dati += Riga("EMESSO", ++n, Oggi.addDays(-g), "10:00:00");
    for (int i = 0; i < oggi; ++i)
        dati += Riga(i % 2 ? "CHIAMATO" : "EMESSO", ++n, Oggi, "11:00:00");
    return dati;
}

QList<QByteArray> RigheDelGiorno(const QString &percorso, const QDate &giorno, bool *letto = nullptr)
{
    QList<QByteArray> righe;
    const bool esito = Diario::ScorriGiorno(percorso, giorno, [&](QByteArrayView r) { righe << r.toByteArray(); });
    if (letto)
        *letto = esito;
    return righe;
}

// The same, from every line.
QList<QByteArray> RigheDelGiornoDaTutte(const QString &percorso, const QDate &giorno)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> righe = f.readAll().split('\n');
    righe.removeLast(); // the part after the last line end
    // After the heading and after the last line of an earlier day.
    qsizetype da = 1;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QDate data = Diario::DataDellaRiga(righe.at(i));
        if (data.isValid() && data < giorno)
            da = i + 1;
    }
    return righe.mid(da);
}

} // namespace

// Where this desk stores what it remembers across starts.
QString FileMemoria()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Smistaturni"),
                     QStringLiteral("Memoria"))
        .fileName();
}

// The stored entry's `chiave` set to `valore` (the line dropped when empty).
QByteArray ConValore(QByteArray ini, const QString &chiave, const QByteArray &valore)
{
    const QRegularExpression riga(QStringLiteral("^1\\\\%1=[^\\n]*\\n").arg(chiave),
                                  QRegularExpression::MultilineOption);
    QString testo = QString::fromLatin1(ini);
    testo.replace(riga, valore.isEmpty() ? QString() : QStringLiteral("1\\%1=%2\n").arg(chiave, QString::fromLatin1(valore)));
    return testo.toLatin1();
}

Q_DECLARE_METATYPE(TCambio)

class TestParteDelGiorno : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;
    QString m_archivio;
    QString m_diario;

private slots:
    void init()
    {
        // A write of the remembered places still under way would count in
        // the bytes read here.
        MemoriaAttesa::Attendi();
        m_temporanea = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_temporanea->isValid());
        m_archivio = m_temporanea->filePath(QStringLiteral("2026.ufa"));
        m_diario = m_temporanea->filePath(QStringLiteral("Diario2026.csv"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_temporanea->filePath(QStringLiteral("utente")));
    }

    void cleanup()
    {
        MemoriaAttesa::Dimentica();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    // Whatever happened between two readings, the second finds exactly the
    // waiting records a reading of every record finds.
    void attesaDopoUnCambio_data()
    {
        QTest::addColumn<TCambio>("cambio");
        QTest::addColumn<bool>("avvio");
        const QList<std::pair<const char *, TCambio>> cambi{
            {"nothing changed", TCambio::Nessuno},
            {"tickets appended by a copy that remembers nothing", TCambio::Accodate},
            {"the first waiting served", TCambio::ServitaLaPrima},
            {"archive reset and refilled", TCambio::Azzerato},
            {"reset, the record before the place the same", TCambio::AzzeratoUguale},
            {"a record before the place rewritten as waiting", TCambio::RiscrittaPrima},
            {"archive replaced by a whole-file write", TCambio::Sostituito},
            {"archive cut short", TCambio::Accorciato}};
        // The same, with the program started again in between: the place
        // comes from this desk's stored memory.
        for (const bool avvio : {false, true})
            for (const auto &[nome, cambio] : cambi)
                QTest::newRow(qPrintable(QString::fromLatin1(nome) + (avvio ? QStringLiteral(", after a start") : QString())))
                    << cambio << avvio;
    }

    void attesaDopoUnCambio()
    {
        QFETCH(TCambio, cambio);
        QFETCH(bool, avvio);
        QVERIFY(Scrivi(m_archivio, Anno(300, 20, {5, 6, 19})));
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{305, 306, 319}));
        if (avvio) {
            MemoriaAttesa::Dimentica();
            QCOMPARE(MemoriaAttesa::Leggi().size(), 1);
        }

        // Record 304, just before where waiting begins, is what proves the place.
        QByteArray anno = Anno(300, 20, {5, 6, 19});
        switch (cambio) {
        case TCambio::Nessuno:
            break;
        case TCambio::Accodate: {
            TArchivio a(m_archivio);
            QVERIFY(a.Apri());
            QVERIFY(a.Accoda(Scheda(321, Oggi, StatoPrenotato)));
            break;
        }
        case TCambio::ServitaLaPrima:
            QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(m_archivio, 305, Scheda(305, Oggi, StatoPrenotato), TestoData(Oggi),
                                                          QStringLiteral("09:05:00"))).Esito,
                     TEsitoServito::Servito);
            break;
        case TCambio::Azzerato:
            QVERIFY(TArchivio::Elimina(m_archivio));
            QVERIFY(Scrivi(m_archivio, Anno(0, 400, {2, 350})));
            break;
        case TCambio::AzzeratoUguale:
            // Only the file's identity tells this one from the old.
            anno.replace(DimensioneScheda, DimensioneScheda, Scheda(2, Oggi, StatoPrenotato).Codifica());
            QVERIFY(TArchivio::Elimina(m_archivio));
            QVERIFY(Scrivi(m_archivio, anno));
            break;
        case TCambio::RiscrittaPrima: {
            QFile f(m_archivio);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(303 * DimensioneScheda));
            QCOMPARE(f.write(Scheda(304, Oggi, StatoPrenotato).Codifica()), qint64(DimensioneScheda));
            break;
        }
        case TCambio::Sostituito:
            anno.replace(9 * DimensioneScheda, DimensioneScheda, Scheda(10, Oggi, StatoPrenotato).Codifica());
            QVERIFY(FileCondiviso::Sostituisci(m_archivio, anno));
            break;
        case TCambio::Accorciato: {
            QVERIFY(QFile::resize(m_archivio, 200 * DimensioneScheda));
            QFile f(m_archivio);
            QVERIFY(f.open(QIODevice::Append));
            QVERIFY(f.write(Scheda(201, Oggi, StatoPrenotato).Codifica()) == DimensioneScheda);
            break;
        }
        }
        const QList<qint64> attese = InAttesaDaTutte(m_archivio);
        QVERIFY(!attese.contains(-1));
        QCOMPARE(InAttesa(m_archivio), attese);
        // And once more, from what that reading remembered.
        QCOMPARE(InAttesa(m_archivio), attese);
    }

    // A year of 25,000 records: the first reading reads them all, the next
    // about one record, plus what was appended.
    void secondaLetturaLeggePoco()
    {
#ifdef Q_OS_WIN
        QSKIP("bytes read are counted through Linux's /proc/self/io: the Linux build measures them");
#endif
        QVERIFY(Scrivi(m_archivio, Anno(24990, 10, {8, 9})));
        const qint64 anno = 25000 * qint64(DimensioneScheda);
        qint64 prima = ByteLetti();
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{24998, 24999}));
        QVERIFY2(ByteLetti() - prima >= anno, "the first reading knows nothing: it reads everything");
        prima = ByteLetti();
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{24998, 24999}));
        const qint64 seconda = ByteLetti() - prima;
        // The /proc reading itself counts a few hundred bytes.
        QVERIFY2(seconda <= 4 * DimensioneScheda + 512, qPrintable(QString::number(seconda)));
    }

    // The first reading after a start reads from the place the last run
    // stored: the stored entry (a few hundred bytes of local settings), the
    // record before the place and the waiting ones.
    void dopoUnAvvioLeggePoco()
    {
#ifdef Q_OS_WIN
        QSKIP("bytes read are counted through Linux's /proc/self/io: the Linux build measures them");
#endif
        QVERIFY(Scrivi(m_archivio, Anno(24990, 10, {8, 9})));
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{24998, 24999}));
        MemoriaAttesa::Dimentica();
        QVERIFY(QFile::exists(FileMemoria()));
        const qint64 prima = ByteLetti();
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{24998, 24999}));
        const qint64 letti = ByteLetti() - prima;
        QVERIFY2(letti <= 4 * DimensioneScheda + 4096, qPrintable(QString::number(letti)));
    }

    // Whatever the stored entry turned into (hand edits, another program's
    // keys, a damaged file), the first reading after a start finds exactly
    // the waiting records, reading everything unless the entry proves sound.
    void vociGuaste_data()
    {
        QTest::addColumn<QByteArray>("chiave"); // empty: the whole file replaced by `valore`
        QTest::addColumn<QByteArray>("valore");
        QTest::addColumn<bool>("usata");
        const QByteArray altra = Scheda(1, Oggi.addDays(-3), StatoServito).Codifica().toBase64();
        QTest::newRow("sound") << QByteArray("Posizione") << QByteArray("305") << true;
        QTest::newRow("record before the place of another ticket") << QByteArray("Precedente") << altra << false;
        QTest::newRow("record before the place not base64") << QByteArray("Precedente") << QByteArray("@@@=") << false;
        QTest::newRow("record before the place one byte short")
            << QByteArray("Precedente") << Scheda(304, Oggi, StatoServito).Codifica().left(216).toBase64() << false;
        QTest::newRow("record before the place missing") << QByteArray("Precedente") << QByteArray() << false;
        QTest::newRow("place moved on") << QByteArray("Posizione") << QByteArray("306") << false;
        QTest::newRow("place moved back") << QByteArray("Posizione") << QByteArray("304") << false;
        QTest::newRow("place zero") << QByteArray("Posizione") << QByteArray("0") << false;
        QTest::newRow("place negative") << QByteArray("Posizione") << QByteArray("-7") << false;
        QTest::newRow("place past any archive") << QByteArray("Posizione") << QByteArray("99999999999") << false;
        QTest::newRow("place not a number") << QByteArray("Posizione") << QByteArray("trecento") << false;
        QTest::newRow("another file") << QByteArray("File") << QByteArray("12345") << false;
        QTest::newRow("another creation") << QByteArray("Creato") << QByteArray("1") << false;
        QTest::newRow("a longer archive than now") << QByteArray("Schede") << QByteArray("321") << false;
        QTest::newRow("another archive's entry") << QByteArray("Archivio") << QByteArray("/altrove/2026.ufa") << false;
        QTest::newRow("no time") << QByteArray("Cambiato") << QByteArray() << false;
        QTest::newRow("binary junk") << QByteArray() << QByteArray("\x00\xff[Attesa]\n\x01=\xfe\n", 15) << false;
        QTest::newRow("a file of another kind") << QByteArray() << QByteArray(60 * 1024, 'x') << false;
        // Only so many entries are looked at; the first one still proves sound.
        QTest::newRow("a count beyond reason") << QByteArray("size") << QByteArray("2000000000") << true;
    }

    void vociGuaste()
    {
#ifdef Q_OS_WIN
        QSKIP("bytes read are counted through Linux's /proc/self/io: the Linux build measures them");
#endif
        QFETCH(QByteArray, chiave);
        QFETCH(QByteArray, valore);
        QFETCH(bool, usata);
        QVERIFY(Scrivi(m_archivio, Anno(300, 20, {5, 6, 19})));
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{305, 306, 319}));
        MemoriaAttesa::Dimentica();
        QByteArray ini = FileProva::Leggi(FileMemoria());
        QVERIFY(ini.contains("1\\Posizione=305\n"));
        if (chiave == "size")
            ini.replace("size=1", QByteArray(QByteArray("size=") + valore));
        else
            ini = chiave.isEmpty() ? valore : ConValore(ini, QString::fromLatin1(chiave), valore);
        QVERIFY(FileProva::Scrivi(FileMemoria(), ini));
        // Edited behind the settings' back: a time of its own, so the settings'
        // cache of the file reads it again even when its length stayed the same.
        {
            QFile modificato(FileMemoria());
            QVERIFY(modificato.open(QIODevice::ReadWrite));
            QVERIFY(modificato.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                           QFileDevice::FileModificationTime));
        }
        const qint64 prima = ByteLetti();
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{305, 306, 319}));
        const qint64 letti = ByteLetti() - prima;
        if (usata)
            QVERIFY2(letti < 20 * DimensioneScheda, qPrintable(QString::number(letti)));
        else
            QVERIFY2(letti >= 320 * DimensioneScheda, qPrintable(QString::number(letti)));
    }

    // The stored entries stay few: the places that moved last, none that
    // has not moved for over a year; one per archive.
    void vociLimitate()
    {
        const qint64 adesso = QDateTime::currentMSecsSinceEpoch();
        QList<TInizioAttesa> voci;
        for (int i = 0; i < 3 * MemoriaAttesa::MassimoVoci; ++i)
            voci << TInizioAttesa{m_temporanea->filePath(QStringLiteral("%1.ufa").arg(i)),
                                  {qint64(10) * DimensioneScheda, quint64(1000 + i), 0},
                                  3,
                                  Scheda(2, Oggi, StatoServito).Codifica(),
                                  adesso - 60'000 * (i % 2 ? 3 * MemoriaAttesa::MassimoVoci - i : i)};
        voci[0].Cambiato = adesso - (MemoriaAttesa::GiorniMassimi + 1) * 24 * 3600 * 1000;
        QVERIFY(MemoriaAttesa::Scrivi(voci));
        const QList<TInizioAttesa> lette = MemoriaAttesa::Leggi();
        QCOMPARE(lette.size(), MemoriaAttesa::MassimoVoci);
        for (qsizetype i = 1; i < lette.size(); ++i)
            QVERIFY(lette.at(i - 1).Cambiato >= lette.at(i).Cambiato);
        // The oldest kept is newer than every one left out.
        for (const TInizioAttesa &v : voci)
            if (std::none_of(lette.cbegin(), lette.cend(), [&](const TInizioAttesa &l) { return l.Archivio == v.Archivio; }))
                QVERIFY(v.Cambiato <= lette.last().Cambiato);
        QCOMPARE(lette.first().File.Inode, quint64(1000 + 3 * MemoriaAttesa::MassimoVoci - 1));
        QCOMPARE(lette.first().Precedente, voci.first().Precedente);
    }

    // Written back only when the place moved, and a desk whose settings
    // cannot be written still reads right.
    void scrittaSoloSeCambia()
    {
        QVERIFY(Scrivi(m_archivio, Anno(300, 20, {5, 6, 19})));
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{305, 306, 319}));
        MemoriaAttesa::Attendi();
        QVERIFY(QFile::remove(FileMemoria()));
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{305, 306, 319}));
        MemoriaAttesa::Attendi();
        QVERIFY2(!QFile::exists(FileMemoria()), "nothing moved: nothing written");
        QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(m_archivio, 305, Scheda(305, Oggi, StatoPrenotato),
                                                      TestoData(Oggi), QStringLiteral("09:05:00")))
                     .Esito,
                 TEsitoServito::Servito);
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{306, 319}));
        MemoriaAttesa::Attendi();
        const QList<TInizioAttesa> lette = MemoriaAttesa::Leggi();
        QCOMPARE(lette.size(), 1);
        QCOMPARE(lette.first().Posizione, qint64(306));

        // Settings under a plain file: nothing can be stored.
        QFile intralcio(m_temporanea->filePath(QStringLiteral("intralcio")));
        QVERIFY(intralcio.open(QIODevice::WriteOnly));
        intralcio.close();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, intralcio.fileName());
        MemoriaAttesa::Dimentica();
        QCOMPARE(InAttesa(m_archivio), (QList<qint64>{306, 319}));
        QVERIFY(TArchivio::Elimina(m_archivio));
        QVERIFY(Scrivi(m_archivio, Anno(0, 30, {3})));
        QCOMPARE(InAttesa(m_archivio), QList<qint64>{3});
        MemoriaAttesa::Dimentica();
        QCOMPARE(InAttesa(m_archivio), QList<qint64>{3});
#ifndef Q_OS_WIN
        // Under Windows what could not be written still reads back in this
        // process: there only the readings are checked.
        QVERIFY(MemoriaAttesa::Leggi().isEmpty());
#endif
    }

    // People ahead: today's waiting records before the new one, read back
    // to the day's start only.
    void davantiDelGiorno_data()
    {
        QTest::addColumn<QByteArray>("archivio");
        QTest::addColumn<qint64>("prima");
        QTest::addColumn<qint64>("davanti");
        QTest::newRow("first of the day") << Anno(500, 1, {1}) << qint64(501) << qint64(0);
        QTest::newRow("three waiting of five") << Anno(500, 6, {1, 3, 5, 6}) << qint64(506) << qint64(3);
        QTest::newRow("those after it do not count") << Anno(500, 6, {1, 3, 5, 6}) << qint64(504) << qint64(2);
        // A ticket left from yesterday is not ahead of anyone.
        QByteArray ieri = Anno(500, 3, {1, 2});
        ieri.replace(499 * DimensioneScheda, DimensioneScheda, Scheda(500, Oggi.addDays(-1), StatoPrenotato).Codifica());
        QTest::newRow("yesterday's waiting ticket") << ieri << qint64(503) << qint64(2);
        QTest::newRow("a whole archive of today") << Anno(0, 300, {1, 150, 299, 300}) << qint64(300) << qint64(3);
    }

    void davantiDelGiorno()
    {
        QFETCH(QByteArray, archivio);
        QFETCH(qint64, prima);
        QFETCH(qint64, davanti);
        QVERIFY(Scrivi(m_archivio, archivio));
        TArchivio a(m_archivio);
        QVERIFY(a.ApriInLettura());
        QCOMPARE(a.InAttesaDelGiornoPrima(prima, Oggi), std::optional<qint64>(davanti));
    }

    void davantiLeggeIlGiorno()
    {
#ifdef Q_OS_WIN
        QSKIP("bytes read are counted through Linux's /proc/self/io: the Linux build measures them");
#endif
        QVERIFY(Scrivi(m_archivio, Anno(24990, 10, {8, 9})));
        TArchivio a(m_archivio);
        QVERIFY(a.ApriInLettura());
        const qint64 prima = ByteLetti();
        QCOMPARE(a.InAttesaDelGiornoPrima(25001, Oggi), std::optional<qint64>(2));
        QVERIFY(ByteLetti() - prima <= 64 * DimensioneScheda + 512);
    }

    // The day's part of the journal, however its lines fall on the blocks
    // read back from the end.
    void righeDelGiorno_data()
    {
        QTest::addColumn<QByteArray>("diario");
        QTest::newRow("heading only") << Diario::Intestazione();
        QTest::newRow("nothing today") << DiarioDi(3, 10, 0);
        QTest::newRow("today only") << DiarioDi(0, 0, 12);
        QTest::newRow("a long year, a short day") << DiarioDi(200, 20, 9);
        QTest::newRow("a day longer than a block") << DiarioDi(30, 50, 3000);
        QByteArray tagliata = DiarioDi(2, 5, 4);
        tagliata += "EMESSO;UFFICIO A;A9";
        QTest::newRow("a cut last line") << tagliata;
        QByteArray virgolette = DiarioDi(2, 5, 0);
        virgolette += "EMESSO;UFFICIO A;A1;1;\"Rossi; Anna\";desk;" + TestoData(Oggi).toLatin1() + ";10:00:00\r\n";
        QTest::newRow("a quoted field") << virgolette;
    }

    void righeDelGiorno()
    {
        QFETCH(QByteArray, diario);
        QVERIFY(Scrivi(m_diario, diario));
        bool letto = false;
        QCOMPARE(RigheDelGiorno(m_diario, Oggi, &letto), RigheDelGiornoDaTutte(m_diario, Oggi));
        QVERIFY(letto);
        // Again from the remembered start, after a line more.
        QVERIFY(Diario::Scrivi(m_diario, TVoceDiario{TEvento::Servito, QStringLiteral("UFFICIO A"), QStringLiteral("A1"), 1,
                                                     QStringLiteral("Rossi"), QStringLiteral("desk"), TestoData(Oggi),
                                                     QStringLiteral("12:00:00")}));
        QCOMPARE(RigheDelGiorno(m_diario, Oggi), RigheDelGiornoDaTutte(m_diario, Oggi));
        // A line written and the day read back through the same open: the
        // day as the file now holds it, the new line included, and a
        // memory that the next reading still finds right.
        QList<QByteArray> scritte;
        const Diario::TScrittoELetto esito = Diario::ScriviELeggiGiorno(
            m_diario,
            {TVoceDiario{TEvento::Chiamato, QStringLiteral("UFFICIO A"), QStringLiteral("A2"), 2, QStringLiteral("Rossi"),
                         QStringLiteral("desk"), TestoData(Oggi), QStringLiteral("12:01:00")}},
            Diario::TScrittore::Libero, Oggi, [&](QByteArrayView r) { scritte << r.toByteArray(); });
        QVERIFY(esito.Scritto);
        QVERIFY(esito.GiornoLetto);
        QCOMPARE(scritte, RigheDelGiornoDaTutte(m_diario, Oggi));
        QVERIFY(scritte.last().startsWith("CHIAMATO;UFFICIO A;A2;2;"));
        QCOMPARE(RigheDelGiorno(m_diario, Oggi), RigheDelGiornoDaTutte(m_diario, Oggi));
    }

    void diarioCambiato()
    {
        QVERIFY(Scrivi(m_diario, DiarioDi(5, 10, 4)));
        QCOMPARE(RigheDelGiorno(m_diario, Oggi).size(), 4);
        // A new journal in its place (a restored copy): read from its end again.
        QVERIFY(FileCondiviso::Sostituisci(m_diario, DiarioDi(1, 100, 7)));
        QCOMPARE(RigheDelGiorno(m_diario, Oggi), RigheDelGiornoDaTutte(m_diario, Oggi));
        // The next day starts from the end.
        QCOMPARE(RigheDelGiorno(m_diario, Oggi.addDays(1)), QList<QByteArray>{});
        bool letto = false;
        QCOMPARE(RigheDelGiorno(m_temporanea->filePath(QStringLiteral("Diario2025.csv")), Oggi, &letto),
                 QList<QByteArray>{});
        QVERIFY2(letto, "a missing journal has no lines");
    }

    void diarioLeggeIlGiorno()
    {
#ifdef Q_OS_WIN
        QSKIP("bytes read are counted through Linux's /proc/self/io: the Linux build measures them");
#endif
        // About a year of a busy practice: 300,000 lines.
        QVERIFY(Scrivi(m_diario, DiarioDi(300, 1000, 40)));
        qint64 prima = ByteLetti();
        QCOMPARE(RigheDelGiorno(m_diario, Oggi).size(), 40);
        const qint64 prima_ = ByteLetti() - prima;
        QVERIFY2(prima_ <= 8 * 1024 + 512, qPrintable(QString::number(prima_)));
        prima = ByteLetti();
        QCOMPARE(RigheDelGiorno(m_diario, Oggi).size(), 40);
        const qint64 seconda = ByteLetti() - prima;
        QVERIFY2(seconda <= 40 * 80 + 512, qPrintable(QString::number(seconda)));
    }
};

QTEST_GUILESS_MAIN(TestParteDelGiorno)
#include "tst_data_partedelgiorno.moc"
