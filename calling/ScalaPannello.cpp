/*
 * Resizes a panel and its controls from a snapshot of their design geometry, fonts and line
 * thickness taken in the constructor. Applica uses one factor throughout, while ApplicaMappe asks
 * a callback how to map each control lying directly on the panel and derives nested ones from
 * their parent. Both start from the snapshot, not from the current geometry, so repeated resizing
 * piles up no rounding errors. Controls added after construction are not in it and stay as they
 * are.
 */
#include "calling/ScalaPannello.h"

#include "app/kit/Controlli.h"

#include <QLabel>
#include <QWidget>
#include <cmath>

namespace {
// Edges are rounded, not sizes: two controls that touch in the design touch
// at every factor.
int Bordo(int progetto, qreal fattore) { return int(std::lround(progetto * fattore)); }

// With factor 1.25, a box at x 5 and 5 wide gets edges 6 and 13, so it is 7 wide and meets a
// neighbour designed at x 10, which also moves to 13. Rounding its width alone would give 6 and
// leave a gap.
QRect Scala(const QRect &posto, qreal fattore)
{
    const int sinistra = Bordo(posto.x(), fattore);
    const int alto = Bordo(posto.y(), fattore);
    return QRect(sinistra, alto, Bordo(posto.x() + posto.width(), fattore) - sinistra,
                 Bordo(posto.y() + posto.height(), fattore) - alto);
}

// Type is rounded down: a size rounded up would make a text that just fits
// its box at the design size overflow the scaled box.
QFont Scala(const QFont &font, qreal fattore)
{
    QFont scalato = font;
    // The tiny addition absorbs floating-point error: 100 * 0.29 comes out just under 29 and would
    // otherwise be floored to 28. A font set in points has no pixel size and takes the other
    // branch, where fractions are kept.
    if (font.pixelSize() > 0)
        scalato.setPixelSize(qMax(1, int(std::floor(font.pixelSize() * fattore + 1e-9))));
    else
        scalato.setPointSizeF(qMax(1.0, font.pointSizeF() * fattore));
    return scalato;
}
} // namespace

TScalaPannello::TScalaPannello(QWidget *pannello) : m_pannello(pannello), m_progetto(pannello->size())
{
    // findChildren lists a parent before the controls on it.
    for (QWidget *controllo : pannello->findChildren<QWidget *>()) {
        TProgetto progetto;
        progetto.Controllo = controllo;
        progetto.Posto = controllo->geometry();
        // Only a font set on the control itself is scaled later; the others go on inheriting
        // theirs.
        progetto.ConFont = controllo->testAttribute(Qt::WA_SetFont);
        progetto.Font = controllo->font();
        if (auto *rettangolo = qobject_cast<TRettangolo *>(controllo))
            progetto.Spessore = rettangolo->Spessore();
        m_controlli.insert(controllo, progetto);
        m_ordine << controllo;
    }
}

// Marks a label to be sized by its contents instead of its design box. It takes effect at the next
// Applica or ApplicaMappe, and a label outside the snapshot is ignored.
void TScalaPannello::Crescente(QLabel *etichetta)
{
    auto trovato = m_controlli.find(etichetta);
    if (trovato != m_controlli.end())
        trovato->Crescente = true;
}

// The largest factor at which the whole design fits: 800x600 in 1920x1080 gives min(2.4, 1.8) =
// 1.8. An empty size on either side gives 1, which also avoids dividing by zero.
qreal TScalaPannello::Adatta(QSize progetto, QSize spazio)
{
    if (progetto.isEmpty() || spazio.isEmpty())
        return 1;
    return qMin(qreal(spazio.width()) / progetto.width(),
                qreal(spazio.height()) / progetto.height());
}

void TScalaPannello::Applica(qreal fattore)
{
    if (fattore <= 0)
        return;
    m_fattore = fattore;
    m_pannello->setFixedSize(Bordo(m_progetto.width(), fattore), Bordo(m_progetto.height(), fattore));
    for (const QWidget *chiave : std::as_const(m_ordine)) {
        const TProgetto &progetto = m_controlli[chiave];
        QWidget *controllo = progetto.Controllo;
        if (!controllo)
            continue;
        // The font goes first because adjustSize() below measures the text with it.
        if (progetto.ConFont)
            controllo->setFont(Scala(progetto.Font, fattore));
        if (auto *rettangolo = qobject_cast<TRettangolo *>(controllo))
            rettangolo->ImpostaSpessore(progetto.Spessore * fattore);
        if (progetto.Crescente) {
            controllo->move(Scala(progetto.Posto, fattore).topLeft());
            controllo->adjustSize();
        } else {
            controllo->setGeometry(Scala(progetto.Posto, fattore));
        }
    }
}

// A control outside the snapshot yields a null rectangle.
QRect TScalaPannello::Posto(const QWidget *controllo) const
{
    return m_controlli.value(controllo).Posto;
}

QFont TScalaPannello::Font(const QWidget *controllo) const
{
    return m_controlli.value(controllo).Font;
}

// Carries a rectangle from the Da frame to the A frame, rounding edges as Scala does so that
// touching boxes still touch. With Da.x 100, A.x 50 and a horizontal factor of 2, x 110 lands on
// 70.
QRect TScalaPannello::TMappa::Porta(const QRect &posto) const
{
    const auto x = [this](qreal v) { return int(std::lround(A.x() + (v - Da.x()) * FattoreX())); };
    const auto y = [this](qreal v) { return int(std::lround(A.y() + (v - Da.y()) * FattoreY())); };
    const int sinistra = x(posto.x());
    const int alto = y(posto.y());
    return QRect(sinistra, alto, x(posto.x() + posto.width()) - sinistra,
                 y(posto.y() + posto.height()) - alto);
}

void TScalaPannello::ApplicaMappe(QSize pannello,
                                  const std::function<TMappa(const QWidget *)> &mappa)
{
    if (pannello.isEmpty())
        return;
    // Width and height may stretch differently here, so the single factor remembered is the
    // smaller of the two.
    m_fattore = qMin(qreal(pannello.width()) / m_progetto.width(),
                     qreal(pannello.height()) / m_progetto.height());
    m_pannello->setFixedSize(pannello);
    for (const QWidget *chiave : std::as_const(m_ordine)) {
        const TProgetto &progetto = m_controlli[chiave];
        QWidget *controllo = progetto.Controllo;
        if (!controllo)
            continue;
        TMappa m;
        QWidget *padre = controllo->parentWidget();
        if (padre == m_pannello) {
            m = mappa(controllo);
        } else {
            // Inside another control: its design box to its box now.
            const QRect daPadre = m_controlli.value(padre).Posto;
            // Both boxes start at 0,0 because a child's geometry is relative to its parent. The
            // size read from the parent is already the new one, since m_ordine lists parents
            // first; another order would mix old and new sizes.
            m.Da = QRectF(QPointF(0, 0), QSizeF(daPadre.size()));
            m.A = QRectF(QPointF(0, 0), QSizeF(padre->size()));
        }
        const qreal fattore = m.FattoreFont();
        if (progetto.ConFont)
            controllo->setFont(Scala(progetto.Font, fattore));
        if (auto *rettangolo = qobject_cast<TRettangolo *>(controllo))
            rettangolo->ImpostaSpessore(progetto.Spessore * fattore);
        if (progetto.Crescente) {
            controllo->move(m.Porta(progetto.Posto).topLeft());
            controllo->adjustSize();
        } else {
            controllo->setGeometry(m.Porta(progetto.Posto));
        }
    }
}
