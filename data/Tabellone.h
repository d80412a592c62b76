#pragma once
// The call board: the current call and the four previous ones, kept in the
// [Chiamata Corrente] and [Chiamata Precedente] sections of the settings file.

#include "data/Cartella.h"
#include "data/Ini.h"
#include <QList>
#include <QString>
#include <optional>

// One call as the board keeps it among the latest ones, recalls included.
struct TChiamataRecente {
    qint64 Progressivo = 0; // the board's call counter when it was made
    QString Ufficio;
    QString Operatore;
    QString Servizi;
    QString Numero;
    bool operator==(const TChiamataRecente &altra) const
    {
        return Progressivo == altra.Progressivo && Ufficio == altra.Ufficio && Operatore == altra.Operatore
               && Servizi == altra.Servizi && Numero == altra.Numero;
    }
};

// How many of the latest calls the board keeps beside its eight texts: more
// than all offices together make within a display's tick.
inline constexpr int ChiamateRecentiTenute = 12;

struct TTabellone {
    QString Ufficio;
    QString Operatore;
    QString Servizi;
    QString Numero;
    QString Prima;
    QString Seconda;
    QString Terza;
    QString Quarta;
    // Beside the eight texts, in a section of its own that copies knowing only
    // them never read: a counter of every call made, a recall included (0 on a
    // board that no copy with the counter has written yet), and the latest
    // calls, newest first, the first one being the current call.
    qint64 Progressivo = 0;
    QList<TChiamataRecente> Recenti;

    // The eight texts only: what a board shows.
    bool operator==(const TTabellone &altro) const
    {
        return Ufficio == altro.Ufficio && Operatore == altro.Operatore && Servizi == altro.Servizi
               && Numero == altro.Numero && Prima == altro.Prima && Seconda == altro.Seconda
               && Terza == altro.Terza && Quarta == altro.Quarta;
    }
    bool operator!=(const TTabellone &altro) const { return !(*this == altro); }
};

// Shifts the history and makes the given call current, in one locked write;
// the call counter goes up by one and the call joins the latest ones.
// Hands back the board as the write found it, under the same lock, or the
// failure, its text "Unable to write to " + path (nothing written).
TEsito<TTabellone> PubblicaChiamata(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                                    const QString &servizi, const QString &numero);

// The eight texts from a snapshot of the settings file already read.
TTabellone TabelloneDaInstantanea(const TIniFile::TInstantanea &ini);
// The same call again: when it is still the current one (same office and
// number) the history stays as it is and only the counter and the latest calls
// change, so every display announces it again; when another call has been made
// since, it is published as PubblicaChiamata does. Same failure.
TEsito<TTabellone> RichiamaChiamata(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                                    const QString &servizi, const QString &numero);

// The eight texts as read; a missing file or key gives empty texts.
TTabellone LeggiTabellone(const TCartella &cartella);

// The same, but nothing when the settings file cannot be read at the moment
// or the program folder cannot be reached: the display keeps its last board.
std::optional<TTabellone> ProvaLeggiTabellone(const TCartella &cartella);

// The display's alert sound as the board's read found it beside the window,
// so that the display never asks the folder itself when it alerts.
struct TAvvisoSonoro {
    QString Percorso;
    bool Presente = false;
};
TAvvisoSonoro CercaAvvisoSonoro(const TCartella &cartella);
