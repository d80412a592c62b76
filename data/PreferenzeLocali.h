#pragma once
// Choices that belong to one workstation and its user, not to the shared
// program folder: kept in the user's own settings (on Linux
// ~/.config/Smistaturni/Display.ini), never in the shared settings file,
// which every copy of the program reads.

struct TPreferenzeDisplay {
    bool SchermoIntero = false;  // the display takes the whole screen
    bool AnnuncioVocale = false; // the display says each new call aloud
};

// Missing or unreadable settings give the defaults (both off).
TPreferenzeDisplay LeggiPreferenzeDisplay();
// False when the choice could not be stored (settings not writable).
bool ScriviPreferenzeDisplay(const TPreferenzeDisplay &preferenze);
