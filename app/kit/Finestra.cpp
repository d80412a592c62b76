#include "app/kit/Finestra.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

QFont FontVerdana(qreal punti, bool grassetto)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(punti);
    font.setBold(grassetto);
    return font;
}

QFont FontArial(qreal punti, bool grassetto)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(punti);
    font.setBold(grassetto);
    return font;
}

static void DipingiGradiente(QWidget *widget, const QColor &alto, const QColor &basso)
{
    QPainter pittore(widget);
    QLinearGradient gradiente(0, 0, 0, widget->height());
    gradiente.setColorAt(0, alto);
    gradiente.setColorAt(1, basso);
    pittore.fillRect(widget->rect(), gradiente);
}

QFont FontTahoma(qreal punti, bool grassetto)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(punti);
    font.setBold(grassetto);
    return font;
}

static bool TastoInvio(const QKeyEvent *evento)
{
    return evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
}

// A focused push button is pressed by Enter (and space): the button handles
// Enter itself when it is "auto default", which outside dialogs Qt leaves off.
static void InvioSuiPulsanti(QWidget *finestra)
{
    for (QPushButton *pulsante : finestra->findChildren<QPushButton *>())
        pulsante->setAutoDefault(true);
}

TFinestraLavoro::TFinestraLavoro(const QString &didascalia, const QColor &coloreAlto,
                                 QSize contenitore, QWidget *padre)
    : QWidget(padre, Qt::Window), m_contenitore(new QWidget(this)), m_alto(coloreAlto)
{
    setWindowTitle(didascalia);
    setFont(FontVerdana(9));
    m_contenitore->setObjectName(QStringLiteral("panContainer"));
    m_contenitore->setFixedSize(contenitore);
    resize(1016, 713);
}

void TFinestraLavoro::MostraMassimizzata()
{
    showMaximized();
}

void TFinestraLavoro::ImpostaColoreAlto(const QColor &colore)
{
    m_alto = colore;
    update();
}

void TFinestraLavoro::paintEvent(QPaintEvent *)
{
    DipingiGradiente(this, m_alto, m_basso);
}

void TFinestraLavoro::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    m_contenitore->move((width() - m_contenitore->width()) / 2,
                        (height() - m_contenitore->height()) / 2);
}

bool TFinestraLavoro::event(QEvent *evento)
{
    if (evento->type() != QEvent::Show)
        return QWidget::event(evento);
    InvioSuiPulsanti(this);
    const bool gestito = QWidget::event(evento);
    // A job window takes the place of the window that hid itself for it: it
    // must get the keyboard, or the typing of its first edit box goes nowhere
    // under window managers that do not focus a newly shown window.
    activateWindow();
    return gestito;
}

TDialogoFisso::TDialogoFisso(const QString &didascalia, QSize area, const QColor &coloreAlto,
                             QWidget *padre, const QColor &coloreBasso)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_alto(coloreAlto), m_basso(coloreBasso)
{
    setWindowTitle(didascalia);
    setFont(FontVerdana(9));
    setFixedSize(area);
    setModal(true);
}

void TDialogoFisso::ImpostaGradiente(const QColor &alto, const QColor &basso)
{
    m_alto = alto;
    m_basso = basso;
    update();
}

void TDialogoFisso::paintEvent(QPaintEvent *)
{
    DipingiGradiente(this, m_alto, m_basso);
}

void TDialogoFisso::setVisible(bool visibile)
{
    // A dialog makes its first auto-default button its default one when it is
    // shown, and draws it so even while the focus is in an edit box: these
    // dialogs have no default button, so their buttons are not auto-default.
    // The dialog presses a button on the Enter that button receives, and
    // draws only the focused button as the one Enter presses.
    if (visibile) {
        for (QPushButton *pulsante : findChildren<QPushButton *>()) {
            if (pulsante->window() != this)
                continue;
            pulsante->setAutoDefault(false);
            pulsante->installEventFilter(this);
        }
    }
    QDialog::setVisible(visibile);
}

bool TDialogoFisso::eventFilter(QObject *oggetto, QEvent *evento)
{
    auto *pulsante = qobject_cast<QPushButton *>(oggetto);
    if (!pulsante || pulsante->window() != this)
        return QDialog::eventFilter(oggetto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn:
        pulsante->setDefault(true);
        break;
    case QEvent::FocusOut:
        pulsante->setDefault(false);
        break;
    case QEvent::KeyPress:
        // Only the Enter sent to the button itself: an Enter in an edit box
        // that has just moved the focus to a button must not press it.
        if (TastoInvio(static_cast<QKeyEvent *>(evento)) && pulsante->isEnabled()) {
            pulsante->click();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TDialogoFisso::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // move() places the frame, so the frame's size is what is centred.
    const QSize cornice = frameGeometry().size();
    const QPoint meta(cornice.width() / 2, cornice.height() / 2);
    const QWidget *proprietario = parentWidget() ? parentWidget()->window() : nullptr;
    if (m_suProprietario && proprietario && proprietario->isVisible()) {
        move(proprietario->frameGeometry().center() - meta);
    } else if (QScreen *schermo = screen() ? screen() : QGuiApplication::primaryScreen()) {
        move(schermo->availableGeometry().center() - meta);
    }
}

void TDialogoFisso::keyPressEvent(QKeyEvent *evento)
{
    // Enter that reaches the dialog did not come from a button (a button's
    // own Enter is taken in eventFilter): there is no default button to press.
    if (TastoInvio(evento)) {
        evento->accept();
        return;
    }
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        evento->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

QAbstractButton *TDialogoFisso::PulsanteChiusura() const
{
    for (QPushButton *pulsante : findChildren<QPushButton *>()) {
        if (pulsante->window() != this || !pulsante->isVisibleTo(this))
            continue;
        if (pulsante->text() == QLatin1String("Chiudi") || pulsante->text() == QLatin1String("Annulla"))
            return pulsante;
    }
    return nullptr;
}

void TDialogoFisso::reject()
{
    QAbstractButton *chiusura = PulsanteChiusura();
    if (chiusura && chiusura->isEnabled())
        chiusura->click();
}
