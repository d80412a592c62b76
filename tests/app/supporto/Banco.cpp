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

TCartellaProva::TCartellaProva(const QString &modello)
    : m_cartella(QDir::tempPath() + QLatin1Char('/')
                 + (modello.isEmpty() ? QStringLiteral("smistaturni-XXXXXX") : modello))
{
    TCartella::ImpostaProgramma(m_cartella.path());
}

TCartellaProva::~TCartellaProva() { TCartella::RipristinaProgramma(); }

QString TCartellaProva::Percorso() const { return m_cartella.path() + QLatin1Char('/'); }

void TCartellaProva::ScriviStore(const QByteArray &testo) const
{
    QFile file(File(QStringLiteral("unins000.dll")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(testo);
}

TRegistro::TRegistro()
{
    Messaggi::ImpostaRisponditore([this](const Messaggi::TMessaggio &messaggio) {
        Messaggi.append(messaggio);
        return RispostaConferma;
    });
    TMisc::ImpostaOsservatore([this](const QString &bersaglio) { Aperture.append(bersaglio); });
}

TRegistro::~TRegistro()
{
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

TQuandoModale::TQuandoModale(std::function<void(QWidget *)> azione) : m_azione(std::move(azione))
{
    QTimer::singleShot(0, &m_contesto, [this] { Prova(); });
}

void TQuandoModale::Prova()
{
    if (QWidget *modale = QApplication::activeModalWidget()) {
        m_eseguita = true;
        QPointer<QWidget> aperta(modale);
        m_azione(modale);
        // A failed check inside the action must not leave the test hanging.
        if (aperta && aperta->isVisible()) {
            if (auto *dialogo = qobject_cast<QDialog *>(aperta.data()))
                dialogo->done(QDialog::Rejected);
            else
                aperta->close();
        }
        return;
    }
    // Gives up after a few seconds: the test then fails on Eseguita().
    if (++m_tentativi < 200)
        QTimer::singleShot(10, &m_contesto, [this] { Prova(); });
}

void CliccaPulsante(QWidget *finestra, const QString &nome)
{
    auto *pulsante = finestra->findChild<QPushButton *>(nome);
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
            if (mascherato && qstrcmp(proprieta.name(), "text") == 0)
                continue;
            if (proprieta.isReadable() && contiene(proprieta.read(widget)))
                trovati << widget->objectName() + QLatin1Char('.') + QLatin1String(proprieta.name());
        }
        for (const QByteArray &nome : widget->dynamicPropertyNames())
            if (contiene(widget->property(nome.constData())))
                trovati << widget->objectName() + QLatin1Char('.') + QLatin1String(nome);
    }
    return trovati;
}
