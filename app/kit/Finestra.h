#pragma once
// The two looks of every window: full-screen job windows (maximised, content
// on a 995 x 692 container kept centred) and fixed dialogs (fixed client size,
// no title-bar buttons, centred). Both paint a vertical two-colour gradient.

#include <QColor>
#include <QDialog>
#include <QWidget>

class QAbstractButton;

namespace Colori {
inline const QColor BluAcciaio = QColor(0x5D, 0x85, 0xA6); // steel blue
inline const QColor Bianco = Qt::white;
} // namespace Colori

// Fonts by family name as the system knows them; the platform maps Verdana to
// DejaVu Sans and Arial to Liberation Sans here.
QFont FontVerdana(qreal punti, bool grassetto = false);
QFont FontArial(qreal punti, bool grassetto = false);
QFont FontTahoma(qreal punti, bool grassetto = false);

class TFinestraLavoro : public QWidget {
    Q_OBJECT
public:
    // `didascalia` begins with one blank, as every caption of the system.
    TFinestraLavoro(const QString &didascalia, const QColor &coloreAlto,
                    QSize contenitore = QSize(995, 692), QWidget *padre = nullptr);
    // Everything goes on this container; positions are in its units.
    QWidget *Contenitore() const { return m_contenitore; }
    void MostraMassimizzata(); // showMaximized, at the design size 1016 x 713 when not maximised
    void ImpostaColoreAlto(const QColor &colore);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    // On showing, every push button is made to take Enter when it has the
    // focus, as in every window of the system.
    bool event(QEvent *evento) override;

private:
    QWidget *m_contenitore;
    QColor m_alto;
    QColor m_basso = Colori::Bianco;
};

class TDialogoFisso : public QDialog {
    Q_OBJECT
public:
    TDialogoFisso(const QString &didascalia, QSize area, const QColor &coloreAlto,
                  QWidget *padre = nullptr, const QColor &coloreBasso = Colori::Bianco);
    void ImpostaGradiente(const QColor &alto, const QColor &basso);
    // Centre on the owner window instead of the screen (the splash window).
    void ImpostaCentraSuProprietario(bool suProprietario) { m_suProprietario = suProprietario; }
    void setVisible(bool visibile) override; // no button becomes the default one

protected:
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override; // centres on the screen (or the owner)
    // A button takes its own Enter (eventFilter); any other Enter is dropped:
    // there is no default button, so Enter in an edit box never starts an
    // action. Escape presses the dialog's close button (reject()).
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    // Escape and the window manager's close do what the dialog's own close
    // button does ("Chiudi" or "Annulla"), so they hand nothing back either;
    // while that button is off, or in a dialog without one (the login, whose
    // "Esci" ends the program), they do nothing.
    void reject() override;
    // The button reject() presses: by default the enabled, shown button of
    // this dialog that reads "Chiudi" or "Annulla".
    virtual QAbstractButton *PulsanteChiusura() const;
    void ChiudiDialogo() { QDialog::done(QDialog::Rejected); }

private:
    QColor m_alto;
    QColor m_basso;
    bool m_suProprietario = false;
};
