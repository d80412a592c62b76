#pragma once
// The call board: the current call and the four previous ones, kept in the
// [Chiamata Corrente] and [Chiamata Precedente] sections of the settings file.

#include "data/Cartella.h"
#include "data/Ini.h"
#include <QString>
#include <optional>

struct TTabellone {
    QString Ufficio;
    QString Operatore;
    QString Servizi;
    QString Numero;
    QString Prima;
    QString Seconda;
    QString Terza;
    QString Quarta;

    bool operator==(const TTabellone &altro) const
    {
        return Ufficio == altro.Ufficio && Operatore == altro.Operatore && Servizi == altro.Servizi
               && Numero == altro.Numero && Prima == altro.Prima && Seconda == altro.Seconda
               && Terza == altro.Terza && Quarta == altro.Quarta;
    }
    bool operator!=(const TTabellone &altro) const { return !(*this == altro); }
};

// Shifts the history and makes the given call current, in one locked write.
// Throws EErrore("Unable to write to " + path) on failure.
void PubblicaChiamata(const TCartella &cartella, const QString &ufficio, const QString &operatore,
                      const QString &servizi, const QString &numero);

// The eight texts from a snapshot of the settings file already read.
TTabellone TabelloneDaInstantanea(const TIniFile::TInstantanea &ini);

// The eight texts as read; a missing file or key gives empty texts.
TTabellone LeggiTabellone(const TCartella &cartella);

// The same, but nothing when the settings file cannot be read at the moment
// or the program folder cannot be reached: the display keeps its last board.
std::optional<TTabellone> ProvaLeggiTabellone(const TCartella &cartella);
