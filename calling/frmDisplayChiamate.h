#pragma once
// The waiting-room display: the organisation's header, the date and a clock,
// the current call in large type and the four previous calls. Its poll timer
// runs from start-up to the end, shown or hidden, in every copy of the
// program; each new number brings up the alert picture for one tick and plays
// "Avviso.mp3".
//
// Meant for a large screen: its panel is drawn at the largest size the window
// holds. A right-click menu (and F11, Escape) switches a full screen without
// pointer, and the voice announcement; both are remembered by the workstation.

#include "app/kit/Finestra.h"
#include "data/Impostazioni.h"
#include "data/Tabellone.h"
#include "lavori/FileLetto.h"

#include <QPixmap>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class TAvvisoVoce;
class TLavoroEnte;
class TLavoroTabellone;
class TImmagine;
class TMediaPlayer;
class TScalaPannello;
class TSintesiVocale;
struct TChiamata;

class TfrmDisplayChiamate : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmDisplayChiamate(QWidget *padre = nullptr);
    ~TfrmDisplayChiamate() override;

    // Header, date line and logo, read afresh each time the window is shown.
    void FormShow();
    // One poll of the call board (run by tmrAggiorna every 1000 ms).
    void tmrAggiornaTimer();
    // The right-click menu's two choices, each stored for this workstation.
    void mnuSchermoInteroClick(bool attivo);
    void mnuAnnuncioVocaleClick(bool attivo);
    // F11 switches the full screen, Escape leaves it.
    void FormKeyDown(QKeyEvent *evento);

    void setVisible(bool visibile) override; // the workstation's choices, when shown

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
    TImmagine *imgNumero; // the ticket in the hand, behind the number
    // "SERVIAMO IL N." over the number where the picture that reads so gives
    // its place to the number (the screen's own layout).
    QLabel *txtServiamo;
    TImmagine *imgSegnaposto; // never shown: the placeholder logo
    QWidget *panAvviso;
    TMediaPlayer *MediaPlayer;
    TSintesiVocale *Voce;
    TAvvisoVoce *panVoceMancante; // says once that the calls are not said aloud
    QTimer *tmrAggiorna;
    // Reads the board beside the window: a tick never waits on the share.
    TLavoroTabellone *lavTabellone;
    // Reads the header and the logo beside the window at each showing.
    TLavoroEnte *lavIntestazione;
    QMenu *popDisplay;
    QAction *mnuSchermoIntero;
    QAction *mnuAnnuncioVocale;

    // The panel's design and the factor it is drawn at now.
    const TScalaPannello &Scala() const { return *m_scala; }
    // Whether a window of this size shows the design itself, scaled whole.
    static bool FormaDelProgetto(QSize finestra);
    bool LayoutSchermo() const { return m_tv; }

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    TTabellone TabelloneMostrato() const;
    void TabelloneLetto(const std::optional<TTabellone> &letto, const std::optional<TAvvisoSonoro> &suono);
    void IntestazioneLetta(const TDatiEnte &ente, const TFileLetto &logo);
    void Annuncia(const QList<TChiamata> &chiamate);
    void VoceMancante();
    void ImpostaSchermoIntero(bool attivo);
    void MemorizzaScelte();
    void MostraLogo();
    void PreparaSegnaposto(); // at the first showing
    // Lays the panel out for the window's size: the design scaled whole on a
    // window of its shape, the screen's own layout on any other.
    void Disponi(QSize finestra);
    // The texts' type and widths for their boxes, again after each new text.
    void AdattaTesti();
    // On the screen's own layout: the header and the foot as tall as their
    // texts need at the type read across the room (a long name on two lines).
    struct TBande {
        qreal Testa = 0, Piede = 0;
        qreal Logo = 0, Barra = 0, Data = 0, Orari = 0, Margine = 0;
        bool DataSuDueRighe = false;
    };
    TBande MisuraBande(QSizeF finestra, qreal fx, qreal fb);
    void DisponiBande(const TBande &bande, QSizeF finestra, qreal fx, qreal fb);

    // Every call since the last read is announced, one at a time: each stays
    // in view for the tick after its alert before the next one comes up.
    TTabellone m_letto;                    // the board read last (design texts before)
    TAvvisoSonoro m_suono;                 // the alert sound as the last change of the board found it
    QList<TChiamataRecente> m_daAnnunciare; // oldest first
    std::optional<TChiamataRecente> m_inVista; // the call shown big, when not the board's own
    bool m_trattieni = false;
    // What the current-call labels and the history show for `letto`.
    TTabellone DaMostrare(const TTabellone &letto) const;

    std::unique_ptr<TScalaPannello> m_scala;
    QPixmap m_logo; // as read: drawn again at each size, never from a smaller copy
    bool m_logoSegnaposto = true;
    bool m_tv = false; // the screen's own layout is in use
    int m_minimoTv = 0; // the smallest type there: 1/40 of the screen's height
    TBande m_bande;     // as last laid out there
};
