#include "setup/FileLogo.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

static bool FormatoNoto(const QString &percorso, const QList<QByteArray> &formati)
{
    const QByteArray estensione = QFileInfo(percorso).suffix().toLower().toLatin1();
    return !estensione.isEmpty() && formati.contains(estensione);
}

TEsitoCaricamento CaricaImmagine(const QString &percorso, QImage &immagine)
{
    if (!FormatoNoto(percorso, QImageReader::supportedImageFormats()))
        return TEsitoCaricamento::EstensioneIgnota;
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return TEsitoCaricamento::NonAperta;
    QImageReader lettore(&file);
    lettore.setDecideFormatFromContent(true);
    lettore.setAutoTransform(true);
    const QImage letta = lettore.read();
    if (letta.isNull())
        return TEsitoCaricamento::NonDecodificata;
    immagine = letta;
    return TEsitoCaricamento::Caricata;
}

bool SalvaImmagine(const QImage &immagine, const QString &percorso)
{
    if (immagine.isNull() || !FormatoNoto(percorso, QImageWriter::supportedImageFormats()))
        return false;
    QImage piatta(immagine.size(), QImage::Format_RGB32);
    piatta.setDotsPerMeterX(immagine.dotsPerMeterX());
    piatta.setDotsPerMeterY(immagine.dotsPerMeterY());
    piatta.fill(Qt::white);
    {
        QPainter pittore(&piatta);
        pittore.drawImage(0, 0, immagine);
    }
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter scrittore(&file, QFileInfo(percorso).suffix().toLower().toLatin1());
    if (!scrittore.write(piatta)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
