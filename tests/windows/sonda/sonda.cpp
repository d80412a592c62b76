// Run from an installed program folder under Wine by tests/windows/installatore.sh.
//   sonda.exe RISULTATI     the application object's toolkit texts, written to
//                           RISULTATI (UTF-8, "chiave=testo" lines), then the
//                           guide's, the information window's and the splash
//                           window's links clicked: each target goes to the
//                           Windows shell as the program hands it over.
//   sonda.exe --registra ARGOMENTI
//                           what the shell starts in place of a PDF reader, a
//                           browser and a mail program (the test's prefix says
//                           so): writes its arguments, one line, into a file
//                           of its own in "aperture" beside itself (the shell
//                           starts the three at once).
#include "app/frmGuida.h"
#include "app/frmInfo.h"
#include "app/frmSplash.h"
#include "app/kit/Applicazione.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {
int Registra()
{
    QCoreApplication app(__argc, __argv);
    const QString nome = QCoreApplication::applicationDirPath() + QStringLiteral("/aperture/")
                         + QString::number(QCoreApplication::applicationPid());
    QFile file(nome + QStringLiteral(".tmp"));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QCoreApplication::arguments().mid(2).join(QLatin1Char(' ')).toUtf8() + "\n");
    file.close();
    // Whole before the test sees it.
    return file.error() == QFile::NoError && file.rename(nome + QStringLiteral(".txt")) ? 0 : 1;
}

QString Testo(QAbstractButton *pulsante) { return pulsante ? pulsante->text().remove(QLatin1Char('&')) : QString(); }
} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--registra") == 0)
        return Registra();
    if (argc != 2)
        return 2;
    TApplicazione app(argc, argv);
    QFile risultati(QString::fromLocal8Bit(argv[1]));
    if (!risultati.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QMessageBox domanda(QMessageBox::Question, QStringLiteral("Smistaturni"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QDialogButtonBox pulsanti(QDialogButtonBox::Ok | QDialogButtonBox::Close);
    const QList<std::pair<const char *, QString>> testi = {
        {"Yes", Testo(domanda.button(QMessageBox::Yes))},
        {"No", Testo(domanda.button(QMessageBox::No))},
        {"Cancel", Testo(domanda.button(QMessageBox::Cancel))},
        {"Close", Testo(pulsanti.button(QDialogButtonBox::Close))},
        {"Traduzioni", QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
    };
    for (const auto &[chiave, testo] : testi)
        risultati.write(QByteArray(chiave) + '=' + testo.toUtf8() + '\n');
    risultati.close();

    TfrmGuida guida;
    emit guida.lnkWeb->clicked();
    TfrmInfo info;
    emit info.lnkWeb->clicked();
    TfrmSplash splash;
    emit splash.lnkWeb->clicked();
    return 0;
}
