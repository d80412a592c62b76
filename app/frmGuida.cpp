/*
 * Shows one guide topic as read-only text, with a link and an icon that both open the PDF guide
 * through TMisc::Open(). The constructor lays out the window without any topic; ApriGuida() fills
 * in title and text and then runs it modally. Icon and link share the same handlers, so a press on
 * either one turns the link orange, and release or click turns it back to blue.
 */
#include "app/frmGuida.h"

#include "app/Disegni.h"
#include "app/kit/Apri.h"
#include "data/Cartella.h"

#include <QPlainTextEdit>
#include <QPushButton>

TfrmGuida::TfrmGuida(QWidget *padre)
    : TDialogoFisso(QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572), Colori::Bianco, padre,
                    QColor(0xBF, 0xD8, 0xEF))
{
    setObjectName(QStringLiteral("frmGuida"));

    shpSfondo = new TRettangolo(this, QRect(0, 0, 670, 78), Colori::Bianco, QColor(0xCD, 0xDF, 0xEE), 1);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    imgLogo = NuovaImmagine(this, QStringLiteral("imgLogo"), QRect(12, 6, 646, 66), [](QPainter &p, const QRect &r) {
        Disegni::Intestazione(p, r, &Disegni::IconaGuida, QStringLiteral("Guida all'utilizzo del software"),
                              QStringLiteral("Smistaturni Pro 3.0 - come funziona, passo per passo"));
    });

    lblTitolo = NuovaEtichetta(this, QStringLiteral("lblTitolo"), QStringLiteral("Argomento della guida."),
                               QRect(20, 90, 630, 30), FontArial(16, true), QColor(0xDC, 0x14, 0x3C));

    txtGuida = new QPlainTextEdit(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setGeometry(20, 128, 630, 364);
    txtGuida->setReadOnly(true);
    // Lines wrap at the width of the box, and QPlainTextEdit by default also breaks a word too
    // long for one line, so nothing is lost by switching the horizontal bar off.
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtGuida->setFont(FontVerdana(12, true));
    txtGuida->setAccessibleName(QStringLiteral("Testo della guida"));

    imgPDF = NuovaImmagine(this, QStringLiteral("imgPDF"), QRect(20, 508, 36, 44), &Disegni::IconaPdf);
    imgPDF->RendiCliccabile(QStringLiteral("Visualizza guida in formato PDF"));
    lnkWeb = new TCollegamento(this, QStringLiteral("lnkWeb"), QStringLiteral("Visualizza guida in formato PDF"),
                               QRect(64, 516, 360, 28), FontTahoma(14));
    btnChiudi = NuovoPulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(530, 512, 120, 36),
                              FontVerdana(10));

    // The icon shares the link's three events.
    connect(lnkWeb, &TCollegamento::clicked, this, &TfrmGuida::lnkWebClick);
    connect(lnkWeb, &TCollegamento::pulsantePremuto, this, &TfrmGuida::lnkWebMouseDown);
    connect(lnkWeb, &TCollegamento::pulsanteRilasciato, this, &TfrmGuida::lnkWebMouseUp);
    connect(imgPDF, &TImmagine::clicked, this, &TfrmGuida::lnkWebClick);
    connect(imgPDF, &TImmagine::pulsantePremuto, this, &TfrmGuida::lnkWebMouseDown);
    connect(imgPDF, &TImmagine::pulsanteRilasciato, this, &TfrmGuida::lnkWebMouseUp);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
    // Set while the window is still hidden, this makes the button the one that has the focus when
    // the window opens, instead of the text box or another control.
    btnChiudi->setFocus();
}

// Built again at each click from the program folder; both quotes belong to the returned text, so a
// caller must not add its own.
QString TfrmGuida::Bersaglio()
{
    return QLatin1Char('"') + TCartella::Programma().Guida() + QLatin1Char('"');
}

void TfrmGuida::lnkWebMouseDown() { lnkWeb->ImpostaColore(TCollegamento::Arancio); }
void TfrmGuida::lnkWebMouseUp() { lnkWeb->ImpostaColore(TCollegamento::Blu); }

// The colour is put back before the open request, so the link is blue again whether or not a
// release came before the click.
void TfrmGuida::lnkWebClick()
{
    lnkWeb->ImpostaColore(TCollegamento::Blu);
    TMisc::Open(Bersaglio());
}

void TfrmGuida::btnChiudiClick() { ChiudiDialogo(); }

// Title and text must be set before exec(), which returns only once the dialog has closed. The
// window is a local object, so it is destroyed when this function returns and no state passes from
// one opening to the next.
void ApriGuida(QWidget *proprietario, TArgomentoGuida argomento)
{
    TfrmGuida guida(proprietario);
    guida.lblTitolo->setText(TestiGuida::Titolo(argomento));
    guida.txtGuida->setPlainText(TestiGuida::Testo(argomento));
    guida.exec();
}
