#pragma once
// The waiting list: every ticket of the office's archive for this year still
// "PRENOTATO", one line each; a search over the lines, a printed summary, and
// a double click that hands the chosen ticket to the counter window.

#include "app/kit/Finestra.h"
#include "lavori/ListaAttesa.h"
#include "reports/Report.h"

#include <QtGlobal>

class QContextMenuEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class TAvvisoAttesa;
class TCorniceFuoco;
struct TScheda;

class TfrmInAttesa : public TDialogoFisso {
    Q_OBJECT
public:
    explicit TfrmInAttesa(QWidget *padre = nullptr);

    // Fills the list from the archive beside the window (each time it is shown).
    void FormShow();
    void btnTrovaClick();
    void lstRecordsDblClick();
    // Enter (or the keypad's Enter) on the selected line chooses it, as a
    // double click does; true when the key was taken.
    bool lstRecordsKeyDown(QKeyEvent *evento);
    void btnChiudiClick();
    void btnStampaClick();
    // A right click on a line: after a confirmation its ticket is marked
    // not present ("ASSENTE") and the list read again. True when taken.
    bool lstRecordsContextPopup(QContextMenuEvent *evento);

    // Fills the summary layout from the list as it is now (used by "Stampa").
    void PreparaRiepilogo(TReport &report) const;
    QString UltimaChiave() const { return m_ultimaChiave; }
    // The notice for an archive too large to be real.
    static QString MessaggioArchivioTroppoGrande(const QString &percorso);
    // The question for a list that could not be read: why, and whether to try again.
    static QString MessaggioNonDisponibile(TMotivo motivo);

    // Set by the caller.
    QLabel *txtTitolo;
    QLabel *lblFile;
    QLabel *lblUfficio;

    QLabel *lblRigo01;
    QLabel *lblRigo02;
    QLabel *lblRigo03;
    QLineEdit *txtTrova;
    TCorniceFuoco *effTrova;
    QPushButton *btnTrova;
    // The list view, bound to the waiting list read from the archive.
    QListView *lstRecords;
    TListaAttesa *modLista;
    TAvvisoAttesa *frmAttesa;
    QPushButton *btnChiudi;
    QPushButton *btnStampa;
    TReport frxReport;

signals:
    // A choice: the seven fields of the record, trimmed, and its 1-based position.
    void BigliettoScelto(const TScheda &scheda, qint64 posizione);

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void ListaCaricata(TEsitoLettura esito, TMotivo motivo);
    void BigliettoTrovato(const std::optional<TSchedaPosizionata> &scheda);
    void AssenteSegnato(TEsitoServito esito, TMotivo motivo);
    int RigaSelezionata() const; // -1: none

    QString m_ultimaChiave;
};
