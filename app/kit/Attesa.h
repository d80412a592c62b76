#pragma once
// The notice a window shows while one of its jobs waits on the shared folder
// for longer than half a second: what it waits for, and "Annulla" to give up.
// It sits over the window's own content, which keeps painting meanwhile.

#include <QFrame>

class QLabel;
class QPushButton;
class TLavoro;

class TAvvisoAttesa : public QFrame {
    Q_OBJECT
public:
    static const QString TestoCartella; // "In attesa della cartella condivisa…"

    // `cosa` says what is being done ("Assegnazione del numero in corso.").
    TAvvisoAttesa(QWidget *finestra, TLavoro *lavoro, const QString &cosa);
    // Another job of the same task (one read after the other): the notice
    // shows for it as well, and "Annulla" gives it up too.
    void Segui(TLavoro *lavoro);

    QLabel *lblAttesa;
    QLabel *lblCosa;
    QPushButton *btnAnnulla;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void Mostra();
    void Centra();
};
