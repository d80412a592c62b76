// The waiting-room display opened as the program opens it, on the X server
// named by DISPLAY under a real window manager, several times in one run.
// After each opening it waits until the window manager has settled the window,
// prints one line of JSON with what a viewer would measure, and saves the
// screen as a PNG. The test that starts it reads both.
//
//   banco_display --cartella DIR --volte N --foto PREFIX [--schermo-intero]
//                 [--numero B12] [--operatore NAME] [--servizi TEXT]

#include "calling/MediaPlayer.h"
#include "calling/Scritta.h"
#include "calling/frmDisplayChiamate.h"
#include "data/Cartella.h"
#include "data/PreferenzeLocali.h"
#include "data/Tabellone.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cstdio>

namespace {
QJsonArray Rettangolo(const QRect &r) { return {r.x(), r.y(), r.width(), r.height()}; }

QRect Globale(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// What a display label draws: its type's pixel size and its lines.
QJsonObject Scritta(const QLabel *etichetta)
{
    const TScritta::TDisposizione d = static_cast<const TScritta *>(etichetta)->Disposizione();
    return {{QStringLiteral("pixel"), QFontInfo(d.Font).pixelSize()},
            {QStringLiteral("righe"), QJsonArray::fromStringList(d.Righe)},
            {QStringLiteral("posto"), Rettangolo(Globale(etichetta))},
            {QStringLiteral("visibile"), etichetta->isVisible()}};
}

void Aspetta(int millisecondi)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < millisecondi) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Settled: shown, exposed, and neither place nor size nor state changed for
// `quiete` ms (the window manager may maximise, then make full screen).
void AttendiAssestata(QWidget *finestra, int quiete = 1500, int entro = 15000)
{
    QElapsedTimer tutto, fermo;
    tutto.start();
    fermo.start();
    QRect ultima;
    Qt::WindowStates stato;
    while (tutto.elapsed() < entro) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const QRect ora = finestra->geometry();
        const bool esposta = finestra->windowHandle() && finestra->windowHandle()->isExposed();
        if (ora != ultima || finestra->windowState() != stato || !esposta) {
            ultima = ora;
            stato = finestra->windowState();
            fermo.restart();
        } else if (fermo.elapsed() >= quiete) {
            return;
        }
        QThread::msleep(10);
    }
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser argomenti;
    argomenti.addOption({QStringLiteral("cartella"), QStringLiteral("program folder"), QStringLiteral("dir")});
    argomenti.addOption({QStringLiteral("volte"), QStringLiteral("openings"), QStringLiteral("n"), QStringLiteral("2")});
    argomenti.addOption({QStringLiteral("foto"), QStringLiteral("PNG prefix"), QStringLiteral("prefix")});
    argomenti.addOption({QStringLiteral("numero"), QStringLiteral("number on the board"), QStringLiteral("n"), QStringLiteral("B12")});
    argomenti.addOption({QStringLiteral("schermo-intero"), QStringLiteral("full screen remembered")});
    argomenti.addOption({QStringLiteral("operatore"), QStringLiteral("operator on the board"), QStringLiteral("nome"),
                         QStringLiteral("Rossi")});
    argomenti.addOption({QStringLiteral("servizi"), QStringLiteral("services on the board"), QStringLiteral("testo"),
                         QString::fromUtf8("Contabilità")});
    argomenti.process(app);

    TCartella::ImpostaProgramma(argomenti.value(QStringLiteral("cartella")));
    // No sound card needed: the alert is only noted.
    TMediaPlayer::ImpostaOsservatore([](const QString &) {});
    if (argomenti.isSet(QStringLiteral("schermo-intero")))
        ScriviPreferenzeDisplay({true, false});
    if (!PubblicaChiamata(TCartella::Programma(), QStringLiteral("UFFICIO B"), argomenti.value(QStringLiteral("operatore")),
                          argomenti.value(QStringLiteral("servizi")), argomenti.value(QStringLiteral("numero"))))
        return 1;

    auto *display = new TfrmDisplayChiamate;
    const int volte = argomenti.value(QStringLiteral("volte")).toInt();
    for (int i = 0; i < volte; ++i) {
        // As the calling menu's button does; the second time through it also
        // leaves the full screen and takes it again, as F11 does.
        display->showMaximized();
        AttendiAssestata(display);
        if (i % 2 == 1) {
            for (const bool schermoIntero : {false, true}) {
                display->mnuSchermoInteroClick(schermoIntero);
                AttendiAssestata(display);
                if (!schermoIntero) {
                    const QJsonObject cambio{
                        {QStringLiteral("massimizzata"), true},
                        {QStringLiteral("schermoIntero"), display->isFullScreen()},
                        {QStringLiteral("finestra"), Rettangolo(display->geometry())},
                        {QStringLiteral("pannello"), Rettangolo(Globale(display->Contenitore()))}};
                    std::printf("%s\n", QJsonDocument(cambio).toJson(QJsonDocument::Compact).constData());
                }
            }
        }
        // The board read beside the window, and the tick after the alert.
        Aspetta(2200);
        AttendiAssestata(display, 300);
        QScreen *schermo = display->screen();
        QJsonObject riga{
            {QStringLiteral("apertura"), i},
            {QStringLiteral("schermo"), Rettangolo(schermo->geometry())},
            {QStringLiteral("finestra"), Rettangolo(display->geometry())},
            {QStringLiteral("schermoIntero"), display->isFullScreen()},
            {QStringLiteral("pannello"), Rettangolo(Globale(display->Contenitore()))},
            {QStringLiteral("numero"), Rettangolo(Globale(display->txtNumeroNew))},
            {QStringLiteral("testoNumero"), display->txtNumeroNew->text()},
            {QStringLiteral("ufficio"), Rettangolo(Globale(display->txtUfficioNew))},
            {QStringLiteral("chiamata"),
             Rettangolo(Globale(display->Contenitore()->findChild<QWidget *>(
                 QStringLiteral("shpChiamata"))))},
            {QStringLiteral("layoutSchermo"), display->LayoutSchermo()},
            {QStringLiteral("fontMenu"), QFontInfo(display->popDisplay->font()).pixelSize()},
            {QStringLiteral("fontApplicazione"), QFontInfo(QApplication::font()).pixelSize()},
            {QStringLiteral("cornice"),
             Rettangolo(Globale(display->Contenitore()->findChild<QWidget *>(QStringLiteral("shpCornice"))))},
            {QStringLiteral("serviamo"), Scritta(display->txtServiamo)},
            {QStringLiteral("serviamoTesto"), display->txtServiamo->text()},
            {QStringLiteral("operatore"), Scritta(display->txtOperatoreNew)},
            {QStringLiteral("servizi"), Scritta(display->txtServiziNew)},
            {QStringLiteral("denominazione"), Scritta(display->txtDenominazione)},
            {QStringLiteral("indirizzo"), Scritta(display->txtIndirizzo)},
            {QStringLiteral("recapiti"), Scritta(display->txtRecapiti)},
            {QStringLiteral("data"), Scritta(display->txtDataServizio)},
            {QStringLiteral("ora"), Scritta(display->txtOra)},
            {QStringLiteral("orari"), Scritta(display->txtOrari)},
        };
        // What the screen shows, and what the window itself draws: the two
        // must agree, or the screen shows something stale.
        if (argomenti.isSet(QStringLiteral("foto"))) {
            const QString prefisso = argomenti.value(QStringLiteral("foto")) + QString::number(i);
            schermo->grabWindow(0).save(prefisso + QStringLiteral(".png"));
            display->grab().save(prefisso + QStringLiteral("-finestra.png"));
        }
        std::printf("%s\n", QJsonDocument(riga).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        display->hide();
        Aspetta(500);
    }
    delete display;
    return 0;
}
