/*
 * Builds a fixed-size window with a painted picture, a globe, a text link and a close button. The
 * site address comes from the installation data and serves for the caption, the picture, the link
 * text and the target opened. Globe and link share the same handlers, so pressing either one
 * recolours the link and clicking either one opens the site.
 */
#include "app/frmSplash.h"

#include "app/Disegni.h"
#include "app/kit/Apri.h"
#include "data/Installazione.h"

#include <QPushButton>
#include <QUrl>

namespace {
// The caption names the product and its maker, known here by its site.
QString Didascalia()
{
    const QUrl sito(QString::fromUtf8(Installazione::SitoWeb));
    // An address without a scheme is parsed as a path and has an empty host, so its whole text is
    // used instead.
    QString produttore = sito.host().isEmpty() ? sito.toString() : sito.host();
    if (produttore.startsWith(QLatin1String("www.")))
        produttore = produttore.mid(4);
    return QStringLiteral(" Smistaturni Pro 3.0 - ") + produttore;
}
} // namespace

TfrmSplash::TfrmSplash(QWidget *padre)
    : TDialogoFisso(Didascalia(), QSize(661, 467), QColor(0x35, 0x25, 0x25), padre)
{
    setObjectName(QStringLiteral("frmSplash"));
    ImpostaCentraSuProprietario(true);

    const QString sito = Bersaglio();
    // The lambda keeps its own copy of the address because it runs at each repaint, after this
    // constructor has returned.
    imgLogo = NuovaImmagine(this, QStringLiteral("imgLogo"), QRect(18, 14, 625, 380),
                            [sito](QPainter &p, const QRect &r) { Disegni::Splash(p, r, sito); });

    imgWeb = NuovaImmagine(this, QStringLiteral("imgWeb"), QRect(20, 412, 34, 34), &Disegni::IconaGlobo);
    imgWeb->RendiCliccabile(QStringLiteral("Sito web ") + sito);
    lnkWeb = new TCollegamento(this, QStringLiteral("lnkWeb"), sito, QRect(62, 415, 400, 28), FontTahoma(14));
    btnChiudi = NuovoPulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(523, 411, 120, 36),
                              FontVerdana(10));

    connect(lnkWeb, &TCollegamento::clicked, this, &TfrmSplash::lnkWebClick);
    connect(lnkWeb, &TCollegamento::pulsantePremuto, this, &TfrmSplash::lnkWebMouseDown);
    connect(lnkWeb, &TCollegamento::pulsanteRilasciato, this, &TfrmSplash::lnkWebMouseUp);
    connect(imgWeb, &TImmagine::clicked, this, &TfrmSplash::lnkWebClick);
    connect(imgWeb, &TImmagine::pulsantePremuto, this, &TfrmSplash::lnkWebMouseDown);
    connect(imgWeb, &TImmagine::pulsanteRilasciato, this, &TfrmSplash::lnkWebMouseUp);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
    btnChiudi->setFocus();
}

QString TfrmSplash::Bersaglio() { return QString::fromUtf8(Installazione::SitoWeb); }

void TfrmSplash::lnkWebMouseDown() { lnkWeb->ImpostaColore(TCollegamento::Arancio); }
void TfrmSplash::lnkWebMouseUp() { lnkWeb->ImpostaColore(TCollegamento::Blu); }

void TfrmSplash::lnkWebClick()
{
    // A click made with the keyboard comes without press or release, so the colour is set here
    // too.
    lnkWeb->ImpostaColore(TCollegamento::Blu);
    TMisc::Open(Bersaglio());
}

void TfrmSplash::btnChiudiClick() { ChiudiDialogo(); }
