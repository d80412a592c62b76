#pragma once
// A panel laid out in design units, shown at any size: the place of every
// control on it and the size of its type are multiplied by one factor, so text
// and artwork are drawn at the size they are seen, never stretched from a
// smaller picture. At factor 1 every control is exactly where its design puts it.

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class QLabel;
class QWidget;

class TScalaPannello {
public:
    // Takes the design of `pannello` and of every control on it as they are now.
    explicit TScalaPannello(QWidget *pannello);

    // A label that sizes itself to its text: only its corner is scaled, its
    // size follows its scaled type.
    void Crescente(QLabel *etichetta);
    void Applica(qreal fattore);
    qreal Fattore() const { return m_fattore; }

    // Where a part of the design goes when the panel takes another shape:
    // the design rectangle `Da` is drawn in `A`, each axis with its own
    // factor; type grows by the smaller of the two, so it never outgrows
    // its box.
    struct TMappa {
        QRectF Da;
        QRectF A;
        qreal FattoreX() const { return Da.width() > 0 ? A.width() / Da.width() : 1; }
        qreal FattoreY() const { return Da.height() > 0 ? A.height() / Da.height() : 1; }
        qreal FattoreFont() const { return qMin(FattoreX(), FattoreY()); }
        QRect Porta(const QRect &posto) const;
    };
    // Lays the panel out at `pannello` with each control of it carried by the
    // map `mappa` gives for it; a control inside another control keeps its
    // place in its parent, stretched with it. Fattore() becomes the smaller
    // of the panel's two factors.
    void ApplicaMappe(QSize pannello, const std::function<TMappa(const QWidget *)> &mappa);

    // The largest factor at which `progetto` fits in `spazio`.
    static qreal Adatta(QSize progetto, QSize spazio);

    // The design of a control (what factor 1 gives).
    QRect Posto(const QWidget *controllo) const;
    QFont Font(const QWidget *controllo) const;
    QSize Progetto() const { return m_progetto; }

private:
    struct TProgetto {
        QPointer<QWidget> Controllo;
        QRect Posto;
        QFont Font;
        bool ConFont = false; // the control has a type of its own
        bool Crescente = false;
        qreal Spessore = 0; // a rectangle's border
    };

    QWidget *m_pannello;
    QSize m_progetto;
    qreal m_fattore = 1;
    QHash<const QWidget *, TProgetto> m_controlli;
    QList<const QWidget *> m_ordine; // parents before their children
};
