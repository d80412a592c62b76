#include "app/frmCambiaPassword.h"

#include "app/Disegni.h"
#include "app/frmPassword.h"
#include "app/kit/Attesa.h"
#include "app/kit/Finestre.h"
#include "app/kit/Messaggi.h"
#include "data/Cartella.h"
#include "data/Password.h"
#include "data/Uffici.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Only chooses which refusal message is shown; whether a password is refused is decided by
// Password::Memorizzabile(). MessaggioTroppoLunga() spells out the same 255 in its text, so the
// two have to change together.
constexpr int LunghezzaMassima = 255; // what the store can hold

// Builds one of the three masked edits, which differ only in names and height on the window. The
// caller passes y as the top of its label plus 24: the label at 138 gives an edit at 162, which
// ends at 162 + 34 = 196, 14 pixels above the next label at 210.
QLineEdit *NuovaPassword(QWidget *padre, const QString &nome, const QString &accessibile, int y)
{
    auto *edit = new QLineEdit(padre);
    edit->setObjectName(nome);
    edit->setGeometry(28, y, 355, 34);
    edit->setFont(FontVerdana(14, true));
    edit->setEchoMode(QLineEdit::Password);
    edit->setAccessibleName(accessibile);
    return edit;
}
} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(QWidget *padre)
    : TDialogoFisso(QStringLiteral(" Cambia password"), QSize(411, 418), Colori::BluAcciaio, padre)
{
    setObjectName(QStringLiteral("frmCambiaPassword"));
    setModal(false);

    shpSfondo = new TRettangolo(this, QRect(6, 6, 399, 118), Colori::BluAcciaio, QColor(0x3F, 0x66, 0x88), 1, 6);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->ImpostaGradiente(Colori::BluAcciaio, Colori::Bianco);
    imgLogo = NuovaImmagine(this, QStringLiteral("imgLogo"), QRect(10, 10, 391, 110),
                            [](QPainter &p, const QRect &r) {
                                Disegni::LogoAccesso(
                                    p, r, QStringLiteral("Cambia password"),
                                    {QStringLiteral("Compila i campi sottostanti e premi OK per "
                                                    "salvare la nuova password di accesso.")});
                            });

    const QColor scuro(0x10, 0x2A, 0x43);
    lblRigo05 = NuovaEtichetta(this, QStringLiteral("lblRigo05"), QStringLiteral("Vecchia password:"),
                               QRect(26, 138, 360, 20), FontVerdana(10, true), scuro);
    txtPasswordOld = NuovaPassword(this, QStringLiteral("txtPasswordOld"), QStringLiteral("Vecchia password"), 162);
    lblRigo06 = NuovaEtichetta(this, QStringLiteral("lblRigo06"), QStringLiteral("Nuova password:"),
                               QRect(26, 210, 360, 20), FontVerdana(10, true), scuro);
    txtPasswordNew = NuovaPassword(this, QStringLiteral("txtPasswordNew"), QStringLiteral("Nuova password"), 234);
    lblRigo07 = NuovaEtichetta(this, QStringLiteral("lblRigo07"), QStringLiteral("Conferma nuova password:"),
                               QRect(26, 282, 360, 20), FontVerdana(10, true), scuro);
    txtConferma = NuovaPassword(this, QStringLiteral("txtConferma"), QStringLiteral("Conferma nuova password"), 306);

    effPasswordOld = new TCorniceFuoco(this, txtPasswordOld, 4);
    effPasswordOld->setObjectName(QStringLiteral("effPasswordOld"));
    effPasswordNew = new TCorniceFuoco(this, txtPasswordNew, 4);
    effPasswordNew->setObjectName(QStringLiteral("effPasswordNew"));
    effConferma = new TCorniceFuoco(this, txtConferma, 4);
    effConferma->setObjectName(QStringLiteral("effConferma"));

    cmdOK = NuovoPulsante(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(185, 368, 96, 34),
                          FontVerdana(10, true));
    cmdOK->setEnabled(false);
    cmdEsci = NuovoPulsante(this, QStringLiteral("cmdEsci"), QStringLiteral("Chiudi"),
                            QRect(291, 368, 96, 34), FontVerdana(9));

    setTabOrder(txtPasswordOld, txtPasswordNew);
    setTabOrder(txtPasswordNew, txtConferma);
    setTabOrder(txtConferma, cmdOK);
    setTabOrder(cmdOK, cmdEsci);

    // Enter moves around the three edits and never starts the change.
    InvioSposta(txtPasswordOld, txtPasswordNew);
    InvioSposta(txtPasswordNew, txtConferma);
    InvioSposta(txtConferma, txtPasswordOld);
    for (QLineEdit *edit : {txtPasswordOld, txtPasswordNew, txtConferma}) {
        connect(edit, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtChange);
        edit->installEventFilter(this);
    }
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    m_lavoro = new TLavoroPassword(this);
    m_attesa = new TAvvisoAttesa(this, m_lavoro, QStringLiteral("Modifica della password."));
    connect(m_lavoro, &TLavoroPassword::verificata, this, &TfrmCambiaPassword::VecchiaVerificata);
    connect(m_lavoro, &TLavoroPassword::scritta, this, &TfrmCambiaPassword::Scritta);
    connect(m_lavoro, &TLavoroPassword::nonScritta, this,
            [this](const TFallimento &errore) { ErroreModifica(true, errore.Motivo); });
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

QString TfrmCambiaPassword::MessaggioTroppoLunga()
{
    return QStringLiteral("Attenzione: la nuova password è troppo lunga e non può essere memorizzata. "
                          "Può contenere al massimo 255 caratteri. E' necessario reinserire entrambi i valori.");
}

QString TfrmCambiaPassword::MessaggioCaratteri()
{
    return QStringLiteral("Attenzione: la nuova password contiene caratteri che non possono essere "
                          "memorizzati, come il simbolo dell'euro o lettere di alfabeti non latini. "
                          "E' necessario reinserire entrambi i valori.");
}

// The same window is shown again for each change, so whatever was typed the last time is emptied
// here. RegolaOK() is called as well because clear() on an edit that is already empty emits no
// textChanged.
void TfrmCambiaPassword::showEvent(QShowEvent *evento)
{
    TDialogoFisso::showEvent(evento);
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    RegolaOK();
    txtPasswordOld->setFocus(Qt::OtherFocusReason);
}

bool TfrmCambiaPassword::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Every key release applies the OK rule, as every change of text does.
    if (evento->type() == QEvent::KeyRelease
        && (oggetto == txtPasswordOld || oggetto == txtPasswordNew || oggetto == txtConferma))
        RegolaOK();
    // The key release is only observed, not consumed: the base class decides, and the edit still
    // receives its event.
    return TDialogoFisso::eventFilter(oggetto, evento);
}

// Tests only that the three fields are not blank. Whether the new password and its confirmation
// agree is left to VecchiaVerificata(), so OK can be enabled with two different values.
void TfrmCambiaPassword::RegolaOK()
{
    cmdOK->setEnabled(!Trim(txtPasswordOld->text()).isEmpty() && !Trim(txtPasswordNew->text()).isEmpty()
                      && !Trim(txtConferma->text()).isEmpty());
}

void TfrmCambiaPassword::txtChange() { RegolaOK(); }

// Chooses the text from the reason first. NonValido and Nessuno lead to the advice to reinstall,
// any other reason to the sentence from FraseMotivo(). The flag counts only in the reinstall case:
// a failed write with Nessuno says that the previous password stays valid, while an old password
// that could not be read with NonValido says only that nothing was changed.
void TfrmCambiaPassword::ErroreModifica(bool scritturaFallita, TMotivo motivo)
{
    const QString errore = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di "
                                          "modifica della password.");
    const QString conservata = QStringLiteral("La password non è stata modificata: resta valida quella precedente.");
    // Reinstalling mends only a damaged store; a folder that is away, full
    // or read-only is said as such, and the old password still holds.
    if (motivo != TMotivo::NonValido && motivo != TMotivo::Nessuno) {
        Messaggi::Avviso(this, errore + QLatin1Char(' ') + FraseMotivo(motivo) + QStringLiteral("\n\n") + conservata);
        return;
    }
    // The failure's own text, then what it left: nothing was changed.
    Messaggi::Avviso(this, errore + QStringLiteral(" Si consiglia di reinstallare il software.")
                               + QStringLiteral("\n\n")
                               + (scritturaFallita ? conservata
                                                   : QStringLiteral("La password non è stata modificata.")));
}

// Only starts the check; the answer arrives later in VecchiaVerificata(). A click while the job is
// still running is dropped. The old password passes through MaiuscoleAZ and Trim exactly as the
// new one does before it is stored, so both take the same form.
void TfrmCambiaPassword::cmdOKClick()
{
    // The old password first, checked against the store by the job: the
    // stored password, the new one and its scrambled digits never sit in a
    // widget.
    if (!m_lavoro->InCorso())
        m_lavoro->Verifica(TCartella::Programma(), Trim(MaiuscoleAZ(txtPasswordOld->text())));
}

// Second step of the change, reached by signal. The order matters: an unreadable store or a wrong
// old password ends here before the new fields are looked at, and Scrivi() is reached only when
// every test has passed.
void TfrmCambiaPassword::VecchiaVerificata(TEsitoPassword esito, TMotivo motivo)
{
    if (esito == TEsitoPassword::Illeggibile) {
        ErroreModifica(false, motivo);
        return;
    }
    if (esito == TEsitoPassword::Errata) {
        Messaggi::Avviso(this, QStringLiteral("Attenzione: vecchia password errata."));
        // Only the old password is emptied; the new one and its confirmation stay, so the user
        // retypes a single field.
        txtPasswordOld->clear();
        txtPasswordOld->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Then the confirmation.
    if (Trim(txtPasswordNew->text()) != Trim(txtConferma->text())) {
        // The two fields are compared before MaiuscoleAZ is applied, so they have to match as
        // typed, apart from what Trim removes.
        Messaggi::Avviso(this, QStringLiteral("Attenzione: la nuova password non è stata confermata "
                                              "correttamente. E' necessario reinserire entrambi i valori."));
        txtPasswordNew->clear();
        txtConferma->clear();
        txtPasswordNew->setFocus(Qt::OtherFocusReason);
        return;
    }

    const QString nuova = Trim(MaiuscoleAZ(txtPasswordNew->text()));
    // The store keeps one byte per character and at most 255 of them: a
    // password it would not give back exactly is refused, nothing written.
    if (!Password::Memorizzabile(nuova)) {
        // Length is looked at first: 256 characters give the length message even if one of them is
        // a euro sign, while 10 characters with a euro sign give the character message.
        Messaggi::Avviso(this, nuova.size() > LunghezzaMassima ? MessaggioTroppoLunga() : MessaggioCaratteri());
        txtPasswordNew->clear();
        txtConferma->clear();
        txtPasswordNew->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing is reported here: the outcome comes back through scritta or nonScritta.
    m_lavoro->Scrivi(TCartella::Programma(), nuova);
}

// The notice uses this window as its parent, so it comes before Chiudi() hides it.
void TfrmCambiaPassword::Scritta()
{
    Messaggi::Avviso(this, QStringLiteral("Modifica della password completata con successo."));
    Chiudi();
}

void TfrmCambiaPassword::cmdEsciClick() { Chiudi(); }

void TfrmCambiaPassword::Chiudi()
{
    // The login window is shown before this one hides, so the program never
    // finds itself without a visible window.
    FormClose();
    hide();
}

// Prepares the login window for a new entry. qobject_cast yields null when the pointer is null or
// of another class; the login step is then skipped, but Chiudi() still hides this window.
void TfrmCambiaPassword::FormClose()
{
    auto *login = qobject_cast<TfrmPassword *>(Finestre().frmPassword);
    if (!login)
        return;
    login->txtPassword->clear();
    login->show();
    login->activateWindow();
    // The login window's own showEvent sets this focus too, but show() on a window already visible
    // sends no such event, so it is repeated here.
    login->txtPassword->setFocus(Qt::OtherFocusReason);
}
