#pragma once
// The password change window: the old password once, the new one twice. It
// is not modal: while it is shown the login window is hidden, and its closing
// brings the login window back with an empty field.

#include "data/Errori.h"
#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"
#include "lavori/LavoroPassword.h"

class QLineEdit;
class QPushButton;
class TAvvisoAttesa;

class TfrmCambiaPassword : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(QWidget *padre = nullptr);

    TRettangolo *shpSfondo;
    TImmagine *imgLogo;
    QLabel *lblRigo05;
    QLabel *lblRigo06;
    QLabel *lblRigo07;
    TCorniceFuoco *effPasswordOld;
    TCorniceFuoco *effPasswordNew;
    TCorniceFuoco *effConferma;
    QLineEdit *txtPasswordOld;
    QLineEdit *txtPasswordNew;
    QLineEdit *txtConferma;
    QPushButton *cmdOK;
    QPushButton *cmdEsci;

    void txtChange(); // the three edits share the OK rule
    void cmdOKClick();
    void cmdEsciClick();
    void FormClose();

    // Messages of the change that the store cannot hold (see cmdOKClick).
    static QString MessaggioTroppoLunga();
    static QString MessaggioCaratteri();

protected:
    void showEvent(QShowEvent *evento) override; // FormShow
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void RegolaOK();
    void Chiudi();
    void ErroreModifica(bool scritturaFallita, TMotivo motivo);
    void VecchiaVerificata(TEsitoPassword esito, TMotivo motivo);
    void Scritta();

    // Checks the old password and writes the new one beside the window.
    TLavoroPassword *m_lavoro;
    TAvvisoAttesa *m_attesa;
};
