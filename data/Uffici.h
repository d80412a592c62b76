#pragma once
// The ten offices (A-I and L: no J, no K) and the text rules shared by every window.

#include <QChar>
#include <QString>
#include <array>

struct TUfficio {
    int Posizione;            // 1..10
    QChar Lettera;            // 'A'..'I', 'L'
    QString Sezione;          // "Ufficio A"
    QString NomeVisualizzato; // "UFFICIO A"
    QString Estensione;       // ".ufa"

    // Two digits, as in the control names (01..10).
    QString Posizione2() const;
};

namespace Uffici {
// In position order.
const std::array<TUfficio, 10> &Tutti();
const TUfficio *PerPosizione(int posizione);
const TUfficio *PerLettera(QChar lettera);
// The receiver trims the display name and compares it exactly, case included.
const TUfficio *PerNome(const QString &nomeVisualizzato);
} // namespace Uffici

// Removes every character with a code up to and including the blank from both ends.
QString Trim(const QString &testo);
// Upper-cases the letters a-z only; accented letters are left alone.
QString MaiuscoleAZ(const QString &testo);
