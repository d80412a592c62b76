#pragma once
// The counter window: one office's workplace. Three steps, one button each:
// choose a waiting ticket, call it on the display, mark it served.

#include "app/kit/Finestra.h"
#include "data/Esito.h"
#include "data/Impostazioni.h"
#include "data/Tabellone.h"
#include "lavori/LavoroAttesa.h"

#include <QtGlobal>

class QLabel;
class QPushButton;
class TAvvisoAttesa;
class TImmagine;
class TLavoroAssenti;
class TLavoroSportello;
class TLavoroUffici;

class TfrmSportelli : public TFinestraLavoro {
    Q_OBJECT
public:
    enum class TStato { Idle, BigliettoCaricato, Chiamato };

    explicit TfrmSportelli(QWidget *padre = nullptr);

    // Header from the settings, the date line, and the state Idle.
    void FormShow();
    void btnSelClienteClick();
    void btnChiamaClienteClick();
    void btnServitoClick();
    void btnChiudiSportelloClick();
    // Beside the three steps: the same call again (Called), the customer
    // marked not present (Ticket loaded, Called), and the oldest of today's
    // waiting tickets loaded and called in one press (Idle).
    void btnRichiamaClick();
    void btnNonPresenteClick();
    void btnChiamaProssimoClick();

    // The waiting list hands the chosen ticket (fields trimmed) and its
    // 1-based record position over here: the state becomes Ticket loaded.
    void CaricaBiglietto(const TScheda &scheda, qint64 posizione);

    TStato Stato() const { return m_stato; }

    // Set by the calling menu.
    QLabel *txtUfficio;
    QLabel *lblFile;
    // Header.
    QLabel *titOperatore;
    QLabel *txtOperatore;
    QLabel *titServizi;
    QLabel *txtServizi;
    QLabel *txtData;
    QPushButton *btnChiudiSportello;
    // The loaded ticket; only the number is shown.
    QLabel *txtNumeroNew;
    QLabel *txtOperatoreNew;
    QLabel *txtServiziNew;
    QLabel *txtUfficioNew;
    QLabel *txtDataNew;
    QLabel *txtOraNew;
    QLabel *txtStatoNew;
    QLabel *lblPosizione;
    QLabel *memPrecedente[5]; // memPrecedente00 .. memPrecedente04, never shown
    // The three steps.
    QPushButton *btnSelCliente;
    QPushButton *btnChiamaCliente;
    QPushButton *btnServito;
    TImmagine *icoSelCliente;
    TImmagine *icoChiamaCliente;
    TImmagine *icoServito;
    QPushButton *btnRichiama;
    QPushButton *btnNonPresente;
    QPushButton *btnChiamaProssimo;
    // "Clienti in attesa: N", and below it how many of them are from past days.
    QLabel *txtInAttesa;
    QLabel *txtGiorniPassati;
    // Calls and serves beside the window; its notice while it waits on the
    // shared folder.
    TLavoroSportello *lavSportello;
    TAvvisoAttesa *frmAttesa;
    // Reads the header's operator and services at each showing.
    TLavoroUffici *lavIntestazione;
    // Counts the office's waiting tickets after every step; finds today's next.
    TLavoroAttesa *lavConteggio;
    TLavoroAttesa *lavProssimo;
    TAvvisoAttesa *frmAttesaProssimo;
    TLavoroAssenti *lavAssente;
    TAvvisoAttesa *frmAttesaAssente;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void EntraIdle();
    void ImpostaPassi(TStato stato);
    void IntestazioneLetta(const TDatiUfficio &dati);
    void Chiamato(const TTabellone &prima);
    void NonChiamato(const TFallimento &errore);
    void Servito(TEsitoServito esito, TMotivo motivo);
    void AssenteSegnato(TEsitoServito esito, TMotivo motivo);
    void ProssimoTrovato(const std::optional<TSchedaPosizionata> &scheda, bool letto, TMotivo motivo);
    void AttesaContata(const std::optional<TConteggioAttesa> &conteggio, TMotivo motivo);
    // Counts again (once more after the count under way, if one is).
    void AggiornaAttesa();
    // A job of the window is under way: a press waits for it.
    bool Occupato() const;
    // The loaded ticket as it must still be in the archive.
    TScheda SchedaCaricata() const;
    void NonPiuInAttesa();

    TStato m_stato = TStato::Idle;
    bool m_ricontare = false;
};
