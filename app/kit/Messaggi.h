#pragma once
// The three message boxes of the system, behind one seam so tests answer them
// without a person: a confirmation ("Confirm", Yes/No, Yes default), an
// information ("Information", OK/Cancel, answer ignored) and a plain notice
// (no title, no icon, OK).

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace Messaggi {
enum class TTipo { Conferma, Informazione, Avviso };

struct TMessaggio {
    TTipo Tipo;
    QString Testo;
};

bool Conferma(QWidget *padre, const QString &testo); // true for Yes
void Informazione(QWidget *padre, const QString &testo);
void Avviso(QWidget *padre, const QString &testo);

// Tests: when set, no box is shown; the hook receives each message and, for a
// confirmation, its return value is the answer.
using TRisponditore = std::function<bool(const TMessaggio &)>;
void ImpostaRisponditore(TRisponditore risponditore);
void RimuoviRisponditore();
} // namespace Messaggi
