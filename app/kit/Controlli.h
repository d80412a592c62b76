#pragma once
// Small controls shared by every window: clickable pictures, filled
// rectangles, the yellow focus frame, and Enter moving the focus.

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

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

    // Hand pointer, focusable by Tab, accessible name; Enter/space click
    // only once the user has reached the picture with Tab.
    void RendiCliccabile(const QString &nomeAccessibile);
    bool Cliccabile() const { return m_cliccabile; }

signals:
    void clicked();
    void premuto();    // left mouse button down
    void rilasciato(); // left mouse button up
    // Any mouse button (links change colour on every button).
    void pulsantePremuto(Qt::MouseButton pulsante);
    void pulsanteRilasciato(Qt::MouseButton pulsante);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    QPixmap m_pixmap;
    bool m_fuocoDaTastiera = false; // reached by Tab: dotted frame, Enter/space click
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
    // The border's width (a panel drawn larger draws its borders wider).
    qreal Spessore() const { return m_spessore; }
    void ImpostaSpessore(qreal spessore);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QColor m_alto;
    QColor m_basso; // invalid: solid fill
    QColor m_bordo;
    qreal m_spessore;
    qreal m_raggio;
};

// The yellow frame (`eff...`) behind an edit box, shown while it has the
// focus: yellow fill, border shaded from yellow to white.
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

// A thick frame around a button while it has the focus, so the user sees at
// a glance which button Enter presses. Lies behind the button, in its margin.
class TSegnoFuoco : public QWidget {
    Q_OBJECT
public:
    TSegnoFuoco(QWidget *padre, QWidget *controllo, int margine = 6);
    static inline const QColor Colore = QColor(0x0B, 0x2F, 0x5B); // dark navy

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    QWidget *m_controllo;
    int m_margine;
};

// Enter (Return or keypad Enter) in `da` moves the focus to `a`. The fixed
// dialog and the job window let no Enter go further, so it starts nothing else.
void InvioSposta(QLineEdit *da, QWidget *a);

// A push button with the hand pointer that Enter presses while it has the focus.
QPushButton *NuovoPulsante(QWidget *padre, const QString &nomeOggetto, const QString &testo,
                           const QRect &posto, const QFont &font);

// A picture at its place painted by `pittore`.
TImmagine *NuovaImmagine(QWidget *padre, const QString &nomeOggetto, const QRect &posto,
                         TImmagine::TPittore pittore);

// A link text (`lnk...`): underlined, dark blue; turns orange while a mouse
// button is held on it and dark blue again on release (the window sets the
// colours in its handlers, which the icon beside the link shares).
class TCollegamento : public QLabel {
    Q_OBJECT
public:
    static inline const QColor Blu = QColor(0x00, 0x00, 0x8B);     // dark blue
    static inline const QColor Arancio = QColor(0xFF, 0xA5, 0x00); // orange

    TCollegamento(QWidget *padre, const QString &nomeOggetto, const QString &testo,
                  const QRect &posto, const QFont &font);
    void ImpostaColore(const QColor &colore);
    QColor Colore() const { return m_colore; }

signals:
    void clicked(); // left button released over the link, or Enter/space
    void pulsantePremuto(Qt::MouseButton pulsante);
    void pulsanteRilasciato(Qt::MouseButton pulsante);

protected:
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QColor m_colore;
};

// Artwork painters shared by the windows' pictures.
namespace Grafica {
// A blue button face: rounded, vertical gradient, white bold italic caption.
void FacciaPulsante(QPainter &pittore, const QRectF &area, const QString &testo,
                    const QColor &alto = QColor(0x3E, 0x86, 0xD1),
                    const QColor &basso = QColor(0x0B, 0x3C, 0x7D));
// Wrapped italic text (a description picture), justified by default.
void TestoCorsivo(QPainter &pittore, const QRectF &area, const QString &testo, const QFont &font,
                  const QColor &colore, Qt::Alignment allineamento = Qt::AlignJustify);
// A horizontal blue strip with one line of white italic text, centred.
void Striscia(QPainter &pittore, const QRectF &area, const QString &testo, const QFont &font);
} // namespace Grafica

// A label with its own font, colour and place, never wrapping, showing its text literally.
QLabel *NuovaEtichetta(QWidget *padre, const QString &nomeOggetto, const QString &testo,
                       const QRect &posto, const QFont &font, const QColor &colore = Qt::black,
                       Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);
// The same set-up for a label of a kind of its own, made by the caller.
QLabel *PreparaEtichetta(QLabel *etichetta, const QString &nomeOggetto, const QString &testo,
                         const QRect &posto, const QFont &font, const QColor &colore = Qt::black,
                         Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);

// A one-line label too narrow for its text keeps drawing it cut, as designed,
// and offers the whole text as its tooltip (shown literally, never as markup)
// and accessible description; a label whose text fits offers neither. Call
// it after each change of the text.
void TestoInteroSeTagliato(QLabel *etichetta);

// A one-line label that, when its text is wider than the label, draws it cut
// at the end only, after as much of it as fits, followed by "…"; text()
// stays the whole text. With TestoInteroSeTagliato() it also offers the whole
// text as tooltip and accessible description.
class TEtichettaTroncata : public QLabel {
    Q_OBJECT
public:
    explicit TEtichettaTroncata(QWidget *padre) : QLabel(padre) {}
    // What the label draws.
    QString TestoMostrato() const;

protected:
    void paintEvent(QPaintEvent *evento) override;
};

// Writes `finestra` as `nome`.png into `cartella` (QWidget::grab; works offscreen).
bool SalvaSchermata(QWidget *finestra, const QString &cartella, const QString &nome);
