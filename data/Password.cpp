#include "data/Password.h"

#include "data/Crypt.h"
#include "data/Errori.h"
#include "data/Ini.h"
#include "data/Uffici.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString SezioneAccesso = QStringLiteral("Accesso");
const QString ChiaveValore = QStringLiteral("Valore");
constexpr qsizetype LunghezzaMassima = 255;
} // namespace

namespace Password {

TEsito<QString> Leggi(const TCartella &cartella)
{
    // A store that cannot be read at all (the shared folder is gone) is not
    // an empty password: the login says it could not read it.
    const auto store = TIniFile(cartella.Password()).ProvaInstantanea();
    if (!store)
        return store.Errore();
    const QString cifre = store->ReadString(SezioneAccesso, ChiaveValore);
    const std::optional<QString> testo = Crypt::Decodifica(cifre);
    if (!testo)
        return Fallimento(TMotivo::NonValido);
    return Trim(*testo);
}

bool Memorizzabile(const QString &preparata)
{
    // Whatever is stored must read back as exactly this text: one byte per
    // character, and reading trims. An empty password could never be typed.
    if (preparata.isEmpty() || preparata.size() > LunghezzaMassima || Trim(preparata) != preparata)
        return false;
    for (const QChar c : preparata)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

TRiuscita Scrivi(const TCartella &cartella, const QString &preparata)
{
    TIniFile store(cartella.Password());
    if (!Memorizzabile(preparata)) // would not read back as typed: keep the old one
        return Fallimento(TMotivo::NonValido,
                          QStringLiteral("Unable to write to ")
                              + QDir::toNativeSeparators(QFileInfo(store.Percorso()).absoluteFilePath()));
    return store.WriteString(SezioneAccesso, ChiaveValore, Crypt::Codifica(preparata));
}

} // namespace Password
