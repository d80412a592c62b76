#pragma once
// The start menu: the three jobs (office setup, ticket issuing, customer
// calling), the guide, information and splash windows, the maker's web site,
// and the end of the program; once at start, what the shared folder's file
// client lacks and how far this desk's clock is off the file server's.

#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"

class QLabel;
class TLavoroCartella;

class TfrmAvvio : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmAvvio(QWidget *padre = nullptr);

    TRettangolo *bkgSfondo; // the white rectangle carrying every control
    TImmagine *imgTitolo;
    TImmagine *imgVersione;
    TImmagine *imgSottotitolo;
    TImmagine *imgImpostaSportelli;
    TImmagine *btnImpostaSportelli;
    TImmagine *infImpostaSportelli;
    TImmagine *imgBiglietti;
    TImmagine *btnBiglietti;
    TImmagine *infBiglietti;
    TImmagine *imgChiamata;
    TImmagine *btnChiamata;
    TImmagine *infChiamata;
    TImmagine *imgSito;
    TImmagine *imgInfo;
    TImmagine *imgGuida;
    TImmagine *imgCopyright;
    TImmagine *imgEsci;
    // Opens the statistics window, made afresh at each click.
    TImmagine *imgStatistiche;
    // While this desk's clock is off the shared folder's: by how much, and
    // to put it right. Empty otherwise.
    QLabel *lblOrologio;

    void imgImpostaSportelliClick();
    void imgBigliettiClick();
    void imgChiamataClick();
    void imgInfoClick();
    void imgCopyrightClick();
    void imgGuidaClick();
    void imgSitoClick();
    void imgEsciClick();
    void imgStatisticheClick();

    // The descriptions of the three tiles, as the pictures show them.
    static QString DescrizioneImpostaSportelli();
    static QString DescrizioneBiglietti();
    static QString DescrizioneChiamata();

    // The notice given, once per run, when the settings file is not a file
    // the program can use (a pipe, a device, larger than any real one).
    static QString MessaggioImpostazioniNonValide();
    // Whether the folder's file client has been tried this run (and what it
    // lacks said, if anything).
    bool CartellaProvata() const { return m_cartellaProvata; }

protected:
    void closeEvent(QCloseEvent *evento) override; // FormClose
    void showEvent(QShowEvent *evento) override;

private:
    void MostraLavoro(QWidget *finestra);
    // The clock's line from what this desk learnt last of the shared folder's clock.
    void MostraOrologio();

    bool m_impostazioniNonValideDette = false;
    bool m_cartellaProvata = false;
    // Looks at the settings file beside the window.
    TLavoroCartella *m_verifica;
    // Tries what the folder's file client can do, once per run.
    TLavoroCartella *m_prova;
};
