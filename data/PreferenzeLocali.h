#pragma once
// Choices that belong to one workstation and its user, not to the shared
// program folder: kept in the user's own settings (on Linux
// ~/.config/Smistaturni/Display.ini and Stampa.ini), never in the shared
// settings file, which every copy of the program reads.

#include <QString>

struct TPreferenzeDisplay {
    bool SchermoIntero = false;  // the display takes the whole screen
    bool AnnuncioVocale = false; // the display says each new call aloud
};

// Missing or unreadable settings give the defaults (both off).
TPreferenzeDisplay LeggiPreferenzeDisplay();
// False when the choice could not be stored (settings not writable).
bool ScriviPreferenzeDisplay(const TPreferenzeDisplay &preferenze);

// Printers belong to the machine: whether "Stampa biglietto" prints at once,
// with no print dialog, and on which printer.
struct TPreferenzeStampa {
    bool SenzaChiedere = false; // "Stampa il biglietto senza chiedere"
    QString Stampante;          // the printer's name as the system knows it
};

// Missing or unreadable settings give the defaults (the dialog, no printer).
TPreferenzeStampa LeggiPreferenzeStampa();
// False when the choice could not be stored (settings not writable).
bool ScriviPreferenzeStampa(const TPreferenzeStampa &preferenze);
