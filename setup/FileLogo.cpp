#include "setup/FileLogo.h"

#include "app/kit/Logo.h"
#include "data/Blocco.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

static bool FormatoNoto(const QString &percorso, const QList<QByteArray> &formati)
{
    // Qt lists its formats in lower case, so "LOGO.JPG" is looked up as "jpg".
    const QByteArray estensione = QFileInfo(percorso).suffix().toLower().toLatin1();
    return !estensione.isEmpty() && formati.contains(estensione);
}

bool EstensioneImmagine(const QString &percorso)
{
    return FormatoNoto(percorso, QImageReader::supportedImageFormats());
}

TImmagineCaricata ImmagineDaDati(const QString &percorso, const std::optional<QByteArray> &dati, bool mancante)
{
    if (!FormatoNoto(percorso, QImageReader::supportedImageFormats()))
        return TImmagineCaricata{TEsitoCaricamento::EstensioneIgnota, {}, {}};
    if (!dati || mancante)
        return TImmagineCaricata{TEsitoCaricamento::NonAperta, {},
                                 mancante ? QStringLiteral("il file non esiste")
                                          : QStringLiteral("il file non può essere aperto")};
    TImmagineDecodificata letta = DecodificaRidotta(*dati);
    if (letta.Immagine.isNull())
        return TImmagineCaricata{TEsitoCaricamento::NonDecodificata, {}, letta.Motivo};
    return TImmagineCaricata{TEsitoCaricamento::Caricata, std::move(letta.Immagine), {}};
}

std::optional<QByteArray> CodificaImmagine(const QImage &immagine, const QString &percorso)
{
    if (immagine.isNull() || !FormatoNoto(percorso, QImageWriter::supportedImageFormats()))
        return std::nullopt;
    QImage piatta(immagine.size(), QImage::Format_RGB32);
    piatta.setDotsPerMeterX(immagine.dotsPerMeterX());
    piatta.setDotsPerMeterY(immagine.dotsPerMeterY());
    piatta.fill(Qt::white);
    {
        // The scope ends the painter before the image it draws on is encoded.
        QPainter pittore(&piatta);
        pittore.drawImage(0, 0, immagine);
    }
    // Encoded whole first: the file is replaced only by a complete picture.
    QByteArray dati;
    QBuffer memoria(&dati);
    memoria.open(QIODevice::WriteOnly);
    // The format is given explicitly because a memory buffer has no file name to take it from.
    QImageWriter scrittore(&memoria, QFileInfo(percorso).suffix().toLower().toLatin1());
    if (!scrittore.write(piatta))
        return std::nullopt;
    return dati;
}

bool SalvaImmagine(const QImage &immagine, const QString &percorso)
{
    const std::optional<QByteArray> dati = CodificaImmagine(immagine, percorso);
    // Under the logo's lock, as every replacement in the program folder.
    return dati && SostituisciSottoBlocco(percorso, *dati);
}
