// The ticket window: numbering through the locked count-and-append, the
// record it stores, the three states, printing through the print dialog seam,
// a failed assignment's notice, and the trash can with the archive reset dialog.

#include "tickets/supporto/Ambiente.h"

#include "supporto/Principale.h"
#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/Cartella.h"
#include "data/PuntiDiProva.h"
#include "data/Impostazioni.h"
#include "data/Uffici.h"
#include "reports/DialogoStampa.h"
#include "tickets/frmBiglietti.h"
#include "tickets/frmIstruzioni.h"
#include "supporto/Lavori.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include <unistd.h>

namespace {
// A ticket window as the chooser fills it, shown (not modally) so it can be clicked.
std::unique_ptr<TfrmBiglietti> Apri(const QString &archivio, QChar lettera,
                                    const QString &operatore = QStringLiteral("Mario Rossi"),
                                    const QString &servizi = QStringLiteral("Dichiarazioni dei redditi"))
{
    // The caller owns the window. Declare it after the TAmbiente, so that it is destroyed before
    // the surroundings it uses.
    auto b = std::make_unique<TfrmBiglietti>();
    // The window trims what it is handed before use.
    b->lblFile->setText(QStringLiteral("  ") + archivio + QStringLiteral(" "));
    b->lblOperatore->setText(operatore);
    b->lblServizi->setText(servizi);
    b->lblUfficio->setText(QStringLiteral("UFFICIO ") + lettera);
    b->lblData->setText(QStringLiteral("14/12/2021"));
    b->lblOra->setText(QStringLiteral("09:00:00"));
    // Shown only after the labels are filled, as they hold what the window is told: archive path,
    // names, office, and the date and time to store.
    b->MostraMassimizzata();
    AttendiLavori();
    return b;
}

// The step the window shows: Pronto, Assegnato, Stampato, or what is inconsistent.
QString Stato(const TfrmBiglietti &b)
{
    // isHidden() tells whether the icon itself was hidden, whatever the state of the window around
    // it; isVisible() would also be false for an icon whose window is not shown.
    const bool manoA = !b.icoManoAssegna->isHidden();
    const bool manoS = !b.icoManoStampa->isHidden();
    const bool manoC = !b.icoManoChiudi->isHidden();
    const bool vuoto = b.lblNumero->text() == QLatin1String("- - -");
    if (vuoto && b.btnAssegna->isEnabled() && !b.btnStampa->isEnabled() && manoA && !manoS && !manoC)
        return QStringLiteral("Pronto");
    if (!vuoto && !b.btnAssegna->isEnabled() && b.btnStampa->isEnabled() && !manoA && manoS && !manoC)
        return QStringLiteral("Assegnato");
    if (!vuoto && !b.btnAssegna->isEnabled() && b.btnStampa->isEnabled() && !manoA && !manoS && manoC)
        return QStringLiteral("Stampato");
    // Any other combination is spelled out, so the failed comparison shows it: a number D1 with
    // only "Assegna" enabled and its hand up gives "numero D1, assegna 1, stampa 0, mani 100".
    return QStringLiteral("numero %1, assegna %2, stampa %3, mani %4%5%6")
            .arg(b.lblNumero->text())
            .arg(b.btnAssegna->isEnabled())
            .arg(b.btnStampa->isEnabled())
            .arg(manoA)
            .arg(manoS)
            .arg(manoC);
}

// Gives an empty array both for an empty file and for one that cannot be opened, so a missing
// archive can be compared before and after like any other.
QByteArray Contenuto(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks the trash can, hands the reset dialog to `risposta` once it is up,
// and reports what the ticket window showed at that moment.
QString CestinoCon(TfrmBiglietti &b, const std::function<void(TfrmIstruzioni *)> &risposta,
                   QString *fileDialogo = nullptr)
{
    // Shared, because the handler keeps its own copies of these pointers and writes through them
    // while the dialog is up. If the dialog never appears both strings stay empty, and the
    // caller's comparison with "Pronto" fails.
    auto stato = std::make_shared<QString>();
    auto file = std::make_shared<QString>();
    // Set up before the click, so the answer is already waiting when the dialog opens. It holds
    // the window by reference, which must therefore live until the dialog is answered.
    QuandoAppare<TfrmIstruzioni>([&b, stato, file, risposta](TfrmIstruzioni *d) {
        *stato = Stato(b);
        *file = d->lblFile->text();
        risposta(d);
    });
    QTest::mouseClick(b.imgCestino, Qt::LeftButton);
    AttendiLavori();
    if (fileDialogo)
        *fileDialogo = *file;
    return *stato;
}
} // namespace

// Registers TMotivo as a metatype, since Qt Test passes the column values of
// assegnazioneFallita_data() through that system.
Q_DECLARE_METATYPE(TMotivo)

class TestBiglietti : public QObject {
    Q_OBJECT

private slots:
    void numerazione_data();
    void numerazione();
    void stati();
    void stampa();
    void personeInAttesa_data();
    void personeInAttesa();
    void stampaAnnullata();
    void stampaFallita();
    void assegnazioneFallita_data();
    void assegnazioneFallita();
    void postazioneFerma();
    void azzeramento_data();
    void azzeramento();
    void operatoreLungo();
    void chiudiNonToccaArchivio();
};

// The expected number is the count of stored records plus one: 104 records of office L give L105.
// The first two rows tell a missing archive from an empty one; both start at 1.
void TestBiglietti::numerazione_data()
{
    QTest::addColumn<QChar>("lettera");
    QTest::addColumn<int>("esistenti");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("fileAssente");
    QTest::newRow("primo biglietto dell'anno, ufficio C") << QChar(u'C') << 0 << "C1" << true;
    QTest::newRow("archivio vuoto, ufficio A") << QChar(u'A') << 0 << "A1" << false;
    QTest::newRow("11 schede, ufficio B") << QChar(u'B') << 11 << "B12" << false;
    QTest::newRow("104 schede, ufficio L") << QChar(u'L') << 104 << "L105" << false;
}

void TestBiglietti::numerazione()
{
    QFETCH(QChar, lettera);
    QFETCH(int, esistenti);
    QFETCH(QString, numero);
    QFETCH(bool, fileAssente);
    TAmbiente ambiente;
    const QString archivio = ambiente.Archivio(lettera);
    if (!fileAssente)
        CreaArchivio(archivio, esistenti, lettera);
    const QByteArray prima = Contenuto(archivio);
    // The time on the clock moves on; the window keeps that of its opening.
    ambiente.ImpostaAdesso(QDateTime(QDate(2021, 12, 15), QTime(9, 20, 0)));
    // Spaces and a tab around the names: the record must hold them trimmed.
    auto b = Apri(archivio, lettera, QStringLiteral("  Mario Rossi "), QStringLiteral(" Consulenze\t"));
    QCOMPARE(Stato(*b), QStringLiteral("Pronto"));

    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(b->lblNumero->text(), numero);
    QCOMPARE(Stato(*b), QStringLiteral("Assegnato"));
    // Exactly one record longer: 11 records become 12 times DimensioneScheda. It also makes sure
    // the list read below is not empty before last() is called.
    QCOMPARE(QFileInfo(archivio).size(), qint64(esistenti + 1) * DimensioneScheda);
    const QByteArray dopo = Contenuto(archivio);
    // The old records are untouched byte for byte; the new one is only appended.
    QCOMPARE(dopo.left(prima.size()), prima);
    const QList<TScheda> schede = LeggiArchivio(archivio);
    const TScheda &nuova = schede.last();
    QCOMPARE(nuova.Operatore, QStringLiteral("Mario Rossi"));
    QCOMPARE(nuova.Servizi, QStringLiteral("Consulenze"));
    QCOMPARE(nuova.Numero, numero);
    QCOMPARE(nuova.Ufficio, QStringLiteral("UFFICIO ") + lettera);
    QCOMPARE(nuova.Data, QStringLiteral("14/12/2021"));
    QCOMPARE(nuova.Ora, QStringLiteral("09:00:00"));
    QCOMPARE(nuova.Stato, QStringLiteral("PRENOTATO"));
    QVERIFY(ambiente.Messaggi().isEmpty());
}

// Walks one window through Pronto, Assegnato and Stampato, trying at each step also the click that
// must not move it on.
void TestBiglietti::stati()
{
    TAmbiente ambiente;
    const QString archivio = ambiente.Archivio(u'D');
    auto b = Apri(archivio, u'D');
    // Printing is impossible before a number exists.
    QTest::mouseClick(b->btnStampa, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(ambiente.Dialoghi(), 0);
    QCOMPARE(Stato(*b), QStringLiteral("Pronto"));

    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(Stato(*b), QStringLiteral("Assegnato"));
    // A second click in the same window issues nothing.
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(QFileInfo(archivio).size(), qint64(DimensioneScheda));
    QCOMPARE(b->lblNumero->text(), QStringLiteral("D1"));

    QTest::mouseClick(b->btnStampa, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(Stato(*b), QStringLiteral("Stampato"));
    // Printed again: the same ticket, still Printed.
    QTest::mouseClick(b->btnStampa, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(Stato(*b), QStringLiteral("Stampato"));
    QCOMPARE(ambiente.Dialoghi(), 2);
    QCOMPARE(TestoPdf(ambiente.File(QStringLiteral("Stampa1.pdf"))), TestoPdf(ambiente.File(QStringLiteral("Stampa2.pdf"))));
    QCOMPARE(QFileInfo(archivio).size(), qint64(DimensioneScheda));
}

void TestBiglietti::stampa()
{
    TAmbiente ambiente;
    const QString archivio = ambiente.Archivio(u'B');
    CreaArchivio(archivio, 6, u'B');
    auto b = Apri(archivio, u'B', QStringLiteral(" Dott. [Bianchi] "), QStringLiteral("Successioni & Varie"));
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    // Twenty minutes pass between number and printout; if printing read the clock, "09:20" would
    // turn up in the PDF.
    ambiente.ImpostaAdesso(QDateTime(QDate(2021, 12, 14), QTime(9, 20, 0)));
    QTest::mouseClick(b->btnStampa, Qt::LeftButton);
    AttendiLavori();
    const QString testo = TestoPdf(ambiente.UltimoPdf());
    // Checked first, since the last check, that "09:20" is absent, would pass on an empty text.
    QVERIFY2(!testo.isEmpty(), "no PDF text");
    for (const char *atteso : {"Dott. [Bianchi]", "Successioni & Varie", "B7", "UFFICIO B", "14/12/2021", "09:00:00",
                               "CONSERVARE ED ESIBIRE AL MOMENTO DELLA CHIAMATA"})
        QVERIFY2(testo.contains(QLatin1String(atteso)), atteso);
    // Trimmed when copied into the layout.
    QCOMPARE(b->repDocumento.Testo(QStringLiteral("lblOperatore")), QStringLiteral("Dott. [Bianchi]"));
    QCOMPARE(b->repDocumento.Orientamento(), QPageLayout::Portrait);
    QVERIFY(!testo.contains(QLatin1String("09:20")));
}

void TestBiglietti::personeInAttesa_data()
{
    QTest::addColumn<qreal>("larghezza"); // of the paper, mm
    QTest::addColumn<bool>("sceltaA4");   // the practice's choice for the A4 ticket
    QTest::addColumn<bool>("stampate");
    QTest::newRow("rotolo da 80 mm") << qreal(80) << false << true;
    QTest::newRow("A4 come sempre") << qreal(210) << false << false;
    QTest::newRow("A4 scelto dallo studio") << qreal(210) << true << true;
}

// Two of today's tickets of the office wait (five left from yesterday, a
// served one and another office's do not count): the receipt roll says 2
// and, from today's journal, about how long; the A4 ticket only when the
// practice asks. The window's preview shows the same lines.
void TestBiglietti::personeInAttesa()
{
    QFETCH(qreal, larghezza);
    QFETCH(bool, sceltaA4);
    QFETCH(bool, stampate);
    TAmbiente ambiente;
    const QString archivio = ambiente.Archivio(u'B');
    CreaArchivio(archivio, 5, u'B');
    CreaArchivio(ambiente.Archivio(u'C'), 3, u'C');
    {
        TArchivio a(archivio);
        QVERIFY(a.Apri());
        QVERIFY(a.Accoda(TScheda{QString(), QString(), QStringLiteral("B6"), QStringLiteral("UFFICIO B"),
                                 QStringLiteral("14/12/2021"), QStringLiteral("08:00:00"), StatoPrenotato}));
        QVERIFY(a.Accoda(TScheda{QString(), QString(), QStringLiteral("B7"), QStringLiteral("UFFICIO B"),
                                 QStringLiteral("14/12/2021"), QStringLiteral("08:10:00"), StatoServito}));
        QVERIFY(a.Accoda(TScheda{QString(), QString(), QStringLiteral("B8"), QStringLiteral("UFFICIO B"),
                                 QStringLiteral("14/12/2021"), QStringLiteral("08:20:00"), StatoPrenotato}));
    }
    if (sceltaA4)
        QVERIFY(TImpostazioni(TCartella(ambiente.Cartella())).ScriviAttesaSuA4(true));
    // Today office B took 6 minutes from a call to its service.
    QFile diario(ambiente.File(QStringLiteral("Diario2021.csv")));
    QVERIFY(diario.open(QIODevice::WriteOnly));
    diario.write("CHIAMATO;UFFICIO B;B7;7;Rossi;desk;14/12/2021;08:30:00\r\n"
                 "SERVITO;UFFICIO B;B7;7;Rossi;desk;14/12/2021;08:36:00\r\n");
    diario.close();
    auto b = Apri(archivio, u'B');
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(b->lblNumero->text(), QStringLiteral("B9"));
    QVERIFY(b->lblDavanti->isVisible() && b->lblAttesaStimata->isVisible());
    QCOMPARE(b->lblDavanti->text(), QStringLiteral("Persone in attesa prima di lei: 2"));
    QCOMPARE(b->lblAttesaStimata->text(), QStringLiteral("Attesa stimata: circa 12 minuti"));
    // Pale, and saying why, where the A4 ticket leaves them out.
    QCOMPARE(b->lblDavanti->toolTip().isEmpty(), sceltaA4);
    const QString pdf = ambiente.File(QStringLiteral("biglietto.pdf"));
    DialogoStampa::ImpostaRisponditore([=](QPrinter &stampante) {
        stampante.setPageSize(QPageSize(QSizeF(larghezza, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        return DialogoStampa::VersoPdf(pdf)(stampante);
    });
    QTest::mouseClick(b->btnStampa, Qt::LeftButton);
    AttendiLavori();
    const QString testo = TestoPdf(pdf).simplified();
    QVERIFY2(testo.contains(QLatin1String("UFFICIO B")), qPrintable(testo));
    QCOMPARE(testo.contains(QLatin1String("Persone in attesa prima di lei: 2")), stampate);
    QVERIFY2(testo.contains(QLatin1String("Attesa stimata: circa 12 minuti")) == stampate, qPrintable(testo));
}

void TestBiglietti::stampaAnnullata()
{
    TAmbiente ambiente;
    auto b = Apri(ambiente.Archivio(u'E'), u'E');
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    ambiente.AnnullaStampa(true);
    QTest::mouseClick(b->btnStampa, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(ambiente.Dialoghi(), 1);
    QVERIFY(!QFileInfo::exists(ambiente.UltimoPdf()));
    // The answer is not looked at: the hand moves to "Chiudi" all the same.
    QCOMPARE(Stato(*b), QStringLiteral("Stampato"));
    QVERIFY(ambiente.Messaggi().isEmpty());
}

void TestBiglietti::stampaFallita()
{
    TAmbiente ambiente;
    auto b = Apri(ambiente.Archivio(u'F'), u'F');
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    const QString destinazione = ambiente.File(QStringLiteral("manca/biglietto.pdf"));
    ambiente.StampaSu(destinazione);
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    const int eccezioni = TApplicazione::ErroriIntercettati();
    QTest::mouseClick(b->btnStampa, Qt::LeftButton);
    AttendiLavori();
    // Told by the window itself: nothing was thrown through the click.
    QCOMPARE(TApplicazione::ErroriIntercettati(), eccezioni);
    // The standard error report: the error's text and a full stop; the hands stay.
    QCOMPARE(ambiente.Messaggi().size(), 1);
    QCOMPARE(ambiente.Messaggi().at(0).Tipo, Messaggi::TTipo::Avviso);
    QCOMPARE(ambiente.Messaggi().at(0).Testo,
             QStringLiteral("Impossibile avviare la stampa su \"%1\".").arg(destinazione));
    QCOMPARE(Stato(*b), QStringLiteral("Assegnato"));
}

// Each row names a way to make the archive unwritable, the number issued once that is repaired and
// the cause the notice must give. Only the read-only archive already holds records, 3 of them,
// hence C4 where the others start at C1.
void TestBiglietti::assegnazioneFallita_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("dopoRiparazione");
    QTest::addColumn<TMotivo>("motivo");
    QTest::newRow("cartella inesistente") << "cartella" << "C1" << TMotivo::Irraggiungibile;
    QTest::newRow("archivio in sola lettura") << "solaLettura" << "C4" << TMotivo::SolaLettura;
    QTest::newRow("al posto dell'archivio una cartella") << "occupato" << "C1" << TMotivo::NonValido;
    // Permission bits of a folder count even for the superuser.
    QTest::newRow("cartella in sola lettura") << "cartellaSolaLettura" << "C1" << TMotivo::SolaLettura;
}

void TestBiglietti::assegnazioneFallita()
{
    QFETCH(QString, caso);
    QFETCH(QString, dopoRiparazione);
    QFETCH(TMotivo, motivo);
    TAmbiente ambiente;
    QString archivio = ambiente.Archivio(u'C');
    const QString cartella = ambiente.File(QStringLiteral("postazione"));
    if (caso == QLatin1String("cartella")) {
        archivio = cartella + QStringLiteral("/2021.ufc");
    } else if (caso == QLatin1String("solaLettura")) {
        CreaArchivio(archivio, 3, u'C');
        QFile::setPermissions(archivio, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (caso == QLatin1String("occupato")) {
        // A folder takes the archive's own name, so no file can be opened there.
        QVERIFY(QDir().mkpath(archivio));
    } else {
        QVERIFY(QDir().mkpath(cartella));
        archivio = cartella + QStringLiteral("/2021.ufc");
        // The folder can be listed and entered but, without write permission, no archive can be
        // created in it.
        QFile::setPermissions(cartella, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Holds the three records in the read-only case and is empty in the others, where there is no
    // file to read.
    const QByteArray prima = Contenuto(archivio);
    auto b = Apri(archivio, u'C');
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    // One notice saying nothing was stored; still Ready, showing no number;
    // the archive as it was.
    QCOMPARE(Stato(*b), QStringLiteral("Pronto"));
    QCOMPARE(ambiente.Messaggi().size(), 1);
    QCOMPARE(ambiente.Messaggi().at(0).Tipo, Messaggi::TTipo::Avviso);
    // The notice names the one cause; only a passing one asks to press again.
    QCOMPARE(ambiente.Messaggi().at(0).Testo,
             QStringLiteral("Attenzione: non è stato possibile assegnare un numero al biglietto, perché "
                            "l'archivio dei biglietti non può essere scritto. ")
                 + FraseMotivo(motivo)
                 + (motivo == TMotivo::Irraggiungibile
                        ? QStringLiteral(" Nessun numero è stato assegnato e nessun biglietto è stato registrato: "
                                         "premere di nuovo \"Assegna numero\" tra qualche istante.")
                        : QStringLiteral(" Nessun numero è stato assegnato e nessun biglietto è stato registrato.")));
    QCOMPARE(Contenuto(archivio), prima);

    // Once the cause is gone, the same window issues the ticket.
    if (caso == QLatin1String("cartella"))
        QVERIFY(QDir().mkpath(cartella));
    else if (caso == QLatin1String("solaLettura"))
        QFile::setPermissions(archivio, QFile::ReadOwner | QFile::WriteOwner);
    else if (caso == QLatin1String("occupato"))
        QVERIFY(QDir().rmdir(archivio));
    else
        QFile::setPermissions(cartella, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The same window, not a new one: a failure must leave it able to issue.
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(b->lblNumero->text(), dopoRiparazione);
    QCOMPARE(Stato(*b), QStringLiteral("Assegnato"));
    // Still the one notice of the failure; success adds none.
    QCOMPARE(ambiente.Messaggi().size(), 1);
}

namespace {
// Another desk that finds this one's archive lock stale each time it is
// taken (a reception laptop that sleeps at every press), as a waiter whose
// watch has seen it stand still past the limit.
QString g_archivioRubato;
void RubaBlocco(const char *punto, const QString &percorso)
{
    static bool dentro = false; // the breaker's own take calls the point too
    if (dentro || qstrcmp(punto, "preso") != 0 || percorso != g_archivioRubato)
        return;
    dentro = true;
    auto ora = std::make_shared<qint64>(0);
    {
        TBlocco ladro(percorso, &TArchivio::Recinto, TBlocco::TCartella::DaProvare, [ora] { return *ora += 250; });
        QVERIFY(ladro.Acquisito());
    }
    dentro = false;
}
} // namespace

// A desk that loses its lock at every round says what was not stored, in
// Italian, and shows no number; once it stands still no more, it issues.
void TestBiglietti::postazioneFerma()
{
    TAmbiente ambiente;
    const QString archivio = ambiente.Archivio(u'C');
    CreaArchivio(archivio, 3, u'C');
    auto b = Apri(archivio, u'C');
    g_archivioRubato = QFileInfo(archivio).absoluteFilePath();
    PuntiDiProva::Imposta(&RubaBlocco);
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    PuntiDiProva::Imposta(nullptr);
    QCOMPARE(Stato(*b), QStringLiteral("Pronto"));
    QCOMPARE(ambiente.Messaggi().size(), 1);
    QCOMPARE(ambiente.Messaggi().at(0).Testo,
             QStringLiteral("Attenzione: non è stato possibile assegnare un numero al biglietto, perché "
                            "l'archivio dei biglietti non può essere scritto. Questa postazione è rimasta ferma a "
                            "lungo durante il lavoro (computer sospeso o rete assente) e nel frattempo un'altra "
                            "postazione ha preso il suo turno. Nessun numero è stato assegnato e nessun biglietto "
                            "è stato registrato: premere di nuovo \"Assegna numero\" tra qualche istante."));
    // No ticket was stored: past the three, only the places left empty by
    // the desk that broke the lock each time.
    TArchivio letto(archivio);
    QVERIFY(letto.ApriInLettura());
    const auto schede = letto.LeggiTutte();
    QVERIFY(schede && schede->size() > 3);
    for (qsizetype i = 3; i < schede->size(); ++i)
        QCOMPARE(schede->at(i).Scheda.Codifica(), TScheda().Codifica());

    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(Stato(*b), QStringLiteral("Assegnato"));
    QCOMPARE(b->lblNumero->text(), QStringLiteral("C") + QString::number(schede->size() + 1));
}

// The first assignment brings the archive from 11 to 12 records. Deleting it restarts the count at
// B1 with one record; keeping it leads to B13 and 13 records.
void TestBiglietti::azzeramento_data()
{
    QTest::addColumn<QString>("risposta");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<int>("schede");
    QTest::newRow("eliminazione confermata") << "si" << "B1" << 1;
    QTest::newRow("risposta No, poi Annulla") << "no" << "B13" << 13;
    QTest::newRow("Annulla") << "annulla" << "B13" << 13;
}

void TestBiglietti::azzeramento()
{
    QFETCH(QString, risposta);
    QFETCH(QString, numero);
    QFETCH(int, schede);
    TAmbiente ambiente;
    const QString archivio = ambiente.Archivio(u'B');
    CreaArchivio(archivio, 11, u'B');
    auto b = Apri(archivio, u'B');
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(b->lblNumero->text(), QStringLiteral("B12"));
    QTest::mouseClick(b->btnStampa, Qt::LeftButton);
    AttendiLavori();

    ambiente.Azzera();
    ambiente.RispondiConferma(risposta != QLatin1String("no"));
    QString fileDialogo;
    const QString statoAlDialogo = CestinoCon(*b, [risposta](TfrmIstruzioni *d) {
        if (risposta == QLatin1String("annulla")) {
            QTest::mouseClick(d->btnChiudi, Qt::LeftButton);
            AttendiLavori();
            return;
        }
        // After a Yes the deletion closes the dialog. After a No it stays open, and has to be
        // closed here for the ticket window to be used again.
        QTest::mouseClick(d->btnElimina, Qt::LeftButton);
        AttendiLavori();
        if (d->isVisible()) // answered No: still open
            QTest::mouseClick(d->btnChiudi, Qt::LeftButton);
            AttendiLavori();
    }, &fileDialogo);
    // Ready before the dialog showed, and the dialog got the trimmed path.
    QCOMPARE(statoAlDialogo, QStringLiteral("Pronto"));
    QCOMPARE(fileDialogo, archivio);
    QCOMPARE(Stato(*b), QStringLiteral("Pronto"));
    QVERIFY(!Visibile<TfrmIstruzioni>());

    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    QCOMPARE(b->lblNumero->text(), numero);
    const QList<TScheda> lette = LeggiArchivio(archivio);
    QCOMPARE(lette.size(), schede);
    // CreaArchivio() dates its records 13/12/2021, so this last one is the ticket just issued,
    // with the date and time on the window's labels.
    QCOMPARE(lette.last().Data, QStringLiteral("14/12/2021"));
    QCOMPARE(lette.last().Ora, QStringLiteral("09:00:00"));
}

void TestBiglietti::operatoreLungo()
{
    TAmbiente ambiente;
    const QString lungo = QStringLiteral("Studio Associato Dottori Commercialisti Rossi Bianchi Verdi e Neri");
    QVERIFY(lungo.size() > 60);
    const QString archivio = ambiente.Archivio(u'H');
    auto b = Apri(archivio, u'H', lungo);
    // One line on the preview, cut at its edges.
    QVERIFY(!b->lblOperatore->wordWrap());
    QTest::mouseClick(b->btnAssegna, Qt::LeftButton);
    AttendiLavori();
    // The name has 66 characters. The record keeps the first 60, up to and including the space
    // after "Verdi", while the label keeps the whole name. value(0) returns a default record if
    // none was stored, so the check fails instead of crashing.
    QCOMPARE(LeggiArchivio(archivio).value(0).Operatore, lungo.left(60));
    QCOMPARE(b->lblOperatore->text(), lungo);
}

void TestBiglietti::chiudiNonToccaArchivio()
{
    TAmbiente ambiente;
    const QString archivio = ambiente.Archivio(u'I');
    CreaArchivio(archivio, 2, u'I');
    const QByteArray prima = Contenuto(archivio);
    TfrmBiglietti b;
    b.lblFile->setText(archivio);
    b.lblUfficio->setText(QStringLiteral("UFFICIO I"));
    // Must come before MostraModale(), which blocks until the window closes; nothing after it
    // could click the button.
    auto chiusa = QuandoAppare<TfrmBiglietti>([](TfrmBiglietti *f) { QTest::mouseClick(f->btnChiudi, Qt::LeftButton); });
    b.MostraModale(); // returns once "Chiudi" has closed it
    QVERIFY(*chiusa);
    QVERIFY(!b.isVisible());
    QCOMPARE(Contenuto(archivio), prima);
    QCOMPARE(b.windowTitle(), QStringLiteral(" Smistaturni Pro 3.0 - Stampa Biglietti"));
}

// The moc file is included below because the Q_OBJECT class is defined in this .cpp, not in a
// header.
SM_TEST_MAIN(TestBiglietti)
#include "tst_tickets_biglietti.moc"
