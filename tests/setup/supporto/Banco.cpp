#include "setup/supporto/Banco.h"

#include "app/kit/Finestre.h"
#include "data/Cartella.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPainter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>

TBanco::TBanco()
    : m_messaggi(std::make_shared<QList<Messaggi::TMessaggio>>()), m_avvio(std::make_unique<QWidget>())
{
    TCartella::ImpostaProgramma(m_cartella.path());
    auto messaggi = m_messaggi;
    Messaggi::ImpostaRisponditore([messaggi](const Messaggi::TMessaggio &messaggio) {
        messaggi->append(messaggio);
        return true;
    });
    Finestre().frmAvvio = m_avvio.get();
}

TBanco::~TBanco()
{
    AnnullaAttese();
    Finestre().frmAvvio = nullptr;
    Messaggi::RimuoviRisponditore();
    TCartella::RipristinaProgramma();
}

QString TBanco::Ini() const
{
    return TCartella(Cartella()).Impostazioni();
}

QString TBanco::Logo() const
{
    return TCartella(Cartella()).Logo();
}

QByteArray TBanco::Byte(const QString &nome) const
{
    QFile file(File(nome));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TBanco::RigheIni() const
{
    QFile file(Ini());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decodifica("windows-1252");
    QString testo = decodifica(file.readAll());
    if (testo.endsWith(QStringLiteral("\r\n")))
        testo.chop(2);
    return testo.split(QStringLiteral("\r\n"));
}

void TBanco::ScriviIni(const QStringList &righe) const
{
    QFile file(Ini());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the test settings file");
    QStringEncoder codifica("windows-1252");
    file.write(codifica(righe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

void TBanco::RendiSolaLettura(const QString &nome) const
{
    QFile::setPermissions(File(nome), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ReadOther);
}

QImage Disegno(QSize dimensione, const QColor &colore)
{
    QImage immagine(dimensione, QImage::Format_RGB32);
    immagine.fill(colore);
    QPainter pittore(&immagine);
    // A dark quarter at the top left: tells orientation and size apart.
    pittore.fillRect(QRect(0, 0, dimensione.width() / 2, dimensione.height() / 2),
                     colore.darker(300));
    return immagine;
}

bool Simili(const QImage &a, const QImage &b, int tolleranza)
{
    if (a.size() != b.size() || a.isNull())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 somma = 0;
    for (int riga = 0; riga < x.height(); ++riga) {
        for (int colonna = 0; colonna < x.width(); ++colonna) {
            const QRgb p = x.pixel(colonna, riga);
            const QRgb q = y.pixel(colonna, riga);
            somma += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return somma <= qint64(tolleranza) * 3 * x.width() * x.height();
}
