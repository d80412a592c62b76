#pragma once
// The statistics window: for a period and the offices chosen, the tickets
// issued, served, not present and still waiting, the customers' wait and the
// service time, per office and in total, with charts of tickets per hour of
// day and per day; exported to CSV or printed. It also marks, at once, every
// ticket still waiting from before today as not present.
// Made afresh by the start menu and shown modally; the figures are worked out
// beside the window (lavori/).

#include "app/kit/Finestra.h"
#include "data/Errori.h"
#include "data/Statistiche.h"
#include "lavori/Esporta.h"
#include "reports/Report.h"

#include <QDate>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class TCampoData;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TAvvisoAttesa;
class TLavoroAssenti;
class TLavoroStatistiche;
class QChartView;

class TfrmStatistiche : public TDialogoFisso {
    Q_OBJECT
public:
    static const QString Didascalia;

    explicit TfrmStatistiche(QWidget *padre = nullptr);

    void FormShow();
    void cboPeriodoChange();
    void btnCalcolaClick();
    void btnEsportaClick();
    void btnStampaClick();
    void btnAssentiClick();
    void btnChiudiClick();

    // Fills the printed layout from the figures shown (used by "Stampa").
    void PreparaStampa(TReport &report) const;

    QLabel *txtTitolo;
    QComboBox *cboPeriodo;
    TCampoData *dtpDal;
    TCampoData *dtpAl;
    std::array<QCheckBox *, 10> chkUffici{};
    QPushButton *btnCalcola;
    QLabel *lblPeriodo; // the period the figures shown are of
    QTabWidget *tabTabelle; // per office, per operator
    QTableWidget *tblRisultati;
    QTableWidget *tblOperatori;
    QChartView *chtOre;    // tickets per hour of day
    QChartView *chtGiorni; // tickets per day
    QLabel *lblNota;
    QPushButton *btnChiudi;
    QPushButton *btnAssenti;
    QPushButton *btnEsporta;
    QPushButton *btnStampa;
    TReport repStatistiche;

    TLavoroStatistiche *lavStatistiche;
    TLavoroAssenti *lavAssenti;
    TLavoroEsporta *lavEsporta;
    TAvvisoAttesa *frmAttesa;

    const TStatistiche &Statistiche() const { return m_statistiche; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    struct TPeriodo {
        QDate Dal;
        QDate Al;
    };
    // The period the choice and the fields stand for; nothing, said to the
    // user when `avvisa`, when a field holds no real date.
    std::optional<TPeriodo> PeriodoScelto(bool avvisa);
    void MostraPeriodo(const TPeriodo &periodo);
    void Calcolate(const TStatistiche &statistiche);
    void AssentiSegnati(qint64 quanti, TMotivo motivo);
    void Esportato(TEsitoEsporta esito, TMotivo motivo);
    static QStringList CartelleProtette();
    void DisegnaGrafici();
    QList<int> UfficiScelti() const;

    TStatistiche m_statistiche;
    QDate m_dal;
    QDate m_al;
    bool m_calcolate = false;
    QString m_esportazione; // the file being exported to
    QByteArray m_csv;
};
