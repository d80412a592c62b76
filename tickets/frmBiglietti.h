#pragma once
// The ticket window: issues one ticket for one office. The chooser fills its
// labels (archive path, operator, services, office, date and time of the
// click, and the organisation's name and logo for receipt rolls), shows it
// modally and destroys it when it closes. "Assegna numero"
// numbers and stores the ticket, "Stampa biglietto" prints it, the trash can
// opens the archive reset.

#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"
#include "data/Archivio.h"
#include "data/Errori.h"
#include "reports/Report.h"

class QLabel;
class QPushButton;
class TAvvisoAttesa;
class TLavoroBiglietto;

class TfrmBiglietti : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmBiglietti(QWidget *padre = nullptr);

    // Shows the window maximised and modal; returns when it has closed.
    void MostraModale();

    TImmagine *icoIcona;
    TImmagine *icoTitolo;
    TImmagine *icoSottotitolo;
    QLabel *lblFile; // not shown
    QLabel *lblOperatore;
    QLabel *lblServizi;
    QLabel *lblNumero;
    QLabel *lblUfficio;
    QLabel *lblData;
    QLabel *lblOra;
    QLabel *lblDenominazione; // not shown: heads the ticket on receipt rolls
    // Not shown: the printed lines on the people waiting before this ticket
    // and the estimated wait, set at issue; "1" in lblAttesaSuA4 when the A4
    // ticket prints them too.
    QLabel *lblDavanti;
    QLabel *lblAttesaStimata;
    QLabel *lblAttesaSuA4;
    // Not shown: the address of the waiting-room pages, read at issue; when
    // set, the ticket prints the QR code of its own page.
    QLabel *lblIndirizzoWeb;
    QLabel *imgLogo;          // not shown: its picture, when there is a logo
    QPushButton *btnAssegna;
    QPushButton *btnStampa;
    QPushButton *btnChiudi;
    TImmagine *icoManoAssegna;
    TImmagine *icoManoStampa;
    TImmagine *icoManoChiudi;
    TImmagine *imgCestino;
    // What "Stampa biglietto" did when it printed with no dialog, or why it
    // asked after all.
    QLabel *lblEsitoStampa;

    // The ticket layout, kept with the window.
    TReport repDocumento;
    // Numbers and stores the ticket beside the window; its notice while it
    // waits on the shared folder.
    TLavoroBiglietto *lavBiglietto;
    TAvvisoAttesa *frmAttesa;

    static const QString Didascalia;
    static const QString NumeroVuoto; // "- - -"

signals:
    void chiusa();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void btnAssegnaClick();
    void btnStampaClick();
    void btnChiudiClick();
    void imgCestinoClick();
    void FormClose();

    void Pronto(); // the Ready state
    void Assegnato(const TAssegnazione &assegnazione);
    void NonAssegnato(TMotivo motivo);
};
