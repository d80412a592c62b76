#pragma once
// A label of the waiting-room display. A text too long for its box is drawn
// smaller, down to a size still read from across the room, and past that it
// ends with "…" after the last whole word; its text() stays whole, so what is
// read back and what screen readers say is the full text. A text that fits is
// drawn exactly as a plain label draws it.

#include <QLabel>

class TScritta final : public QLabel {
    Q_OBJECT
public:
    explicit TScritta(QWidget *padre = nullptr) : QLabel(padre) {}

    // A label that sizes itself to its text grows no wider than this (0: no limit).
    void ImpostaLarghezzaMassima(int larghezza);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The type and text that fit `larghezza`: the font shrunk down to
    // `minimo` pixels, then the text cut after a whole word with "…".
    static QFont FontCheEntra(QFont font, const QString &testo, int larghezza, int minimo);
    static QString TestoCheEntra(const QString &testo, const QFont &font, int larghezza);
    // The smallest type shrinking may reach for a label drawn at `pixel`.
    static int Minimo(int pixel);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    int m_larghezzaMassima = 0;
};
