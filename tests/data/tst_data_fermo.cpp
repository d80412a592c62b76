// A desk that stands still inside its lock, played in one process: at a
// named point of the holder's work another desk (a waiter whose watch has
// seen the lock unchanged past the stale limit) breaks the lock and does its
// own work to the end; then the holder goes on as a desk that wakes up does.
// Whatever the point, nothing another desk wrote is lost, no number is told
// twice, and the holder is told the final truth.

#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/Cartella.h"
#include "data/Diario.h"
#include "data/Ini.h"
#include "data/PuntiDiProva.h"
#include "data/Tabellone.h"

#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// A waiter's watch that runs 250 ms per look: the holder's lock, beaten
// every real second, looks unchanged past the stale limit at once.
struct TOrologioVeloce {
    std::shared_ptr<qint64> Ora = std::make_shared<qint64>(0);
    qint64 operator()() const { return *Ora += 250; }
};

// The other desk's work, done the first time the holder reaches `Punto` on
// a file whose name ends with `Suffisso`.
struct TFermata {
    QByteArray Punto;
    QString Suffisso;
    std::function<void()> Altro;
    bool Fatta = false;
};
TFermata *g_fermata = nullptr;

void Richiamo(const char *punto, const QString &percorso)
{
    if (!g_fermata || g_fermata->Fatta || g_fermata->Punto != punto || !percorso.endsWith(g_fermata->Suffisso))
        return;
    g_fermata->Fatta = true;
    g_fermata->Altro();
}

// Breaks the holder's lock as a waiter that watched it stand still does,
// fences included, and lets it go: the other desk's own work then takes it
// as any desk does.
void Rompi(const QString &percorso, TBlocco::TRecinto recinto)
{
    TBlocco rotto(percorso, recinto, TBlocco::TCartella::DaProvare, TOrologioVeloce());
    QVERIFY(rotto.Acquisito());
}

TScheda Biglietto(const QString &chi, qint64 contatore)
{
    TScheda s;
    s.Operatore = QStringLiteral("Operatore");
    s.Servizi = chi; // the desk's own records never match another's
    s.Numero = QStringLiteral("C") + QString::number(contatore);
    s.Ufficio = QStringLiteral("UFFICIO C");
    s.Data = QStringLiteral("05/01/2027");
    s.Ora = QStringLiteral("09:00:00");
    s.Stato = StatoPrenotato;
    return s;
}

QList<QByteArray> Righe(const QString &diario)
{
    QList<QByteArray> righe = FileProva::Leggi(diario).split('\n');
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    return righe;
}

} // namespace

class TestFermo : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_cartella;

    QString File(const QString &nome) const { return m_cartella->File(nome); }
    QString Archivio() const { return File(QStringLiteral("2027.ufc")); }
    QString Diario() const { return File(QStringLiteral("Diario2027.csv")); }

    // Every record is a desk's whole ticket at the place its number says, or
    // a place left empty for a late append; no number twice.
    void ControllaArchivio(const QSet<QString> &detti)
    {
        TArchivio a(Archivio());
        QVERIFY(a.ApriInLettura());
        const auto schede = a.LeggiTutte();
        QVERIFY(schede);
        QSet<QString> visti;
        for (const TSchedaPosizionata &s : *schede) {
            if (s.Scheda.Numero.isEmpty() && s.Scheda.Stato.isEmpty())
                continue; // room left by a breaker
            QCOMPARE(s.Scheda.Numero, QStringLiteral("C") + QString::number(s.Posizione));
            QVERIFY2(!visti.contains(s.Scheda.Numero), qPrintable(s.Scheda.Numero + QStringLiteral(" twice")));
            visti.insert(s.Scheda.Numero);
        }
        for (const QString &detto : detti)
            QVERIFY2(visti.contains(detto), qPrintable(detto + QStringLiteral(" was told but is not in the archive")));
    }

    // Every line is a whole journal line or a breaker's blank room; each
    // issue told is there once.
    void ControllaDiario(const QSet<QString> &detti)
    {
        QMap<QString, int> emessi;
        const QList<QByteArray> righe = Righe(Diario());
        QVERIFY(!righe.isEmpty());
        QVERIFY(righe.first().startsWith("\xEF\xBB\xBF" "Evento;"));
        for (qsizetype i = 1; i < righe.size(); ++i) {
            const QByteArray riga = righe.at(i).trimmed();
            if (riga.isEmpty())
                continue;
            QVERIFY2(Diario::DataDellaRiga(riga).isValid(), riga.constData());
            const QList<QByteArray> campi = Diario::Campi(riga);
            QCOMPARE(campi.size(), 8);
            if (campi.at(0) == "EMESSO")
                ++emessi[QString::fromUtf8(campi.at(2))];
        }
        for (const QString &detto : detti)
            QVERIFY2(emessi.value(detto) == 1,
                     qPrintable(detto + QStringLiteral(": %1 issue lines").arg(emessi.value(detto))));
    }

private slots:
    void init()
    {
        m_cartella = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_cartella->isValid());
        PuntiDiProva::Imposta(&Richiamo);
    }
    void cleanup()
    {
        PuntiDiProva::Imposta(nullptr);
        g_fermata = nullptr;
        m_cartella.reset();
    }

    void biglietto_data()
    {
        QTest::addColumn<QByteArray>("punto");
        QTest::addColumn<QString>("file");
        QTest::newRow("lock taken") << QByteArray("preso") << QStringLiteral(".ufc");
        QTest::newRow("after the check") << QByteArray("controllato") << QStringLiteral(".ufc");
        QTest::newRow("the write late") << QByteArray("scrittura") << QStringLiteral(".ufc");
        QTest::newRow("after the write") << QByteArray("scritto") << QStringLiteral(".ufc");
        QTest::newRow("journal opened") << QByteArray("diario-aperto") << QStringLiteral(".csv");
        QTest::newRow("journal read") << QByteArray("diario-letto") << QStringLiteral(".csv");
        QTest::newRow("journal line late") << QByteArray("scrittura") << QStringLiteral(".csv");
        QTest::newRow("after the journal line") << QByteArray("scritto") << QStringLiteral(".csv");
    }

    // A ticket: the holder's number is its record's place, the other desk's
    // ticket and journal line stay, whatever the point.
    void biglietto()
    {
        QFETCH(QByteArray, punto);
        QFETCH(QString, file);
        for (int i = 0; i < 3; ++i)
            QVERIFY(TArchivio::AssegnaNumero(Archivio(), [](qint64 n) { return Biglietto(QStringLiteral("prima"), n); }));
        QSet<QString> detti{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")};
        const qint64 diarioPrima = QFileInfo(Diario()).size();

        TFermata fermata{punto, file, [&] {
            // Inside its journal's lock the holder also holds the archive's:
            // both stand still, both are broken.
            Rompi(Archivio(), &TArchivio::Recinto);
            if (file == QLatin1String(".csv"))
                Rompi(Diario(), &Diario::Recinto);
            const auto altro =
                TArchivio::AssegnaNumero(Archivio(), [](qint64 n) { return Biglietto(QStringLiteral("altra"), n); });
            QVERIFY(altro);
            detti.insert(altro->Scheda.Numero);
        }};
        g_fermata = &fermata;
        const auto mio = TArchivio::AssegnaNumero(Archivio(), [](qint64 n) { return Biglietto(QStringLiteral("ferma"), n); });
        QVERIFY(fermata.Fatta);
        QVERIFY(mio);
        QVERIFY(mio->DiarioScritto);
        QCOMPARE(mio->Scheda.Numero, QStringLiteral("C") + QString::number(mio->Posizione));
        QVERIFY2(!detti.contains(mio->Scheda.Numero), qPrintable(mio->Scheda.Numero + QStringLiteral(" told twice")));
        detti.insert(mio->Scheda.Numero);
        ControllaArchivio(detti);
        ControllaDiario(detti);
        QVERIFY(QFileInfo(Diario()).size() > diarioPrima);
        // What it told is what the archive holds at that place.
        TArchivio a(Archivio());
        QVERIFY(a.ApriInLettura());
        QCOMPARE(a.Leggi(mio->Posizione)->Servizi, QStringLiteral("ferma"));
    }

    // Serving: the record is served once, the other desk's ticket stays.
    void servito_data()
    {
        QTest::addColumn<QByteArray>("punto");
        QTest::newRow("after the check") << QByteArray("controllato");
        QTest::newRow("the write late") << QByteArray("scrittura");
        QTest::newRow("after the write") << QByteArray("scritto");
    }
    void servito()
    {
        QFETCH(QByteArray, punto);
        const auto emesso =
            TArchivio::AssegnaNumero(Archivio(), [](qint64 n) { return Biglietto(QStringLiteral("prima"), n); });
        QVERIFY(emesso);
        QSet<QString> detti{emesso->Scheda.Numero};
        TFermata fermata{punto, QStringLiteral(".ufc"), [&] {
            Rompi(Archivio(), &TArchivio::Recinto);
            const auto altro =
                TArchivio::AssegnaNumero(Archivio(), [](qint64 n) { return Biglietto(QStringLiteral("altra"), n); });
            QVERIFY(altro);
            detti.insert(altro->Scheda.Numero);
        }};
        g_fermata = &fermata;
        const auto servito = TArchivio::SegnaServito(Archivio(), emesso->Posizione, emesso->Scheda,
                                                     QStringLiteral("05/01/2027"), QStringLiteral("09:30:00"));
        QVERIFY(fermata.Fatta);
        QVERIFY(servito);
        QCOMPARE(int(servito->Esito), int(TEsitoServito::Servito));
        ControllaArchivio(detti);
        TArchivio a(Archivio());
        QVERIFY(a.ApriInLettura());
        QCOMPARE(a.Leggi(emesso->Posizione)->Stato, StatoServito);
        int serviti = 0;
        for (const QByteArray &riga : Righe(Diario()))
            serviti += riga.startsWith("SERVITO;");
        QCOMPARE(serviti, 1);
    }

    // A call: the other desk's call stays on the board, the counter counts
    // both and never goes back, the holder's call is the current one.
    void chiamata_data()
    {
        QTest::addColumn<QByteArray>("punto");
        QTest::newRow("lock taken") << QByteArray("preso");
        QTest::newRow("writing the new board") << QByteArray("sostituzione");
        QTest::newRow("the rename late") << QByteArray("scrittura");
    }
    void chiamata()
    {
        QFETCH(QByteArray, punto);
        const TCartella cartella(m_cartella->path());
        QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO A"), QStringLiteral("Anna"), QString(),
                                 QStringLiteral("A1")));
        TFermata fermata{punto, QStringLiteral("Smistaturni.ini"), [&] {
            Rompi(cartella.Impostazioni(), nullptr);
            QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO B"), QStringLiteral("Bruno"), QString(),
                                     QStringLiteral("B1")));
        }};
        g_fermata = &fermata;
        const auto mia = PubblicaChiamata(cartella, QStringLiteral("UFFICIO C"), QStringLiteral("Carla"), QString(),
                                          QStringLiteral("C1"));
        QVERIFY(fermata.Fatta);
        QVERIFY(mia);
        // The board the holder found is the other desk's: the call is on top.
        QCOMPARE(mia->Numero, QStringLiteral("B1"));
        const TTabellone t = LeggiTabellone(cartella);
        QCOMPARE(t.Numero, QStringLiteral("C1"));
        QCOMPARE(t.Prima, QStringLiteral("UFFICIO B - Biglietto n. B1"));
        QCOMPARE(t.Seconda, QStringLiteral("UFFICIO A - Biglietto n. A1"));
        QCOMPARE(t.Progressivo, qint64(3));
        QCOMPARE(t.Recenti.size(), 3);
        QCOMPARE(t.Recenti.at(1).Numero, QStringLiteral("B1"));
        // No replacement's temporary file is left behind.
        QCOMPARE(FileProva::Contenuto(m_cartella->path()), QStringList{QStringLiteral("Smistaturni.ini")});
    }

    // A journal line of its own (a call's): both lines whole, nothing cut.
    void rigaDiario_data()
    {
        QTest::addColumn<QByteArray>("punto");
        QTest::newRow("journal opened") << QByteArray("diario-aperto");
        QTest::newRow("journal read") << QByteArray("diario-letto");
        QTest::newRow("line late") << QByteArray("scrittura");
        QTest::newRow("after the line") << QByteArray("scritto");
    }
    void rigaDiario()
    {
        QFETCH(QByteArray, punto);
        const auto voce = [](const QString &numero) {
            return TVoceDiario{TEvento::Chiamato, QStringLiteral("UFFICIO C"), numero, 1, QStringLiteral("Carla"),
                               QStringLiteral("banco"), QStringLiteral("05/01/2027"), QStringLiteral("09:00:00")};
        };
        QVERIFY(Diario::Scrivi(Diario(), voce(QStringLiteral("C1"))));
        TFermata fermata{punto, QStringLiteral(".csv"), [&] {
            Rompi(Diario(), &Diario::Recinto);
            QVERIFY(Diario::Scrivi(Diario(), voce(QStringLiteral("C2"))));
        }};
        g_fermata = &fermata;
        QVERIFY(Diario::Scrivi(Diario(), voce(QStringLiteral("C3"))));
        QVERIFY(fermata.Fatta);
        QStringList numeri;
        for (const QByteArray &riga : Righe(Diario()).mid(1)) {
            if (riga.trimmed().isEmpty())
                continue;
            const QList<QByteArray> campi = Diario::Campi(riga.trimmed());
            QCOMPARE(campi.size(), 8);
            numeri << QString::fromUtf8(campi.at(2));
        }
        numeri.sort();
        QCOMPARE(numeri, (QStringList{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")}));
    }
};

QTEST_GUILESS_MAIN(TestFermo)
#include "tst_data_fermo.moc"
