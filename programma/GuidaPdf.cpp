#include "programma/GuidaPdf.h"

#include "data/Installazione.h"
#include "data/TestiGuida.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

namespace {
QString Sezione(const QString &titolo, const QList<int> &numeri)
{
    if (numeri.isEmpty())
        return QString();
    QString html = QStringLiteral("<h2>") + titolo.toHtmlEscaped() + QStringLiteral("</h2>");
    for (int numero : numeri)
        html += QStringLiteral("<p>") + TestiGuida::Paragrafo(numero).toHtmlEscaped() + QStringLiteral("</p>");
    return html;
}

QList<int> Numeri(TTratto tratto)
{
    QList<int> numeri;
    for (int numero = tratto.Primo; numero <= tratto.Ultimo; ++numero)
        numeri.append(numero);
    return numeri;
}

// The whole guide in reading order, each paragraph once: the opening
// paragraphs under the general topic's title, each application's topic under
// its own title, the statistics, then the remaining paragraphs (network,
// backup, access) and the closing words.
QString Html()
{
    const TArgomentoGuida applicazioni[] = {TArgomentoGuida::ImpostazioneUffici, TArgomentoGuida::StampaBiglietti,
                                            TArgomentoGuida::ChiamataClienti};
    QList<int> restanti = TestiGuida::NumeriParagrafi(TArgomentoGuida::Generale);
    const auto togli = [&restanti](const QList<int> &numeri) {
        for (int numero : numeri)
            restanti.removeOne(numero);
        return numeri;
    };
    QString corpo = Sezione(TestiGuida::Titolo(TArgomentoGuida::Generale),
                            togli(Numeri({1, TestiGuida::Tratti(applicazioni[0]).first().Primo - 1})));
    for (TArgomentoGuida argomento : applicazioni)
        corpo += Sezione(TestiGuida::Titolo(argomento), togli(TestiGuida::NumeriParagrafi(argomento)));
    corpo += Sezione(QStringLiteral("Statistiche."), togli(Numeri(TestiGuida::ParagrafiStatistiche)));
    corpo += Sezione(QStringLiteral("Rete locale, archivi e accesso."), restanti);

    const QString sito = QString::fromUtf8(Installazione::SitoWeb).toHtmlEscaped();
    const QString email = QString::fromUtf8(Installazione::Email).toHtmlEscaped();
    return QStringLiteral(
               "<html><head><style>"
               "body { font-family: 'Verdana'; font-size: 10.5pt; color: #1a2733; }"
               "h1 { font-family: 'Arial'; font-size: 26pt; color: #1b3f73; margin-bottom: 0; }"
               "h3 { font-family: 'Arial'; font-size: 14pt; color: #5d85a6; font-weight: normal; margin-top: 4px; }"
               "h2 { font-family: 'Arial'; font-size: 15pt; color: #dc143c; margin-top: 22px; }"
               "p { font-style: italic; margin-bottom: 9px; line-height: 125%; }"
               ".piede { font-style: normal; font-size: 9pt; color: #5a6b7d; }"
               "</style></head><body>"
               "<h1>Smistaturni Pro 3.0</h1>"
               "<h3>Guida all'utilizzo del software</h3><hr/>")
           + corpo
           + QStringLiteral("<hr/><p class=\"piede\">Aggiornamenti e assistenza: ") + sito
           + QStringLiteral(" &ndash; ") + email + QStringLiteral("</p></body></html>");
}
} // namespace

bool ScriviGuidaPdf(const QString &percorso)
{
    QFile file(percorso);
    // Opening empties a guide already there, so a failure further on does not leave the old one in
    // place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    {
        // The writer has its own block so that it is destroyed before the file under it is closed
        // and measured.
        QPdfWriter pdf(&file);
        pdf.setTitle(QStringLiteral("Smistaturni Pro 3.0 - Guida all'utilizzo del software"));
        pdf.setCreator(QStringLiteral("Smistaturni Pro 3.0"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 18),
                                      QPageLayout::Millimeter));
        pdf.setResolution(300);
        QTextDocument documento;
        documento.setHtml(Html());
        // A hair of letter spacing turns ligatures off, so "uffici" stays
        // six letters for whoever searches or copies the text.
        QTextCursor tutto(&documento);
        tutto.select(QTextCursor::Document);
        QTextCharFormat spaziatura;
        spaziatura.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        spaziatura.setFontLetterSpacing(0.05);
        // Merged rather than set: only the spacing changes, while fonts, sizes and colours from
        // the style sheet stay.
        tutto.mergeCharFormat(spaziatura);
        // The document has no page size of its own, so print() fits it to the writer's page and
        // breaks it into pages.
        documento.print(&pdf);
    }
    file.close();
    // An error left on the file and a file of zero bytes both count as failure.
    return file.error() == QFileDevice::NoError && file.size() > 0;
}
