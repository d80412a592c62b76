#pragma once
// The login window: the application's main window and the first one shown.
// A password matching the store shows the start menu; "Cambia password" opens
// the change window; "Esci" ends the program.

#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"
#include "lavori/LavoroPassword.h"

class QLineEdit;
class QPushButton;
class TAvvisoAttesa;

class TfrmPassword : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget *padre = nullptr);

    TRettangolo *shpSfondo;
    TRettangolo *shpTitolo;
    TImmagine *imgLogo;
    QLabel *lblRigo05;
    TCorniceFuoco *effPassword;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *btnCambiaPassword;
    QPushButton *cmdEsci;

    void txtPasswordChange();
    void txtPasswordKeyDown(int tasto);
    void txtPasswordKeyUp(int tasto);
    void cmdOKClick();
    void btnCambiaPasswordClick();
    void cmdEsciClick();

protected:
    void showEvent(QShowEvent *evento) override; // FormShow
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void RegolaOK();
    void VerificaPassword();
    void PasswordVerificata(TEsitoPassword esito);

    // Checks the typed password against the store beside the window.
    TLavoroPassword *m_verifica;
    TAvvisoAttesa *m_attesa;
};
