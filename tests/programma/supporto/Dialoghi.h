#pragma once
// The program's dialogs, each ready to be closed by the user in a program
// folder of its own: an office with two waiting tickets and a stored
// operator. What a dialog handed back or wrote when it closed is said by
// Consegnato(): an empty text when nothing.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct TDialogoProva {
    std::unique_ptr<QDialog> Dialogo;
    // Called once the dialog is shown (and its list read): a change the
    // user made before leaving it (a typed name, a chosen line).
    std::function<void()> Tocca;
    std::function<QString()> Consegnato;
};

// "statistiche", "editor", "attesa", "info", "guida", "copyright", "azzeramento".
QStringList NomiDialoghi();
// The dialog `nome` for the program folder `cartella` (ending with "/"),
// which it fills with what the dialog reads.
TDialogoProva PreparaDialogo(const QString &nome, const QString &cartella);
