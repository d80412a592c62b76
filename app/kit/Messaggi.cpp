/*
 * Each box function first looks for an installed responder and, if there is one, returns without
 * building a QMessageBox. Otherwise it runs the box with exec(), which blocks until the user
 * answers. The responder is a single process-wide slot: setting one replaces the last, and it
 * stays until removed.
 */
#include "app/kit/Messaggi.h"

#include <QMessageBox>

namespace Messaggi {
namespace {
// Texts often quote what the shared files hold: shown literally, never as
// markup (an image tag would have the box load its source).
void Letterale(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
}

TRisponditore &Risponditore()
{
    static TRisponditore risponditore;
    return risponditore;
}
} // namespace

void ImpostaRisponditore(TRisponditore risponditore) { Risponditore() = std::move(risponditore); }
// Assigning nullptr empties the std::function, so the check in each box function turns false and
// real boxes appear again.
void RimuoviRisponditore() { Risponditore() = nullptr; }

bool Conferma(QWidget *padre, const QString &testo)
{
    if (Risponditore())
        return Risponditore()({TTipo::Conferma, testo});
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), testo,
                    QMessageBox::Yes | QMessageBox::No, padre);
    Letterale(box);
    box.setDefaultButton(QMessageBox::Yes);
    // Only Yes gives true; leaving the box with Escape counts as No.
    return box.exec() == QMessageBox::Yes;
}

void Informazione(QWidget *padre, const QString &testo)
{
    if (Risponditore()) {
        Risponditore()({TTipo::Informazione, testo});
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), testo,
                    QMessageBox::Ok | QMessageBox::Cancel, padre);
    Letterale(box);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void Avviso(QWidget *padre, const QString &testo)
{
    if (Risponditore()) {
        Risponditore()({TTipo::Avviso, testo});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), testo, QMessageBox::Ok, padre);
    Letterale(box);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
} // namespace Messaggi
