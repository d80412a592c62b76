/*
 * Shows the installation data and a warning panel, and starts an e-mail from a link or its icon.
 * The constructor builds everything the window shows, reading the program folder and the address
 * once. A click on link or icon goes to lnkWebClick(), which passes the mailto text from
 * Bersaglio() to TMisc::Open(); press and release on either one only change the colour of the
 * link.
 */
#include "app/frmInfo.h"

#include "app/Disegni.h"
#include "app/kit/Apri.h"
#include "data/Cartella.h"
#include "data/Installazione.h"

#include <QDir>
#include <QPushButton>

TfrmInfo::TfrmInfo(QWidget *padre)
    : TDialogoFisso(QStringLiteral(" Informazioni su Smistaturni Pro 3.0"), QSize(473, 579), Qt::black, padre)
{
    setObjectName(QStringLiteral("frmInfo"));

    shpSfondo = new TRettangolo(this, QRect(0, 0, 473, 78), Colori::Bianco, QColor(0x40, 0x40, 0x40), 1);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    imgLogo = NuovaImmagine(this, QStringLiteral("imgLogo"), QRect(10, 6, 453, 66), [](QPainter &p, const QRect &r) {
        Disegni::Intestazione(p, r, &Disegni::IconaInfo, QStringLiteral("Informazioni"),
                              QStringLiteral("Smistaturni Pro 3.0 - versione 3.0"));
    });

    lblTitolo = NuovaEtichetta(this, QStringLiteral("lblTitolo"), QStringLiteral("Dati dell'installazione"),
                               QRect(20, 92, 433, 26), FontArial(14), QColor(0xDC, 0x14, 0x3C));

    // Converted for display only: on Windows a folder C:/Turni is shown as C:\Turni.
    const QString cartella = QDir::toNativeSeparators(TCartella::Programma().Percorso());
    // The folder text is captured by value because the drawing function is kept and used for
    // painting after the constructor has ended, when a reference to the local variable would no
    // longer be valid.
    imgUtente = NuovaImmagine(this, QStringLiteral("imgUtente"), QRect(20, 124, 433, 170),
                              [cartella](QPainter &p, const QRect &r) { Disegni::SchedaUtente(p, r, cartella); });
    imgWarning = NuovaImmagine(this, QStringLiteral("imgWarning"), QRect(20, 304, 433, 186), &Disegni::Avvertenza);

    // The link text, the accessible text of the icon and the target in Bersaglio() all take the
    // address from this one constant, so what is shown and what is opened agree.
    const QString email = QString::fromUtf8(Installazione::Email);
    imgEmail = NuovaImmagine(this, QStringLiteral("imgEmail"), QRect(20, 514, 36, 28), &Disegni::IconaEmail);
    imgEmail->RendiCliccabile(QStringLiteral("Scrivi a ") + email);
    lnkWeb = new TCollegamento(this, QStringLiteral("lnkWeb"), email, QRect(64, 514, 260, 28), FontTahoma(14));
    btnChiudi = NuovoPulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(343, 510, 110, 36),
                              FontVerdana(12));

    connect(lnkWeb, &TCollegamento::clicked, this, &TfrmInfo::lnkWebClick);
    connect(lnkWeb, &TCollegamento::pulsantePremuto, this, &TfrmInfo::lnkWebMouseDown);
    connect(lnkWeb, &TCollegamento::pulsanteRilasciato, this, &TfrmInfo::lnkWebMouseUp);
    connect(imgEmail, &TImmagine::clicked, this, &TfrmInfo::lnkWebClick);
    connect(imgEmail, &TImmagine::pulsantePremuto, this, &TfrmInfo::lnkWebMouseDown);
    connect(imgEmail, &TImmagine::pulsanteRilasciato, this, &TfrmInfo::lnkWebMouseUp);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
    // Gives the first focus to the close button, so that a key pressed on opening does not act on
    // the link.
    btnChiudi->setFocus();
}

QString TfrmInfo::Bersaglio()
{
    // The opening quote is in the first literal and the closing one at the end of the last, so
    // both pieces must keep theirs when the wording changes. The question mark starts the mailto
    // fields and the ampersand separates subject from body; an ampersand inside either text would
    // start another field.
    return QStringLiteral("\"mailto:") + QString::fromUtf8(Installazione::Email)
           + QStringLiteral("?subject=Software Smistaturni Pro 3.0&body=Salve, desidererei avere le seguenti "
                            "informazioni sul software in oggetto:\"");
}

void TfrmInfo::lnkWebMouseDown() { lnkWeb->ImpostaColore(TCollegamento::Arancio); }
void TfrmInfo::lnkWebMouseUp() { lnkWeb->ImpostaColore(TCollegamento::Blu); }

void TfrmInfo::lnkWebClick()
{
    lnkWeb->ImpostaColore(TCollegamento::Blu);
    TMisc::Open(Bersaglio());
}

void TfrmInfo::btnChiudiClick() { ChiudiDialogo(); }
