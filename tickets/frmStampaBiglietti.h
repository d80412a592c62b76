#pragma once
// The ticket office chooser: ten office tiles, each showing the operator and
// services of that office as the settings file held them when the chooser was
// last shown. A click on a tile opens a ticket window for that office, with
// the organisation's name and logo read at the same showing.
// Created once at start-up, then only shown and hidden.

#include "app/kit/Controlli.h"
#include "app/kit/Finestra.h"
#include "data/Impostazioni.h"
#include "lavori/FileLetto.h"

#include <QImage>
#include <array>
#include <functional>

class QLabel;
class TAvvisoAttesa;
class TfrmBiglietti;
class TLavoroEnte;
class TLavoroUffici;
struct TUfficio;

class TfrmStampaBiglietti : public TFinestraLavoro {
    Q_OBJECT
public:
    explicit TfrmStampaBiglietti(QWidget *padre = nullptr);

    TImmagine *icoIcona;
    TImmagine *icoTitolo;
    TImmagine *icoSottotitolo;
    TImmagine *imgGuida;
    TRettangolo *shpSepara;
    // One entry per office, in position order (A ... I, L).
    std::array<TImmagine *, 10> topUfficio{};
    std::array<TRettangolo *, 10> bkgUfficio{};
    std::array<TImmagine *, 10> appUfficio{};
    std::array<TImmagine *, 10> botUfficio{};
    std::array<QLabel *, 10> lblOperatore{};
    std::array<QLabel *, 10> lblServizi{};
    // Read beside the window, one after the other: the offices' operators
    // and services, then the organisation's name and logo.
    TLavoroUffici *lavUffici;
    TLavoroEnte *lavEnte;
    TAvvisoAttesa *frmAttesa;

    static const QString Didascalia;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void FormShow();
    void FormClose();
    void appUfficioClick(const TUfficio &ufficio);
    void imgGuidaClick();
    void UfficiLetti(const QList<TDatiUfficio> &uffici);
    void EnteLetto(const TDatiEnte &ente, const TFileLetto &logo);

    // The office chosen while its data were still being read: its ticket
    // window opens when they arrive.
    const TUfficio *m_scelto = nullptr;
    // The organisation's name and logo as read when the chooser was shown.
    QString m_denominazione;
    QImage m_logo;
};
