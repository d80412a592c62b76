/*
 * Runs poppler's tools on a PDF and turns what they print or draw into sizes, words and pixels,
 * then measures ink and colour on the rendered picture. The text queries share Esegui(), whose
 * empty output on failure ends as an empty size, zero pages or no words. Points become millimetres
 * through MmPerPunto, pixels through the dpi passed in, which must be the one the image was
 * rendered at. The pixel scans read each row as QRgb, so they need a 32-bit image such as
 * Immagine() returns.
 */
#include "supporto/PaginaStampata.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace PaginaStampata {
namespace {
// Standard output of `programma`, empty on failure.
QByteArray Esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess processo;
    processo.start(programma, argomenti);
    // False also when the program could not be started, so a missing tool ends here too, without
    // the long wait.
    if (!processo.waitForFinished(60000)) {
        processo.kill();
        processo.waitForFinished();
        return QByteArray();
    }
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        return QByteArray();
    return processo.readAllStandardOutput();
}

// A PDF point is 1/72 inch: 595.28 points make 210 mm, the width of A4.
constexpr qreal MmPerPunto = 25.4 / 72;
} // namespace

QSizeF MisuraMm(const QString &pdf, int pagina)
{
    // With first and last page given, pdfinfo prints the size on a line numbered by page, which is
    // what the pattern looks for.
    const QString testo = QString::fromUtf8(Esegui(
            QStringLiteral("pdfinfo"),
            {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina), pdf}));
    const auto misura =
            QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([0-9.]+) x ([0-9.]+) pts").arg(pagina)).match(testo);
    if (!misura.hasMatch())
        return QSizeF();
    return QSizeF(misura.captured(1).toDouble(), misura.captured(2).toDouble()) * MmPerPunto;
}

int Pagine(const QString &pdf)
{
    const QString testo = QString::fromUtf8(Esegui(QStringLiteral("pdfinfo"), {pdf}));
    // Without a match the captured text is empty and toInt() gives 0.
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(testo).captured(1).toInt();
}

QString Testo(const QString &pdf)
{
    return QString::fromUtf8(Esegui(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
}

QList<TParola> Parole(const QString &pdf)
{
    const QByteArray html = Esegui(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                    QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    QList<TParola> parole;
    QXmlStreamReader lettore(html);
    while (!lettore.atEnd()) {
        // Empty or broken XML makes atEnd() true after the failed read, so the loop ends and the
        // words found until then are returned.
        if (lettore.readNext() != QXmlStreamReader::StartElement || lettore.name() != QLatin1String("word"))
            continue;
        const QXmlStreamAttributes a = lettore.attributes();
        const QPointF alto(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble());
        const QPointF basso(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble());
        // readElementText() moves the reader on to the closing tag, so the box has to be read from
        // the start tag before it.
        parole.append({lettore.readElementText(), QRectF(alto * MmPerPunto, basso * MmPerPunto)});
    }
    return parole;
}

QImage Immagine(const QString &pdf, int dpi, TResa resa, int pagina)
{
    // The folder is deleted on return, so the picture must be loaded into memory before then.
    QTemporaryDir cartella;
    if (!cartella.isValid())
        return QImage();
    // With -singlefile pdftoppm adds only the extension to this root, no page number.
    const QString radice = cartella.filePath(QStringLiteral("pagina"));
    QStringList argomenti{QStringLiteral("-png"),           QStringLiteral("-singlefile"),
                          QStringLiteral("-r"),             QString::number(dpi),
                          QStringLiteral("-f"),             QString::number(pagina),
                          QStringLiteral("-l"),             QString::number(pagina)};
    // Text and line art are smoothed by separate options; leaving either on would bring grey edges
    // back.
    if (resa == TResa::Grezza)
        argomenti << QStringLiteral("-aa") << QStringLiteral("no") << QStringLiteral("-aaVector")
                  << QStringLiteral("no");
    argomenti << pdf << radice;
    QProcess processo;
    processo.start(QStringLiteral("pdftoppm"), argomenti);
    if (!processo.waitForFinished(60000) || processo.exitCode() != 0)
        return QImage();
    // The conversion guarantees the QRgb rows that the scans below cast to; a picture that failed
    // to load stays null.
    return QImage(radice + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRect Inchiostro(const QImage &immagine, const QRect &area, int soglia)
{
    const QRect dove = (area.isEmpty() ? immagine.rect() : area) & immagine.rect();
    // Each bound starts beyond the opposite edge, so the first dark pixel sets all four; destra
    // still at -1 means none was found.
    int sinistra = dove.right() + 1, destra = -1, alto = dove.bottom() + 1, basso = -1;
    for (int y = dove.top(); y <= dove.bottom(); ++y) {
        const QRgb *riga = reinterpret_cast<const QRgb *>(immagine.constScanLine(y));
        for (int x = dove.left(); x <= dove.right(); ++x)
            if (qGray(riga[x]) < soglia) {
                sinistra = qMin(sinistra, x);
                destra = qMax(destra, x);
                alto = qMin(alto, y);
                basso = qMax(basso, y);
            }
    }
    // Both corners belong to the rectangle: ink from column 10 to 14 is 5 wide.
    return destra < 0 ? QRect() : QRect(QPoint(sinistra, alto), QPoint(destra, basso));
}

QRectF InchiostroMm(const QImage &immagine, int dpi, const QRectF &areaMm, int soglia)
{
    const qreal pxMm = dpi / 25.4;
    // Rounded outwards so that no partly covered pixel is left out: at 254 dpi (10 pixels per mm),
    // 1.23 to 4.56 mm becomes 12 to 46.
    const QRect area = areaMm.isEmpty() ? QRect()
                                        : QRect(QPoint(qFloor(areaMm.left() * pxMm), qFloor(areaMm.top() * pxMm)),
                                                QPoint(qCeil(areaMm.right() * pxMm), qCeil(areaMm.bottom() * pxMm)));
    const QRect box = Inchiostro(immagine, area, soglia);
    if (box.isEmpty())
        return QRectF();
    // A pixel covers its whole width: the box runs to the far edge of the last one.
    return QRectF(box.left() / pxMm, box.top() / pxMm, box.width() / pxMm, box.height() / pxMm);
}

QRectF ParolaMm(const QString &pdf, const QString &parola)
{
    // Exact, case-sensitive match; when the word occurs more than once, the first in pdftotext's
    // order counts.
    for (const TParola &p : Parole(pdf))
        if (p.Testo == parola)
            return p.Mm;
    return QRectF();
}

QRectF InchiostroParolaMm(const QString &pdf, const QImage &immagine, int dpi, const QString &parola)
{
    // A missing word must stop here: the margin added below would turn its empty box into a small
    // area at the page's corner, and any ink there would be measured.
    const QRectF box = ParolaMm(pdf, parola);
    if (box.isEmpty())
        return QRectF();
    // The word's box runs from the font's ascent to its descent: the glyphs lie within.
    return InchiostroMm(immagine, dpi, box.adjusted(-0.3, -0.3, 0.3, 0.3), 160);
}

int PuntiNonPuri(const QImage &immagine)
{
    int n = 0;
    for (int y = 0; y < immagine.height(); ++y) {
        const QRgb *riga = reinterpret_cast<const QRgb *>(immagine.constScanLine(y));
        for (int x = 0; x < immagine.width(); ++x) {
            const QRgb c = riga[x];
            // Two levels of slack on each channel; all three must pass, so a pure red (255, 0, 0)
            // is neither black nor white.
            const bool nero = qRed(c) <= 2 && qGreen(c) <= 2 && qBlue(c) <= 2;
            const bool bianco = qRed(c) >= 253 && qGreen(c) >= 253 && qBlue(c) >= 253;
            n += !nero && !bianco;
        }
    }
    return n;
}

int PuntiColorati(const QImage &immagine, int tolleranza)
{
    int n = 0;
    for (int y = 0; y < immagine.height(); ++y) {
        const QRgb *riga = reinterpret_cast<const QRgb *>(immagine.constScanLine(y));
        for (int x = 0; x < immagine.width(); ++x) {
            const QRgb c = riga[x];
            // A grey has equal channels and so no spread. With a tolerance of 24, (200, 180, 170)
            // spreads 30 and counts, (120, 110, 100) spreads 20 and does not.
            const int alto = qMax(qRed(c), qMax(qGreen(c), qBlue(c)));
            const int basso = qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
            n += alto - basso > tolleranza;
        }
    }
    return n;
}
} // namespace PaginaStampata
