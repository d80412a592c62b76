/*
 * Loads and stores the display choices of one user through QSettings, with a short-lived object in
 * each call and nothing kept between calls.
 */
#include "data/PreferenzeLocali.h"

#include <QSettings>

namespace {
const QString Gruppo = QStringLiteral("Display/");
} // namespace

TPreferenzeDisplay LeggiPreferenzeDisplay()
{
    QSettings impostazioni(QSettings::IniFormat, QSettings::UserScope,
                           QStringLiteral("Smistaturni"), QStringLiteral("Display"));
    TPreferenzeDisplay preferenze;
    preferenze.SchermoIntero =
        impostazioni.value(Gruppo + QStringLiteral("SchermoIntero"), false).toBool();
    preferenze.AnnuncioVocale =
        impostazioni.value(Gruppo + QStringLiteral("AnnuncioVocale"), false).toBool();
    return preferenze;
}

bool ScriviPreferenzeDisplay(const TPreferenzeDisplay &preferenze)
{
    // Format, scope, organisation and application must match those in LeggiPreferenzeDisplay, or
    // the two would use different files.
    QSettings impostazioni(QSettings::IniFormat, QSettings::UserScope,
                           QStringLiteral("Smistaturni"), QStringLiteral("Display"));
    impostazioni.setValue(Gruppo + QStringLiteral("SchermoIntero"), preferenze.SchermoIntero);
    impostazioni.setValue(Gruppo + QStringLiteral("AnnuncioVocale"), preferenze.AnnuncioVocale);
    // setValue may leave the change in memory; sync writes it now, so a failed write shows in the
    // status read next.
    impostazioni.sync();
    return impostazioni.status() == QSettings::NoError && impostazioni.isWritable();
}
