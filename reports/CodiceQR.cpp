#include "reports/CodiceQR.h"

#include "data/Uffici.h"

#include <QPainter>
#include <qrencode.h>

QImage CodiceQR(const QString &testo, int lato)
{
    const QByteArray utf8 = testo.toUtf8();
    QRcode *codice = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!codice)
        return QImage();
    const int quiete = 4;
    const int moduli = codice->width + 2 * quiete;
    QImage immagine(moduli * lato, moduli * lato, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    QPainter pittore(&immagine);
    for (int y = 0; y < codice->width; ++y)
        for (int x = 0; x < codice->width; ++x)
            if (codice->data[y * codice->width + x] & 1)
                pittore.fillRect((x + quiete) * lato, (y + quiete) * lato, lato, lato, Qt::black);
    pittore.end();
    QRcode_free(codice);
    return immagine;
}

QString IndirizzoBiglietto(const QString &indirizzoWeb, const QString &numero)
{
    QString base = Trim(indirizzoWeb);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty() || Trim(numero).isEmpty())
        return QString();
    return base + QStringLiteral("/biglietto/") + Trim(numero);
}
