#pragma once
// A label of the waiting-room display. A text too long for its box is drawn
// smaller, down to a size still read from across the room, and past that it
// ends with "…" after the last whole word; its text() stays whole, so what is
// read back and what screen readers say is the full text. A text that fits is
// drawn exactly as a plain label draws it.

#include <QLabel>
#include <QStringList>

class TScritta final : public QLabel {
    Q_OBJECT
public:
    explicit TScritta(QWidget *padre = nullptr) : QLabel(padre) {}

    // A label that sizes itself to its text grows no wider than this (0: no limit).
    void ImpostaLarghezzaMassima(int larghezza);
    // How many lines a text too long for one may take, broken after whole
    // words, before its type shrinks (1: never broken). A label that sizes
    // itself grows as tall as the lines it needs.
    void ImpostaRigheMassime(int righe);
    int RigheMassime() const { return m_righeMassime; }

    // What the label draws now: the type and the lines (the text whole on
    // one line when it fits).
    struct TDisposizione {
        QFont Font;
        QStringList Righe;
    };
    TDisposizione Disposizione() const;
    // `testo` broken after whole words into lines no wider than `larghezza`
    // at `font`; a word wider than that stands on a line of its own.
    static QStringList Righe(const QString &testo, const QFont &font, int larghezza);
    // At most `massimo` such lines, two of them as even as the words allow;
    // nothing when more are needed.
    static QStringList Bilanciate(const QString &testo, const QFont &font, int larghezza, int massimo);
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
    int m_righeMassime = 1;
    // The space the text is drawn in.
    QRect Spazio() const;
    static bool Entrano(const QStringList &righe, const QFont &font, const QRect &spazio);
};
