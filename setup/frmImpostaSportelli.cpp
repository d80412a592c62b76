#include "setup/frmImpostaSportelli.h"

#include "app/kit/Applicazione.h"
#include "app/kit/Attesa.h"
#include "app/kit/Controlli.h"
#include "data/Cartella.h"
#include "data/Errori.h"
#include "data/Impostazioni.h"
#include "data/Uffici.h"
#include "setup/Disegni.h"
#include "lavori/LavoroUffici.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QColor BluScuro(0x22, 0x47, 0x6B);
const QColor GialloVerde(0x9A, 0xCD, 0x32);

QLineEdit *NuovoCampo(QWidget *padre, const QString &nome, const QRect &posto)
{
    auto *campo = new QLineEdit(padre);
    campo->setObjectName(nome);
    campo->setGeometry(posto);
    campo->setFont(FontVerdana(12, true));
    // The limit also holds for text set by code: a stored value longer than 60 characters is cut
    // when it is put in the box.
    campo->setMaxLength(TfrmImpostaSportelli::LunghezzaMassima);
    return campo;
}

QPushButton *NuovoPulsante(QWidget *padre, const QString &nome, const QString &testo,
                           const QRect &posto)
{
    auto *pulsante = new QPushButton(testo, padre);
    pulsante->setObjectName(nome);
    pulsante->setGeometry(posto);
    pulsante->setCursor(Qt::PointingHandCursor);
    // Enter presses the focused button, and only that one: no default button.
    pulsante->setAutoDefault(true);
    pulsante->setDefault(false);
    return pulsante;
}
} // namespace

TfrmImpostaSportelli::TfrmImpostaSportelli(QWidget *padre)
    : TDialogoFisso(QStringLiteral(" Impostazione Uffici"), QSize(587, 239), BluScuro, padre)
{
    setObjectName(QStringLiteral("frmImpostaSportelli"));
    auto *pan = new QWidget(this);
    pan->setObjectName(QStringLiteral("panContainer"));
    pan->setGeometry(8, 8, 571, 223);

    new TRettangolo(pan, QRect(0, 0, 571, 223), Qt::white, QColor(0xB8, 0xC4, 0xD2), 1, 6);
    new TRettangolo(pan, QRect(8, 8, 555, 36), BluScuro, GialloVerde, 2, 4);
    txtSportello = NuovaEtichetta(pan, QStringLiteral("txtSportello"), QStringLiteral("UFFICIO"),
                                  QRect(10, 10, 551, 32), FontVerdana(13, true), Qt::white,
                                  Qt::AlignCenter);

    imgOperatore = new TImmagine(pan, QStringLiteral("imgOperatore"));
    imgOperatore->setGeometry(8, 52, 124, 163);
    imgOperatore->ImpostaPittore(Disegni::Svg(QStringLiteral(":/setup/Operatore.svg")));

    new TRettangolo(pan, QRect(140, 52, 423, 122), BluScuro, GialloVerde, 2, 4);
    lblCampo01 = NuovaEtichetta(pan, QStringLiteral("lblCampo01"), QStringLiteral("Nome operatore:"),
                                QRect(152, 58, 400, 20), FontVerdana(9, true), Qt::white);
    txtOperatore = NuovoCampo(pan, QStringLiteral("txtOperatore"), QRect(152, 78, 399, 30));
    lblCampo02 = NuovaEtichetta(pan, QStringLiteral("lblCampo02"), QStringLiteral("Servizi erogati:"),
                                QRect(152, 112, 400, 20), FontVerdana(9, true), Qt::white);
    txtServizi = NuovoCampo(pan, QStringLiteral("txtServizi"), QRect(152, 132, 399, 30));

    btnAnnulla = NuovoPulsante(pan, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"),
                               QRect(297, 182, 118, 32));
    btnApplica = NuovoPulsante(pan, QStringLiteral("btnApplica"),
                               QStringLiteral("Applica e chiudi"), QRect(423, 182, 140, 32));

    setTabOrder(txtOperatore, txtServizi);
    setTabOrder(txtServizi, btnAnnulla);
    setTabOrder(btnAnnulla, btnApplica);

    // Enter in a box is handled here and goes no further, so it never reaches
    // the button it has just given the focus to.
    txtOperatore->installEventFilter(this);
    txtServizi->installEventFilter(this);
    connect(btnApplica, &QPushButton::clicked, this, &TfrmImpostaSportelli::btnApplicaClick);

    lavImpostazioni = new TLavoroUffici(this);
    frmAttesa = new TAvvisoAttesa(this, lavImpostazioni, QStringLiteral("Salvataggio dell'operatore e dei servizi."));
    connect(lavImpostazioni, &TLavoroUffici::ufficioLetto, this, &TfrmImpostaSportelli::UfficioLetto);
    connect(lavImpostazioni, &TLavoroUffici::ufficioSalvato, this, &TfrmImpostaSportelli::ChiudiDialogo);
    connect(lavImpostazioni, &TLavoroUffici::nonSalvato, this, &TfrmImpostaSportelli::NonSalvato);
    // Applying is possible again once the stored values are in the boxes.
    connect(lavImpostazioni, &TLavoro::terminato, btnApplica, [this] { btnApplica->setEnabled(txtOperatore->isEnabled()); });
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmImpostaSportelli::btnAnnullaClick);
}

// Returning true swallows the key; every other event takes the base class's path. From the first
// box, Enter goes to the services, a second Enter to the apply button, and a third presses it.
bool TfrmImpostaSportelli::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            if (oggetto == txtOperatore) {
                txtOperatoreKeyDown();
                return true;
            }
            if (oggetto == txtServizi) {
                txtServiziKeyDown();
                return true;
            }
        }
    }
    return TDialogoFisso::eventFilter(oggetto, evento);
}

void TfrmImpostaSportelli::showEvent(QShowEvent *evento)
{
    TDialogoFisso::showEvent(evento);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window. Reading again then would replace what the user has typed.
    if (!evento->spontaneous())
        FormShow();
}

// Matches the heading's text against the display names, so a change to that text changes which
// office is read and saved. Callers must handle null.
const TUfficio *TfrmImpostaSportelli::Ufficio() const
{
    return Uffici::PerNome(txtSportello->text());
}

void TfrmImpostaSportelli::FormShow()
{
    // With no matching office nothing is read and the boxes stay usable, but applying then just
    // closes the dialog without saving.
    if (const TUfficio *ufficio = Ufficio()) {
        // Read beside the editor; typing, and applying, wait for the stored
        // values, which would otherwise overwrite (or be blanked by) them.
        for (QWidget *campo : std::initializer_list<QWidget *>{txtOperatore, txtServizi, btnApplica})
            campo->setEnabled(false);
        lavImpostazioni->LeggiUfficio(TCartella::Programma(), *ufficio);
    }
    // A disabled box cannot take the focus, so once a read has been started it is UfficioLetto
    // that places it.
    txtOperatore->setFocus(Qt::OtherFocusReason);
}

void TfrmImpostaSportelli::UfficioLetto(const TDatiUfficio &dati)
{
    // The boxes are unlocked first because setFocus below has no effect on a disabled widget.
    for (QWidget *campo : std::initializer_list<QWidget *>{txtOperatore, txtServizi, btnApplica})
        campo->setEnabled(true);
    txtOperatore->setText(dati.Operatore);
    txtServizi->setText(dati.Servizi);
    txtOperatore->setFocus(Qt::OtherFocusReason);
}

// Starts the save and returns at once. The texts are copied into the request, so typing done while
// it runs is not part of that save.
void TfrmImpostaSportelli::btnApplicaClick()
{
    const TUfficio *ufficio = Ufficio();
    if (!ufficio) {
        ChiudiDialogo();
        return;
    }
    // Saved beside the window; the editor closes when it is done.
    if (lavImpostazioni->SalvaUfficio(TCartella::Programma(), *ufficio, {txtOperatore->text(), txtServizi->text()}))
        btnApplica->setEnabled(false);
}

void TfrmImpostaSportelli::NonSalvato(const TFallimento &errore)
{
    // The editor stays open: the user can apply again or cancel.
    const TUfficio *ufficio = Ufficio();
    MostraErrore(errore, QStringLiteral("Attenzione: l'operatore e i servizi dell'%1 non sono "
                                                 "stati salvati. Premere di nuovo \"Applica e chiudi\" "
                                                 "tra qualche istante, oppure \"Annulla\".")
                                      .arg(ufficio ? ufficio->NomeVisualizzato : QString()));
}

void TfrmImpostaSportelli::btnAnnullaClick()
{
    // A save still waiting on the shared folder is given up with the editor.
    lavImpostazioni->Annulla();
    ChiudiDialogo();
}

void TfrmImpostaSportelli::txtOperatoreKeyDown()
{
    txtServizi->setFocus(Qt::OtherFocusReason);
}

void TfrmImpostaSportelli::txtServiziKeyDown()
{
    // During a save the button is disabled and refuses the focus, so Enter leaves the cursor in
    // the services box.
    btnApplica->setFocus(Qt::OtherFocusReason);
}
