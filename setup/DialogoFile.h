#pragma once
// The file-open and file-save dialogs behind a seam, so tests choose a file
// (or cancel) without a person.

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace DialogoFile {

struct TRichiesta {
    QString Titolo;
    // Pairs "description|patterns|description|patterns"; the first pair is
    // selected when the dialog opens.
    QString Filtro;
    // Comma-separated; a name typed without an extension gets the first one.
    QString EstensionePredefinita;
    // A save dialog ("Salva") rather than an open one.
    bool Salvataggio = false;
    // The folder it opens in; empty: the toolkit's choice.
    QString Cartella;
    // The name it proposes (a save dialog).
    QString Nome;
};

// The size the dialog opens at.
inline constexpr QSize DimensioneDialogo{860, 520};

// Lets the user pick any name (the file need not exist). The full path, or
// nothing if the user cancelled.
std::optional<QString> Apri(QWidget *padre, const TRichiesta &richiesta);

// A save dialog that opens in `richiesta.Cartella` (the user's documents when
// empty). It does not ask about replacing a file: the caller does, once it
// knows what the name holds. The full path, or nothing if cancelled.
std::optional<QString> Salva(QWidget *padre, TRichiesta richiesta);

// Tests: when set, no dialog is shown; the hook receives each request and
// answers with a path (before the default extension is applied) or nothing.
using TRisponditore = std::function<std::optional<QString>(const TRichiesta &)>;
void ImpostaRisponditore(TRisponditore risponditore);
void RimuoviRisponditore();

// Appends "." and the first default extension to a name that has none.
QString ConEstensione(const QString &percorso, const QString &estensionePredefinita);

} // namespace DialogoFile
