#pragma once
// The office setup screen: the organisation's data and logo, and the ten
// office tiles that open the office editor. Built once at start-up, then only
// shown and hidden; it reloads at every showing and saves at every closing.

#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"
#include "data/Esito.h"
#include "data/Impostazioni.h"
#include "lavori/FileLetto.h"

#include <QImage>
#include <array>
#include <utility>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TAvvisoAttesa;
class TLavoroEnte;
class TLavoroImmagine;
class TLavoroPreferenze;
struct TUfficio;

class TfrmMenuSportelli : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmMenuSportelli(QWidget *padre = nullptr);

    // The logo picture as held in memory, at its own pixel size.
    QImage Logo() const { return m_logo.isNull() ? imgBlank() : m_logo; }

    TImmagine *imgLogo;
    TImmagine *btnCancLogo;
    TImmagine *icoIstruzioni;
    TImmagine *icoOrari;
    QLineEdit *txtDenominazione;
    QLineEdit *txtIndirizzo;
    QLineEdit *txtRecapiti;
    QLineEdit *txtOrari;
    std::array<TImmagine *, 10> appSportello{}; // appSportello01 ... appSportello10
    std::array<TImmagine *, 10> btnSportello{}; // btnSportello01 ... btnSportello10
    TImmagine *imgGuida;
    TImmagine *imgEsci;
    // Saves beside the window; its notice while it waits on the shared folder.
    TLavoroEnte *lavImpostazioni;
    TAvvisoAttesa *frmAttesa;
    // Reads the picture the user chose.
    TLavoroImmagine *lavImmagine;
    // Whether the A4 ticket prints the people waiting; saved when clicked.
    QCheckBox *chkAttesaSuA4;
    // The address of the waiting-room pages, for the tickets' QR code.
    QLineEdit *txtIndirizzoWeb;
    TLavoroPreferenze *lavPreferenze;
    // This workstation's choice: tickets printed at once on the printer
    // chosen here, with no print dialog. Saved when changed.
    QCheckBox *chkSenzaChiedere;
    QComboBox *cboStampante;
    TLavoroPreferenze *lavRete; // the pages' address

    // The hidden pictures that serve as values: the placeholder logo (drawn
    // at its first use, not when the window is made at start-up) and the
    // white 2 x 2 picture of an erased logo.
    const QImage &imgBlank() const;
    const QImage imgPuntino;

    static const QString TitoloDialogo;
    static const QString FiltroDialogo;
    static const QString EstensioneDialogo;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void FormShow();
    void FormClose(); // starts the save; the screen closes when it is done
    void imgLogoClick();
    void btnCancLogoClick();
    void appSportelloClick(const TUfficio &ufficio);
    void imgGuidaClick();
    void imgEsciClick();
    void chkAttesaSuA4Click();
    void chkSenzaChiedereClick();
    void cboStampanteChange();
    void MostraSceltaStampa();
    void SalvaSceltaStampa();
    void txtIndirizzoWebExit();

    void ImpostaLogo(const QImage &logo);
    // Before storing: a text that will not come back as typed (too long for
    // the settings file, or letters its code page lacks) is told once; false
    // when the user chose to correct it first.
    bool TestiCambiatiAccettati();
    // The organisation's four boxes, each with the name of what it holds.
    std::array<std::pair<QLineEdit *, QString>, 4> CampiEnte() const;
    void EnteLetto(const TDatiEnte &dati, const TFileLetto &logo);
    void ImmagineScelta(const QString &percorso, const TFileLetto &letto);
    void EnteSalvato(bool logoSalvato);
    void NonSalvato(const TFallimento &errore);

    QImage m_logo; // null: the placeholder
    mutable QImage m_segnaposto;
    // Whether the user loaded another logo or cleared it since the screen was
    // shown: only then does closing write "Logo.jpg". A logo this program
    // cannot show (cut short, too large to decode, another format) stays as
    // it is on disk, byte for byte, and re-encoding a good one would lose
    // quality at every close.
    bool m_logoCambiato = false;
    // A changed logo that could not even be encoded: not written.
    bool m_logoNonCodificato = false;
    // The stored data reached the four boxes since the screen was shown: only
    // then does closing write them (boxes never filled would blank them).
    bool m_datiLetti = false;
    // The four texts last told as stored changed, and accepted so.
    QStringList m_testiAvvisati;
    // The save is done: the next close is let through.
    bool m_salvata = false;
};
