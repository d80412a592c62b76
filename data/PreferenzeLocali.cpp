#include "data/PreferenzeLocali.h"

#include <QSettings>

namespace {
const QString Gruppo = QStringLiteral("Display/");
const QString GruppoStampa = QStringLiteral("Biglietto/");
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

TPreferenzeStampa LeggiPreferenzeStampa()
{
    QSettings impostazioni(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Smistaturni"),
                           QStringLiteral("Stampa"));
    TPreferenzeStampa preferenze;
    preferenze.SenzaChiedere = impostazioni.value(GruppoStampa + QStringLiteral("SenzaChiedere"), false).toBool();
    preferenze.Stampante = impostazioni.value(GruppoStampa + QStringLiteral("Stampante")).toString();
    return preferenze;
}

bool ScriviPreferenzeStampa(const TPreferenzeStampa &preferenze)
{
    QSettings impostazioni(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Smistaturni"),
                           QStringLiteral("Stampa"));
    impostazioni.setValue(GruppoStampa + QStringLiteral("SenzaChiedere"), preferenze.SenzaChiedere);
    impostazioni.setValue(GruppoStampa + QStringLiteral("Stampante"), preferenze.Stampante);
    impostazioni.sync();
    return impostazioni.status() == QSettings::NoError && impostazioni.isWritable();
}
