#include "app/kit/Controlli.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

TImmagine::TImmagine(QWidget *padre, const QString &nomeOggetto) : QWidget(padre)
{
    setObjectName(nomeOggetto);
}

void TImmagine::ImpostaPixmap(const QPixmap &pixmap)
{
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
    if (m_pittore) {
        m_pittore(pittore, rect());
    } else if (!m_svg.isEmpty()) {
        QSvgRenderer(m_svg).render(&pittore, rect());
    } else if (!m_pixmap.isNull()) {
        pittore.drawPixmap(rect(), m_pixmap);
    }
    if (m_cliccabile && hasFocus()) {
        pittore.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        pittore.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TImmagine::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton)
        emit premuto();
    QWidget::mousePressEvent(evento);
}

void TImmagine::mouseReleaseEvent(QMouseEvent *evento)
{
    if (evento->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(evento);
    emit rilasciato();
    if (m_cliccabile && rect().contains(evento->position().toPoint()))
        emit clicked();
}

void TImmagine::keyPressEvent(QKeyEvent *evento)
{
    if (m_cliccabile && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter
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
    m_basso = QColor();
    update();
}

void TRettangolo::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.setRenderHint(QPainter::Antialiasing, m_raggio > 0);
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
    setGeometry(edit->geometry().adjusted(-margine, -margine, margine, margine));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    stackUnder(edit);
    setVisible(edit->hasFocus());
    edit->installEventFilter(this);
}

void TCorniceFuoco::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.fillRect(rect(), QColor(0xFF, 0xE0, 0x00));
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

void InvioSposta(QLineEdit *da, QWidget *a)
{
    QObject::connect(da, &QLineEdit::returnPressed, a, [a] { a->setFocus(Qt::OtherFocusReason); });
}

QLabel *NuovaEtichetta(QWidget *padre, const QString &nomeOggetto, const QString &testo,
                       const QRect &posto, const QFont &font, const QColor &colore,
                       Qt::Alignment allineamento)
{
    auto *etichetta = new QLabel(testo, padre);
    etichetta->setObjectName(nomeOggetto);
    etichetta->setGeometry(posto);
    etichetta->setFont(font);
    etichetta->setWordWrap(false);
    etichetta->setAlignment(allineamento);
    QPalette tavolozza = etichetta->palette();
    tavolozza.setColor(QPalette::WindowText, colore);
    etichetta->setPalette(tavolozza);
    return etichetta;
}

bool SalvaSchermata(QWidget *finestra, const QString &cartella, const QString &nome)
{
    QDir().mkpath(cartella);
    return finestra->grab().save(QDir(cartella).filePath(nome + QStringLiteral(".png")));
}
