#include "app/kit/Logo.h"

#include "data/Cartella.h"

#include <QBuffer>

#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <QRadialGradient>

QImage LogoSegnaposto(QSize dimensione)
{
    QImage immagine(dimensione, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::transparent);
    QPainter pittore(&immagine);
    pittore.setRenderHint(QPainter::Antialiasing);
    const qreal lato = qMin(dimensione.width(), dimensione.height()) * 0.92;
    // Centred square, 92% of the shorter side: at 200 x 200, lato is 184 and the ball starts at
    // (8, 8).
    const QRectF palla((dimensione.width() - lato) / 2, (dimensione.height() - lato) / 2, lato, lato);
    QRadialGradient luce(palla.center() - QPointF(lato * 0.18, lato * 0.2), lato * 0.65);
    luce.setColorAt(0, QColor(0xC9, 0xDD, 0xF2));
    luce.setColorAt(0.55, QColor(0x3C, 0x6E, 0xA8));
    luce.setColorAt(1, QColor(0x17, 0x33, 0x5A));
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(luce);
    pittore.drawEllipse(palla);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    // At lato 184 this is int(44.16) = 44 pixels; the floor of 8 keeps the size positive for tiny
    // images.
    font.setPixelSize(qMax(8, int(lato * 0.24)));
    pittore.setFont(font);
    pittore.setPen(Qt::white);
    pittore.drawText(palla, Qt::AlignCenter, QStringLiteral("LOGO"));
    return immagine;
}

QImage LogoDaDati(const QByteArray &dati)
{
    if (dati.isEmpty())
        return {};
    return DecodificaRidotta(dati).Immagine;
}

namespace {
// The most a picture may take decoded at its own size, when its format can
// only be scaled after decoding (BMP): 16,000 x 16,000 pixels and more are refused.
constexpr int LimiteDecodificaMb = 1024;

QString MotivoLettura(QImageReader::ImageReaderError errore)
{
    switch (errore) {
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("il file non è un'immagine in un formato riconosciuto (JPEG o Bitmap)");
    case QImageReader::InvalidDataError:
        return QStringLiteral("il file è danneggiato o incompleto e non contiene un'immagine leggibile");
    case QImageReader::DeviceError:
    case QImageReader::FileNotFoundError:
        return QStringLiteral("il file non può essere letto");
    case QImageReader::UnknownError:
        break;
    }
    return QStringLiteral("il contenuto del file non è un'immagine leggibile");
}
} // namespace

TImmagineDecodificata DecodificaRidotta(const QByteArray &dati, int latoMassimo)
{
    QBuffer memoria;
    memoria.setData(dati);
    memoria.open(QIODevice::ReadOnly);
    QImageReader lettore(&memoria);
    lettore.setDecideFormatFromContent(true);
    lettore.setAutoTransform(true);
    if (!lettore.canRead())
        return {QImage(), dati.isEmpty() ? QStringLiteral("il file è vuoto") : MotivoLettura(lettore.error())};
    const QSize intera = lettore.size();
    if (intera.isValid() && qMax(intera.width(), intera.height()) > latoMassimo) {
        // Decoded straight at the smaller size where the format can (JPEG
        // decodes at 1/2, 1/4, 1/8 of its size), so that a large photograph
        // never needs its whole size in memory.
        const bool ridottaDecodificando = lettore.supportsOption(QImageIOHandler::ScaledSize);
        lettore.setScaledSize(intera.scaled(latoMassimo, latoMassimo, Qt::KeepAspectRatio));
        if (!ridottaDecodificando) {
            // Other formats are decoded whole first and then scaled: allowed up to the limit.
            const qint64 byteInteri = qint64(intera.width()) * intera.height() * 4;
            if (byteInteri / (1024 * 1024) >= LimiteDecodificaMb)
                return {QImage(), QStringLiteral("l'immagine è troppo grande (%1 x %2 pixel)")
                                          .arg(intera.width())
                                          .arg(intera.height())};
            lettore.setAllocationLimit(int(byteInteri / (1024 * 1024)) + 16);
        }
    }
    QImage immagine = lettore.read();
    if (immagine.isNull())
        return {QImage(), MotivoLettura(lettore.error())};
    return {immagine, QString()};
}
