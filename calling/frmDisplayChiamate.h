#pragma once
// The waiting-room display: the organisation's header, the date and a clock,
// the current call in large type and the four previous calls. Its poll timer
// runs from start-up to the end, shown or hidden, in every copy of the
// program; each new number brings up the alert picture for one tick and plays
// "Avviso.mp3".

#include "app/kit/Finestra.h"

class QLabel;
class QTimer;
class TImmagine;
class TMediaPlayer;

class TfrmDisplayChiamate : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmDisplayChiamate(QWidget *padre = nullptr);

    // Header, date line and logo, read afresh each time the window is shown.
    void FormShow();
    // One poll of the call board (run by tmrAggiorna every 1000 ms).
    void tmrAggiornaTimer();

    QLabel *txtDenominazione;
    QLabel *txtIndirizzo;
    QLabel *txtRecapiti;
    QLabel *txtDataServizio;
    QLabel *txtOra;
    QLabel *txtNumeroNew;
    QLabel *txtUfficioNew;
    QLabel *txtOperatoreNew;
    QLabel *txtServiziNew;
    QLabel *txtPrecedente01;
    QLabel *txtPrecedente02;
    QLabel *txtPrecedente03;
    QLabel *txtPrecedente04;
    QLabel *txtOrari;
    QLabel *memNumero; // never shown: the number before the current tick
    QLabel *imgLogo;
    TImmagine *imgSegnaposto; // never shown: the placeholder logo
    QWidget *panAvviso;
    TMediaPlayer *MediaPlayer;
    QTimer *tmrAggiorna;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
};
