#include "reports/Misure.h"

#include "data/Orologio.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace MisureReport {
QString SostituisciVariabili(QString testo)
{
    testo.replace(QLatin1String("[DATE]"), DataOggi());
    return testo;
}

QFont FontElemento(const TElementoReport &e, const QPaintDevice *dispositivo)
{
    QFont font(e.Font);
    // Point sizes are resolved against the device's resolution; the painter
    // is already scaled from report units to device pixels, so undo one of the two.
    const qreal dpi = dispositivo ? dispositivo->logicalDpiY() : UnitaReport::PerPollice;
    font.setPointSizeF(e.Punti * UnitaReport::PerPollice / dpi);
    font.setBold(e.Grassetto);
    font.setItalic(e.Corsivo);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {
// Text measured in report units: fonts at ScalaMisura times their size on a
// 96 dpi image, so that rounding at small sizes does not count.
constexpr qreal ScalaMisura = 16;

const QPaintDevice *Dispositivo96()
{
    static const QImage immagine = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780); // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &immagine;
}

QFont FontMisura(const TElementoReport &e, qreal punti)
{
    QFont font(e.Font);
    font.setPointSizeF(punti * ScalaMisura);
    font.setBold(e.Grassetto);
    font.setItalic(e.Corsivo);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

qreal Avanzamento(const TElementoReport &e, qreal punti, const QString &testo)
{
    return QFontMetricsF(FontMisura(e, punti), Dispositivo96()).horizontalAdvance(testo) / ScalaMisura;
}

qreal Interlinea(const TElementoReport &e)
{
    return QFontMetricsF(FontMisura(e, e.Punti), Dispositivo96()).lineSpacing() / ScalaMisura;
}

QStringList ACapo(const TElementoReport &e, const QString &testo, qreal larghezza)
{
    QTextLayout impaginazione(testo, FontMisura(e, e.Punti), Dispositivo96());
    QTextOption opzioni;
    opzioni.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    impaginazione.setTextOption(opzioni);
    QStringList righe;
    impaginazione.beginLayout();
    for (QTextLine riga = impaginazione.createLine(); riga.isValid(); riga = impaginazione.createLine()) {
        riga.setLineWidth(larghezza * ScalaMisura);
        QString testoRiga = testo.mid(riga.textStart(), riga.textLength());
        while (!testoRiga.isEmpty() && testoRiga.back().isSpace())
            testoRiga.chop(1);
        righe << testoRiga;
    }
    impaginazione.endLayout();
    return righe;
}

void Restringi(TElementoReport &e)
{
    if (e.Tipo != TElementoReport::TTipo::Testo || e.PiuRighe)
        return;
    const QString testo = e.Testo();
    const qreal interno = e.Posto.width() - 2 * e.Rientro;
    const qreal avanzamento = Avanzamento(e, e.Punti, testo);
    if (interno <= 0 || avanzamento <= interno + Tolleranza)
        return;
    // Widths grow with the size in proportion; a hair less keeps rounding inside.
    const qreal suUnaRiga = e.Punti * interno / avanzamento * 0.995;
    if (suUnaRiga >= e.PuntiMinimi) {
        e.Punti = suUnaRiga;
        return;
    }
    // Two lines: the largest size, in quarter points, at which both fit.
    TElementoReport prova = e;
    for (qreal punti = e.Punti; punti > suUnaRiga; punti -= 0.25) {
        prova.Punti = punti;
        const QStringList righe = ACapo(prova, testo, interno);
        const qreal passo = Interlinea(prova);
        if (righe.size() <= 2 && qreal(righe.size()) * passo <= e.Posto.height() + Tolleranza) {
            e.Punti = punti;
            e.PiuRighe = true;
            e.Righe = righe;
            e.AltezzaRiga = passo;
            e.InizioRighe = (e.Posto.height() - qreal(righe.size()) * passo) / 2;
            return;
        }
    }
    e.Punti = suUnaRiga;
}
} // namespace MisureReport
