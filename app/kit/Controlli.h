#pragma once
// Small controls shared by every window: clickable pictures, filled
// rectangles, the yellow focus frame, and Enter moving the focus.

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QLineEdit;

// A picture: a pixmap, an SVG (file or resource) or a painting function,
// scaled to the control. Clickable ones show the hand pointer and carry an
// accessible name so screen readers and the keyboard can reach them.
class TImmagine : public QWidget {
    Q_OBJECT
public:
    using TPittore = std::function<void(QPainter &, const QRect &)>;

    explicit TImmagine(QWidget *padre, const QString &nomeOggetto = QString());
    void ImpostaPixmap(const QPixmap &pixmap);
    void ImpostaSvg(const QString &percorso);
    void ImpostaPittore(TPittore pittore);
    QPixmap Pixmap() const { return m_pixmap; }

    // Hand pointer, focusable by Tab, Enter/space click, accessible name.
    void RendiCliccabile(const QString &nomeAccessibile);
    bool Cliccabile() const { return m_cliccabile; }

signals:
    void clicked();
    void premuto();    // mouse button down
    void rilasciato(); // mouse button up

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QPixmap m_pixmap;
    QString m_svg;
    TPittore m_pittore;
    bool m_cliccabile = false;
};

// A rectangle with a solid or vertical gradient fill and an optional border.
class TRettangolo : public QWidget {
    Q_OBJECT
public:
    TRettangolo(QWidget *padre, const QRect &posto, const QColor &riempimento,
                const QColor &bordo = QColor(), qreal spessore = 1, qreal raggio = 0);
    void ImpostaGradiente(const QColor &alto, const QColor &basso);
    void ImpostaRiempimento(const QColor &colore);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QColor m_alto;
    QColor m_basso; // invalid: solid fill
    QColor m_bordo;
    qreal m_spessore;
    qreal m_raggio;
};

// The yellow frame (`eff...`) behind an edit box, shown while it has the focus.
class TCorniceFuoco : public QWidget {
    Q_OBJECT
public:
    TCorniceFuoco(QWidget *padre, QLineEdit *edit, int margine = 3);

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    QLineEdit *m_edit;
};

// Enter (Return or keypad Enter) in `da` moves the focus to `a`.
void InvioSposta(QLineEdit *da, QWidget *a);

// A label with its own font, colour and place, never wrapping.
QLabel *NuovaEtichetta(QWidget *padre, const QString &nomeOggetto, const QString &testo,
                       const QRect &posto, const QFont &font, const QColor &colore = Qt::black,
                       Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);

// Writes `finestra` as `nome`.png into `cartella` (QWidget::grab; works offscreen).
bool SalvaSchermata(QWidget *finestra, const QString &cartella, const QString &nome);
