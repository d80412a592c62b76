// The report engine with the two layouts it ships: the ticket and the
// waiting-list summary, printed through the print dialog seam into PDF files.

#include "tickets/supporto/Ambiente.h"
#include "supporto/PaginaStampata.h"

#include "supporto/Principale.h"
#include "data/Errori.h"
#include "reports/DialogoStampa.h"
#include "reports/Report.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QPainter>
#include <QPrinter>
#include <QtTest>

namespace {
const QString Operatore = QStringLiteral("lblOperatore");

// Pixel of the ticket page rendered at 96 dpi, at `x`,`y` mm from the ticket's
// corner (the printable area starts 10 mm from the page's edges).
QColor Punto(const QImage &pagina, qreal x, qreal y)
{
    return pagina.pixelColor(qRound(UnitaReport::DaMm(10 + x)), qRound(UnitaReport::DaMm(10 + y)));
}

bool Scuro(const QColor &c) { return c.lightness() < 140; }

// Dark pixels in the mm rectangle `r` of the ticket.
int PuntiScuri(const QImage &pagina, const QRectF &r)
{
    int scuri = 0;
    for (int y = qCeil(UnitaReport::DaMm(10 + r.top())); y < qFloor(UnitaReport::DaMm(10 + r.bottom())); ++y)
        for (int x = qCeil(UnitaReport::DaMm(10 + r.left())); x < qFloor(UnitaReport::DaMm(10 + r.right())); ++x)
            scuri += Scuro(pagina.pixelColor(x, y));
    return scuri;
}

// Size of the first page of a PDF in millimetres (pdfinfo), or empty.
QSizeF PaginaPdfMm(const QString &pdf)
{
    QProcess processo;
    processo.start(QStringLiteral("pdfinfo"), {pdf});
    if (!processo.waitForFinished(30000) || processo.exitCode() != 0)
        return QSizeF();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                                              .match(QString::fromUtf8(processo.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * 25.4 / 72 : QSizeF();
}

// The ticket with the data of a real one.
void RiempiBiglietto(TReport &rep, const QString &servizi = QStringLiteral("Dichiarazioni & 730"))
{
    rep.ImpostaOrientamento(QPageLayout::Portrait);
    rep.ImpostaTesto(Operatore, QStringLiteral("Dott. Mario Rossi"));
    rep.ImpostaTesto(QStringLiteral("lblServizi"), servizi);
    rep.ImpostaTesto(QStringLiteral("lblNumero"), QStringLiteral("B12"));
    rep.ImpostaTesto(QStringLiteral("lblUfficio"), QStringLiteral("UFFICIO B"));
    rep.ImpostaTesto(QStringLiteral("lblData"), QStringLiteral("14/12/2021"));
    rep.ImpostaTesto(QStringLiteral("lblOra"), QStringLiteral("09:05:33"));
    QVERIFY(rep.Prepara());
}

// The print dialog answered by choosing paper `larghezza` x 297 mm and a PDF file.
void RispondiConCarta(const QString &pdf, qreal larghezza)
{
    DialogoStampa::ImpostaRisponditore([=](QPrinter &stampante) {
        stampante.setPageSize(QPageSize(QSizeF(larghezza, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        return DialogoStampa::VersoPdf(pdf)(stampante);
    });
}

// A coloured logo: an orange disc with a dark blue bar across it, on white.
QImage LogoColorato()
{
    QImage logo(300, 120, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x8C, 0x00));
    p.drawEllipse(QRectF(10, 10, 100, 100));
    p.setBrush(QColor(0x1F, 0x45, 0x78));
    p.drawRect(QRectF(120, 45, 170, 30));
    return logo;
}

// The print dialog answered by asking for greys, into a PDF file.
void RispondiInGrigi(const QString &pdf)
{
    DialogoStampa::ImpostaRisponditore([=](QPrinter &stampante) {
        stampante.setColorMode(QPrinter::GrayScale);
        return DialogoStampa::VersoPdf(pdf)(stampante);
    });
}

// Bounding box of the dark pixels of `immagine` inside `area`.
QRect Inchiostro(const QImage &immagine, const QRect &area)
{
    QRect box;
    for (int y = qMax(0, area.top()); y <= qMin(immagine.height() - 1, area.bottom()); ++y)
        for (int x = qMax(0, area.left()); x <= qMin(immagine.width() - 1, area.right()); ++x)
            if (Scuro(immagine.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The summary as the waiting list fills it.
void RiempiRiepilogo(TReport &rep, int righe)
{
    rep.ImpostaOrientamento(QPageLayout::Landscape);
    rep.ImpostaTesto(QStringLiteral("txtTitolo"), QStringLiteral("CLIENTI IN ATTESA UFFICIO B IN DATA 14/12/2021"));
    rep.PulisciRighe(QStringLiteral("txtRiepilogo"));
    for (int i = 1; i <= righe; ++i)
        rep.AggiungiRiga(QStringLiteral("txtRiepilogo"),
                         QStringLiteral("Biglietto n. %1   Data: 14/12/2021   Ora: 09:05:33   Servizi: riga %2 fine")
                                 .arg(QStringLiteral("B%1").arg(i), -10)
                                 .arg(i));
    rep.ImpostaAltezzaCampo(QStringLiteral("txtRiepilogo"), righe * 12.822);
    rep.ImpostaAltezzaBanda(QStringLiteral("MasterData"), righe * 12.822 + 10);
}
} // namespace

class TestReport : public QObject {
    Q_OBJECT

private slots:
    void layoutSpediti_data();
    void layoutSpediti();
    void bigliettoTesti();
    void bigliettoGeometria_data();
    void bigliettoGeometria();
    void testoLungoTagliato();
    void riepilogoPagine_data();
    void riepilogoPagine();
    void variabileData();
    void preparaDaCapo();
    void stampaAnnullata();
    void intervalloPagine_data();
    void intervalloPagine();
    void errori_data();
    void errori();
    void cartaInRotolo_data();
    void cartaInRotolo();
    void rotolo_data();
    void rotolo();
    void rotoloTestoLungo();
    void rotoloPoiA4();
    void rotoloMargini_data();
    void rotoloMargini();
    void rotoloNonPrevisto();
    void serviziLunghiSuA4_data();
    void serviziLunghiSuA4();
    void intestazioneRotolo_data();
    void intestazioneRotolo();
    void biancoNero_data();
    void biancoNero();
};

void TestReport::layoutSpediti_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("orientamento");
    QTest::addColumn<QStringList>("campi");
    QTest::addColumn<QSizeF>("areaMm");
    QTest::newRow("biglietto") << Layout::Biglietto << int(QPageLayout::Portrait)
                               << QStringList{QStringLiteral("lblDenominazione"), QStringLiteral("lblOperatore"),
                                              QStringLiteral("lblServizi"),
                                              QStringLiteral("lblNumero"), QStringLiteral("lblUfficio"),
                                              QStringLiteral("lblData"), QStringLiteral("lblOra"),
                                              QStringLiteral("lblDavanti"), QStringLiteral("lblAttesaStimata"),
                                              QStringLiteral("Memo2"), QStringLiteral("lblIndirizzoWeb")}
                               << QSizeF(190, 277);
    QTest::newRow("riepilogo") << Layout::Riepilogo << int(QPageLayout::Landscape)
                               << QStringList{QStringLiteral("txtTitolo"), QStringLiteral("txtRiepilogo"),
                                              QStringLiteral("txtPagina")}
                               << QSizeF(277, 190);
}

void TestReport::layoutSpediti()
{
    QFETCH(QString, layout);
    QFETCH(int, orientamento);
    QFETCH(QStringList, campi);
    QFETCH(QSizeF, areaMm);
    const TReport rep(layout);
    QVERIFY2(rep.Valido(), qPrintable(rep.Errore()));
    QCOMPARE(int(rep.Orientamento()), orientamento);
    QCOMPARE(rep.Campi(), campi);
    QCOMPARE(qRound(UnitaReport::InMm(rep.AreaStampabile().width())), qRound(areaMm.width()));
    QCOMPARE(qRound(UnitaReport::InMm(rep.AreaStampabile().height())), qRound(areaMm.height()));
}

void TestReport::bigliettoTesti()
{
    TAmbiente ambiente;
    TReport rep(Layout::Biglietto);
    rep.ImpostaOrientamento(QPageLayout::Portrait);
    rep.ImpostaTesto(Operatore, QStringLiteral("Dott. [Mario] Rossi"));
    rep.ImpostaTesto(QStringLiteral("lblServizi"), QStringLiteral("Dichiarazioni & 730"));
    rep.ImpostaTesto(QStringLiteral("lblNumero"), QStringLiteral("B12"));
    rep.ImpostaTesto(QStringLiteral("lblUfficio"), QStringLiteral("UFFICIO B"));
    rep.ImpostaTesto(QStringLiteral("lblData"), QStringLiteral("14/12/2021"));
    rep.ImpostaTesto(QStringLiteral("lblOra"), QStringLiteral("[DATE]"));
    QVERIFY(rep.Prepara());
    QCOMPARE(rep.NumeroPagine(), 1);
    QVERIFY(rep.Stampa(nullptr));
    QCOMPARE(ambiente.Dialoghi(), 1);

    const QString testo = TestoPdf(ambiente.UltimoPdf());
    QVERIFY2(!testo.isEmpty(), "pdftotext gave nothing");
    // Printed literally: brackets and ampersand included, no variable replaced.
    for (const char *atteso : {"Dott. [Mario] Rossi", "Dichiarazioni & 730", "B12", "UFFICIO B", "14/12/2021",
                               "[DATE]", "CONSERVARE ED ESIBIRE AL MOMENTO DELLA CHIAMATA"})
        QVERIFY2(testo.contains(QLatin1String(atteso)), atteso);
    // One A4 portrait page.
    const QString png = PdfInPng(ambiente.UltimoPdf(), ambiente.File(QStringLiteral("pagina")), 72);
    QCOMPARE(QImage(png).size(), QSize(595, 842));
}

void TestReport::bigliettoGeometria_data()
{
    QTest::addColumn<QPointF>("mm");
    QTest::addColumn<QColor>("colore");
    const QColor lavanda(0xE6, 0xE6, 0xFA);
    const QColor beige(0xF5, 0xF5, 0xDC);
    QTest::newRow("fascia intestazione, angolo alto") << QPointF(2.4, 2.4) << lavanda;
    QTest::newRow("fascia intestazione, angolo basso") << QPointF(64.6, 14.4) << lavanda;
    QTest::newRow("sotto la fascia intestazione") << QPointF(10, 15.3) << QColor(Qt::white);
    QTest::newRow("fascia ufficio") << QPointF(2.4, 42.4) << lavanda;
    QTest::newRow("sotto la fascia ufficio") << QPointF(3, 43.3) << QColor(Qt::white);
    QTest::newRow("banda vuota") << QPointF(33, 52) << QColor(Qt::white);
    QTest::newRow("promemoria, sfondo") << QPointF(2.4, 61.6) << beige;
    QTest::newRow("fuori dal biglietto, a destra") << QPointF(70, 30) << QColor(Qt::white);
    QTest::newRow("fuori dal biglietto, sotto") << QPointF(30, 68) << QColor(Qt::white);
}

void TestReport::bigliettoGeometria()
{
    QFETCH(QPointF, mm);
    QFETCH(QColor, colore);
    TAmbiente ambiente;
    TReport rep(Layout::Biglietto);
    QVERIFY(rep.Stampa(nullptr));
    const QImage pagina(PdfInPng(ambiente.UltimoPdf(), ambiente.File(QStringLiteral("pagina")), 96));
    QVERIFY(!pagina.isNull());
    const QColor trovato = Punto(pagina, mm.x(), mm.y());
    QVERIFY2(qAbs(trovato.red() - colore.red()) <= 3 && qAbs(trovato.green() - colore.green()) <= 3
                     && qAbs(trovato.blue() - colore.blue()) <= 3,
             qPrintable(trovato.name()));

    // The thin black outline along all four sides of the 67 x 64 mm block.
    // (a hairline may be snapped to the pixel row or column next to it).
    QVERIFY(PuntiScuri(pagina, QRectF(-0.6, 20, 1.2, 20)) > 0);
    QVERIFY(PuntiScuri(pagina, QRectF(66.4, 20, 1.2, 20)) > 0);
    QVERIFY(PuntiScuri(pagina, QRectF(20, -0.6, 20, 1.2)) > 0);
    QVERIFY(PuntiScuri(pagina, QRectF(20, 63.4, 20, 1.2)) > 0);
    // Crimson lettering on the reminder.
    int cremisi = 0;
    for (int y = qRound(UnitaReport::DaMm(66.6)); y < qRound(UnitaReport::DaMm(72)); ++y)
        for (int x = qRound(UnitaReport::DaMm(12)); x < qRound(UnitaReport::DaMm(75)); ++x) {
            const QColor c = pagina.pixelColor(x, y);
            cremisi += c.red() > 150 && c.green() < 120 && c.blue() < 140;
        }
    QVERIFY(cremisi > 20);
}

void TestReport::testoLungoTagliato()
{
    TAmbiente ambiente;
    TReport rep(Layout::Biglietto);
    rep.ImpostaTesto(Operatore, QString(60, QLatin1Char('W')));
    rep.ImpostaTesto(QStringLiteral("lblData"), QString(40, QLatin1Char('8')));
    QVERIFY(rep.Prepara());
    QVERIFY(rep.Stampa(nullptr));
    const QImage pagina(PdfInPng(ambiente.UltimoPdf(), ambiente.File(QStringLiteral("pagina")), 150));
    QVERIFY(!pagina.isNull());
    const auto scuri = [&](const QRectF &r) {
        int n = 0;
        const qreal k = 150 / 25.4;
        for (int y = qCeil((10 + r.top()) * k); y < qFloor((10 + r.bottom()) * k); ++y)
            for (int x = qCeil((10 + r.left()) * k); x < qFloor((10 + r.right()) * k); ++x)
                n += Scuro(pagina.pixelColor(x, y));
        return n;
    };
    // Inside its box the operator is printed on one line...
    QVERIFY(scuri(QRectF(4, 3, 59, 5)) > 100);
    // ...and cut at the box's edges (3 and 64 mm), though the lavender band goes on.
    QCOMPARE(scuri(QRectF(2.2, 2.6, 0.7, 5.6)), 0);
    QCOMPARE(scuri(QRectF(64.1, 2.6, 0.7, 5.6)), 0);
    // Never wrapped onto a second line below its box.
    QCOMPARE(scuri(QRectF(3, 8.5, 61, 0.4)), 0);
    // The date, left-aligned, stops at its box's right edge (31.6 mm).
    QVERIFY(scuri(QRectF(3, 45, 28, 3.6)) > 50);
    QCOMPARE(scuri(QRectF(31.8, 44.9, 3.6, 3.8)), 0);
}

void TestReport::riepilogoPagine_data()
{
    QTest::addColumn<int>("righe");
    QTest::addColumn<int>("pagine");
    // A page holds 718.11 units: after the 30.24 title, 53 lines of 12.822;
    // on later pages 56 lines. With the band's 10 and the footer's 30.24,
    // 50 lines still fit on one page.
    QTest::newRow("lista vuota") << 0 << 1;
    QTest::newRow("una riga") << 1 << 1;
    QTest::newRow("50 righe in una pagina") << 50 << 1;
    QTest::newRow("51 righe: il piede va a pagina 2") << 51 << 2;
    QTest::newRow("53 righe riempiono la prima") << 53 << 2;
    QTest::newRow("54 righe") << 54 << 2;
    QTest::newRow("120 righe") << 120 << 3;
    QTest::newRow("400 righe") << 400 << 8;
}

void TestReport::riepilogoPagine()
{
    QFETCH(int, righe);
    QFETCH(int, pagine);
    TAmbiente ambiente;
    TReport rep(Layout::Riepilogo);
    RiempiRiepilogo(rep, righe);
    QCOMPARE(rep.AltezzaBanda(QStringLiteral("MasterData")), righe * 12.822 + 10);
    QVERIFY(rep.Prepara());
    QCOMPARE(rep.NumeroPagine(), pagine);

    const qreal altezzaPagina = rep.AreaStampabile().height();
    const QList<TBandaReport> &bande = rep.BandePreparate();
    // Title first on page 1, then the data band in contiguous slices cut only
    // between lines, then the footer last; every slice within its page.
    QList<int> ordine;
    qreal coperto = 0;
    for (int p = 0; p < rep.NumeroPagine(); ++p) {
        qreal y = 0;
        for (const TPezzoReport &pezzo : rep.Pezzi(p)) {
            QVERIFY(qAbs(pezzo.Y - y) < 0.001);
            QVERIFY(pezzo.Y + pezzo.Altezza <= altezzaPagina + 0.001);
            y += pezzo.Altezza;
            if (ordine.isEmpty() || ordine.last() != pezzo.Banda)
                ordine << pezzo.Banda;
            if (bande.at(pezzo.Banda).Nome == QLatin1String("MasterData")) {
                QVERIFY(qAbs(pezzo.Inizio - coperto) < 0.001);
                coperto += pezzo.Altezza;
                const qreal fine = pezzo.Inizio + pezzo.Altezza;
                if (fine < righe * 12.822 - 0.001) {
                    const qreal r = fine / 12.822;
                    QVERIFY2(qAbs(r - qRound(r)) < 0.001, "a line was cut in two");
                }
            }
        }
    }
    QCOMPARE(ordine, (QList<int>{0, 1, 2}));
    QVERIFY(qAbs(coperto - (righe * 12.822 + 10)) < 0.001);

    // Every line printed once, in order, title on top and footer at the end.
    QVERIFY(rep.Stampa(nullptr));
    const QString testo = TestoPdf(ambiente.UltimoPdf());
    QVERIFY(!testo.isEmpty());
    QCOMPARE(testo.count(QStringLiteral("\f")), pagine);
    QVERIFY(testo.indexOf(QLatin1String("CLIENTI IN ATTESA UFFICIO B IN DATA 14/12/2021")) >= 0);
    qsizetype dove = 0;
    for (int i = 1; i <= righe; ++i) {
        const QString riga = QStringLiteral("riga %1 fine").arg(i);
        QCOMPARE(testo.count(riga), 1);
        const qsizetype qui = testo.indexOf(riga);
        QVERIFY(qui > dove);
        dove = qui;
    }
    QVERIFY(testo.indexOf(QLatin1String("Stampa eseguita in data 14/12/2021")) > dove);
}

void TestReport::variabileData()
{
    TAmbiente ambiente;
    ambiente.ImpostaAdesso(QDateTime(QDate(2022, 1, 3), QTime(8, 0)));
    TReport rep(Layout::Riepilogo);
    RiempiRiepilogo(rep, 2);
    rep.ImpostaTesto(QStringLiteral("txtTitolo"), QStringLiteral("TITOLO [DATE]"));
    QVERIFY(rep.Prepara());
    // Only the footer evaluates the variable; the layout keeps it for the next preparation.
    QCOMPARE(rep.BandePreparate().at(2).Elementi.at(0).Testo(), QStringLiteral("Stampa eseguita in data 03/01/2022"));
    QCOMPARE(rep.BandePreparate().at(0).Elementi.at(0).Testo(), QStringLiteral("TITOLO [DATE]"));
    QCOMPARE(rep.Testo(QStringLiteral("txtPagina")), QStringLiteral("Stampa eseguita in data [DATE]"));
    ambiente.ImpostaAdesso(QDateTime(QDate(2022, 1, 4), QTime(8, 0)));
    QVERIFY(rep.Prepara());
    QCOMPARE(rep.BandePreparate().at(2).Elementi.at(0).Testo(), QStringLiteral("Stampa eseguita in data 04/01/2022"));
}

void TestReport::preparaDaCapo()
{
    TAmbiente ambiente;
    TReport rep(Layout::Riepilogo);
    RiempiRiepilogo(rep, 120);
    QVERIFY(rep.Prepara());
    QCOMPARE(rep.NumeroPagine(), 3);
    RiempiRiepilogo(rep, 3);
    // Setting texts does not touch pages already prepared...
    QCOMPARE(rep.NumeroPagine(), 3);
    // ...preparing again discards them.
    QVERIFY(rep.Prepara());
    QCOMPARE(rep.NumeroPagine(), 1);
    QVERIFY(rep.Stampa(nullptr));
    const QString testo = TestoPdf(ambiente.UltimoPdf());
    QVERIFY(testo.contains(QLatin1String("riga 3 fine")));
    QVERIFY(!testo.contains(QLatin1String("riga 4 fine")));
}

void TestReport::stampaAnnullata()
{
    TAmbiente ambiente;
    ambiente.AnnullaStampa(true);
    TReport rep(Layout::Biglietto);
    QVERIFY(rep.Prepara());
    QVERIFY(rep.Stampa(nullptr)); // no error, nothing printed
    QCOMPARE(ambiente.Dialoghi(), 1);
    QVERIFY(!QFileInfo::exists(ambiente.UltimoPdf()));
}

void TestReport::intervalloPagine_data()
{
    QTest::addColumn<int>("da");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("primaRiga");  // first line printed
    QTest::addColumn<int>("ultimaRiga"); // last line printed
    QTest::addColumn<bool>("piede");
    // 120 lines: 1-53 on page 1, 54-109 on page 2, 110-120 and the footer on page 3.
    QTest::newRow("solo la seconda") << 2 << 2 << 54 << 109 << false;
    QTest::newRow("dalla seconda alla fine") << 2 << 3 << 54 << 120 << true;
    QTest::newRow("oltre l'ultima") << 3 << 9 << 110 << 120 << true;
}

void TestReport::intervalloPagine()
{
    QFETCH(int, da);
    QFETCH(int, a);
    QFETCH(int, primaRiga);
    QFETCH(int, ultimaRiga);
    QFETCH(bool, piede);
    TAmbiente ambiente;
    const QString pdf = ambiente.File(QStringLiteral("intervallo.pdf"));
    DialogoStampa::ImpostaRisponditore([=](QPrinter &stampante) {
        stampante.setPrintRange(QPrinter::PageRange);
        stampante.setFromTo(da, a);
        return DialogoStampa::VersoPdf(pdf)(stampante);
    });
    TReport rep(Layout::Riepilogo);
    RiempiRiepilogo(rep, 120);
    QVERIFY(rep.Prepara());
    QVERIFY(rep.Stampa(nullptr));
    const QString testo = TestoPdf(pdf);
    QCOMPARE(testo.count(QStringLiteral("\f")), qMin(a, 3) - da + 1);
    for (int i = 1; i <= 120; ++i)
        QCOMPARE(testo.count(QStringLiteral("riga %1 fine").arg(i)), i >= primaRiga && i <= ultimaRiga ? 1 : 0);
    QCOMPARE(testo.contains(QLatin1String("Stampa eseguita")), piede);
    QCOMPARE(testo.contains(QLatin1String("CLIENTI IN ATTESA")), false);
}

void TestReport::errori_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("layout mancante") << "mancante" << "Modello di stampa \":/reports/Manca.json\" non trovato";
    QTest::newRow("layout danneggiato") << "danneggiato" << "non valido";
    QTest::newRow("campo inesistente") << "campo" << "non ha il campo \"txtNessuno\"";
    QTest::newRow("banda inesistente") << "banda" << "non ha la banda \"Nessuna\"";
    QTest::newRow("stampante che non parte") << "stampante" << "Impossibile avviare la stampa";
}

void TestReport::errori()
{
    QFETCH(QString, caso);
    QFETCH(QString, messaggio);
    TAmbiente ambiente;
    QString layout = Layout::Riepilogo;
    if (caso == QLatin1String("mancante"))
        layout = QStringLiteral(":/reports/Manca.json");
    if (caso == QLatin1String("danneggiato")) {
        layout = ambiente.File(QStringLiteral("Rotto.json"));
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"bande\": [ {\"nome\": \"X\", \"tipo\": \"dati\", \"elementi\": [ {\"tipo\": \"cerchio\"} ] } ] }");
    }
    if (caso == QLatin1String("stampante")) {
        ambiente.StampaSu(ambiente.File(QStringLiteral("manca/dentro/stampa.pdf")));
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    }
    TReport rep(layout);
    if (caso == QLatin1String("banda"))
        rep.ImpostaAltezzaBanda(QStringLiteral("Nessuna"), 10);
    else if (caso == QLatin1String("campo"))
        rep.ImpostaTesto(QStringLiteral("txtNessuno"), QStringLiteral("x"));
    else
        rep.ImpostaTesto(QStringLiteral("txtTitolo"), QStringLiteral("x"));
    TRiuscita esito = rep.Prepara();
    if (esito)
        esito = rep.Stampa(nullptr);
    if (esito)
        QFAIL("no error");
    QVERIFY2(esito.Errore().Testo.contains(messaggio), qPrintable(esito.Errore().Testo));
    // A failure kept from a name the layout lacks stays the report's answer.
    if (caso != QLatin1String("stampante")) {
        QVERIFY(!rep.Prepara());
        QVERIFY(!rep.Stampa(nullptr));
    }
}

void TestReport::cartaInRotolo_data()
{
    QTest::addColumn<QPageSize>("carta");
    QTest::addColumn<bool>("rotolo");
    const auto mm = [](qreal l, qreal a) {
        return QPageSize(QSizeF(l, a), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    };
    QTest::newRow("rotolo da 58 mm") << mm(58, 297) << true;
    QTest::newRow("rotolo da 80 mm") << mm(80, 297) << true;
    QTest::newRow("etichetta da 62 mm") << mm(62, 29) << true;
    QTest::newRow("99,9 mm") << mm(99.9, 150) << true;
    QTest::newRow("100 mm") << mm(100, 150) << false;
    QTest::newRow("A4") << QPageSize(QPageSize::A4) << false;
    QTest::newRow("A5") << QPageSize(QPageSize::A5) << false;
    QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << false;
    QTest::newRow("nessuna") << QPageSize() << false;
}

void TestReport::cartaInRotolo()
{
    QFETCH(QPageSize, carta);
    QFETCH(bool, rotolo);
    QCOMPARE(CartaInRotolo(carta), rotolo);
}

void TestReport::rotolo_data()
{
    QTest::addColumn<qreal>("larghezza");
    QTest::newRow("80 mm") << qreal(80);
    QTest::newRow("58 mm") << qreal(58);
}

void TestReport::rotolo()
{
    QFETCH(qreal, larghezza);
    TAmbiente ambiente;
    const QString pdf = ambiente.File(QStringLiteral("rotolo.pdf"));
    RispondiConCarta(pdf, larghezza);
    TReport rep(Layout::Biglietto);
    QVERIFY(rep.HaFormaRotolo());
    RiempiBiglietto(rep);
    QVERIFY(rep.Stampa(nullptr));
    QVERIFY(rep.PreparatoRotolo());
    QCOMPARE(rep.NumeroPagine(), 1);

    // One page as wide as the roll and only as long as the ticket.
    const QSizeF pagina = PaginaPdfMm(pdf);
    QVERIFY2(qAbs(pagina.width() - larghezza) < 0.5, qPrintable(QString::number(pagina.width())));
    const QSizeF attesa = rep.LayoutPreparato().fullRect(QPageLayout::Millimeter).size();
    QVERIFY2(qAbs(pagina.height() - attesa.height()) < 0.5, qPrintable(QString::number(pagina.height())));
    QVERIFY(pagina.height() > 60 && pagina.height() < 150);

    // The same texts as the A4 ticket (a line broken on narrow paper read as one).
    const QString testo = TestoPdf(pdf).simplified();
    for (const char *atteso : {"Dott. Mario Rossi", "Dichiarazioni & 730", "B12", "UFFICIO B", "14/12/2021", "09:05:33",
                               "CONSERVARE ED ESIBIRE AL MOMENTO DELLA CHIAMATA"})
        QVERIFY2(testo.contains(QLatin1String(atteso)), atteso);

    // Stacked in the A4 order, within the printable width (5 mm from each
    // edge: PDF paper reports no unprintable edges); only date and time share a row.
    QCOMPARE(rep.BandePreparate().size(), 1); // no name, no logo: no heading
    const QList<TElementoReport> &elementi = rep.BandePreparate().at(0).Elementi;
    const qreal utile = UnitaReport::DaMm(larghezza - 10);
    QStringList ordine;
    QStringList senzaPosto;
    qreal fondo = -1;
    for (const TElementoReport &e : elementi) {
        QVERIFY2(e.Posto.left() >= -0.001 && e.Posto.right() <= utile + 0.001, qPrintable(e.Nome));
        if (e.Tipo != TElementoReport::TTipo::Testo || e.Nome == QLatin1String("lblOra"))
            continue;
        if (e.Posto.height() < 0.001) {
            senzaPosto << e.Nome;
            continue;
        }
        QVERIFY2(e.Posto.top() >= fondo - 0.001, qPrintable(e.Nome));
        fondo = e.Posto.bottom();
        ordine << e.Nome;
    }
    QCOMPARE(ordine, (QStringList{QStringLiteral("lblOperatore"), QStringLiteral("lblServizi"), QStringLiteral("lblNumero"),
                                  QStringLiteral("lblUfficio"), QStringLiteral("lblData"), QStringLiteral("Memo2")}));
    // The lines on the people waiting, empty here, take no room.
    QCOMPARE(senzaPosto, (QStringList{QStringLiteral("lblDavanti"), QStringLiteral("lblAttesaStimata")}));

    // The number as large as the width allows: its ink spans most of the printable width.
    const QImage immagine(PdfInPng(pdf, ambiente.File(QStringLiteral("rotolo")), 200));
    QVERIFY(!immagine.isNull());
    const qreal pxMm = 200 / 25.4;
    const TElementoReport *numero = nullptr;
    for (const TElementoReport &e : elementi)
        if (e.Nome == QLatin1String("lblNumero"))
            numero = &e;
    QVERIFY(numero);
    // Between the outline's two sides (1 mm in from them), across the number's row.
    const QRect riga(qRound(6 * pxMm), qRound((5 + UnitaReport::InMm(numero->Posto.top())) * pxMm),
                     qRound((larghezza - 12) * pxMm), qRound(UnitaReport::InMm(numero->Posto.height()) * pxMm));
    const QRect cifre = Inchiostro(immagine, riga);
    QVERIFY2(cifre.width() > 0.85 * (larghezza - 12) * pxMm, qPrintable(QString::number(cifre.width() / pxMm)));
    // Centred.
    QVERIFY(qAbs((cifre.left() - riga.left()) - (riga.right() - cifre.right())) < 2 * pxMm);
    // Taller than the A4 number (50 pt: digits about 12.5 mm high).
    QVERIFY2(cifre.height() > 12.5 * pxMm * (larghezza > 60 ? 1.5 : 1.1), qPrintable(QString::number(cifre.height() / pxMm)));
    // The ticket's outline closes 5 mm above the page's foot (the page rounded
    // up to a whole millimetre, then to whole points): the page ends with the content.
    const QRect tutto = Inchiostro(immagine, immagine.rect());
    const qreal sotto = (immagine.height() - tutto.bottom()) / pxMm;
    QVERIFY2(sotto > 4.6 && sotto < 6.4, qPrintable(QString::number(sotto)));
    QVERIFY2(qAbs(tutto.top() / pxMm - 5) < 0.5, qPrintable(QString::number(tutto.top())));
    QVERIFY2(qAbs(tutto.left() / pxMm - 5) < 0.5, qPrintable(QString::number(tutto.left())));
    QVERIFY2(qAbs((immagine.width() - 1 - tutto.right()) / pxMm - 5) < 0.5, qPrintable(QString::number(tutto.right())));
}

void TestReport::rotoloTestoLungo()
{
    // On a roll a text longer than its row goes on over more lines, none of it lost; the page grows.
    TAmbiente ambiente;
    const QString corto = ambiente.File(QStringLiteral("corto.pdf"));
    const QString lungo = ambiente.File(QStringLiteral("lungo.pdf"));
    const QString servizi = QStringLiteral("Dichiarazioni dei redditi, successioni, contenzioso tributario e "
                                           "consulenza societaria Fusioni-e-scissioni-aziendali-complesse");
    TReport rep(Layout::Biglietto);
    RispondiConCarta(corto, 58);
    RiempiBiglietto(rep);
    QVERIFY(rep.Stampa(nullptr));
    const qreal altezzaCorta = PaginaPdfMm(corto).height();
    RispondiConCarta(lungo, 58);
    RiempiBiglietto(rep, servizi);
    QVERIFY(rep.Stampa(nullptr));
    const TElementoReport *campo = nullptr;
    for (const TElementoReport &e : rep.BandePreparate().at(0).Elementi)
        if (e.Nome == QLatin1String("lblServizi"))
            campo = &e;
    QVERIFY(campo && campo->PiuRighe);
    QVERIFY2(campo->Righe.size() >= 3, qPrintable(campo->Righe.join(QLatin1Char('|'))));
    QCOMPARE(campo->Righe.join(QLatin1Char(' ')).remove(QLatin1Char(' ')), QString(servizi).remove(QLatin1Char(' ')));
    const qreal altezzaLunga = PaginaPdfMm(lungo).height();
    QVERIFY2(altezzaLunga > altezzaCorta + (campo->Righe.size() - 1) * 2.0,
             qPrintable(QStringLiteral("%1 %2").arg(altezzaCorta).arg(altezzaLunga)));
    const QString testo = TestoPdf(lungo);
    for (const QString &parola : servizi.split(QRegularExpression(QStringLiteral("[ -]")), Qt::SkipEmptyParts))
        QVERIFY2(testo.contains(parola), qPrintable(parola));
    // On A4 the same text stays on one line, cut at its box.
    QVERIFY(rep.Prepara());
    QVERIFY(!rep.PreparatoRotolo());
    QCOMPARE(rep.Righe(QStringLiteral("lblServizi")), QStringList{servizi});
}

void TestReport::rotoloPoiA4()
{
    // After a roll, the same report printed on A4 is today's ticket again.
    TAmbiente ambiente;
    TReport rep(Layout::Biglietto);
    RispondiConCarta(ambiente.File(QStringLiteral("rotolo.pdf")), 80);
    RiempiBiglietto(rep);
    QVERIFY(rep.Stampa(nullptr));
    QVERIFY(rep.PreparatoRotolo());
    const QString a4 = ambiente.File(QStringLiteral("a4.pdf"));
    DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(a4));
    QVERIFY(rep.Stampa(nullptr));
    QVERIFY(!rep.PreparatoRotolo());
    const QSizeF pagina = PaginaPdfMm(a4);
    QVERIFY(qAbs(pagina.width() - 210) < 0.5 && qAbs(pagina.height() - 297) < 0.5);
    const QImage immagine(PdfInPng(a4, ambiente.File(QStringLiteral("a4")), 96));
    QVERIFY(!immagine.isNull());
    const QColor lavanda = Punto(immagine, 64.6, 14.4);
    QVERIFY2(qAbs(lavanda.blue() - 0xFA) <= 3 && qAbs(lavanda.red() - 0xE6) <= 3, qPrintable(lavanda.name()));
    QCOMPARE(Punto(immagine, 70, 30), QColor(Qt::white));
    QCOMPARE(PuntiScuri(immagine, QRectF(66.4, 20, 1.2, 20)) > 0, true);
}

void TestReport::rotoloMargini_data()
{
    QTest::addColumn<qreal>("larghezza");
    QTest::addColumn<QMarginsF>("minimi");
    QTest::addColumn<QMarginsF>("margini");
    // A printer that reports no edges is not believed: 5 mm all round; one
    // that reports some gets them and half a millimetre of play, and never
    // less than 4 mm.
    QTest::newRow("80 mm, stampante senza bordi") << qreal(80) << QMarginsF() << QMarginsF(5, 5, 5, 5);
    QTest::newRow("80 mm, 72 stampabili") << qreal(80) << QMarginsF(4, 0, 4, 0) << QMarginsF(4.5, 4, 4.5, 4);
    QTest::newRow("80 mm, bordi di 2 mm") << qreal(80) << QMarginsF(2, 2, 2, 2) << QMarginsF(4, 4, 4, 4);
    QTest::newRow("58 mm, 48 stampabili") << qreal(58) << QMarginsF(5, 1, 5, 6) << QMarginsF(5.5, 4, 5.5, 6.5);
    QTest::newRow("40 mm") << qreal(40) << QMarginsF() << QMarginsF(5, 5, 5, 5);
}

void TestReport::rotoloMargini()
{
    // The printer's unprintable edges win over the layout's 4 mm; everything stays inside.
    QFETCH(qreal, larghezza);
    QFETCH(QMarginsF, minimi);
    QFETCH(QMarginsF, margini);
    TAmbiente ambiente;
    TReport rep(Layout::Biglietto);
    RiempiBiglietto(rep);
    QVERIFY(rep.PreparaRotolo(larghezza, minimi));
    const QPageLayout pagina = rep.LayoutPreparato();
    QCOMPARE(pagina.margins(QPageLayout::Millimeter), margini);
    QCOMPARE(pagina.fullRect(QPageLayout::Millimeter).width(), larghezza);
    const qreal utile = UnitaReport::DaMm(larghezza - margini.left() - margini.right());
    qreal fondo = 0;
    for (const TElementoReport &e : rep.BandePreparate().at(0).Elementi) {
        QVERIFY2(e.Posto.left() >= -0.001 && e.Posto.right() <= utile + 0.001, qPrintable(e.Nome));
        fondo = qMax(fondo, e.Posto.bottom());
    }
    // Page length: the content and the margins, rounded up to a whole millimetre.
    const qreal lunghezza = pagina.fullRect(QPageLayout::Millimeter).height();
    const qreal contenuto = margini.top() + UnitaReport::InMm(fondo) + margini.bottom();
    QVERIFY2(lunghezza >= contenuto - 0.001 && lunghezza < contenuto + 1,
             qPrintable(QStringLiteral("%1 %2").arg(lunghezza).arg(contenuto)));
}

void TestReport::rotoloNonPrevisto()
{
    TAmbiente ambiente;
    // The summary has no roll form: on a roll it prints its A4 pages as they are.
    const QString pdf = ambiente.File(QStringLiteral("riepilogo.pdf"));
    RispondiConCarta(pdf, 80);
    TReport riepilogo(Layout::Riepilogo);
    QVERIFY(!riepilogo.HaFormaRotolo());
    RiempiRiepilogo(riepilogo, 120);
    QVERIFY(riepilogo.Prepara());
    QVERIFY(riepilogo.Stampa(nullptr));
    QVERIFY(!riepilogo.PreparatoRotolo());
    QCOMPARE(riepilogo.NumeroPagine(), 3);
    QCOMPARE(TestoPdf(pdf).count(QLatin1Char('\f')), 3);
    QVERIFY(!riepilogo.PreparaRotolo(80));
    // Paper too narrow for any ticket.
    TReport biglietto(Layout::Biglietto);
    const TRiuscita stretta = biglietto.PreparaRotolo(15);
    if (stretta)
        QFAIL("no error");
    QVERIFY2(stretta.Errore().Testo.contains(QLatin1String("troppo stretta")), qPrintable(stretta.Errore().Testo));
    QVERIFY(!biglietto.Preparato());
}

void TestReport::serviziLunghiSuA4_data()
{
    QTest::addColumn<QString>("servizi");
    QTest::addColumn<int>("righe");
    // 60 characters, the most the office editor takes: smaller, on one line.
    QTest::newRow("60 caratteri") << QStringLiteral("Successioni ereditarie, dichiarazioni dei redditi e ricorsi.") << 1;
    // Longer, as a settings file edited by hand can hold.
    QTest::newRow("63 caratteri") << QStringLiteral("Dichiarazioni dei redditi, successioni e contenzioso tributario")
                                  << 1;
    QTest::newRow("60 caratteri, altri") << QStringLiteral("Dichiarazioni redditi, successioni e contenzioso tributario.")
                                         << 1;
    QTest::newRow("60 caratteri, accenti") << QStringLiteral("Contabilità, bilanci, dichiarazioni dei redditi, successioni")
                                           << 1;
    // 60 of the widest letters would be unreadable on one line: two lines.
    QTest::newRow("60 lettere larghe") << QStringLiteral("MMMMMMMMMMMMMM WWWWWWWWWWWWWW MMMMMMMMMMMMMM WWWWWWWWWWWWWWW") << 2;
}

void TestReport::serviziLunghiSuA4()
{
    // On A4 a services text too long for its box shrinks to fit it instead of
    // being cut at both ends.
    QFETCH(QString, servizi);
    QFETCH(int, righe);
    QVERIFY(servizi.size() >= 60);
    TAmbiente ambiente;
    TReport rep(Layout::Biglietto);
    RiempiBiglietto(rep, servizi);
    QVERIFY(rep.Stampa(nullptr));
    const QString pdf = ambiente.UltimoPdf();
    const int dpi = 300;
    const QImage pagina = PaginaStampata::Immagine(pdf, dpi);
    QVERIFY(!pagina.isNull());
    // The services' row: its box is 3 to 64 mm across, 9 to 14 mm down the
    // ticket, whose corner is 10 mm into the page.
    const QRectF fila(10 + 2.2, 10 + 9, 63, 5);
    const QRectF testo = PaginaStampata::InchiostroMm(pagina, dpi, fila, 160);
    QVERIFY(!testo.isEmpty());
    const QByteArray dove = QStringLiteral("ink %1 to %2 mm across, %3 to %4 mm down")
                                    .arg(testo.left() - 10).arg(testo.right() - 10)
                                    .arg(testo.top() - 10).arg(testo.bottom() - 10).toUtf8();
    // Cut text runs past the box's padding (0.53 mm each side) up to its
    // edges; fitted text stays within the padding, centred.
    QVERIFY2(testo.left() > 10 + 3.45 && testo.right() < 10 + 63.55, dove.constData());
    QVERIFY2(qAbs((testo.left() - 10 - 3) - (64 - (testo.right() - 10))) < 1.5, dove.constData());
    QVERIFY2(testo.width() > 45, dove.constData());
    // Still readable: capitals of at least 1.2 mm.
    QVERIFY2(testo.height() >= 1.2 * righe, dove.constData());
    // Every word on the page, on the lines said.
    const QList<PaginaStampata::TParola> parole = PaginaStampata::Parole(pdf);
    QList<qreal> linee;
    for (const QString &parola : servizi.split(QLatin1Char(' '))) {
        const auto trovata = std::find_if(parole.begin(), parole.end(),
                                          [&](const PaginaStampata::TParola &p) { return p.Testo == parola; });
        QVERIFY2(trovata != parole.end(), qPrintable(parola));
        QVERIFY2(fila.adjusted(-0.5, -0.5, 0.5, 0.5).contains(trovata->Mm), qPrintable(parola));
        if (!std::any_of(linee.begin(), linee.end(), [&](qreal y) { return qAbs(y - trovata->Mm.top()) < 0.5; }))
            linee << trovata->Mm.top();
    }
    QCOMPARE(linee.size(), righe);
    // The rest of the ticket as usual: the operator at its 9 points, the band behind.
    QCOMPARE(rep.Righe(QStringLiteral("lblServizi")), QStringList{servizi});
    const QColor lavanda = pagina.pixelColor(qRound((10 + 64.6) * dpi / 25.4), qRound((10 + 14.4) * dpi / 25.4));
    QVERIFY2(qAbs(lavanda.blue() - 0xFA) <= 3 && qAbs(lavanda.red() - 0xE6) <= 3, qPrintable(lavanda.name()));
}

void TestReport::intestazioneRotolo_data()
{
    QTest::addColumn<QString>("denominazione");
    QTest::addColumn<bool>("logo");
    QTest::newRow("nome e logo") << QStringLiteral("Studio Associato Bianchi") << true;
    QTest::newRow("solo nome") << QStringLiteral("Studio Associato Bianchi") << false;
    QTest::newRow("nome lungo") << QStringLiteral("Studio Associato di Consulenza Tributaria e del Lavoro Bianchi Verdi")
                                << true;
}

void TestReport::intestazioneRotolo()
{
    // The roll ticket starts with the organisation's logo and name, inside the margins.
    QFETCH(QString, denominazione);
    QFETCH(bool, logo);
    TAmbiente ambiente;
    const QString pdf = ambiente.File(QStringLiteral("rotolo.pdf"));
    RispondiConCarta(pdf, 58);
    TReport rep(Layout::Biglietto);
    rep.ImpostaTesto(QStringLiteral("lblDenominazione"), denominazione);
    if (logo)
        rep.ImpostaImmagine(QStringLiteral("imgLogo"), LogoColorato());
    RiempiBiglietto(rep);
    QVERIFY(rep.Stampa(nullptr));
    QVERIFY(rep.PreparatoRotolo());
    QCOMPARE(rep.BandePreparate().size(), 2);

    const QList<PaginaStampata::TParola> parole = PaginaStampata::Parole(pdf);
    const auto primaDi = [&](const QString &parola) {
        for (const PaginaStampata::TParola &p : parole)
            if (p.Testo == parola)
                return p.Mm;
        return QRectF();
    };
    // Every word of the name, above the operator.
    const QRectF operatore = primaDi(QStringLiteral("Rossi"));
    QVERIFY(!operatore.isEmpty());
    QRectF nome;
    for (const QString &parola : denominazione.split(QLatin1Char(' '))) {
        const QRectF box = primaDi(parola);
        QVERIFY2(!box.isEmpty(), qPrintable(parola));
        QVERIFY2(box.bottom() < operatore.top(), qPrintable(parola));
        nome |= box;
    }
    const int dpi = 200;
    const QImage pagina = PaginaStampata::Immagine(pdf, dpi);
    const QSizeF carta = PaginaStampata::MisuraMm(pdf);
    const QRectF tutto = PaginaStampata::InchiostroMm(pagina, dpi);
    // Everything 5 mm or more from the edges (PDF pages are whole points: the
    // right edge may come 0.35 mm nearer).
    QVERIFY2(tutto.left() >= 4.9 && tutto.top() >= 4.9 && tutto.right() <= carta.width() - 4.5
                     && tutto.bottom() <= carta.height() - 4.9,
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6").arg(tutto.left()).arg(tutto.top()).arg(tutto.width())
                                .arg(tutto.height()).arg(carta.width()).arg(carta.height())));
    // The logo is above the name, across most of the width, in black dots only;
    // with no logo the name is the first thing on the paper.
    const QRectF sopra = PaginaStampata::InchiostroMm(pagina, dpi, QRectF(0, 0, carta.width(), nome.top() - 0.3), 160);
    if (logo) {
        QVERIFY2(!sopra.isEmpty() && sopra.height() > 8 && sopra.width() > 30,
                 qPrintable(QStringLiteral("%1 x %2").arg(sopra.width()).arg(sopra.height())));
        const QImage grezza = PaginaStampata::Immagine(pdf, dpi, PaginaStampata::TResa::Grezza);
        QCOMPARE(PaginaStampata::PuntiNonPuri(grezza), 0);
    } else {
        QVERIFY2(sopra.isEmpty(), qPrintable(QStringLiteral("%1 x %2").arg(sopra.width()).arg(sopra.height())));
        QVERIFY2(qAbs(nome.top() - 5) < 2.5, qPrintable(QString::number(nome.top())));
    }
}

void TestReport::biancoNero_data()
{
    QTest::addColumn<QString>("carta"); // "A4", "A4 grigi" or the roll's width
    QTest::addColumn<bool>("biancoNero");
    QTest::newRow("A4 a colori") << QStringLiteral("A4") << false;
    QTest::newRow("A4 in grigi") << QStringLiteral("A4 grigi") << true;
    QTest::newRow("rotolo 80 mm") << QStringLiteral("80") << true;
    QTest::newRow("rotolo 58 mm") << QStringLiteral("58") << true;
}

void TestReport::biancoNero()
{
    // On rolls and when greys are asked for, the ticket is pure black on white:
    // rendered without anti-aliasing, no pixel of the page is anything else
    // (tints, the red reminder and the logo's colours would be). On A4 in
    // colour the lavender and crimson stay.
    QFETCH(QString, carta);
    QFETCH(bool, biancoNero);
    TAmbiente ambiente;
    const QString pdf = ambiente.File(QStringLiteral("biglietto.pdf"));
    if (carta == QLatin1String("A4"))
        DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(pdf));
    else if (carta == QLatin1String("A4 grigi"))
        RispondiInGrigi(pdf);
    else
        RispondiConCarta(pdf, carta.toInt());
    TReport rep(Layout::Biglietto);
    rep.ImpostaTesto(QStringLiteral("lblDenominazione"), QStringLiteral("Studio Bianchi"));
    rep.ImpostaImmagine(QStringLiteral("imgLogo"), LogoColorato());
    RiempiBiglietto(rep);
    QVERIFY(rep.Stampa(nullptr));
    QCOMPARE(rep.BiancoNero(), biancoNero);
    const QImage grezza = PaginaStampata::Immagine(pdf, 200, PaginaStampata::TResa::Grezza);
    const QImage fine = PaginaStampata::Immagine(pdf, 200);
    QVERIFY(!grezza.isNull() && !fine.isNull());
    const int nonPuri = PaginaStampata::PuntiNonPuri(grezza);
    const int colorati = PaginaStampata::PuntiColorati(fine);
    QVERIFY2(biancoNero ? nonPuri == 0 : nonPuri > 1000, qPrintable(QString::number(nonPuri)));
    QVERIFY2(biancoNero ? colorati == 0 : colorati > 1000, qPrintable(QString::number(colorati)));
    // All of the ticket is still there, in black.
    const QString testo = PaginaStampata::Testo(pdf).simplified();
    for (const char *atteso : {"Dott. Mario Rossi", "B12", "UFFICIO B", "CONSERVARE ED ESIBIRE AL MOMENTO DELLA CHIAMATA"})
        QVERIFY2(testo.contains(QLatin1String(atteso)), atteso);
    // The name heads roll tickets only: the A4 ticket stays as it was.
    QCOMPARE(testo.contains(QLatin1String("Studio Bianchi")), carta.toInt() > 0);
}

SM_TEST_MAIN(TestReport)
#include "tst_tickets_report.moc"
