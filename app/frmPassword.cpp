/*
 * Asks for the password and opens the start of the program when it is right. Enter in the field
 * and the OK button both lead to VerificaPassword(), which starts the job m_verifica; its
 * verificata signal brings the result to PasswordVerificata(), which either moves on or reports
 * the problem and keeps the window. The window is hidden, not destroyed, when the password change
 * window takes its place, and that window shows it again when it closes.
 */
#include "app/frmPassword.h"

#include "app/Disegni.h"
#include "app/kit/Applicazione.h"
#include "app/kit/Attesa.h"
#include "app/kit/Finestre.h"
#include "app/kit/Messaggi.h"
#include "data/Cartella.h"
#include "data/Installazione.h"
#include "data/Uffici.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Used both as the fill of shpTitolo and as the start of its gradient, so the two stay the same
// colour.
const QColor AzzurroTitolo(0x7D, 0xA9, 0xCD);
}

TfrmPassword::TfrmPassword(QWidget *padre)
    : TDialogoFisso(QStringLiteral(" Smistaturni Pro 3.0 - Autenticazione"), QSize(388, 405),
                    Colori::BluAcciaio, padre)
{
    setObjectName(QStringLiteral("frmPassword"));
    setModal(false); // the main window: nothing lies behind it

    shpSfondo = new TRettangolo(this, QRect(6, 6, 376, 198), Colori::BluAcciaio, QColor(0x3F, 0x66, 0x88), 1, 6);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->ImpostaGradiente(Colori::BluAcciaio, Colori::Bianco);

    const QString iniziale = QString::fromUtf8(Installazione::PasswordIniziale);
    // The initial password is captured by value, since the drawing function outlives the
    // constructor's local variables.
    imgLogo = NuovaImmagine(this, QStringLiteral("imgLogo"), QRect(10, 10, 368, 190),
                            [iniziale](QPainter &p, const QRect &r) {
                                Disegni::LogoAccesso(
                                    p, r, QStringLiteral("Accesso protetto"),
                                    {QStringLiteral("Proteggi l'accesso a Smistaturni Pro 3.0 con una "
                                                    "password di tua scelta e cambiala quando vuoi "
                                                    "con il pulsante \"Cambia password\"."),
                                     QStringLiteral("Per il primo accesso usa la password \"") + iniziale
                                         + QStringLiteral("\".")});
                            });

    shpTitolo = new TRettangolo(this, QRect(6, 214, 376, 118), AzzurroTitolo, QColor(0x6A, 0x93, 0xB6), 1, 6);
    shpTitolo->setObjectName(QStringLiteral("shpTitolo"));
    shpTitolo->ImpostaGradiente(AzzurroTitolo, Colori::Bianco);

    lblRigo05 = NuovaEtichetta(this, QStringLiteral("lblRigo05"),
                               QStringLiteral("Immetti la password e premi OK."),
                               QRect(22, 228, 344, 22), FontVerdana(10, true), QColor(0x10, 0x2A, 0x43));

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(24, 264, 244, 36);
    txtPassword->setFont(FontVerdana(14, true));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setAccessibleName(QStringLiteral("Password"));
    effPassword = new TCorniceFuoco(this, txtPassword, 4);
    effPassword->setObjectName(QStringLiteral("effPassword"));

    cmdOK = NuovoPulsante(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(282, 264, 84, 36),
                          FontVerdana(10, true));
    // Matches the empty field: no textChanged has been emitted yet, so RegolaOK() has not run.
    cmdOK->setEnabled(false);

    btnCambiaPassword = NuovoPulsante(this, QStringLiteral("btnCambiaPassword"),
                                      QStringLiteral("Cambia password"), QRect(20, 352, 170, 34),
                                      FontVerdana(9));
    cmdEsci = NuovoPulsante(this, QStringLiteral("cmdEsci"), QStringLiteral("Esci"),
                            QRect(282, 352, 86, 34), FontVerdana(9));

    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, btnCambiaPassword);
    setTabOrder(btnCambiaPassword, cmdEsci);

    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    // Key events go to the edit and not to the window, so the filter is what lets this class see
    // Enter and the key releases.
    txtPassword->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    m_verifica = new TLavoroPassword(this);
    m_attesa = new TAvvisoAttesa(this, m_verifica, QStringLiteral("Verifica della password."));
    // The reason is dropped here: an unreadable password gets one and the same message whatever
    // the cause.
    connect(m_verifica, &TLavoroPassword::verificata, this,
            [this](TEsitoPassword esito, TMotivo) { PasswordVerificata(esito); });
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
}

void TfrmPassword::showEvent(QShowEvent *evento)
{
    TDialogoFisso::showEvent(evento);
    txtPassword->setFocus(Qt::OtherFocusReason);
}

// Looks at the keys of the password field before the edit handles them, and never consumes them:
// the base class gives the return value, so typing goes on as usual.
bool TfrmPassword::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == txtPassword) {
        if (evento->type() == QEvent::KeyPress)
            txtPasswordKeyDown(static_cast<QKeyEvent *>(evento)->key());
        else if (evento->type() == QEvent::KeyRelease)
            txtPasswordKeyUp(static_cast<QKeyEvent *>(evento)->key());
    }
    return TDialogoFisso::eventFilter(oggetto, evento);
}

// A field holding only blanks counts as empty and keeps OK disabled. The same test stands in
// txtPasswordKeyDown(), because Enter does not pass through the button and its disabled state
// would not stop it.
void TfrmPassword::RegolaOK()
{
    cmdOK->setEnabled(!Trim(txtPassword->text()).isEmpty());
}

void TfrmPassword::txtPasswordChange() { RegolaOK(); }
void TfrmPassword::txtPasswordKeyUp(int) { RegolaOK(); }

void TfrmPassword::txtPasswordKeyDown(int tasto)
{
    // Only the login field acts on Enter directly; a blank field does nothing.
    if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && !Trim(txtPassword->text()).isEmpty())
        VerificaPassword();
}

void TfrmPassword::cmdOKClick() { VerificaPassword(); }

// Starts the check and returns at once; the answer arrives in PasswordVerificata(). While a check
// is running, a further Enter or click is ignored, so one attempt gives one result. The text goes
// through MaiuscoleAZ and Trim, the same steps the change window applies before it stores a new
// password.
void TfrmPassword::VerificaPassword()
{
    // The typed password goes to the job as the comparison wants it; the
    // unscrambled stored one never leaves the job, so no widget ever holds
    // it, where any accessibility client of the session could read it.
    if (!m_verifica->InCorso())
        m_verifica->Verifica(TCartella::Programma(), Trim(MaiuscoleAZ(txtPassword->text())));
}

// Only Errata leaves the switch and reaches the lines below it; the other two results return from
// inside. A new value of TEsitoPassword without its own case would therefore be treated as a wrong
// password.
void TfrmPassword::PasswordVerificata(TEsitoPassword esito)
{
    switch (esito) {
    case TEsitoPassword::Illeggibile:
        Messaggi::Avviso(this, QStringLiteral("Attenzione: si è verificato un errore durante la procedura "
                                              "di lettura della password. Si consiglia di reinstallare il "
                                              "software."));
        // The typed text is left in the field, so the user can try again without retyping it.
        return;
    case TEsitoPassword::Corretta:
        // The next window is asked for before this one hides, the same order as in
        // btnCambiaPasswordClick().
        MostraAvvio();
        hide();
        return;
    case TEsitoPassword::Errata:
        break;
    }
    Messaggi::Avviso(this, QStringLiteral("Attenzione: password errata."));
    // Emptying the field emits textChanged, which disables OK again through RegolaOK() until
    // something new is typed.
    txtPassword->clear();
    txtPassword->setFocus(Qt::OtherFocusReason);
}

// Shows the change window first and hides this one after, so that one window is always visible. If
// the change window does not exist the click does nothing and the login stays. The change window
// empties its own fields when shown, and its FormClose() brings this window back.
void TfrmPassword::btnCambiaPasswordClick()
{
    QWidget *cambia = Finestre().frmCambiaPassword;
    if (!cambia)
        return;
    cambia->show();
    hide();
}

// The window disappears first, and then the end of the whole program is requested; hiding alone
// would not ask for it.
void TfrmPassword::cmdEsciClick()
{
    hide();
    TerminaProgramma();
}
