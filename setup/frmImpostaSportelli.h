#pragma once
// The office editor: operator on duty and services of one office. Created by
// a tile of the setup screen, which puts the office's display name into the
// heading, shown modally and discarded when it closes.

#include "app/kit/Finestra.h"
#include "data/Esito.h"
#include "data/Impostazioni.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TAvvisoAttesa;
class TImmagine;
class TLavoroUffici;
struct TUfficio;

class TfrmImpostaSportelli : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmImpostaSportelli(QWidget *padre = nullptr);

    // The office, as its display name ("UFFICIO A" ... "UFFICIO L"), set by the opener.
    QLabel *txtSportello;
    QLabel *lblCampo01;
    QLineEdit *txtOperatore;
    QLabel *lblCampo02;
    QLineEdit *txtServizi;
    QPushButton *btnAnnulla;
    QPushButton *btnApplica;
    TImmagine *imgOperatore;
    // Saves beside the window; its notice while it waits on the shared folder.
    TLavoroUffici *lavImpostazioni;
    TAvvisoAttesa *frmAttesa;

    static constexpr int LunghezzaMassima = 60; // operator and services fields of a ticket

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void FormShow();
    void btnApplicaClick();
    void btnAnnullaClick();
    void txtOperatoreKeyDown();
    void txtServiziKeyDown();
    void NonSalvato(const TFallimento &errore);
    void UfficioLetto(const TDatiUfficio &dati);

    // The office named by the heading, or null when it names none.
    const TUfficio *Ufficio() const;
};
