#include "app/kit/Controlli.h"

#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QSvgRenderer>
#include <QTextOption>

TImmagine::TImmagine(QWidget *padre, const QString &nomeOggetto) : QWidget(padre)
{
    setObjectName(nomeOggetto);
}

void TImmagine::ImpostaPixmap(const QPixmap &pixmap)
{
    // One source is active at a time: each setter fills its own and clears the other two, so a
    // later call replaces the earlier picture whatever its kind.
    m_pixmap = pixmap;
    m_svg.clear();
    m_pittore = nullptr;
    update();
}

void TImmagine::ImpostaSvg(const QString &percorso)
{
    m_svg = percorso;
    m_pixmap = QPixmap();
    m_pittore = nullptr;
    update();
}

void TImmagine::ImpostaPittore(TPittore pittore)
{
    m_pittore = std::move(pittore);
    m_pixmap = QPixmap();
    m_svg.clear();
    update();
}

void TImmagine::RendiCliccabile(const QString &nomeAccessibile)
{
    m_cliccabile = true;
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(nomeAccessibile);
    setToolTip(nomeAccessibile);
}

void TImmagine::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setRenderHint(QPainter::SmoothPixmapTransform);
    // An SVG is loaded again from its path at each repaint. With no source set, no picture is
    // drawn and the parent shows through.
    if (m_pittore) {
        m_pittore(pittore, rect());
    } else if (!m_svg.isEmpty()) {
        QSvgRenderer(m_svg).render(&pittore, rect());
    } else if (!m_pixmap.isNull()) {
        pittore.drawPixmap(rect(), m_pixmap);
    }
    if (m_cliccabile && hasFocus() && m_fuocoDaTastiera) {
        pittore.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // One pixel less on the right and bottom, because drawRect with a one-pixel pen would
        // otherwise put those two sides just outside the widget.
        pittore.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TImmagine::focusInEvent(QFocusEvent *evento)
{
    // A window that becomes active hands the focus to its first Tab stop,
    // often a picture: that is no choice of the user's, and an Enter meant
    // for something else must not press it. A window coming back keeps what
    // the user had chosen with Tab.
    if (evento->reason() == Qt::TabFocusReason || evento->reason() == Qt::BacktabFocusReason)
        m_fuocoDaTastiera = true;
    else if (evento->reason() != Qt::ActiveWindowFocusReason)
        m_fuocoDaTastiera = false;
    QWidget::focusInEvent(evento);
    update();
}

void TImmagine::focusOutEvent(QFocusEvent *evento)
{
    // Switching to another window keeps the flag, so that coming back finds the Tab choice still
    // valid; any other loss of focus clears it.
    if (evento->reason() != Qt::ActiveWindowFocusReason)
        m_fuocoDaTastiera = false;
    QWidget::focusOutEvent(evento);
    update();
}

void TImmagine::mousePressEvent(QMouseEvent *evento)
{
    // The signal carrying the button goes out for any button, premuto for the left one alone. The
    // base class then ignores the event, which lets it reach the parent.
    emit pulsantePremuto(evento->button());
    if (evento->button() == Qt::LeftButton)
        emit premuto();
    QWidget::mousePressEvent(evento);
}

void TImmagine::mouseReleaseEvent(QMouseEvent *evento)
{
    emit pulsanteRilasciato(evento->button());
    if (evento->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(evento);
    emit rilasciato();
    // The release arrives here even when the pointer has been dragged away, so the position
    // decides whether it was a click; rilasciato is emitted in both cases.
    if (m_cliccabile && rect().contains(evento->position().toPoint()))
        emit clicked();
}

void TImmagine::keyPressEvent(QKeyEvent *evento)
{
    // Without focus gained by Tab the key goes on to the base class and from there to the parent,
    // so a dialog can still use Enter for its default button.
    if (m_cliccabile && m_fuocoDaTastiera
        && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter
            || evento->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(evento);
}

TRettangolo::TRettangolo(QWidget *padre, const QRect &posto, const QColor &riempimento,
                         const QColor &bordo, qreal spessore, qreal raggio)
    : QWidget(padre), m_alto(riempimento), m_bordo(bordo), m_spessore(spessore), m_raggio(raggio)
{
    setGeometry(posto);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TRettangolo::ImpostaGradiente(const QColor &alto, const QColor &basso)
{
    m_alto = alto;
    m_basso = basso;
    update();
}

void TRettangolo::ImpostaRiempimento(const QColor &colore)
{
    m_alto = colore;
    // An invalid lower colour is the mark of a plain fill: paintEvent makes a gradient when this
    // colour is valid.
    m_basso = QColor();
    update();
}

void TRettangolo::ImpostaSpessore(qreal spessore)
{
    if (qFuzzyCompare(spessore, m_spessore))
        return;
    m_spessore = spessore;
    update();
}

void TRettangolo::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.setRenderHint(QPainter::Antialiasing, m_raggio > 0);
    // The pen is centred on the outline, so the area shrinks by half its width. With a thickness
    // of 4 the inset is 2 and the stroke covers 0 to 4 from the edge; without a border nothing is
    // taken off.
    const qreal meta = m_bordo.isValid() ? m_spessore / 2 : 0;
    const QRectF area = QRectF(rect()).adjusted(meta, meta, -meta, -meta);
    QBrush pennello(m_alto);
    if (m_basso.isValid()) {
        QLinearGradient gradiente(0, 0, 0, height());
        gradiente.setColorAt(0, m_alto);
        gradiente.setColorAt(1, m_basso);
        pennello = QBrush(gradiente);
    }
    pittore.setBrush(pennello);
    pittore.setPen(m_bordo.isValid() ? QPen(m_bordo, m_spessore) : QPen(Qt::NoPen));
    pittore.drawRoundedRect(area, m_raggio, m_raggio);
}

TCorniceFuoco::TCorniceFuoco(QWidget *padre, QLineEdit *edit, int margine)
    : QWidget(padre), m_edit(edit)
{
    // The position is taken once, in the parent's coordinates: the edit must already be placed and
    // must share this parent, which stackUnder needs too. An edit at 10, 10 of 100 by 20 with
    // margin 3 gives a frame at 7, 7 of 106 by 26.
    setGeometry(edit->geometry().adjusted(-margine, -margine, margine, margine));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    stackUnder(edit);
    // The filter reports later changes, so focus the edit already has is read here.
    setVisible(edit->hasFocus());
    edit->installEventFilter(this);
}

void TCorniceFuoco::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.setRenderHint(QPainter::Antialiasing);
    const QColor giallo(0xFF, 0xE0, 0x00);
    QLinearGradient bordo(0, 0, 0, height());
    bordo.setColorAt(0, giallo);
    bordo.setColorAt(1, Qt::white);
    pittore.setPen(QPen(QBrush(bordo), 1.5));
    pittore.setBrush(giallo);
    // 0.75 is half the pen's width, which keeps the stroke inside the widget.
    pittore.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
}

bool TCorniceFuoco::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == m_edit) {
        if (evento->type() == QEvent::FocusIn)
            show();
        else if (evento->type() == QEvent::FocusOut)
            hide();
    }
    return QWidget::eventFilter(oggetto, evento);
}

TSegnoFuoco::TSegnoFuoco(QWidget *padre, QWidget *controllo, int margine)
    : QWidget(padre), m_controllo(controllo), m_margine(margine)
{
    // The name is derived from the control's, so the control must be named before its mark is
    // made.
    setObjectName(QStringLiteral("eff") + controllo->objectName());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(controllo->geometry().adjusted(-margine, -margine, margine, margine));
    stackUnder(controllo);
    setVisible(controllo->hasFocus());
    controllo->installEventFilter(this);
}

void TSegnoFuoco::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.setRenderHint(QPainter::Antialiasing);
    // A dark ring with a white rim inside: it stands out on light and dark grounds.
    const qreal spessore = qMax(2, m_margine - 2);
    // With margin 5 the ring is 3 thick and covers 0 to 3 from the edge; margins of 4 or less give
    // the minimum of 2.
    const QRectF anello = QRectF(rect()).adjusted(spessore / 2, spessore / 2, -spessore / 2, -spessore / 2);
    pittore.setPen(QPen(Colore, spessore));
    pittore.setBrush(Qt::NoBrush);
    pittore.drawRoundedRect(anello, 5, 5);
    pittore.setPen(QPen(Qt::white, 1.5));
    // The rim starts where the ring ends: for a ring 3 thick it is centred 3.75 from the edge and
    // covers 3 to 4.5, just short of a control at 5.
    pittore.drawRoundedRect(anello.adjusted(spessore / 2 + 0.75, spessore / 2 + 0.75,
                                            -spessore / 2 - 0.75, -spessore / 2 - 0.75),
                            4, 4);
}

bool TSegnoFuoco::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == m_controllo) {
        switch (evento->type()) {
        case QEvent::FocusIn:
            show();
            break;
        case QEvent::FocusOut:
        // The mark is a sibling of the control, not its child, so hiding the control would not
        // take the mark along.
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

void InvioSposta(QLineEdit *da, QWidget *a)
{
    // The target is also the connection's context, so the connection ends when it is destroyed and
    // the lambda cannot run on a dead widget.
    QObject::connect(da, &QLineEdit::returnPressed, a, [a] { a->setFocus(Qt::OtherFocusReason); });
}

QPushButton *NuovoPulsante(QWidget *padre, const QString &nomeOggetto, const QString &testo,
                           const QRect &posto, const QFont &font)
{
    auto *pulsante = new QPushButton(testo, padre);
    pulsante->setObjectName(nomeOggetto);
    pulsante->setGeometry(posto);
    pulsante->setFont(font);
    pulsante->setCursor(Qt::PointingHandCursor);
    pulsante->setAutoDefault(true);
    return pulsante;
}

TImmagine *NuovaImmagine(QWidget *padre, const QString &nomeOggetto, const QRect &posto,
                         TImmagine::TPittore pittore)
{
    auto *immagine = new TImmagine(padre, nomeOggetto);
    immagine->setGeometry(posto);
    immagine->ImpostaPittore(std::move(pittore));
    return immagine;
}

TCollegamento::TCollegamento(QWidget *padre, const QString &nomeOggetto, const QString &testo,
                             const QRect &posto, const QFont &font)
    : QLabel(testo, padre)
{
    setObjectName(nomeOggetto);
    setGeometry(posto);
    QFont sottolineato = font;
    sottolineato.setUnderline(true);
    setFont(sottolineato);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(testo);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ImpostaColore(Blu);
}

void TCollegamento::ImpostaColore(const QColor &colore)
{
    m_colore = colore;
    QPalette tavolozza = palette();
    tavolozza.setColor(QPalette::WindowText, colore);
    setPalette(tavolozza);
}

void TCollegamento::mousePressEvent(QMouseEvent *evento)
{
    emit pulsantePremuto(evento->button());
    evento->accept();
}

void TCollegamento::mouseReleaseEvent(QMouseEvent *evento)
{
    emit pulsanteRilasciato(evento->button());
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        emit clicked();
    evento->accept();
}

void TCollegamento::keyPressEvent(QKeyEvent *evento)
{
    // Focus of any origin is enough here, whereas a picture wants focus gained by Tab.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter
        || evento->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(evento);
}

namespace Grafica {
void FacciaPulsante(QPainter &pittore, const QRectF &area, const QString &testo,
                    const QColor &alto, const QColor &basso)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    const QRectF faccia = area.adjusted(1, 1, -1, -1);
    const qreal raggio = faccia.height() * 0.22;
    // Soft shadow, then the face, then a glossy upper half.
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(QColor(0, 0, 0, 45));
    pittore.drawRoundedRect(faccia.translated(0, 1.5), raggio, raggio);
    QLinearGradient gradiente(faccia.topLeft(), faccia.bottomLeft());
    gradiente.setColorAt(0, alto);
    gradiente.setColorAt(1, basso);
    pittore.setBrush(gradiente);
    pittore.setPen(QPen(basso.darker(130), 1));
    pittore.drawRoundedRect(faccia, raggio, raggio);
    // The gloss covers the upper half: on a face 34 high it runs from 2 to 17 below the top.
    QRectF lucido = faccia.adjusted(2, 2, -2, -faccia.height() / 2);
    QLinearGradient riflesso(lucido.topLeft(), lucido.bottomLeft());
    riflesso.setColorAt(0, QColor(255, 255, 255, 110));
    riflesso.setColorAt(1, QColor(255, 255, 255, 15));
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(riflesso);
    pittore.drawRoundedRect(lucido, raggio * 0.8, raggio * 0.8);

    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(qMax(8, int(faccia.height() * 0.40)));
    // The size starts at 40 percent of the height, 13 for a face 34 high, and drops by one until
    // the text leaves at least 16 of the width free. It stops at 8, so a very long text may still
    // be wider than the face.
    while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(testo) > faccia.width() - 16)
        font.setPixelSize(font.pixelSize() - 1);
    pittore.setFont(font);
    pittore.setPen(QColor(0, 0, 0, 90));
    pittore.drawText(faccia.translated(1, 1), Qt::AlignCenter, testo);
    pittore.setPen(Qt::white);
    pittore.drawText(faccia, Qt::AlignCenter, testo);
    pittore.restore();
}

void TestoCorsivo(QPainter &pittore, const QRectF &area, const QString &testo, const QFont &font,
                  const QColor &colore, Qt::Alignment allineamento)
{
    pittore.save();
    QFont corsivo = font;
    corsivo.setItalic(true);
    pittore.setFont(corsivo);
    pittore.setPen(colore);
    QTextOption opzioni(allineamento);
    opzioni.setWrapMode(QTextOption::WordWrap);
    pittore.drawText(area, testo, opzioni);
    pittore.restore();
}

void Striscia(QPainter &pittore, const QRectF &area, const QString &testo, const QFont &font)
{
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradiente(area.topLeft(), area.bottomLeft());
    gradiente.setColorAt(0, QColor(0x4D, 0x8F, 0xD6));
    gradiente.setColorAt(0.5, QColor(0x1F, 0x5F, 0xAE));
    gradiente.setColorAt(1, QColor(0x12, 0x45, 0x8A));
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(gradiente);
    pittore.drawRoundedRect(area, 3, 3);
    QFont corsivo = font;
    corsivo.setItalic(true);
    pittore.setFont(corsivo);
    pittore.setPen(Qt::white);
    pittore.drawText(area, Qt::AlignCenter, testo);
    pittore.restore();
}
} // namespace Grafica

QLabel *NuovaEtichetta(QWidget *padre, const QString &nomeOggetto, const QString &testo,
                       const QRect &posto, const QFont &font, const QColor &colore,
                       Qt::Alignment allineamento)
{
    return PreparaEtichetta(new QLabel(padre), nomeOggetto, testo, posto, font, colore,
                            allineamento);
}

QLabel *PreparaEtichetta(QLabel *etichetta, const QString &nomeOggetto, const QString &testo,
                         const QRect &posto, const QFont &font, const QColor &colore,
                         Qt::Alignment allineamento)
{
    etichetta->setText(testo);
    etichetta->setObjectName(nomeOggetto);
    etichetta->setGeometry(posto);
    etichetta->setFont(font);
    etichetta->setWordWrap(false);
    // Texts come from shared files typed by users: shown literally, never as markup.
    etichetta->setTextFormat(Qt::PlainText);
    etichetta->setAlignment(allineamento);
    QPalette tavolozza = etichetta->palette();
    tavolozza.setColor(QPalette::WindowText, colore);
    etichetta->setPalette(tavolozza);
    return etichetta;
}

void TestoInteroSeTagliato(QLabel *etichetta)
{
    const QString testo = etichetta->text();
    // Measured as it stands now, so text, font and size must be set first and the call repeated
    // when one changes. With 200 available, a text 230 wide gets the tooltip and one 200 wide does
    // not; a text that fits also clears an earlier tooltip.
    const int spazio = etichetta->contentsRect().width() - 2 * etichetta->margin();
    const bool tagliato = QFontMetrics(etichetta->font()).horizontalAdvance(testo) > spazio;
    // A tooltip that might be rich text is drawn as such: the text goes in
    // escaped, on one line with its blanks kept.
    etichetta->setToolTip(tagliato ? QStringLiteral("<p style=\"white-space:pre\">")
                                          + testo.toHtmlEscaped() + QStringLiteral("</p>")
                                    : QString());
    etichetta->setAccessibleDescription(tagliato ? testo : QString());
}

QString TEtichettaTroncata::TestoMostrato() const
{
    const int spazio = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), Qt::ElideRight, spazio);
}

void TEtichettaTroncata::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&pittore, area, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), TestoMostrato(), foregroundRole());
}

bool SalvaSchermata(QWidget *finestra, const QString &cartella, const QString &nome)
{
    QDir().mkpath(cartella);
    // The result of mkpath is not looked at: if the folder could not be made, save fails and
    // returns false. An existing file of that name is replaced.
    return finestra->grab().save(QDir(cartella).filePath(nome + QStringLiteral(".png")));
}
