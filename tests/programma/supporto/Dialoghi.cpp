#include "programma/supporto/Dialoghi.h"

#include "app/frmGuida.h"
#include "app/frmInfo.h"
#include "app/frmSplash.h"
#include "calling/frmInAttesa.h"
#include "data/Archivio.h"
#include "data/Cartella.h"
#include "setup/frmImpostaSportelli.h"
#include "statistiche/frmStatistiche.h"
#include "tickets/frmIstruzioni.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace {
QByteArray Leggi(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Two tickets waiting at office B, and its stored operator.
QString Prepara(const QString &cartella)
{
    const QString archivio = cartella + QStringLiteral("2021.ufb");
    for (int i = 1; i <= 2; ++i)
        (void)TArchivio::AssegnaNumero(archivio, [i](qint64) {
            return TScheda{QStringLiteral("Anna"), QStringLiteral("Paghe"), QStringLiteral("B%1").arg(i),
                           QStringLiteral("UFFICIO B"), QStringLiteral("14/12/2021"), QStringLiteral("09:00:00"),
                           StatoPrenotato};
        });
    QFile ini(cartella + NomiFile::Impostazioni);
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Ufficio B]\r\nOperatore=Anna\r\nServizi=Paghe\r\n");
    return archivio;
}
} // namespace

QStringList NomiDialoghi()
{
    return {QStringLiteral("statistiche"), QStringLiteral("editor"), QStringLiteral("attesa"),
            QStringLiteral("info"),        QStringLiteral("guida"),  QStringLiteral("copyright"),
            QStringLiteral("azzeramento")};
}

TDialogoProva PreparaDialogo(const QString &nome, const QString &cartella)
{
    const QString archivio = Prepara(cartella);
    const QString ini = cartella + NomiFile::Impostazioni;
    TDialogoProva prova;
    prova.Tocca = [] {};
    // Nothing is written by closing: the folder's files stay as they were.
    const QByteArray prima = Leggi(archivio) + Leggi(ini);
    prova.Consegnato = [archivio, ini, prima] {
        const QByteArray ora = Leggi(archivio) + Leggi(ini);
        return ora == prima ? QString() : QStringLiteral("files changed");
    };
    if (nome == QLatin1String("statistiche")) {
        prova.Dialogo = std::make_unique<TfrmStatistiche>();
    } else if (nome == QLatin1String("editor")) {
        auto editor = std::make_unique<TfrmImpostaSportelli>();
        editor->txtSportello->setText(QStringLiteral("UFFICIO B"));
        prova.Tocca = [e = editor.get()] {
            e->txtOperatore->setText(QStringLiteral("Cambiato"));
            e->txtServizi->setText(QStringLiteral("Cambiati"));
        };
        prova.Dialogo = std::move(editor);
    } else if (nome == QLatin1String("attesa")) {
        auto attesa = std::make_unique<TfrmInAttesa>();
        attesa->lblFile->setText(archivio);
        attesa->lblUfficio->setText(QStringLiteral("UFFICIO B"));
        // A line chosen, then left: no ticket goes to the counter.
        auto scelti = std::make_shared<int>(0);
        QObject::connect(attesa.get(), &TfrmInAttesa::BigliettoScelto, [scelti] { ++*scelti; });
        prova.Tocca = [a = attesa.get()] {
            if (a->lstRecords->model() && a->lstRecords->model()->rowCount() > 0)
                a->lstRecords->setCurrentIndex(a->lstRecords->model()->index(0, 0));
        };
        prova.Consegnato = [scelti, altro = prova.Consegnato] {
            const QString file = altro();
            return *scelti ? QStringLiteral("%1 ticket(s) handed to the counter").arg(*scelti) : file;
        };
        prova.Dialogo = std::move(attesa);
    } else if (nome == QLatin1String("info")) {
        prova.Dialogo = std::make_unique<TfrmInfo>();
    } else if (nome == QLatin1String("guida")) {
        prova.Dialogo = std::make_unique<TfrmGuida>();
    } else if (nome == QLatin1String("copyright")) {
        prova.Dialogo = std::make_unique<TfrmSplash>();
    } else if (nome == QLatin1String("azzeramento")) {
        auto azzeramento = std::make_unique<TfrmIstruzioni>();
        azzeramento->lblFile->setText(archivio);
        prova.Dialogo = std::move(azzeramento);
    }
    return prova;
}
