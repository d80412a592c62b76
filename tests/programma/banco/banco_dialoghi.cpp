// The program's dialogs, one after the other, on the X server named by
// DISPLAY under a real window manager. For each it prints one line
// {"aperto": name} once the dialog is shown, has the keyboard and has read
// what it shows; then it waits until the dialog is closed by whoever drives
// the screen and prints {"nome", "esito", "visibile", "consegnato"}.
//
//   banco_dialoghi [name ...]      (all of them when none is given)

#include "app/kit/Applicazione.h"
#include "data/Cartella.h"
#include "lavori/Lavoro.h"
#include "programma/supporto/Dialoghi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {
void Scrivi(const QJsonObject &oggetto)
{
    std::fputs(QJsonDocument(oggetto).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// Shown, active and with no job of the program still at work.
bool AttendiPronto(QWidget *finestra, int entroMs = 15000)
{
    QElapsedTimer tempo;
    tempo.start();
    while (tempo.elapsed() < entroMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (finestra->isVisible() && finestra->isActiveWindow() && TLavoro::InCorsoTotali() == 0)
            return true;
        finestra->activateWindow();
        QThread::msleep(20);
    }
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    TApplicazione app(argc, argv);
    QStringList nomi = app.arguments().mid(1);
    if (nomi.isEmpty())
        nomi = NomiDialoghi();
    for (const QString &nome : nomi) {
        QTemporaryDir cartella;
        TCartella::ImpostaProgramma(cartella.path() + QLatin1Char('/'));
        TDialogoProva prova = PreparaDialogo(nome, cartella.path() + QLatin1Char('/'));
        if (!prova.Dialogo) {
            Scrivi({{QStringLiteral("nome"), nome}, {QStringLiteral("errore"), QStringLiteral("unknown dialog")}});
            return 2;
        }
        QDialog *dialogo = prova.Dialogo.get();
        QTimer::singleShot(0, dialogo, [&] {
            if (!AttendiPronto(dialogo)) {
                Scrivi({{QStringLiteral("nome"), nome}, {QStringLiteral("errore"), QStringLiteral("never active")}});
                std::exit(3);
            }
            prova.Tocca();
            Scrivi({{QStringLiteral("aperto"), nome}});
        });
        const int esito = dialogo->exec();
        // Whatever the dialog left to do once closed.
        QElapsedTimer tempo;
        tempo.start();
        while (TLavoro::InCorsoTotali() > 0 && tempo.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::processEvents();
        Scrivi({{QStringLiteral("nome"), nome},
                {QStringLiteral("esito"), esito},
                {QStringLiteral("visibile"), dialogo->isVisible()},
                {QStringLiteral("consegnato"), prova.Consegnato()}});
        prova.Dialogo.reset();
        TCartella::RipristinaProgramma();
    }
    return 0;
}
