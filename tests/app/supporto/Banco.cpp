/*
 * Lets window tests run with nobody at the screen and look into what the windows hold. A recorder
 * object answers message boxes and notes shell targets from its construction to its destruction,
 * so it has to be in place before a window raises one. Other helpers replace the password file's
 * content, press a button found by object name, and search the properties of live widgets for a
 * text.
 */
#include "Banco.h"

#include "app/kit/Apri.h"
#include "data/Cartella.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

void TCartellaProva::ScriviStore(const QByteArray &testo) const
{
    QFile file(File(QStringLiteral("unins000.dll")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(testo);
}

TRegistro::TRegistro()
{
    // RispostaConferma is read when a message arrives, so a test may change the answer between two
    // boxes.
    Messaggi::ImpostaRisponditore([this](const Messaggi::TMessaggio &messaggio) {
        Messaggi.append(messaggio);
        return RispostaConferma;
    });
    TMisc::ImpostaOsservatore([this](const QString &bersaglio) { Aperture.append(bersaglio); });
}

TRegistro::~TRegistro()
{
    // The handlers set by the constructor hold `this`, so they have to be removed before the lists
    // are destroyed.
    AnnullaAttese();
    Messaggi::RimuoviRisponditore();
    TMisc::RimuoviOsservatore();
}

QStringList TRegistro::Testi() const
{
    QStringList testi;
    for (const auto &messaggio : Messaggi)
        testi << messaggio.Testo;
    return testi;
}

void CliccaPulsante(QWidget *finestra, const QString &nome)
{
    auto *pulsante = finestra->findChild<QPushButton *>(nome);
    // On failure this returns from the helper only; the calling test runs on.
    QVERIFY2(pulsante, qPrintable(nome));
    QTest::mouseClick(pulsante, Qt::LeftButton);
}

QStringList WidgetCheContengono(const QString &segreto)
{
    QStringList trovati;
    const auto contiene = [&](const QVariant &valore) {
        if (valore.metaType() == QMetaType::fromType<QString>())
            return valore.toString().contains(segreto);
        if (valore.metaType() == QMetaType::fromType<QStringList>())
            return valore.toStringList().join(QLatin1Char('\n')).contains(segreto);
        return false;
    };
    for (QWidget *widget : QApplication::allWidgets()) {
        // What the user types into a masked field is shown, and given to
        // accessibility clients, only as bullets.
        const auto *edit = qobject_cast<QLineEdit *>(widget);
        const bool mascherato = edit && edit->echoMode() != QLineEdit::Normal;
        const QMetaObject *meta = widget->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty proprieta = meta->property(i);
            // Only `text` is skipped: the other properties of a masked field, such as displayText,
            // are still searched.
            if (mascherato && qstrcmp(proprieta.name(), "text") == 0)
                continue;
            if (proprieta.isReadable() && contiene(proprieta.read(widget)))
                trovati << widget->objectName() + QLatin1Char('.') + QLatin1String(proprieta.name());
        }
        // Properties added at run time are not in the meta object and need a pass of their own.
        for (const QByteArray &nome : widget->dynamicPropertyNames())
            if (contiene(widget->property(nome.constData())))
                trovati << widget->objectName() + QLatin1Char('.') + QLatin1String(nome);
    }
    return trovati;
}
