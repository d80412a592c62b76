#pragma once
// What the display says aloud: which calls a board shows that the board before
// it did not, and the sentence for one call.

#include "data/Tabellone.h"

#include <QList>
#include <QString>

struct TChiamata {
    QString Ufficio; // as on the board ("UFFICIO B")
    QString Numero;  // "B7"
    bool operator==(const TChiamata &altra) const
    {
        return Ufficio == altra.Ufficio && Numero == altra.Numero;
    }
};

// The calls published between `mostrato` (the board on screen) and `letto`
// (the board just read), oldest first, the current call of `letto` last.
// Several publications between two reads show only the last one as current:
// the others are found at the top of the history, above the call that was
// current before. When the history does not show where the old board went (more
// calls than the history holds, or a board edited by hand) only the current
// call is given. An unchanged number, or an empty one, gives nothing: the
// number is what decides a new call, as for the alert.
QList<TChiamata> ChiamateNuove(const TTabellone &mostrato, const TTabellone &letto);

// The calls a display announces, oldest first, between `prima` (the board it
// read last, or its design texts before the first read) and `letto`. Where
// both boards carry the call counter, every call made in between is one,
// recalls and repeated numbers included, as far as the latest calls kept on
// the board reach; a call an older copy published after them (the current
// call is not the latest kept) comes last. Without the counter the number
// decides, as copies that know only the eight keys do: a changed number
// gives the calls ChiamateNuove finds, or the current one alone (an empty
// one included, for the alert).
QList<TChiamataRecente> ChiamateDaAnnunciare(const TTabellone &prima, const TTabellone &letto);

// "Numero B 7, Ufficio B": the number's letters spelt apart from its digits,
// the office by its name in ordinary case so that it is read as a word.
QString TestoAnnuncio(const TChiamata &chiamata);
