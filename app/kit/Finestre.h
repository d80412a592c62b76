#pragma once
// The windows that live for the whole run, created hidden at start-up in a
// fixed order. Windows of different subsystems reach each other only through
// these pointers (to show or hide them), never through each other's logic.

class QWidget;

struct TFinestre {
    QWidget *frmPassword = nullptr;
    QWidget *frmAvvio = nullptr;
    QWidget *frmCambiaPassword = nullptr;
    QWidget *frmGuida = nullptr;
    QWidget *frmInfo = nullptr;
    QWidget *frmSplash = nullptr;
    QWidget *frmMenuSportelli = nullptr;
    QWidget *frmImpostaSportelli = nullptr;
    QWidget *frmBiglietti = nullptr;
    QWidget *frmStampaBiglietti = nullptr;
    QWidget *frmMenuChiamate = nullptr;
    QWidget *frmSportelli = nullptr;
    QWidget *frmInAttesa = nullptr;
    QWidget *frmDisplayChiamate = nullptr;
    QWidget *frmIstruzioni = nullptr;
};

// The one set of windows of this process (all null until start-up fills it).
TFinestre &Finestre();

// Shows the start menu if it exists (a job window being closed).
void MostraAvvio();
