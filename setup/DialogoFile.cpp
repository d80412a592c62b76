#include "setup/DialogoFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeView>

namespace DialogoFile {

static TRisponditore &Risponditore()
{
    static TRisponditore risponditore;
    return risponditore;
}

void ImpostaRisponditore(TRisponditore risponditore)
{
    Risponditore() = std::move(risponditore);
}

void RimuoviRisponditore()
{
    Risponditore() = nullptr;
}

QString ConEstensione(const QString &percorso, const QString &estensionePredefinita)
{
    const QString prima = estensionePredefinita.section(QLatin1Char(','), 0, 0).trimmed();
    if (prima.isEmpty() || !QFileInfo(percorso).suffix().isEmpty())
        return percorso;
    // "name." has an empty suffix too: do not double the full stop.
    if (percorso.endsWith(QLatin1Char('.')))
        return percorso + prima;
    return percorso + QLatin1Char('.') + prima;
}

// "Descr (*.a; *.b)|*.a;*.b|..." becomes Qt's "Descr (*.a *.b)" entries: Qt
// reads the patterns from the brackets and splits them at blanks only.
static QStringList FiltriQt(const QString &filtro)
{
    static const QRegularExpression parentesi(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parti = filtro.split(QLatin1Char('|'));
    QStringList filtri;
    for (int i = 0; i + 1 < parti.size(); i += 2) {
        QString descrizione = parti.at(i);
        descrizione.remove(parentesi);
        QStringList modelli = parti.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &modello : modelli)
            modello = modello.trimmed();
        filtri << descrizione + QStringLiteral(" (") + modelli.join(QLatin1Char(' '))
                      + QLatin1Char(')');
    }
    return filtri;
}

// The toolkit's dialog opens so small that the size, type and date columns
// show cut ("631...tes"): it opens larger, those columns take the width of
// their texts each time a folder is read, and the name takes the rest.
static void ColonneLeggibili(QFileDialog &dialogo)
{
    dialogo.resize(DimensioneDialogo);
    auto *vista = dialogo.findChild<QTreeView *>();
    auto *modello = dialogo.findChild<QFileSystemModel *>();
    if (!vista || !modello)
        return;
    QHeaderView *intestazione = vista->header();
    intestazione->setStretchLastSection(false);
    intestazione->setSectionResizeMode(0, QHeaderView::Stretch);
    QObject::connect(modello, &QFileSystemModel::directoryLoaded, vista, [vista] {
        for (int colonna = 1; colonna < vista->header()->count(); ++colonna)
            vista->resizeColumnToContents(colonna);
    });
}

std::optional<QString> Apri(QWidget *padre, const TRichiesta &richiesta)
{
    std::optional<QString> scelto;
    if (Risponditore()) {
        scelto = Risponditore()(richiesta);
    } else {
        QFileDialog dialogo(padre, richiesta.Titolo);
        if (richiesta.Salvataggio) {
            dialogo.setAcceptMode(QFileDialog::AcceptSave);
            dialogo.setOption(QFileDialog::DontConfirmOverwrite);
            dialogo.setDefaultSuffix(richiesta.EstensionePredefinita.section(QLatin1Char(','), 0, 0).trimmed());
        } else {
            dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        }
        dialogo.setFileMode(QFileDialog::AnyFile); // the file need not exist
        if (!richiesta.Cartella.isEmpty())
            dialogo.setDirectory(richiesta.Cartella);
        if (!richiesta.Nome.isEmpty())
            dialogo.selectFile(richiesta.Nome);
        ColonneLeggibili(dialogo);
        const QStringList filtri = FiltriQt(richiesta.Filtro);
        dialogo.setNameFilters(filtri);
        if (!filtri.isEmpty())
            dialogo.selectNameFilter(filtri.first());
        if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
            scelto = dialogo.selectedFiles().first();
    }
    if (!scelto || scelto->isEmpty())
        return std::nullopt;
    return ConEstensione(*scelto, richiesta.EstensionePredefinita);
}

std::optional<QString> Salva(QWidget *padre, TRichiesta richiesta)
{
    richiesta.Salvataggio = true;
    if (richiesta.Cartella.isEmpty()) {
        richiesta.Cartella = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(richiesta.Cartella).isDir())
            richiesta.Cartella = QDir::homePath();
    }
    return Apri(padre, richiesta);
}

} // namespace DialogoFile
