#pragma once
// Loading a picture chosen by the user (or "Logo.jpg") and saving the logo.

#include <QImage>
#include <QString>
#include <optional>

enum class TEsitoCaricamento {
    Caricata,          // `immagine` holds the picture
    EstensioneIgnota,  // not a picture format by its extension: not even opened
    NonAperta,         // missing file, or a file that cannot be opened
    NonDecodificata,   // opened, but nothing a picture decoder understands
};

// The extension (letter case ignored) decides whether the file is a picture:
// one that is not is never opened.
bool EstensioneImmagine(const QString &percorso);
// A file read whole (`dati` nothing when it could not be, `mancante` when it
// is not there), decoded by its content, whatever its real format, and
// scaled down on decoding to at most LatoMassimoLogo pixels on its long side.
struct TImmagineCaricata {
    TEsitoCaricamento Esito = TEsitoCaricamento::NonAperta;
    QImage Immagine; // when Caricata
    QString Motivo;  // when not Caricata: why, in plain Italian
};
TImmagineCaricata ImmagineDaDati(const QString &percorso, const std::optional<QByteArray> &dati, bool mancante);

// Writes `immagine` to `percorso` in the format its extension names (JPEG for
// "Logo.jpg"), at the picture's own pixel size. Transparent parts become white,
// as JPEG has no transparency. The old file is replaced only by a complete new
// one, so a display reading it meanwhile never sees half a picture.
bool SalvaImmagine(const QImage &immagine, const QString &percorso);
// The bytes SalvaImmagine writes; nothing when the picture cannot be encoded
// in that format.
std::optional<QByteArray> CodificaImmagine(const QImage &immagine, const QString &percorso);
