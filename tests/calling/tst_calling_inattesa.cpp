// The waiting list: filling from the archive, the search through the window,
// the choice handed to the counter window, the printed summary, tickets of
// past days greyed and marked not present.

#include "lavori/EsitoSegnato.h"
#include "supporto/AmbienteChiamata.h"
#include "supporto/Principale.h"
#include "app/kit/Controlli.h"
#include "lavori/RigaAttesa.h"
#include "calling/frmInAttesa.h"
#include "data/Orologio.h"
#include "reports/DialogoStampa.h"
#include "supporto/Lavori.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// Drives a real TfrmInAttesa through simulated clicks, keys and events, and checks what reaches
// the list, the archive file, the messages and the BigliettoScelto signal. Tests usually append
// records to the archive of office B, open the window with Apri, act on it, and compare the
// outcome with the file read back. Filling and choosing finish in background work, so
// AttendiLavori has to run before their results are checked. The only state shared between the
// test methods is m_ambiente, which is rebuilt for each run, so no test depends on another.
Q_DECLARE_METATYPE(TScheda)

namespace {
// Puts the arguments into the member order of TScheda: the ticket number comes first here but
// third in the record. Operator and office are the same for every record built this way, so a test
// that needs another operator must fill a TScheda itself, as scelta_data does. The other overloads
// end up here.
TScheda Scheda(const QString &numero, const QString &servizi, const QString &data,
               const QString &ora, const QString &stato)
{
    return TScheda{QStringLiteral("Mario Rossi"),
                   servizi,
                   numero,
                   QStringLiteral("UFFICIO B"),
                   data,
                   ora,
                   stato};
}

// Decodes the literal as UTF-8, so accented text passed as a plain string keeps its characters.
QString T(const char *testo) { return QString::fromUtf8(testo); }

// Serves calls whose number is computed, such as "B%1" in a loop, while the other texts stay plain
// literals. Wrapping each literal in T selects the QString overload; passing them on unwrapped
// would call this same function again without end.
TScheda Scheda(const QString &numero, const char *servizi, const QString &data, const char *ora,
               const char *stato)
{
    return Scheda(numero, T(servizi), data, T(ora), T(stato));
}

// For a literal number with a QString date, which is the usual call with Oggi.
TScheda Scheda(const char *numero, const char *servizi, const QString &data, const char *ora,
               const char *stato)
{
    return Scheda(T(numero), T(servizi), data, T(ora), T(stato));
}

// For records of another day, where the date is a literal too.
TScheda Scheda(const char *numero, const char *servizi, const char *data, const char *ora,
               const char *stato)
{
    return Scheda(T(numero), T(servizi), T(data), T(ora), T(stato));
}

// The same day that the summary tests expect in the title and in the print line, written as
// day/month/year like the dates in the records. Tests that depend on which day is past also set
// the clock to it explicitly.
const QString Oggi = QStringLiteral("14/12/2021");
} // namespace

class TestInAttesa : public QObject {
    Q_OBJECT
private slots:
    // QSignalSpy keeps signal arguments as QVariant, and scelta reads the record back with
    // value<TScheda>(), so the type is registered before any test runs.
    void initTestCase() { qRegisterMetaType<TScheda>(); }
    void init();
    void cleanup();

    void elencaSoloPrenotatiInOrdine();
    void archivioMancanteCreatoVuoto();
    void archivioSolaLettura();
    void archivioNonApribile();
    void archivioTroppoGrande();
    void righeInColonneScorrevoli();
    void trovaDallaFinestra();
    void invioSpostaSuTrovaSenzaCercare();
    void chiaveVuotaSelezionaLaPrima();
    void deselezionataContaComeNessuna();
    void scelta_data();
    void scelta();
    void sceltaSenzaSelezioneChiude();
    void chiuderSvuotaLaLista();
    void riepilogo_data();
    void riepilogo();
    void stampaSuPiuPagine();
    void stampaFallita_data();
    void stampaFallita();
    void giornoPassatoGrigio();
    void assenteColTastoDestro_data();
    void assenteColTastoDestro();
    void istruzioniIntere();

private:
    // A waiting list for office B on `archivio`, shown and filled.
    std::unique_ptr<TfrmInAttesa> Apri(const QString &archivio);
    // Plays a user choosing line `riga`, counted from 0, and returns once the work started by the
    // choice is over.
    void DoppioClic(TfrmInAttesa &lista, int riga);

    std::unique_ptr<TAmbienteChiamata> m_ambiente;
};

void TestInAttesa::init() { m_ambiente = std::make_unique<TAmbienteChiamata>(); }

// Qt Test calls this even when a check has failed and left the test early, so the tests need not
// undo the print answerer themselves.
void TestInAttesa::cleanup()
{
    // The answerer set by stampaSuPiuPagine is given the address of a local counter; left in
    // place, it could be used after that counter is gone.
    DialogoStampa::RimuoviRisponditore();
    m_ambiente.reset();
}

// The labels are filled before show() because showing the window is what starts the reading, and
// the archive path is taken from lblFile.
std::unique_ptr<TfrmInAttesa> TestInAttesa::Apri(const QString &archivio)
{
    auto lista = std::make_unique<TfrmInAttesa>();
    lista->txtTitolo->setText(QStringLiteral("CLIENTI IN ATTESA UFFICIO B"));
    // The path carries two blanks in front and one behind, so the window has to strip them.
    // archivioMancanteCreatoVuoto shows that it does: the file appears at the bare path.
    lista->lblFile->setText(QStringLiteral("  ") + archivio + QStringLiteral(" "));
    lista->lblUfficio->setText(QStringLiteral("UFFICIO B"));
    lista->show();
    // The archive is read beside the window; without this wait the row counts checked by the tests
    // could still be those of an unfilled list.
    AttendiLavori();
    return lista;
}

// The row must lie inside the visible part of the list, since the clicks go to the centre of its
// rectangle in viewport coordinates.
void TestInAttesa::DoppioClic(TfrmInAttesa &lista, int riga)
{
    QListView *elenco = lista.lstRecords;
    const QRect posto = elenco->visualRect(elenco->model()->index(riga, 0));
    // A Qt item view takes a double click on a row that was not pressed before as a simple press,
    // so a single click comes first. It also selects the row, which the choice needs.
    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, posto.center());
    QTest::mouseDClick(elenco->viewport(), Qt::LeftButton, {}, posto.center());
    AttendiLavori();
}

void TestInAttesa::elencaSoloPrenotatiInOrdine()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda("B1", "Paghe", "02/03/2021", "08:00:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B2", "Paghe", Oggi, "09:00:00", "SERVITO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B3", "Paghe", Oggi, "09:01:00", "prenotato"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B4", "Visure", Oggi, "09:02:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B5", "Visure", Oggi, "09:03:00", "Prenotato"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B6", "IMU", Oggi, "09:04:00", "PRENOTATO"));

    auto lista = Apri(archivio);
    QStringList righe;
    for (int i = 0; i < lista->lstRecords->model()->rowCount(); ++i)
        righe << lista->lstRecords->model()->index(i, 0).data().toString();
    // Waiting tickets of the whole year, an earlier day included, in issue order.
    QCOMPARE(righe, QStringList({RigaAttesa(Scheda("B1", "Paghe", "02/03/2021", "08:00:00", "")),
                                 RigaAttesa(Scheda("B4", "Visure", Oggi, "09:02:00", "")),
                                 RigaAttesa(Scheda("B6", "IMU", Oggi, "09:04:00", ""))}));
    QVERIFY(lista->txtTrova->text().isEmpty());
    QVERIFY(lista->UltimaChiave().isEmpty());
}

// Opening the window on an office without an archive creates a file of zero bytes and raises no
// message; only pressing "Trova" on the empty list gives a notice.
void TestInAttesa::archivioMancanteCreatoVuoto()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    // Makes sure the environment has not created the file itself, otherwise the later check would
    // prove nothing.
    QVERIFY(!QFileInfo::exists(archivio));
    auto lista = Apri(archivio);
    QCOMPARE(lista->lstRecords->model()->rowCount(), 0);
    QVERIFY(QFileInfo::exists(archivio));
    QCOMPARE(QFileInfo(archivio).size(), 0);

    QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
    // Exactly one message in total, so opening the window on the missing archive has added none.
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Avviso);
    QCOMPARE(m_ambiente->Messaggi().first().Testo,
             QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
}

void TestInAttesa::archivioSolaLettura()
{
    // A read-only archive (a read-only share, a file of another user) is
    // listed and chosen from all the same, and left as it is.
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    const TScheda b1 = Scheda("B1", "Paghe", Oggi, "08:00:00", "PRENOTATO");
    TAmbienteChiamata::Accoda(archivio, b1);
    const QByteArray prima = TAmbienteChiamata::Byte(archivio);
    TAmbienteChiamata::SolaLettura(archivio);
    auto lista = Apri(archivio);
    QCOMPARE(lista->lstRecords->model()->rowCount(), 1);
    QCOMPARE(lista->lstRecords->model()->index(0, 0).data().toString(), RigaAttesa(b1));
    QSignalSpy scelte(lista.get(), &TfrmInAttesa::BigliettoScelto);
    DoppioClic(*lista, 0);
    QCOMPARE(scelte.size(), 1);
    QCOMPARE(scelte.first().at(1).toLongLong(), 1);
    QVERIFY(m_ambiente->Messaggi().isEmpty());
    QCOMPARE(TAmbienteChiamata::Byte(archivio), prima);
    TAmbienteChiamata::Scrivibile(archivio);
}

void TestInAttesa::archivioNonApribile()
{
    // Something that cannot be opened as an archive stands at its name.
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    QVERIFY(QDir().mkdir(archivio));
    // Not an empty list, which would read as "nobody waiting": it says why
    // and offers to read again; tried again and given up, the list closes.
    m_ambiente->RispondiConferma(true);
    m_ambiente->RispondiConferma(false);
    auto lista = Apri(archivio);
    AttendiLavori();
    QCOMPARE(m_ambiente->Messaggi().size(), 2);
    for (const Messaggi::TMessaggio &domanda : m_ambiente->Messaggi()) {
        QCOMPARE(domanda.Tipo, Messaggi::TTipo::Conferma);
        QVERIFY2(domanda.Testo.startsWith(QStringLiteral("Elenco non disponibile: ")), qPrintable(domanda.Testo));
        QVERIFY2(domanda.Testo.contains(QStringLiteral("Riprovare")), qPrintable(domanda.Testo));
    }
    QVERIFY(lista->isHidden());
    QCOMPARE(lista->lstRecords->model()->rowCount(), 0);
    // What stands there is never replaced.
    QVERIFY(QFileInfo(archivio).isDir());

    // Tried again once the archive can be read: the list is there.
    m_ambiente->Azzera();
    m_ambiente->AllArrivoDiMessaggio([&](const Messaggi::TMessaggio &) {
        QDir().rmdir(archivio);
        m_ambiente->Emetti(QLatin1Char('B'), QStringLiteral("Visure"));
    });
    m_ambiente->RispondiConferma(true);
    auto seconda = Apri(archivio);
    AttendiLavori();
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QVERIFY(seconda->isVisible());
    QCOMPARE(seconda->lstRecords->model()->rowCount(), 1);
}

void TestInAttesa::archivioTroppoGrande()
{
    // A damaged (sparse) archive of more records than an office could issue:
    // a notice at once instead of a long freeze, an empty list, the file kept.
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    QFile file(archivio);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One record above the limit, so it is the smallest whole number of records that must be
    // refused.
    const qint64 dimensione = (MassimoSchede + 1) * DimensioneScheda;
    // Growing the file by resize writes no records, so the test stays quick however large the
    // limit is.
    QVERIFY(file.resize(dimensione));
    file.close();
    auto lista = Apri(archivio);
    QCOMPARE(lista->lstRecords->model()->rowCount(), 0);
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    const Messaggi::TMessaggio avviso = m_ambiente->Messaggi().first();
    QCOMPARE(avviso.Tipo, Messaggi::TTipo::Avviso);
    // Only the file name and the key phrase are checked, which leaves the rest of the wording free
    // to change.
    QVERIFY2(avviso.Testo.contains(QFileInfo(archivio).fileName())
                 && avviso.Testo.contains(QStringLiteral("non è stato caricato")),
             qPrintable(avviso.Testo));
    // An unchanged size shows that the refused file was neither emptied nor cut down to the limit.
    QCOMPARE(QFileInfo(archivio).size(), dimensione);
}

void TestInAttesa::righeInColonneScorrevoli()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda(T("B1"), QString(60, QLatin1Char('S')), Oggi, T("08:00:00"),
                                       StatoPrenotato));
    auto lista = Apri(archivio);
    QListView *elenco = lista->lstRecords;
    QCOMPARE(elenco->visualRect(elenco->model()->index(0, 0)).width(), 1500);
    QCOMPARE(elenco->palette().color(QPalette::Text), QColor(Qt::black));
    // Fixed pitch, so the columns line up.
    QVERIFY(QFontInfo(elenco->font()).fixedPitch());
    QCOMPARE(elenco->font().pointSizeF(), 12.0);
    QCOMPARE(lista->lstRecords->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QTRY_VERIFY(lista->lstRecords->horizontalScrollBar()->maximum() > 0);
}

void TestInAttesa::trovaDallaFinestra()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda("B7", "Visure", Oggi, "09:00:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B8", "PAGHE", Oggi, "09:01:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B9", "Successioni", Oggi, "09:02:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B10", "Paghe e contributi", Oggi, "09:03:00", "PRENOTATO"));
    auto lista = Apri(archivio);

    const auto cerca = [&](const QString &chiave) {
        if (lista->txtTrova->text() != chiave) {
            lista->txtTrova->clear();
            QTest::keyClicks(lista->txtTrova, chiave);
        }
        QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
        return lista->lstRecords->currentIndex().row();
    };
    QCOMPARE(cerca(QStringLiteral("paghe")), 1);
    QCOMPARE(lista->UltimaChiave(), QStringLiteral("paghe"));
    QCOMPARE(cerca(QStringLiteral("paghe")), 3);
    QCOMPARE(cerca(QStringLiteral("paghe")), 1); // wraps to the top
    // A new key restarts at the top, the first line included.
    QCOMPARE(cerca(QStringLiteral("b7")), 0);
    QCOMPARE(cerca(QStringLiteral("b7")), 0); // the only match stays selected
    QCOMPARE(cerca(QStringLiteral("B9")), 2);
    // No match: the selection does not move.
    QCOMPARE(cerca(QStringLiteral("nessuno")), 2);
    QVERIFY(m_ambiente->Messaggi().isEmpty());
}

void TestInAttesa::invioSpostaSuTrovaSenzaCercare()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda("B7", "Visure", Oggi, "09:00:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B8", "Paghe", Oggi, "09:01:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    lista->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(lista.get()));
    QCOMPARE(QApplication::focusWidget(), lista->txtTrova);
    QVERIFY(lista->effTrova->isVisible());

    QTest::keyClicks(lista->txtTrova, QStringLiteral("paghe"));
    QTest::keyClick(lista->txtTrova, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), lista->btnTrova);
    QVERIFY(!lista->effTrova->isVisible());
    QVERIFY(lista->lstRecords->selectionModel()->selectedIndexes().isEmpty()); // no search yet
    QVERIFY(lista->UltimaChiave().isEmpty());
    // A further Enter presses "Trova".
    QTest::keyClick(lista->btnTrova, Qt::Key_Return);
    QCOMPARE(lista->lstRecords->currentIndex().row(), 1);
}

void TestInAttesa::chiaveVuotaSelezionaLaPrima()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda("B7", "Visure", Oggi, "09:00:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B8", "Paghe", Oggi, "09:01:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    QVERIFY(lista->lstRecords->selectionModel()->selectedIndexes().isEmpty());
    QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
    QCOMPARE(lista->lstRecords->currentIndex().row(), 0);
    lista->lstRecords->setCurrentIndex(lista->lstRecords->model()->index(1, 0));
    QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
    QCOMPARE(lista->lstRecords->currentIndex().row(), 1); // an empty key finds nothing
}

void TestInAttesa::deselezionataContaComeNessuna()
{
    // A line deselected with Ctrl+click stays the current line but is not
    // selected: "Trova" then selects the first line and walks from there.
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda("B7", "Paghe", Oggi, "09:00:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B8", "Visure", Oggi, "09:01:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B9", "Paghe", Oggi, "09:02:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    QListView *elenco = lista->lstRecords;
    const QPoint terza = elenco->visualRect(elenco->model()->index(2, 0)).center();
    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, terza);
    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, Qt::ControlModifier, terza);
    QCOMPARE(elenco->currentIndex().row(), 2);
    QVERIFY(elenco->selectionModel()->selectedIndexes().isEmpty());

    // No match: the first line is selected all the same.
    QTest::keyClicks(lista->txtTrova, QStringLiteral("nessuno"));
    QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
    QCOMPARE(elenco->selectionModel()->selectedIndexes(), QModelIndexList{elenco->model()->index(0, 0)});

    // With the same key, the walk starts from the first line then selected,
    // not from the deselected current line: line 3 is found, not line 1.
    lista->txtTrova->clear();
    QTest::keyClicks(lista->txtTrova, QStringLiteral("paghe"));
    QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
    QCOMPARE(elenco->currentIndex().row(), 0);
    QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
    QCOMPARE(elenco->currentIndex().row(), 2);
    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, Qt::ControlModifier, terza);
    QCOMPARE(elenco->currentIndex().row(), 2);
    QVERIFY(elenco->selectionModel()->selectedIndexes().isEmpty());
    QTest::mouseClick(lista->btnTrova, Qt::LeftButton);
    QCOMPARE(elenco->selectionModel()->selectedIndexes(), QModelIndexList{elenco->model()->index(2, 0)});
}

// `riga` counts the lines shown from 0, while `posizione` counts all records of the archive from
// 1. The rows cover the cases where these two drift apart.
void TestInAttesa::scelta_data()
{
    QTest::addColumn<QList<TScheda>>("schede");
    QTest::addColumn<int>("riga");
    QTest::addColumn<QList<TScheda>>("dopo"); // written after the list was filled
    // The column type is qint64, so the rows must write qint64(2): Qt Test rejects a plain int in
    // this column.
    QTest::addColumn<qint64>("posizione");    // 0: nothing handed over

    const TScheda b1 = Scheda("B1", "Paghe", Oggi, "09:00:00", "PRENOTATO");
    const TScheda b2 = Scheda("B2", "Visure", Oggi, "09:01:00", "PRENOTATO");
    const TScheda b3 = Scheda("B3", "IMU", Oggi, "09:02:00", "PRENOTATO");
    // Equal to b2 except for the operator. The operator is not part of the line shown, so both
    // records give the same text in the list.
    const TScheda altroOperatore{QStringLiteral("Anna Bianchi"),
                                 QStringLiteral("Visure"),
                                 QStringLiteral("B2"),
                                 QStringLiteral("UFFICIO B"),
                                 Oggi,
                                 QStringLiteral("09:01:00"),
                                 StatoPrenotato};

    QTest::newRow("the second ticket")
        << QList<TScheda>{b1, b2, b3} << 1 << QList<TScheda>{} << qint64(2);
    QTest::newRow("served records before it count in the position")
        << QList<TScheda>{Scheda("B1", "Paghe", Oggi, "08:00:00", "SERVITO"), b2, b3} << 0
        << QList<TScheda>{} << qint64(2);
    QTest::newRow("two identical lines: the later record wins")
        << QList<TScheda>{b1, b2, altroOperatore, b3} << 1 << QList<TScheda>{} << qint64(3);
    QTest::newRow("tickets appended meanwhile do not disturb")
        << QList<TScheda>{b1, b2} << 1
        << QList<TScheda>{Scheda("B3", "IMU", Oggi, "09:05:00", "PRENOTATO")} << qint64(2);
}

void TestInAttesa::scelta()
{
    QFETCH(QList<TScheda>, schede);
    QFETCH(int, riga);
    QFETCH(QList<TScheda>, dopo);
    QFETCH(qint64, posizione);

    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    for (const TScheda &s : schede)
        TAmbienteChiamata::Accoda(archivio, s);
    auto lista = Apri(archivio);
    for (const TScheda &s : dopo)
        TAmbienteChiamata::Accoda(archivio, s);
    QSignalSpy scelte(lista.get(), &TfrmInAttesa::BigliettoScelto);
    DoppioClic(*lista, riga);

    QVERIFY(lista->isHidden());
    QCOMPARE(scelte.size(), 1);
    const auto scheda = scelte.first().at(0).value<TScheda>();
    QCOMPARE(scelte.first().at(1).value<qint64>(), posizione);
    const TScheda attesa = TAmbienteChiamata::Schede(archivio).at(int(posizione) - 1).Scheda;
    QCOMPARE(scheda.Operatore, attesa.Operatore);
    QCOMPARE(scheda.Servizi, attesa.Servizi);
    QCOMPARE(scheda.Numero, attesa.Numero);
    QCOMPARE(scheda.Ufficio, QStringLiteral("UFFICIO B"));
    QCOMPARE(scheda.Data, attesa.Data);
    QCOMPARE(scheda.Ora, attesa.Ora);
    QCOMPARE(scheda.Stato, StatoPrenotato);
}

void TestInAttesa::sceltaSenzaSelezioneChiude()
{
    // Served by another workstation meanwhile: its date and time were
    // rewritten, the line no longer matches, nothing is handed over.
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda("B1", "Paghe", Oggi, "09:00:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(archivio, 1, QStringLiteral("B1"), QStringLiteral("UFFICIO B"),
                                                  Oggi, QStringLiteral("09:30:00"))).Esito,
             TEsitoServito::Servito);
    QSignalSpy scelte(lista.get(), &TfrmInAttesa::BigliettoScelto);
    DoppioClic(*lista, 0);
    QVERIFY(lista->isHidden());
    QCOMPARE(scelte.size(), 0);

    // No item selected: the window closes, nothing handed over.
    auto seconda = Apri(archivio);
    QSignalSpy altre(seconda.get(), &TfrmInAttesa::BigliettoScelto);
    seconda->lstRecordsDblClick();
    QVERIFY(seconda->isHidden());
    QCOMPARE(altre.size(), 0);
    QVERIFY(m_ambiente->Messaggi().isEmpty());
}

void TestInAttesa::chiuderSvuotaLaLista()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda("B1", "Paghe", Oggi, "09:00:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    QSignalSpy scelte(lista.get(), &TfrmInAttesa::BigliettoScelto);
    QCOMPARE(lista->lstRecords->model()->rowCount(), 1);
    QTest::mouseClick(lista->btnChiudi, Qt::LeftButton);
    QVERIFY(lista->isHidden());
    QCOMPARE(lista->lstRecords->model()->rowCount(), 0);
    QCOMPARE(scelte.size(), 0);
    // Shown again, it starts clean from the archive.
    QTest::keyClicks(lista->txtTrova, QStringLiteral("x"));
    lista->show();
    AttendiLavori();
    QCOMPARE(lista->lstRecords->model()->rowCount(), 1);
    QVERIFY(lista->txtTrova->text().isEmpty());
}

void TestInAttesa::riepilogo_data()
{
    QTest::addColumn<int>("righe");
    QTest::addColumn<double>("campo");
    QTest::addColumn<double>("banda");
    QTest::newRow("empty list") << 0 << 0.0 << 10.0;
    QTest::newRow("3 lines") << 3 << 38.466 << 48.466;
    QTest::newRow("50 lines") << 50 << 641.1 << 651.1;
}

void TestInAttesa::riepilogo()
{
    QFETCH(int, righe);
    QFETCH(double, campo);
    QFETCH(double, banda);
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    for (int i = 1; i <= righe; ++i)
        TAmbienteChiamata::Accoda(
            archivio, Scheda(QStringLiteral("B%1").arg(i), "Paghe", Oggi, "09:00:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    TReport report(Layout::Riepilogo);
    lista->PreparaRiepilogo(report);
    QCOMPARE(report.Orientamento(), QPageLayout::Landscape);
    QCOMPARE(report.Testo(QStringLiteral("txtTitolo")),
             QStringLiteral("CLIENTI IN ATTESA UFFICIO B IN DATA 14/12/2021"));
    QStringList attese;
    for (int i = 0; i < lista->lstRecords->model()->rowCount(); ++i)
        attese << lista->lstRecords->model()->index(i, 0).data().toString();
    QCOMPARE(report.Righe(QStringLiteral("txtRiepilogo")), attese);
    QVERIFY(qAbs(report.AltezzaCampo(QStringLiteral("txtRiepilogo")) - campo) < 1e-9);
    QVERIFY(qAbs(report.AltezzaBanda(QStringLiteral("MasterData")) - banda) < 1e-9);
}

void TestInAttesa::stampaSuPiuPagine()
{
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    for (int i = 1; i <= 80; ++i)
        TAmbienteChiamata::Accoda(
            archivio, Scheda(QStringLiteral("B%1").arg(i), "Paghe", Oggi, "09:00:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    const QString pdf = m_ambiente->File(QStringLiteral("riepilogo.pdf"));
    int risposte = 0;
    DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(pdf, &risposte));
    QTest::mouseClick(lista->btnStampa, Qt::LeftButton);
    QCOMPARE(risposte, 1);
    QVERIFY(m_ambiente->Messaggi().isEmpty());
    QVERIFY(lista->frxReport.NumeroPagine() >= 2);

    QProcess testo;
    testo.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(testo.waitForFinished(20000));
    const QString stampato = QString::fromUtf8(testo.readAllStandardOutput());
    QVERIFY(stampato.contains(QStringLiteral("CLIENTI IN ATTESA UFFICIO B IN DATA 14/12/2021")));
    QVERIFY(stampato.contains(QStringLiteral("Stampa eseguita in data 14/12/2021")));
    // Every list line printed exactly once, across the pages.
    for (int i = 1; i <= 80; ++i)
        QCOMPARE(stampato.count(QStringLiteral("Biglietto n. B%1 ").arg(i)), 1);
    QCOMPARE(stampato.count(QLatin1Char('\f')), lista->frxReport.NumeroPagine());
}

void TestInAttesa::stampaFallita_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("stampante che non parte") << "stampante";
    QTest::newRow("modello mancante") << "modello";
}

// A print that fails is told in the error report's words by the window
// itself: nothing is thrown through the click, and the list stays usable.
void TestInAttesa::stampaFallita()
{
    QFETCH(QString, caso);
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda(QStringLiteral("B1"), "Paghe", Oggi, "09:00:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    const QString pdf = m_ambiente->File(QStringLiteral("manca/riepilogo.pdf"));
    QString atteso = QStringLiteral("Impossibile avviare la stampa su \"%1\".").arg(pdf);
    DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(pdf));
    if (caso == QLatin1String("modello")) {
        lista->frxReport = TReport(QStringLiteral(":/reports/Manca.json"));
        atteso = QStringLiteral("Modello di stampa \":/reports/Manca.json\" non trovato.");
    } else {
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    }
    const int eccezioni = TApplicazione::ErroriIntercettati();
    QTest::mouseClick(lista->btnStampa, Qt::LeftButton);
    QCOMPARE(TApplicazione::ErroriIntercettati(), eccezioni);
    QCOMPARE(m_ambiente->Messaggi().size(), 1);
    QCOMPARE(m_ambiente->Messaggi().first().Tipo, Messaggi::TTipo::Avviso);
    QCOMPARE(m_ambiente->Messaggi().first().Testo, atteso);
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(lista->isVisible());
}

namespace {
// The darkest grey level drawn in `riga` of the list (255: nothing drawn).
int PiuScuro(TfrmInAttesa &lista, int riga)
{
    const QImage immagine = lista.lstRecords->viewport()->grab().toImage();
    // A row is wider than the visible list, so its rectangle is cut to the image; reading pixels
    // outside it would be invalid.
    const QRect posto = lista.lstRecords->visualRect(lista.lstRecords->model()->index(riga, 0))
                            .intersected(immagine.rect());
    int scuro = 255;
    for (int y = posto.top(); y <= posto.bottom(); ++y)
        for (int x = posto.left(); x <= posto.right(); ++x)
            scuro = qMin(scuro, qGray(immagine.pixel(x, y)));
    return scuro;
}
} // namespace

// A ticket left from a past day is drawn grey, today's black; the text of
// both lines is as it always was.
void TestInAttesa::giornoPassatoGrigio()
{
    m_ambiente->ImpostaAdesso(QDateTime(QDate(2021, 12, 14), QTime(10, 0)));
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda("B1", "Paghe", "13/12/2021", "08:00:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B2", "Paghe", Oggi, "09:00:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    QCOMPARE(lista->lstRecords->model()->rowCount(), 2);
    QCOMPARE(lista->lstRecords->model()->index(0, 0).data().toString(),
             RigaAttesa(Scheda("B1", "Paghe", "13/12/2021", "08:00:00", "")));
    lista->lstRecords->clearSelection();
    lista->lstRecords->setCurrentIndex(QModelIndex());
    const int passato = PiuScuro(*lista, 0);
    const int oggi = PiuScuro(*lista, 1);
    QVERIFY2(oggi < 0x40, qPrintable(QString::number(oggi)));
    QVERIFY2(passato > 0x60 && passato < 0xC0, qPrintable(QString::number(passato)));
    if (qEnvironmentVariableIsSet("SM_SCHERMATE_ATTESA"))
        lista->grab().save(qEnvironmentVariable("SM_SCHERMATE_ATTESA"));
}

void TestInAttesa::assenteColTastoDestro_data()
{
    QTest::addColumn<bool>("conferma");
    QTest::newRow("confermato") << true;
    QTest::newRow("annullato") << false;
}

// A right click asks, and only a yes marks the ticket "ASSENTE": the list is
// read again without it, the archive has the status, the journal the event.
void TestInAttesa::assenteColTastoDestro()
{
    QFETCH(bool, conferma);
    m_ambiente->ImpostaAdesso(QDateTime(QDate(2021, 12, 14), QTime(10, 0)));
    const QString archivio = m_ambiente->Archivio(QLatin1Char('B'));
    TAmbienteChiamata::Accoda(archivio, Scheda("B1", "Paghe", "13/12/2021", "08:00:00", "PRENOTATO"));
    TAmbienteChiamata::Accoda(archivio, Scheda("B2", "Paghe", Oggi, "09:00:00", "PRENOTATO"));
    auto lista = Apri(archivio);
    m_ambiente->RispondiConferma(conferma);
    const QRect posto = lista->lstRecords->visualRect(lista->lstRecords->model()->index(0, 0));
    QContextMenuEvent clic(QContextMenuEvent::Mouse, posto.center(),
                           lista->lstRecords->viewport()->mapToGlobal(posto.center()));
    QApplication::sendEvent(lista->lstRecords->viewport(), &clic);
    AttendiLavori();
    QCOMPARE(m_ambiente->Testi(),
             QStringList{QStringLiteral("Segnare il biglietto B1 come non presente (ASSENTE)?\n\n"
                                        "Il biglietto non comparirà più tra i clienti in attesa.")});
    QCOMPARE(TAmbienteChiamata::Schede(archivio).at(0).Scheda.Stato, conferma ? StatoAssente : StatoPrenotato);
    QCOMPARE(lista->lstRecords->model()->rowCount(), conferma ? 1 : 2);
    QCOMPARE(QFileInfo::exists(QFileInfo(archivio).dir().filePath(QStringLiteral("Diario2021.csv"))), conferma);
}

// The instruction lines are read whole, in the window's own fonts; the last
// one also tells that a right click marks a ticket not present.
void TestInAttesa::istruzioniIntere()
{
    TfrmInAttesa lista;
    QVERIFY(lista.lblRigo03->text().contains(QStringLiteral("doppio clic")));
    QVERIFY(lista.lblRigo03->text().contains(QStringLiteral("tasto destro")));
    QVERIFY(lista.lblRigo03->text().contains(QStringLiteral("non presente")));
    for (const QLabel *riga : {lista.lblRigo01, lista.lblRigo02, lista.lblRigo03}) {
        const QRect posto = riga->contentsRect();
        const QRect serve = QFontMetrics(riga->font())
                                .boundingRect(QRect(QPoint(0, 0), QSize(posto.width(), 10000)),
                                              int(riga->alignment()) | (riga->wordWrap() ? Qt::TextWordWrap : 0),
                                              riga->text());
        QVERIFY2(serve.width() <= posto.width() && serve.height() <= posto.height(),
                 qPrintable(riga->objectName() + QStringLiteral(": %1 x %2 in %3 x %4")
                                                     .arg(serve.width())
                                                     .arg(serve.height())
                                                     .arg(posto.width())
                                                     .arg(posto.height())));
    }
}

// The moc output is included at the end because a class with Q_OBJECT is defined in this source
// file and not in a header.
SM_TEST_MAIN(TestInAttesa)
#include "tst_calling_inattesa.moc"
