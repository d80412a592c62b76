// Printing through a real CUPS scheduler, as at a practice: the ticket and the
// waiting-list summary go through the real print dialog, which offers the
// system's default printer, to cups-pdf queues (an A4 printer and receipt
// printers with 80 and 58 mm rolls). What cups-pdf wrote is checked for its
// page size and compared, rendered, with the page the PDF seam draws for the
// same data; and, on black-and-white thermal queues and A4 ones, against
// expectations of its own: the words on it, the number's height, nothing
// outside the printable area, no grey or colour where the queue prints black.

#include "supporto/Principale.h"
#include "app/kit/Logo.h"
#include "app/kit/Messaggi.h"
#include "calling/frmInAttesa.h"
#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Orologio.h"
#include "reports/DialogoStampa.h"
#include "tickets/frmBiglietti.h"
#include "data/PreferenzeLocali.h"
#include "setup/frmMenuSportelli.h"
#include "supporto/Lavori.h"
#include "supporto/PaginaStampata.h"
#include "supporto/ServerStampa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {
// Small text that cups-pdf turned into Type 3 glyphs is drawn by pdftoppm
// quite differently from the original at 100 dpi; at 200 dpi they agree.
const int Dpi = 200;
// Pages are compared from six times the distance: about 33 dpi.
const int Riduzione = 6;

// Program folder, clock and message boxes of one test; no print seam.
class TBanco {
public:
    TBanco()
    {
        TCartella::ImpostaProgramma(m_cartella.path() + QLatin1Char('/'));
        Orologio::Imposta([] { return QDateTime(QDate(2021, 12, 14), QTime(9, 5, 33)); });
        Messaggi::ImpostaRisponditore([messaggi = m_messaggi](const Messaggi::TMessaggio &m) {
            messaggi->append(m.Testo);
            return true;
        });
        DialogoStampa::RimuoviRisponditore();
    }
    ~TBanco()
    {
        DialogoStampa::RimuoviRisponditore();
        Messaggi::RimuoviRisponditore();
        Orologio::Ripristina();
        TCartella::RipristinaProgramma();
    }
    QString File(const QString &nome) const { return m_cartella.path() + QLatin1Char('/') + nome; }
    QStringList Messaggi() const { return *m_messaggi; }

private:
    QTemporaryDir m_cartella;
    std::shared_ptr<QStringList> m_messaggi = std::make_shared<QStringList>();
};

// What the print dialog showed, and that it was answered.
struct TDialogo {
    bool Visto = false;
    QString Offerta; // the printer preselected
};

// Answers the next print dialog as a person would: picks printer `coda` in its
// list if given, then presses its print button.
std::shared_ptr<TDialogo> RispondiAlDialogo(const QString &coda = QString())
{
    auto dialogo = std::make_shared<TDialogo>();
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, dialogo, coda] {
        auto *finestra = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!finestra || !finestra->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        dialogo->Visto = true;
        dialogo->Offerta = finestra->printer()->printerName();
        if (!coda.isEmpty()) {
            auto *elenco = finestra->findChild<QComboBox *>(QStringLiteral("printers"));
            if (elenco && elenco->findText(coda) >= 0)
                elenco->setCurrentIndex(elenco->findText(coda));
        }
        auto *pulsanti = finestra->findChild<QDialogButtonBox *>();
        if (pulsanti && pulsanti->button(QDialogButtonBox::Ok))
            pulsanti->button(QDialogButtonBox::Ok)->click();
        else
            finestra->reject();
    });
    timer->start(20);
    QTimer::singleShot(20000, timer, &QObject::deleteLater);
    return dialogo;
}

// Page `pagina` (1-based) of a PDF rendered at Dpi.
QImage Pagina(const QString &pdf, int pagina = 1)
{
    const QString radice = pdf + QStringLiteral("-p%1").arg(pagina);
    QProcess processo;
    processo.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(Dpi),
                    QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina), pdf,
                    radice});
    if (!processo.waitForFinished(30000) || processo.exitCode() != 0)
        return QImage();
    return QImage(radice + QStringLiteral(".png"));
}

// Pages and the first page's size in millimetres (pdfinfo).
struct TInfoPdf {
    int Pagine = 0;
    QSizeF Mm;
};
TInfoPdf InfoPdf(const QString &pdf)
{
    QProcess processo;
    processo.start(QStringLiteral("pdfinfo"), {pdf});
    TInfoPdf info;
    if (!processo.waitForFinished(30000) || processo.exitCode() != 0)
        return info;
    const QString testo = QString::fromUtf8(processo.readAllStandardOutput());
    const auto pagine = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(testo);
    const auto misura = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(testo);
    info.Pagine = pagine.captured(1).toInt();
    if (misura.hasMatch())
        info.Mm = QSizeF(misura.captured(1).toDouble(), misura.captured(2).toDouble()) * 25.4 / 72;
    return info;
}

// Top-left corner of the ink on a page.
QPoint Inizio(const QImage &pagina)
{
    QPoint inizio(pagina.width(), pagina.height());
    for (int y = 0; y < pagina.height(); ++y) {
        const uchar *riga = pagina.constScanLine(y);
        for (int x = 0; x < pagina.width(); ++x)
            if (riga[x] < 128) {
                inizio.setX(qMin(inizio.x(), x));
                inizio.setY(qMin(inizio.y(), y));
            }
    }
    return inizio;
}

// Two renderings of one page agree: sizes within a point (cups-pdf rounds
// the page to whole points), and, with the inks laid one on the other and
// looked at from a distance (cups-pdf re-distils the job: glyph edges move),
// no spot that differs by a quarter of the grey scale. A different digit or
// a line moved by a millimetre makes dozens of such spots.
QString Differenza(const QImage &pagina, const QImage &altra)
{
    if (pagina.isNull() || altra.isNull())
        return QStringLiteral("page not rendered");
    const QImage a = pagina.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = altra.convertToFormat(QImage::Format_Grayscale8);
    const int puntoPx = qCeil(Dpi / 72.0);
    if (qAbs(a.width() - b.width()) > puntoPx + 1 || qAbs(a.height() - b.height()) > puntoPx + 1)
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    const QSize ridotta(a.width() / Riduzione, a.height() / Riduzione);
    const QImage ra = a.scaled(ridotta, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The page rounded to whole points may carry its content a pixel or two off.
    const QPoint spostamento = Inizio(a) - Inizio(b);
    if (spostamento.manhattanLength() > 2 * puntoPx)
        return QStringLiteral("content %1,%2 pixels off").arg(spostamento.x()).arg(spostamento.y());
    int minimo = -1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            QImage spostata(a.size(), QImage::Format_Grayscale8);
            spostata.fill(Qt::white);
            QPainter pittore(&spostata);
            pittore.drawImage(spostamento + QPoint(dx, dy), b);
            pittore.end();
            const QImage rb = spostata.scaled(ridotta, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            int diverse = 0;
            for (int y = 0; y < ridotta.height(); ++y) {
                const uchar *pa = ra.constScanLine(y);
                const uchar *pb = rb.constScanLine(y);
                for (int x = 0; x < ridotta.width(); ++x)
                    diverse += qAbs(int(pa[x]) - int(pb[x])) > 64;
            }
            if (minimo < 0 || diverse < minimo)
                minimo = diverse;
        }
    if (minimo > 8)
        return QStringLiteral("%1 spots differ").arg(minimo);
    return QString();
}

// Differenza(), and on a difference both renderings kept in the screens
// folder as <nome>_cups.png and <nome>_pdf.png for a person to compare.
QString Confronta(const QString &nome, const QImage &cups, const QImage &seam)
{
    const QString differenza = Differenza(cups, seam);
    if (!differenza.isEmpty()) {
        const QString cartella = QStringLiteral(SM_CARTELLA_SCHERMATE) + QLatin1Char('/') + nome;
        cups.save(cartella + QStringLiteral("_cups.png"));
        seam.save(cartella + QStringLiteral("_pdf.png"));
    }
    return differenza;
}
} // namespace

class TestStampanteCups : public QObject {
    Q_OBJECT

    std::unique_ptr<TServerStampa> m_server;
    QString m_a4;
    QString m_rotolo80;
    QString m_rotolo58;
    QString m_termica80; // black and white, 80 mm with 4 mm unprintable each side
    QString m_termica58; // black and white, 58 mm with 5 mm unprintable each side
    QString m_a4BiancoNero;
    QProcessEnvironment m_ambiente; // this process's, before the spooler

    static QString Schermate() { return QStringLiteral(SM_CARTELLA_SCHERMATE); }

    // A filled ticket window with number B7 assigned.
    static void Biglietto(TfrmBiglietti &b, const TBanco &banco)
    {
        b.lblFile->setText(banco.File(QStringLiteral("2021.ufb")));
        b.lblOperatore->setText(QStringLiteral("Dott. Mario Rossi"));
        b.lblServizi->setText(QStringLiteral("Dichiarazioni dei redditi, successioni e contenzioso tributario"));
        b.lblUfficio->setText(QStringLiteral("UFFICIO B"));
        b.lblData->setText(QStringLiteral("14/12/2021"));
        b.lblOra->setText(QStringLiteral("09:05:33"));
        for (int i = 1; i <= 6; ++i)
            TArchivio::AssegnaNumero(b.lblFile->text(), [i](qint64) {
                return TScheda{QStringLiteral("Dott. Mario Rossi"), QStringLiteral("Paghe"), QStringLiteral("B%1").arg(i),
                               QStringLiteral("UFFICIO B"), QStringLiteral("14/12/2021"), QStringLiteral("08:00:00"),
                               StatoPrenotato};
            });
        b.show();
        QTest::mouseClick(b.btnAssegna, Qt::LeftButton);
        AttendiLavori();
    }

    // Prints through the real dialog (answered by `coda`, or as offered) and
    // returns the one PDF cups-pdf wrote; `offerta` gets the preselected printer.
    QString StampaReale(QPushButton *pulsante, const QString &coda = QString(), QString *offerta = nullptr)
    {
        auto dialogo = RispondiAlDialogo(coda);
        QTest::mouseClick(pulsante, Qt::LeftButton);
        if (!dialogo->Visto)
            return QStringLiteral("!no print dialog");
        if (offerta)
            *offerta = dialogo->Offerta;
        const QStringList pdf = m_server->NuoviPdf();
        if (pdf.size() != 1)
            return QStringLiteral("!%1 PDFs from cups-pdf\n%2").arg(pdf.size()).arg(m_server->Registri());
        return pdf.first();
    }

private slots:
    void initTestCase()
    {
        m_ambiente = QProcessEnvironment::systemEnvironment();
        // The office's A4 printer is the queue the spooler starts with.
        m_server = std::make_unique<TServerStampa>(QStringLiteral("ufficio"));
        if (!m_server->Avviato() && ::geteuid() != 0)
            QSKIP(qPrintable(m_server->Errore()));
        QVERIFY2(m_server->Avviato(), qPrintable(m_server->Errore()));
        // Before Qt's print support first asks for printers.
        m_server->UsaNelProcesso();
        m_a4 = m_server->Coda();
        m_rotolo80 = m_server->AggiungiCoda(QStringLiteral("scontrini80"), QStringLiteral("Custom.80x297mm"));
        m_rotolo58 = m_server->AggiungiCoda(QStringLiteral("scontrini58"), QStringLiteral("Custom.58x297mm"));
        QVERIFY2(!m_a4.isEmpty() && !m_rotolo80.isEmpty() && !m_rotolo58.isEmpty(), qPrintable(m_server->Errore()));
        TStampanteProva termica;
        termica.BiancoNero = true;
        termica.Carta = QSizeF(80, 297);
        termica.BordiMm = QMarginsF(4, 0, 4, 0);
        m_termica80 = m_server->AggiungiCoda(QStringLiteral("termica80"), termica);
        termica.Carta = QSizeF(58, 297);
        termica.BordiMm = QMarginsF(5, 0, 5, 0);
        m_termica58 = m_server->AggiungiCoda(QStringLiteral("termica58"), termica);
        TStampanteProva laser;
        laser.BiancoNero = true;
        m_a4BiancoNero = m_server->AggiungiCoda(QStringLiteral("laserbn"), laser);
        QVERIFY2(!m_termica80.isEmpty() && !m_termica58.isEmpty() && !m_a4BiancoNero.isEmpty(),
                 qPrintable(m_server->Errore()));
        QVERIFY2(m_server->ImpostaPredefinita(m_a4), qPrintable(m_server->Errore()));
        // Qt sees the scheduler's queues and papers.
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), m_a4);
        QVERIFY(!CartaInRotolo(QPrinterInfo::printerInfo(m_a4).defaultPageSize()));
        QVERIFY(qAbs(QPrinterInfo::printerInfo(m_rotolo80).defaultPageSize().size(QPageSize::Millimeter).width() - 80) < 0.5);
        QVERIFY(qAbs(QPrinterInfo::printerInfo(m_rotolo58).defaultPageSize().size(QPageSize::Millimeter).width() - 58) < 0.5);
        // ...and what the thermal queues' PPDs say: their roll, no colour.
        const QPrinterInfo termica80 = QPrinterInfo::printerInfo(m_termica80);
        QVERIFY(qAbs(termica80.defaultPageSize().size(QPageSize::Millimeter).width() - 80) < 0.5);
        QVERIFY(!termica80.supportedColorModes().contains(QPrinter::Color));
        QVERIFY(!QPrinterInfo::printerInfo(m_a4BiancoNero).supportedColorModes().contains(QPrinter::Color));
        QVERIFY(QPrinterInfo::printerInfo(m_a4).supportedColorModes().contains(QPrinter::Color));
        QDir().mkpath(Schermate());
    }

    void init()
    {
        if (m_server)
            QVERIFY(m_server->ImpostaPredefinita(m_a4));
    }

    void cleanupTestCase()
    {
        const qint64 pid = m_server ? m_server->Pid() : 0;
        m_server.reset();
        if (pid > 0)
            QVERIFY2(::kill(pid_t(pid), 0) != 0, "cupsd still running");
        // The spooler gives this process its printing settings back.
        const QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const QString &nome : {QStringLiteral("CUPS_SERVER"), QStringLiteral("CUPS_SERVERROOT"),
                                    QStringLiteral("PRINTER"), QStringLiteral("LPDEST"), QStringLiteral("HOME")}) {
            QCOMPARE(ambiente.contains(nome), m_ambiente.contains(nome));
            QCOMPARE(ambiente.value(nome), m_ambiente.value(nome));
        }
    }

    void bigliettoSuA4()
    {
        TBanco banco;
        TfrmBiglietti b;
        Biglietto(b, banco);
        QCOMPARE(b.lblNumero->text(), QStringLiteral("B7"));
        QString offerta;
        const QString stampato = StampaReale(b.btnStampa, QString(), &offerta);
        QVERIFY2(!stampato.startsWith(QLatin1Char('!')), qPrintable(stampato));
        QCOMPARE(offerta, m_a4);
        QVERIFY2(banco.Messaggi().isEmpty(), qPrintable(banco.Messaggi().join(QLatin1Char('\n'))));
        const TInfoPdf info = InfoPdf(stampato);
        QCOMPARE(info.Pagine, 1);
        QVERIFY2(qAbs(info.Mm.width() - 210) < 0.5 && qAbs(info.Mm.height() - 297) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(info.Mm.width()).arg(info.Mm.height())));

        // The same ticket through the PDF seam draws the same page...
        const QString seam = banco.File(QStringLiteral("seam.pdf"));
        DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(seam));
        QTest::mouseClick(b.btnStampa, Qt::LeftButton);
        const QImage reale = Pagina(stampato);
        const QString differenza = Confronta(QStringLiteral("stampante_biglietto_a4"), reale, Pagina(seam));
        QVERIFY2(differenza.isEmpty(), qPrintable(differenza));
        reale.save(Schermate() + QStringLiteral("/stampante_biglietto_a4.png"));
        // ...and a ticket with another number does not.
        b.lblNumero->setText(QStringLiteral("B8"));
        const QString altro = banco.File(QStringLiteral("altro.pdf"));
        DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(altro));
        QTest::mouseClick(b.btnStampa, Qt::LeftButton);
        const QString diversa = Differenza(reale, Pagina(altro));
        QVERIFY2(diversa.contains(QLatin1String("spots differ")), qPrintable(diversa));
        qInfo("B7 against B8: %s", qPrintable(diversa));
    }

    void riepilogoSuA4()
    {
        TBanco banco;
        const QString archivio = banco.File(QStringLiteral("2021.ufb"));
        for (int i = 1; i <= 70; ++i)
            TArchivio::AssegnaNumero(archivio, [i](qint64) {
                return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe e contributi"), QStringLiteral("B%1").arg(i),
                               QStringLiteral("UFFICIO B"), QStringLiteral("14/12/2021"), QStringLiteral("09:00:00"),
                               StatoPrenotato};
            });
        TfrmInAttesa lista;
        lista.txtTitolo->setText(QStringLiteral("CLIENTI IN ATTESA UFFICIO B"));
        lista.lblFile->setText(archivio);
        lista.lblUfficio->setText(QStringLiteral("UFFICIO B"));
        lista.show();
        AttendiLavori();
        QCOMPARE(lista.lstRecords->model()->rowCount(), 70);
        QString offerta;
        const QString stampato = StampaReale(lista.btnStampa, QString(), &offerta);
        QVERIFY2(!stampato.startsWith(QLatin1Char('!')), qPrintable(stampato));
        QCOMPARE(offerta, m_a4);
        QVERIFY2(banco.Messaggi().isEmpty(), qPrintable(banco.Messaggi().join(QLatin1Char('\n'))));
        // Two A4 sheets as the printer feeds them, portrait: the landscape
        // page is turned a quarter (its top to the sheet's left edge).
        const TInfoPdf info = InfoPdf(stampato);
        QCOMPARE(info.Pagine, 2);
        QVERIFY2(qAbs(info.Mm.width() - 210) < 0.5 && qAbs(info.Mm.height() - 297) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(info.Mm.width()).arg(info.Mm.height())));
        const QString seam = banco.File(QStringLiteral("seam.pdf"));
        DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(seam));
        QTest::mouseClick(lista.btnStampa, Qt::LeftButton);
        const TInfoPdf infoSeam = InfoPdf(seam);
        QCOMPARE(infoSeam.Pagine, 2);
        QVERIFY(qAbs(infoSeam.Mm.width() - 297) < 0.5 && qAbs(infoSeam.Mm.height() - 210) < 0.5);
        for (int p = 1; p <= 2; ++p) {
            const QImage girata = Pagina(seam, p).transformed(QTransform().rotate(-90));
            const QString differenza =
                    Confronta(QStringLiteral("stampante_riepilogo_%1").arg(p), Pagina(stampato, p), girata);
            QVERIFY2(differenza.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(p).arg(differenza)));
        }
        Pagina(stampato, 1).save(Schermate() + QStringLiteral("/stampante_riepilogo.png"));
    }

    void bigliettoSuRotolo_data()
    {
        QTest::addColumn<int>("larghezza");
        QTest::newRow("80 mm") << 80;
        QTest::newRow("58 mm") << 58;
    }

    // The default printer is a receipt printer: the dialog offers it with its
    // roll, and the ticket comes out as wide as the roll and as long as itself.
    void bigliettoSuRotolo()
    {
        QFETCH(int, larghezza);
        const QString coda = larghezza == 80 ? m_rotolo80 : m_rotolo58;
        QVERIFY(m_server->ImpostaPredefinita(coda));
        TBanco banco;
        TfrmBiglietti b;
        Biglietto(b, banco);
        QString offerta;
        const QString stampato = StampaReale(b.btnStampa, QString(), &offerta);
        QVERIFY2(!stampato.startsWith(QLatin1Char('!')), qPrintable(stampato));
        QCOMPARE(offerta, coda);
        QVERIFY2(banco.Messaggi().isEmpty(), qPrintable(banco.Messaggi().join(QLatin1Char('\n'))));
        const TInfoPdf info = InfoPdf(stampato);
        QCOMPARE(info.Pagine, 1);
        const QSizeF atteso = b.repDocumento.LayoutPreparato().fullRect(QPageLayout::Millimeter).size();
        QVERIFY2(qAbs(info.Mm.width() - larghezza) < 0.5 && qAbs(info.Mm.height() - atteso.height()) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(info.Mm.width()).arg(info.Mm.height())));
        QVERIFY(info.Mm.height() < 150);

        const QString seam = banco.File(QStringLiteral("seam.pdf"));
        DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(seam));
        QTest::mouseClick(b.btnStampa, Qt::LeftButton);
        const QImage reale = Pagina(stampato);
        const QString differenza =
                Confronta(QStringLiteral("stampante_biglietto_rotolo_%1mm").arg(larghezza), reale, Pagina(seam));
        QVERIFY2(differenza.isEmpty(), qPrintable(differenza));
        QVERIFY(reale.save(Schermate() + QStringLiteral("/stampante_biglietto_rotolo_%1mm.png").arg(larghezza)));
    }

    void bigliettoControllato_data()
    {
        QTest::addColumn<QString>("coda");
        QTest::addColumn<int>("larghezza");          // mm
        QTest::addColumn<QMarginsF>("bordi");        // mm no ink may come nearer the edges than
        QTest::addColumn<bool>("biancoNero");
        QTest::addColumn<qreal>("numeroMinimo");     // height of the number's glyphs, mm
        QTest::addColumn<qreal>("numeroMassimo");
        // Arial at 50 points: capitals and digits 0.716 of 50 pt, 12.6 mm.
        QTest::newRow("A4 a colori") << QStringLiteral("a4") << 210 << QMarginsF(10, 10, 10, 10) << false << 12.0 << 13.3;
        QTest::newRow("A4 bianco e nero") << QStringLiteral("a4bn") << 210 << QMarginsF(10, 10, 10, 10) << true << 12.0 << 13.3;
        // Receipt rolls: the queue's own unprintable edges (at least 4 mm),
        // 5 mm where it reports none; the number far larger than on A4.
        QTest::newRow("termica 80 mm bianco e nero") << QStringLiteral("termica80") << 80 << QMarginsF(4, 4, 4, 4) << true
                                                    << 25.0 << 60.0;
        QTest::newRow("termica 58 mm bianco e nero") << QStringLiteral("termica58") << 58 << QMarginsF(5, 4, 5, 4) << true
                                                    << 19.0 << 45.0;
        QTest::newRow("rotolo 80 mm senza bordi dichiarati") << QStringLiteral("rotolo80") << 80 << QMarginsF(5, 5, 5, 5)
                                                            << true << 25.0 << 60.0;
        QTest::newRow("rotolo 58 mm senza bordi dichiarati") << QStringLiteral("rotolo58") << 58 << QMarginsF(5, 5, 5, 5)
                                                            << true << 19.0 << 45.0;
    }

    // The ticket, with the organisation's name and a coloured logo, printed
    // through the real dialog on the queue, and the paper checked as a person
    // would: the number and the name read back, the number's height measured,
    // no ink in the unprintable edges, no grey or colour where the queue
    // prints black dots only.
    void bigliettoControllato()
    {
        QFETCH(QString, coda);
        QFETCH(int, larghezza);
        QFETCH(QMarginsF, bordi);
        QFETCH(bool, biancoNero);
        QFETCH(qreal, numeroMinimo);
        QFETCH(qreal, numeroMassimo);
        const QString nome = coda == QLatin1String("a4")          ? m_a4
                             : coda == QLatin1String("a4bn")      ? m_a4BiancoNero
                             : coda == QLatin1String("termica80") ? m_termica80
                             : coda == QLatin1String("termica58") ? m_termica58
                             : coda == QLatin1String("rotolo80")  ? m_rotolo80
                                                                  : m_rotolo58;
        QVERIFY(m_server->ImpostaPredefinita(nome));
        TBanco banco;
        TfrmBiglietti b;
        b.lblDenominazione->setText(QStringLiteral("Studio Associato Bianchi"));
        b.imgLogo->setPixmap(QPixmap::fromImage(LogoSegnaposto(QSize(240, 240))));
        Biglietto(b, banco);
        QString offerta;
        const QString pdf = StampaReale(b.btnStampa, QString(), &offerta);
        QVERIFY2(!pdf.startsWith(QLatin1Char('!')), qPrintable(pdf));
        QCOMPARE(offerta, nome);
        QVERIFY2(banco.Messaggi().isEmpty(), qPrintable(banco.Messaggi().join(QLatin1Char('\n'))));

        QCOMPARE(PaginaStampata::Pagine(pdf), 1);
        const QSizeF carta = PaginaStampata::MisuraMm(pdf);
        QVERIFY2(qAbs(carta.width() - larghezza) < 0.5, qPrintable(QString::number(carta.width())));
        const bool rotolo = larghezza < 100;
        QVERIFY2(rotolo ? carta.height() < 200 : qAbs(carta.height() - 297) < 0.5,
                 qPrintable(QString::number(carta.height())));

        // The words, read back from the paper.
        const QString testo = PaginaStampata::Testo(pdf).simplified();
        for (const char *atteso : {"B7", "UFFICIO B", "Dott. Mario Rossi", "14/12/2021", "09:05:33"})
            QVERIFY2(testo.contains(QLatin1String(atteso)), qPrintable(QLatin1String(atteso) + QStringLiteral(" not in: ") + testo));
        // The organisation's name heads the roll, above the number; the A4 ticket is as it always was.
        QCOMPARE(testo.contains(QLatin1String("Studio Associato Bianchi")), rotolo);
        if (rotolo)
            QVERIFY(PaginaStampata::ParolaMm(pdf, QStringLiteral("Studio")).bottom()
                    < PaginaStampata::ParolaMm(pdf, QStringLiteral("B7")).top());

        const int dpi = 200;
        const QImage fine = PaginaStampata::Immagine(pdf, dpi);
        const QImage grezza = PaginaStampata::Immagine(pdf, dpi, PaginaStampata::TResa::Grezza);
        QVERIFY(!fine.isNull() && !grezza.isNull());
        const QString cartella = Schermate() + QStringLiteral("/stampante_controllato_") + coda;
        fine.save(cartella + QStringLiteral(".png"));

        // The number's glyphs, measured on the paper.
        const QRectF numero = PaginaStampata::InchiostroParolaMm(pdf, fine, dpi, QStringLiteral("B7"));
        QVERIFY2(numero.height() >= numeroMinimo && numero.height() <= numeroMassimo,
                 qPrintable(QStringLiteral("number %1 mm high").arg(numero.height())));

        // No ink nearer the edges than the printer prints; allowed: a pixel's
        // rounding, and the point by which the spooler rounds the page and
        // may move what is on it.
        const qreal pixel = 25.4 / dpi + 25.4 / 72;
        const QRectF inchiostro = PaginaStampata::InchiostroMm(grezza, dpi);
        const QByteArray dove = QStringLiteral("ink %1 to %2 mm across, %3 to %4 mm down, paper %5 x %6 mm")
                                        .arg(inchiostro.left()).arg(inchiostro.right()).arg(inchiostro.top())
                                        .arg(inchiostro.bottom()).arg(carta.width()).arg(carta.height()).toUtf8();
        QVERIFY2(inchiostro.left() >= bordi.left() - pixel && inchiostro.top() >= bordi.top() - pixel
                         && inchiostro.right() <= carta.width() - bordi.right() + pixel
                         && inchiostro.bottom() <= carta.height() - bordi.bottom() + pixel,
                 dove.constData());

        // Rendered without anti-aliasing every pixel is black or white; rendered
        // as a viewer shows it, none has a hue. The colour queue keeps its tints.
        const int nonPuri = PaginaStampata::PuntiNonPuri(grezza);
        const int colorati = PaginaStampata::PuntiColorati(fine);
        if (biancoNero) {
            QVERIFY2(nonPuri == 0, qPrintable(QStringLiteral("%1 grey or coloured pixels").arg(nonPuri)));
            QVERIFY2(colorati == 0, qPrintable(QStringLiteral("%1 coloured pixels").arg(colorati)));
        } else {
            QVERIFY2(nonPuri > 1000 && colorati > 1000, qPrintable(QStringLiteral("%1 %2").arg(nonPuri).arg(colorati)));
        }
    }

    // Silent printing chosen on the setup screen, for a printer of this
    // workstation: "Stampa biglietto" puts the ticket in that queue with no
    // print dialog, and says so; with that printer taken away it falls back
    // to the dialog, with a word.
    void senzaChiedere()
    {
        // This workstation's own settings, in a folder of the test's.
        QTemporaryDir utente;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, utente.path());
        struct TRipristina {
            ~TRipristina()
            {
                QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                                   QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
            }
        } ripristina;
        // A receipt printer beside the A4 default: its paper shows where the ticket went.
        const QString scelta = m_server->AggiungiCoda(QStringLiteral("banco"), QStringLiteral("Custom.80x297mm"));
        QVERIFY2(!scelta.isEmpty(), qPrintable(m_server->Errore()));
        TBanco banco;
        {
            TfrmMenuSportelli schermo;
            schermo.show();
            AttendiLavori();
            QVERIFY(!schermo.chkSenzaChiedere->isChecked());
            QVERIFY(!schermo.cboStampante->isEnabled());
            QCOMPARE(schermo.cboStampante->itemData(0).toString(), m_a4); // the default one first
            QVERIFY(schermo.cboStampante->findData(scelta) > 0);
            QTest::mouseClick(schermo.chkSenzaChiedere, Qt::LeftButton);
            QVERIFY(schermo.cboStampante->isEnabled());
            QCOMPARE(LeggiPreferenzeStampa().SenzaChiedere, true);
            QCOMPARE(LeggiPreferenzeStampa().Stampante, m_a4);
            // Chosen from the keyboard, as a user would.
            schermo.cboStampante->setFocus();
            for (int i = 0; i < schermo.cboStampante->count() && schermo.cboStampante->currentData() != scelta; ++i)
                QTest::keyClick(schermo.cboStampante, Qt::Key_Down);
            QCOMPARE(LeggiPreferenzeStampa().Stampante, scelta);
            SalvaSchermata(&schermo, Schermate(), QStringLiteral("stampante_scelta_setup"));
        }

        TfrmBiglietti b;
        Biglietto(b, banco);
        // Any print dialog is seen, and cancelled.
        int dialoghi = 0;
        QTimer sorveglia;
        connect(&sorveglia, &QTimer::timeout, this, [&dialoghi] {
            if (auto *finestra = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                ++dialoghi;
                finestra->reject();
            }
        });
        sorveglia.start(20);
        QTest::mouseClick(b.btnStampa, Qt::LeftButton);
        QStringList pdf = m_server->NuoviPdf();
        sorveglia.stop();
        QCOMPARE(dialoghi, 0);
        QVERIFY2(pdf.size() == 1, qPrintable(m_server->Registri()));
        TInfoPdf info = InfoPdf(pdf.first());
        QVERIFY2(qAbs(info.Mm.width() - 80) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(info.Mm.width()).arg(info.Mm.height())));
        QCOMPARE(b.lblEsitoStampa->text(), QStringLiteral("Biglietto B7 inviato alla stampante \"%1\".").arg(scelta));
        QVERIFY(b.icoManoChiudi->isVisible());
        QVERIFY2(banco.Messaggi().isEmpty(), qPrintable(banco.Messaggi().join(QLatin1Char('\n'))));
        SalvaSchermata(&b, Schermate(), QStringLiteral("stampante_senza_chiedere"));

        // The printer taken away: the dialog, offering the default one.
        QVERIFY2(m_server->RimuoviCoda(scelta), qPrintable(m_server->Errore()));
        QString offerta;
        const QString stampato = StampaReale(b.btnStampa, QString(), &offerta);
        QVERIFY2(!stampato.startsWith(QLatin1Char('!')), qPrintable(stampato));
        QCOMPARE(offerta, m_a4);
        info = InfoPdf(stampato);
        QVERIFY(qAbs(info.Mm.width() - 210) < 0.5);
        QCOMPARE(b.lblEsitoStampa->text(),
                 QStringLiteral("La stampante \"%1\" non è disponibile: scegliere dove stampare.").arg(scelta));
        QVERIFY(banco.Messaggi().isEmpty());

        // The setup screen shows the choice as stored, the printer marked gone.
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QVERIFY(schermo.chkSenzaChiedere->isChecked());
        QCOMPARE(schermo.cboStampante->currentText(), scelta + QStringLiteral(" (non disponibile)"));
    }

    // The clerk picks another printer in the dialog: its paper decides the layout.
    void stampanteSceltaNelDialogo()
    {
        TBanco banco;
        TfrmBiglietti b;
        Biglietto(b, banco);
        // From the A4 office printer to the 80 mm receipt printer.
        QString offerta;
        QString stampato = StampaReale(b.btnStampa, m_rotolo80, &offerta);
        QVERIFY2(!stampato.startsWith(QLatin1Char('!')), qPrintable(stampato));
        QCOMPARE(offerta, m_a4);
        QVERIFY(b.repDocumento.PreparatoRotolo());
        TInfoPdf info = InfoPdf(stampato);
        QVERIFY2(qAbs(info.Mm.width() - 80) < 0.5 && info.Mm.height() < 150,
                 qPrintable(QStringLiteral("%1 x %2").arg(info.Mm.width()).arg(info.Mm.height())));

        // From the 58 mm receipt printer back to the A4 one: today's ticket.
        QVERIFY(m_server->ImpostaPredefinita(m_rotolo58));
        stampato = StampaReale(b.btnStampa, m_a4, &offerta);
        QVERIFY2(!stampato.startsWith(QLatin1Char('!')), qPrintable(stampato));
        QCOMPARE(offerta, m_rotolo58);
        QVERIFY(!b.repDocumento.PreparatoRotolo());
        info = InfoPdf(stampato);
        QVERIFY2(qAbs(info.Mm.width() - 210) < 0.5 && qAbs(info.Mm.height() - 297) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(info.Mm.width()).arg(info.Mm.height())));
        const QString seam = banco.File(QStringLiteral("seam.pdf"));
        QVERIFY(m_server->ImpostaPredefinita(m_a4));
        DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(seam));
        QTest::mouseClick(b.btnStampa, Qt::LeftButton);
        const QString differenza = Confronta(QStringLiteral("stampante_biglietto_scelta"), Pagina(stampato), Pagina(seam));
        QVERIFY2(differenza.isEmpty(), qPrintable(differenza));
    }
};

SM_TEST_MAIN(TestStampanteCups)
#include "tst_stampante_cups.moc"
