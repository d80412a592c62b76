#include "supporto/Schermate.h"

#include "app/kit/Controlli.h"
#include "supporto/Lavori.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

namespace {
// Samples per side: fine enough to meet a line of text or a frame on any
// window of ours, however plain.
constexpr int Campioni = 64;

bool Fallisce(const QString &messaggio)
{
    QTest::qFail(qPrintable(messaggio), __FILE__, __LINE__);
    return false;
}
} // namespace

QString DifettoSchermata(const QImage &immagine, const QSize &attesa)
{
    if (immagine.isNull())
        return QStringLiteral("unreadable picture");
    if (immagine.size() != attesa)
        return QStringLiteral("picture of %1x%2 pixels, the window shows %3x%4")
            .arg(immagine.width())
            .arg(immagine.height())
            .arg(attesa.width())
            .arg(attesa.height());
    const QRgb primo = immagine.pixel(0, 0);
    for (int i = 0; i < Campioni; ++i)
        for (int j = 0; j < Campioni; ++j)
            if (immagine.pixel(i * (immagine.width() - 1) / (Campioni - 1),
                               j * (immagine.height() - 1) / (Campioni - 1))
                != primo)
                return QString();
    return QStringLiteral("blank picture: one colour all over");
}

bool Fotografa(QWidget *finestra, const QString &cartella, const QString &nome)
{
    const QString file = QDir(cartella).filePath(nome + QStringLiteral(".png"));
    if (!QTest::qWaitForWindowExposed(finestra))
        return Fallisce(QStringLiteral("%1: the window is not on screen").arg(file));
    // What the window reads beside it is shown first.
    if (!AttendiLavori())
        return false;
    // An older picture left by a failed save would pass for this one.
    if (QFile::exists(file) && !QFile::remove(file))
        return Fallisce(QStringLiteral("%1: the older picture cannot be removed").arg(file));
    if (!SalvaSchermata(finestra, cartella, nome))
        return Fallisce(QStringLiteral("%1: not written").arg(file));
    const QString difetto = DifettoSchermata(QImage(file), finestra->size() * finestra->devicePixelRatio());
    if (!difetto.isEmpty())
        return Fallisce(QStringLiteral("%1: %2").arg(file, difetto));
    return true;
}
