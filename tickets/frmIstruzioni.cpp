#include "tickets/frmIstruzioni.h"

#include "app/kit/Attesa.h"
#include "app/kit/Messaggi.h"
#include "data/Archivio.h"
#include "data/Uffici.h"
#include "tickets/DisegniBiglietti.h"
#include "lavori/LavoroBiglietto.h"

#include <QLabel>
#include <QPushButton>

const QString TfrmIstruzioni::Didascalia = QStringLiteral(" Eliminazione archivio biglietti");
const QString TfrmIstruzioni::TestoTitolo = QStringLiteral("Azzeramento numerazione");
const QString TfrmIstruzioni::TestoIstruzione = QStringLiteral(
        "Premere il pulsante Elimina archivio se si desidera azzerare la numerazione dei biglietti "
        "dell'Ufficio selezionato e farla ripartire da 1.");
const QString TfrmIstruzioni::TestoAnnulla =
        QStringLiteral("Premere Annulla per chiudere questa finestra senza eliminare l'archivio.");
const QString TfrmIstruzioni::MessaggioConferma = QString::fromUtf8(
        "Si sta per azzerare la numerazione eliminando l'archivio dei biglietti dell'Ufficio selezionato. "
        "Si ricorda che il file eliminato non potrà essere recuperato.\r\n\r\n"
        "Si conferma l'eliminazione dell'archivio?");
const QString TfrmIstruzioni::MessaggioEliminato =
        QString::fromUtf8("L'archivio dei biglietti è stato eliminato con successo.");
const QString TfrmIstruzioni::MessaggioRifiutato = QString::fromUtf8(
        "Impossibile eliminare l'archivio dei biglietti dell'Ufficio selezionato: il file è protetto "
        "da scrittura oppure è in uso su un'altra postazione.\r\n\r\n"
        "La numerazione non è stata azzerata. Riprovare più tardi.");

TfrmIstruzioni::TfrmIstruzioni(QWidget *padre)
    : TDialogoFisso(Didascalia, QSize(602, 340), Qt::black, padre, Qt::white)
{
    setObjectName(QStringLiteral("frmIstruzioni"));
    auto *pannello = new TRettangolo(this, QRect(16, 16, 570, 255), Colori::BluAcciaio, Qt::white, 1.5, 4);
    pannello->ImpostaGradiente(Colori::BluAcciaio, Qt::white);
    pannello->setObjectName(QStringLiteral("panCorpo"));
    // The texts are static members, so the painting function needs no capture and does not depend
    // on this dialog's lifetime.
    imgCorpo = NuovaImmagine(this, QStringLiteral("imgCorpo"), QRect(28, 27, 545, 233), [](QPainter &p, const QRect &r) {
        DisegniBiglietti::CorpoIstruzioni(p, r, TestoTitolo, TestoIstruzione, TestoAnnulla);
    });
    // The texts exist only as painted pixels, so they are repeated here for screen readers.
    imgCorpo->setAccessibleName(TestoTitolo);
    imgCorpo->setAccessibleDescription(TestoIstruzione + QLatin1Char(' ') + TestoAnnulla);

    btnChiudi = NuovoPulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Annulla"),
                              QRect(16, 288, 200, 36), FontVerdana(12));
    btnElimina = NuovoPulsante(this, QStringLiteral("btnElimina"), QStringLiteral("Elimina archivio"),
                               QRect(386, 288, 200, 36), FontVerdana(12));
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();

    connect(btnChiudi, &QPushButton::clicked, this, &TfrmIstruzioni::btnChiudiClick);
    connect(btnElimina, &QPushButton::clicked, this, &TfrmIstruzioni::btnEliminaClick);
    lavArchivio = new TLavoroBiglietto(this);
    frmAttesa = new TAvvisoAttesa(this, lavArchivio, QStringLiteral("Eliminazione dell'archivio dei biglietti."));
    connect(lavArchivio, &TLavoroBiglietto::azzerato, this, &TfrmIstruzioni::Azzerato);
    // Runs at the end of the job whatever the outcome, which makes a retry possible after a
    // refusal. With the button as context, the connection ends when the button is destroyed.
    connect(lavArchivio, &TLavoro::terminato, btnElimina, [this] { btnElimina->setEnabled(true); });
    // Focus starts on the harmless choice, so pressing the space bar as the dialog opens cancels
    // instead of deleting.
    btnChiudi->setFocus(Qt::OtherFocusReason);
}

void TfrmIstruzioni::btnChiudiClick()
{
    ChiudiDialogo();
}

void TfrmIstruzioni::btnEliminaClick()
{
    // The running job is tested first, so the question is not asked when the answer could not be
    // acted on.
    if (lavArchivio->InCorso() || !Messaggi::Conferma(this, MessaggioConferma))
        return;
    // The button goes off only when the job has accepted the path; otherwise it stays available.
    if (lavArchivio->Azzera(Trim(lblFile->text())))
        btnElimina->setEnabled(false);
}

void TfrmIstruzioni::Azzerato(bool eliminato)
{
    // True when no file of that path remains (a missing archive included).
    if (!eliminato) {
        // The tickets stay; the dialog stays open so the clerk can try again or cancel.
        Messaggi::Avviso(this, MessaggioRifiutato);
        // Nothing is enabled here, because the `terminato` connection turns the button back on.
        return;
    }
    // The message comes before closing, while the dialog is still there to be its parent.
    Messaggi::Informazione(this, MessaggioEliminato);
    ChiudiDialogo();
}
