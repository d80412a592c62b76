#pragma once
// The display's own word that its voice is missing: a band across the foot of
// its window, in Italian, shown once and for a while. The display runs
// unattended, so no message box: whoever passes by reads it on the screen,
// and the waiting room is not left with a notice over the calls for good.

#include <QLabel>

class QTimer;

class TAvvisoVoce final : public QLabel {
    Q_OBJECT
public:
    // `finestra` is the display's window: the band follows its size.
    explicit TAvvisoVoce(QWidget *finestra);

    static QString Testo();
    // Shows the band, once in the life of the display: later calls do nothing.
    void Mostra();
    bool Mostrato() const { return m_mostrato; }
    // How long the band stays up.
    void ImpostaDurata(int millisecondi);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void Disponi();

    QTimer *m_durata;
    bool m_mostrato = false;
};
