#include "calling/frmSportelli.h"

#include "app/kit/Applicazione.h"
#include "app/kit/Attesa.h"
#include "app/kit/Controlli.h"
#include "app/kit/Messaggi.h"
#include "calling/Disegni.h"
#include "calling/frmInAttesa.h"
#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Errori.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "lavori/LavoroAssenti.h"
#include "lavori/LavoroSportello.h"
#include "lavori/LavoroUffici.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

namespace {
// Stands in the ticket labels while no ticket is loaded.
const QString Trattini = QStringLiteral("- - -");

// Makes a label that serves only as a named store for a string. Plain text keeps QLabel from
// treating a value that looks like markup as rich text.
QLabel *Nascosta(QWidget *padre, const QString &nome)
{
    auto *etichetta = new QLabel(padre);
    etichetta->setObjectName(nome);
    etichetta->setTextFormat(Qt::PlainText);
    etichetta->hide();
    return etichetta;
}

} // namespace

TfrmSportelli::TfrmSportelli(QWidget *padre)
    : TFinestraLavoro(QStringLiteral(" Smistaturni Pro 3.0 - Chiamata Clienti"), Colori::BluAcciaio,
                      QSize(995, 692), padre)
{
    setObjectName(QStringLiteral("frmSportelli"));
    using namespace ColoriChiamate;
    QWidget *p = Contenitore();

    // Header: office, operator, services, and the way out.
    auto *barra = new TRettangolo(p, QRect(0, 0, 995, 64), BluAcciaio, BluAcciaioScuro, 2, 6);
    barra->ImpostaGradiente(QColor(0x6C, 0x9E, 0xC9), BluAcciaioScuro);
    txtUfficio = NuovaEtichetta(p, QStringLiteral("txtUfficio"), QStringLiteral("UFFICIO"),
                           QRect(0, 0, 995, 64), FontVerdana(30, true), Qt::white, Qt::AlignCenter);
    auto *intestazione =
        new TRettangolo(p, QRect(0, 72, 995, 92), BluAcciaio, AzzurroPallido, 2, 6);
    intestazione->ImpostaGradiente(QColor(0x5D, 0x85, 0xA6), QColor(0x3E, 0x67, 0x8C));
    titOperatore = NuovaEtichetta(p, QStringLiteral("titOperatore"), QStringLiteral("Operatore:"),
                             QRect(16, 84, 190, 30), FontVerdana(14), Qt::white);
    new TRettangolo(p, QRect(206, 82, 540, 34), Qt::white, AzzurroPallido, 1, 4);
    txtOperatore = NuovaEtichetta(p, QStringLiteral("txtOperatore"), QStringLiteral("Operatore"),
                             QRect(214, 84, 526, 30), FontVerdana(14), Qt::black);
    titServizi = NuovaEtichetta(p, QStringLiteral("titServizi"), QStringLiteral("Servizi erogati:"),
                           QRect(16, 122, 190, 30), FontVerdana(14), Qt::white);
    new TRettangolo(p, QRect(206, 120, 540, 34), Qt::white, AzzurroPallido, 1, 4);
    txtServizi = NuovaEtichetta(p, QStringLiteral("txtServizi"), QStringLiteral("Servizi erogati"),
                           QRect(214, 122, 526, 30), FontVerdana(14), Qt::black);
    btnChiudiSportello =
        NuovoPulsante(p, QStringLiteral("btnChiudiSportello"), QStringLiteral("CHIUDI UFFICIO"),
                      QRect(770, 92, 210, 52), FontVerdana(14));
    // Reached only by a click or by Tab: never by the focus a window or a
    // step hands on, so a stray Enter or space cannot close the office.
    btnChiudiSportello->setFocusPolicy(Qt::TabFocus);
    btnChiudiSportello->setIcon(Disegni::Icona(QStringLiteral("chiudi.svg"), 24, 8));
    btnChiudiSportello->setIconSize(QSize(32, 24));
    connect(btnChiudiSportello, &QPushButton::clicked, this,
            &TfrmSportelli::btnChiudiSportelloClick);

    auto *barraData = new TRettangolo(p, QRect(0, 172, 995, 36), BluAcciaio);
    barraData->ImpostaGradiente(BluAcciaioScuro, BluAcciaio);
    txtData = NuovaEtichetta(p, QStringLiteral("txtData"),
                        QStringLiteral("GESTIONE CHIAMATA CLIENTI DEL GIORNO"),
                        QRect(0, 172, 995, 36), FontVerdana(14, true), Qt::white, Qt::AlignCenter);

    // Left: the selected ticket on a display screen.
    new TRettangolo(p, QRect(0, 218, 480, 470), AzzurroPallido, QColor(0xA9, 0xC0, 0xD6), 2, 8);
    new TRettangolo(p, QRect(12, 230, 456, 446), Qt::white, QColor(0xA9, 0xC0, 0xD6), 1, 6);
    NuovaImmagine(p, QStringLiteral("imgSelezionato"), QRect(28, 246, 424, 48),
                  [](QPainter &pittore, const QRect &r) {
                      Disegni::Fascia(pittore, r, QStringLiteral("BIGLIETTO SELEZIONATO:"),
                                      QColor(0xE8, 0xEE, 0xF4), AzzurroPallido,
                                      QColor(0x1E, 0x3F, 0x63), 15,
                                      QStringLiteral("biglietto.svg"));
                  });
    NuovaImmagine(p, QStringLiteral("imgSchermo"), QRect(30, 330, 420, 280),
                  [](QPainter &pittore, const QRect &r) {
                      Disegni::Svg(pittore, QStringLiteral("schermo.svg"), r);
                  });
    txtNumeroNew = NuovaEtichetta(p, QStringLiteral("txtNumeroNew"), Trattini, QRect(50, 392, 380, 154),
                             FontVerdana(48, true), Lime, Qt::AlignCenter);

    // Right: the three steps, each on an orange box with a yellow border.
    new TRettangolo(p, QRect(492, 218, 503, 470), AzzurroPallido, QColor(0xA9, 0xC0, 0xD6), 2, 8);
    const char *nomiPulsanti[] = {"btnSelCliente", "btnChiamaCliente", "btnServito"};
    const char *nomiFrecce[] = {"icoSelCliente", "icoChiamaCliente", "icoServito"};
    const QString testi[] = {QStringLiteral("SELEZIONA CLIENTE IN ATTESA"),
                             QStringLiteral("CHIAMA CLIENTE SUL DISPLAY"),
                             QStringLiteral("CLIENTE SERVITO")};
    QPushButton *pulsanti[3];
    TImmagine *frecce[3];
    for (int passo = 0; passo < 3; ++passo) {
        const int y = 262 + passo * 136;
        auto *riquadro = new TRettangolo(p, QRect(590, y - 14, 390, 86), Arancio, Giallo, 4, 10);
        riquadro->ImpostaGradiente(QColor(0xFF, 0xB7, 0x4D), QColor(0xF5, 0x7C, 0x00));
        NuovaEtichetta(p, QStringLiteral("lblPasso%1").arg(passo + 1), QString::number(passo + 1),
                       QRect(506, y - 14, 40, 86), FontVerdana(28, true), QColor(0x1E, 0x3F, 0x63),
                       Qt::AlignCenter);
        frecce[passo] =
            NuovaImmagine(p, QString::fromLatin1(nomiFrecce[passo]), QRect(540, y + 8, 44, 32),
                          [](QPainter &pittore, const QRect &r) {
                              Disegni::Svg(pittore, QStringLiteral("freccia.svg"), r);
                          });
        pulsanti[passo] = NuovoPulsante(p, QString::fromLatin1(nomiPulsanti[passo]), testi[passo],
                                        QRect(604, y, 362, 58), FontVerdana(14));
    }
    // In the free places between and below the steps: each is enabled in the
    // states it serves (ImpostaPassi).
    btnChiamaProssimo = NuovoPulsante(p, QStringLiteral("btnChiamaProssimo"), QStringLiteral("CHIAMA IL PROSSIMO"),
                                      QRect(604, 340, 362, 38), FontVerdana(12));
    btnRichiama = NuovoPulsante(p, QStringLiteral("btnRichiama"), QStringLiteral("RICHIAMA"),
                                QRect(604, 476, 362, 38), FontVerdana(12));
    btnNonPresente = NuovoPulsante(p, QStringLiteral("btnNonPresente"), QStringLiteral("NON PRESENTE"),
                                   QRect(604, 626, 362, 42), FontVerdana(12));
    connect(btnChiamaProssimo, &QPushButton::clicked, this, &TfrmSportelli::btnChiamaProssimoClick);
    connect(btnRichiama, &QPushButton::clicked, this, &TfrmSportelli::btnRichiamaClick);
    connect(btnNonPresente, &QPushButton::clicked, this, &TfrmSportelli::btnNonPresenteClick);
    // Under the selected ticket: how many wait for this office.
    txtInAttesa = NuovaEtichetta(p, QStringLiteral("txtInAttesa"), QString(), QRect(24, 614, 432, 30),
                                 FontVerdana(14, true), QColor(0x1E, 0x3F, 0x63), Qt::AlignCenter);
    txtGiorniPassati = NuovaEtichetta(p, QStringLiteral("txtGiorniPassati"), QString(), QRect(24, 644, 432, 26),
                                      FontVerdana(11), QColor(0x5A, 0x5A, 0x5A), Qt::AlignCenter);
    txtInAttesa->setTextFormat(Qt::PlainText);
    txtGiorniPassati->setTextFormat(Qt::PlainText);

    // The button Enter presses is plainly marked.
    for (QPushButton *pulsante : pulsanti)
        new TSegnoFuoco(p, pulsante);
    for (QPushButton *pulsante : {btnChiamaProssimo, btnRichiama, btnNonPresente})
        new TSegnoFuoco(p, pulsante);
    new TSegnoFuoco(p, btnChiudiSportello);
    btnSelCliente = pulsanti[0];
    btnChiamaCliente = pulsanti[1];
    btnServito = pulsanti[2];
    icoSelCliente = frecce[0];
    icoChiamaCliente = frecce[1];
    icoServito = frecce[2];
    connect(btnSelCliente, &QPushButton::clicked, this, &TfrmSportelli::btnSelClienteClick);
    connect(btnChiamaCliente, &QPushButton::clicked, this, &TfrmSportelli::btnChiamaClienteClick);
    connect(btnServito, &QPushButton::clicked, this, &TfrmSportelli::btnServitoClick);

    lblFile = Nascosta(p, QStringLiteral("lblFile"));
    txtOperatoreNew = Nascosta(p, QStringLiteral("txtOperatoreNew"));
    txtServiziNew = Nascosta(p, QStringLiteral("txtServiziNew"));
    txtUfficioNew = Nascosta(p, QStringLiteral("txtUfficioNew"));
    txtDataNew = Nascosta(p, QStringLiteral("txtDataNew"));
    txtOraNew = Nascosta(p, QStringLiteral("txtOraNew"));
    txtStatoNew = Nascosta(p, QStringLiteral("txtStatoNew"));
    lblPosizione = Nascosta(p, QStringLiteral("lblPosizione"));
    for (int i = 0; i < 5; ++i)
        memPrecedente[i] = Nascosta(p, QStringLiteral("memPrecedente0%1").arg(i));
    txtOperatoreNew->setText(Trattini);
    txtServiziNew->setText(Trattini);

    lavSportello = new TLavoroSportello(this);
    frmAttesa = new TAvvisoAttesa(this, lavSportello, QString());
    lavIntestazione = new TLavoroUffici(this);
    connect(lavIntestazione, &TLavoroUffici::ufficioLetto, this, &TfrmSportelli::IntestazioneLetta);
    connect(lavSportello, &TLavoroSportello::chiamato, this, &TfrmSportelli::Chiamato);
    connect(lavSportello, &TLavoroSportello::nonChiamato, this, &TfrmSportelli::NonChiamato);
    connect(lavSportello, &TLavoroSportello::servito, this, &TfrmSportelli::Servito);
    lavConteggio = new TLavoroAttesa(this);
    connect(lavConteggio, &TLavoroAttesa::contati, this, &TfrmSportelli::AttesaContata);
    lavProssimo = new TLavoroAttesa(this);
    frmAttesaProssimo = new TAvvisoAttesa(this, lavProssimo, QStringLiteral("Ricerca del prossimo cliente di oggi."));
    connect(lavProssimo, &TLavoroAttesa::prossimo, this, &TfrmSportelli::ProssimoTrovato);
    lavAssente = new TLavoroAssenti(this);
    frmAttesaAssente = new TAvvisoAttesa(this, lavAssente, QString());
    connect(lavAssente, &TLavoroAssenti::segnato, this, &TfrmSportelli::AssenteSegnato);
    // Given up or done: the step's button is back as the state says, and
    // the result (if any) moves the state on.
    for (TLavoro *lavoro : std::initializer_list<TLavoro *>{lavSportello, lavProssimo, lavAssente})
        connect(lavoro, &TLavoro::terminato, this, [this] { ImpostaPassi(m_stato); });
    ImpostaPassi(TStato::Idle);
}

void TfrmSportelli::showEvent(QShowEvent *evento)
{
    TFinestraLavoro::showEvent(evento);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Resetting then would throw away a ticket that is loaded or already called, so only
    // a showing by the program starts afresh.
    if (!evento->spontaneous())
        FormShow();
}

void TfrmSportelli::FormShow()
{
    // An unknown office name leaves the header empty rather than showing
    // another office's operator; a known one's arrives when read.
    txtOperatore->clear();
    txtServizi->clear();
    lavIntestazione->Annulla();
    if (const TUfficio *ufficio = Uffici::PerNome(txtUfficio->text()))
        lavIntestazione->LeggiUfficio(TCartella::Programma(), *ufficio);
    txtData->setText(QStringLiteral("GESTIONE CHIAMATA CLIENTI DEL ") + DataOggi());
    EntraIdle();
    lblPosizione->clear();
    txtInAttesa->clear();
    txtGiorniPassati->clear();
    lavConteggio->Annulla();
    m_ricontare = false;
    AggiornaAttesa();
}

void TfrmSportelli::AggiornaAttesa()
{
    const QString percorso = Trim(lblFile->text());
    if (percorso.isEmpty())
        return;
    if (lavConteggio->InCorso()) {
        m_ricontare = true;
        return;
    }
    lavConteggio->Conta(percorso, Orologio::Adesso().date());
}

void TfrmSportelli::AttesaContata(const std::optional<TConteggioAttesa> &conteggio, TMotivo motivo)
{
    if (!conteggio) {
        // Never a count of 0 that is not one; the reason in full on the tooltip.
        txtInAttesa->setText(QStringLiteral("Clienti in attesa: non disponibile"));
        txtGiorniPassati->setText(QStringLiteral("l'archivio dei biglietti non può essere letto"));
        txtGiorniPassati->setToolTip(FraseMotivo(motivo));
    } else {
        txtInAttesa->setText(QStringLiteral("Clienti in attesa: %1").arg(conteggio->InAttesa));
        txtGiorniPassati->setText(conteggio->GiorniPassati > 0
                                      ? QStringLiteral("di cui %1 dei giorni passati").arg(conteggio->GiorniPassati)
                                      : QString());
        txtGiorniPassati->setToolTip(QString());
    }
    if (m_ricontare) {
        m_ricontare = false;
        AggiornaAttesa();
    }
}

bool TfrmSportelli::Occupato() const
{
    return lavSportello->InCorso() || lavProssimo->InCorso() || lavAssente->InCorso();
}

// Runs some time after FormShow, once the settings are read. The operator put here is also the one
// that btnChiamaClienteClick publishes, taken back from the label.
void TfrmSportelli::IntestazioneLetta(const TDatiUfficio &dati)
{
    txtOperatore->setText(dati.Operatore);
    txtServizi->setText(dati.Servizi);
}

// Empties the loaded ticket and returns to the first step. lblPosizione is deliberately not
// touched: FormShow and the changed-record case clear it themselves, while a served ticket leaves
// it in place. Messages that quote the ticket number must be built before this call, which
// replaces it with the dashes.
void TfrmSportelli::EntraIdle()
{
    txtNumeroNew->setText(Trattini);
    txtOperatoreNew->setText(Trattini);
    txtServiziNew->setText(Trattini);
    txtUfficioNew->clear();
    txtDataNew->clear();
    txtOraNew->clear();
    txtStatoNew->clear();
    for (QLabel *copia : memPrecedente)
        copia->clear();
    ImpostaPassi(TStato::Idle);
}

void TfrmSportelli::ImpostaPassi(TStato stato)
{
    m_stato = stato;
    btnSelCliente->setEnabled(stato == TStato::Idle);
    icoSelCliente->setVisible(stato == TStato::Idle);
    btnChiamaCliente->setEnabled(stato == TStato::BigliettoCaricato);
    icoChiamaCliente->setVisible(stato == TStato::BigliettoCaricato);
    btnServito->setEnabled(stato == TStato::Chiamato);
    icoServito->setVisible(stato == TStato::Chiamato);
    btnChiamaProssimo->setEnabled(stato == TStato::Idle);
    btnRichiama->setEnabled(stato == TStato::Chiamato);
    btnNonPresente->setEnabled(stato != TStato::Idle);
    // The focus follows the step, so Enter presses the next one; after a call
    // it rests on "RICHIAMA", so serving always takes a press of its own and
    // two Enters can never call and serve the same customer.
    QPushButton *passo = stato == TStato::Idle               ? btnSelCliente
                         : stato == TStato::BigliettoCaricato ? btnChiamaCliente
                                                              : btnRichiama;
    passo->setFocus(Qt::OtherFocusReason);
}

void TfrmSportelli::btnSelClienteClick()
{
    TfrmInAttesa lista(this);
    lista.txtTitolo->setText(QStringLiteral("CLIENTI IN ATTESA ") +
                             MaiuscoleAZ(txtUfficio->text()));
    lista.lblFile->setText(Trim(lblFile->text()));
    lista.lblUfficio->setText(Trim(txtUfficio->text()));
    connect(&lista, &TfrmInAttesa::BigliettoScelto, this, &TfrmSportelli::CaricaBiglietto);
    lista.exec();
    // A ticket marked not present in the list changes the count.
    AggiornaAttesa();
}

void TfrmSportelli::CaricaBiglietto(const TScheda &scheda, qint64 posizione)
{
    txtNumeroNew->setText(scheda.Numero);
    txtOperatoreNew->setText(scheda.Operatore);
    txtServiziNew->setText(scheda.Servizi);
    txtUfficioNew->setText(scheda.Ufficio);
    txtDataNew->setText(scheda.Data);
    txtOraNew->setText(scheda.Ora);
    // Kept with the other fields, but serving does not compare against it: btnServitoClick demands
    // StatoPrenotato instead.
    txtStatoNew->setText(scheda.Stato);
    // The record's 1-based place in the archive travels as text and is turned back into a number
    // when the ticket is called or served.
    lblPosizione->setText(QString::number(posizione));
    ImpostaPassi(TStato::BigliettoCaricato);
}

void TfrmSportelli::btnChiamaClienteClick()
{
    // One job at a time: the same object also serves tickets and opens archives, and a second
    // request must not overwrite the notice's text for the one under way.
    if (lavSportello->InCorso())
        return;
    // The header's office and today's operator; the ticket's own services and
    // number. Published beside the window; the button stays off meanwhile.
    frmAttesa->lblCosa->setText(QStringLiteral("Chiamata del biglietto %1 sul display.")
                                    .arg(Trim(txtNumeroNew->text())));
    // A true result means the job has started, not that the call is published. Only the button
    // goes off; m_stato stays BigliettoCaricato until chiamato arrives, so when the job ends
    // without success the terminato handler turns the button on again.
    if (lavSportello->Chiama(TCartella::Programma(), Trim(txtUfficio->text()), Trim(txtOperatore->text()),
                             Trim(txtServiziNew->text()), Trim(txtNumeroNew->text()), Trim(lblFile->text()),
                             Trim(lblPosizione->text()).toLongLong()))
        btnChiamaCliente->setEnabled(false);
}

void TfrmSportelli::Chiamato(const TTabellone &prima)
{
    // Scratch copies of what the publication moved: the leaving call's entry
    // and the old history. Nothing reads them. An empty current call (none
    // published yet) does not enter the history.
    const bool vuota = Trim(prima.Ufficio).isEmpty() && Trim(prima.Numero).isEmpty();
    memPrecedente[0]->setText(
        vuota ? QString()
              : Trim(prima.Ufficio + QStringLiteral(" - Biglietto n. ") + prima.Numero));
    memPrecedente[1]->setText(prima.Prima);
    memPrecedente[2]->setText(prima.Seconda);
    memPrecedente[3]->setText(prima.Terza);
    memPrecedente[4]->setText(prima.Quarta);
    ImpostaPassi(TStato::Chiamato);
    AggiornaAttesa();
}

void TfrmSportelli::btnRichiamaClick()
{
    if (m_stato != TStato::Chiamato || Occupato())
        return;
    frmAttesa->lblCosa->setText(QStringLiteral("Nuova chiamata del biglietto %1 sul display.")
                                    .arg(Trim(txtNumeroNew->text())));
    if (lavSportello->Richiama(TCartella::Programma(), Trim(txtUfficio->text()), Trim(txtOperatore->text()),
                               Trim(txtServiziNew->text()), Trim(txtNumeroNew->text()), Trim(lblFile->text()),
                               Trim(lblPosizione->text()).toLongLong()))
        btnRichiama->setEnabled(false);
}

TScheda TfrmSportelli::SchedaCaricata() const
{
    return TScheda{Trim(txtOperatoreNew->text()), Trim(txtServiziNew->text()), Trim(txtNumeroNew->text()),
                   Trim(txtUfficioNew->text()),   Trim(txtDataNew->text()),    Trim(txtOraNew->text()),
                   StatoPrenotato};
}

void TfrmSportelli::btnNonPresenteClick()
{
    if (m_stato == TStato::Idle || Occupato())
        return;
    bool valida = false;
    const qint64 k = Trim(lblPosizione->text()).toLongLong(&valida);
    if (!valida || k < 1)
        return;
    const QString numero = Trim(txtNumeroNew->text());
    if (!Messaggi::Conferma(this, QStringLiteral("Segnare il biglietto %1 come non presente (ASSENTE)?\n\n"
                                                 "Il biglietto non comparirà più tra i clienti in attesa.")
                                      .arg(numero)))
        return;
    frmAttesaAssente->lblCosa->setText(QStringLiteral("Biglietto %1 segnato come non presente.").arg(numero));
    // Under the archive's lock, only if the record is still the loaded ticket.
    if (lavAssente->SegnaAssente(Trim(lblFile->text()), k, SchedaCaricata()))
        btnNonPresente->setEnabled(false);
}

void TfrmSportelli::AssenteSegnato(TEsitoServito esito, TMotivo motivo)
{
    switch (esito) {
    case TEsitoServito::Errore:
        // The ticket stays loaded, so the operator can press again.
        Messaggi::Avviso(this, QStringLiteral("Attenzione: il biglietto %1 non è stato segnato come non presente, "
                                              "perché l'archivio dei biglietti non può essere scritto. ")
                                       .arg(Trim(txtNumeroNew->text()))
                                   + FraseMotivo(motivo)
                                   + QStringLiteral(" Il biglietto resta in attesa."));
        return;
    case TEsitoServito::Cambiato:
        NonPiuInAttesa();
        return;
    case TEsitoServito::Servito:
        break;
    }
    EntraIdle();
    lblPosizione->clear();
    AggiornaAttesa();
}

void TfrmSportelli::NonPiuInAttesa()
{
    Messaggi::Avviso(this, QStringLiteral("Il biglietto %1 non risulta più in attesa "
                                          "nell'archivio: può essere stato già servito da "
                                          "un'altra postazione oppure l'archivio è stato "
                                          "azzerato. Nessuna modifica è stata salvata.")
                               .arg(Trim(txtNumeroNew->text())));
    EntraIdle();
    lblPosizione->clear();
    AggiornaAttesa();
}

void TfrmSportelli::btnChiamaProssimoClick()
{
    if (m_stato != TStato::Idle || Occupato())
        return;
    if (lavProssimo->Prossimo(Trim(lblFile->text()), Orologio::Adesso().date()))
        btnChiamaProssimo->setEnabled(false);
}

void TfrmSportelli::ProssimoTrovato(const std::optional<TSchedaPosizionata> &scheda, bool letto, TMotivo motivo)
{
    if (m_stato != TStato::Idle)
        return;
    if (!letto) {
        Messaggi::Avviso(this, TfrmInAttesa::MessaggioNonDisponibile(motivo).section(QLatin1Char('\n'), 0, 0)
                                   + QStringLiteral(" Nessun cliente è stato chiamato."));
        return;
    }
    if (!scheda) {
        Messaggi::Avviso(this, QStringLiteral("Nessun cliente di oggi è in attesa. Gli eventuali clienti dei "
                                              "giorni passati si scelgono con \"SELEZIONA CLIENTE IN ATTESA\"."));
        return;
    }
    const TScheda &s = scheda->Scheda;
    CaricaBiglietto(TScheda{Trim(s.Operatore), Trim(s.Servizi), Trim(s.Numero), Trim(s.Ufficio), Trim(s.Data),
                            Trim(s.Ora), Trim(s.Stato)},
                    scheda->Posizione);
    btnChiamaClienteClick();
}

void TfrmSportelli::NonChiamato(const TFallimento &errore)
{
    // Reported with the error's own text and what it means here; the window
    // stays in its state (Ticket loaded, or Called for a recall), ready to
    // call again.
    if (m_stato == TStato::Chiamato) {
        MostraErrore(errore, QStringLiteral("Attenzione: la nuova chiamata del biglietto %1 non è stata "
                                                     "pubblicata sul display. Premere di nuovo \"RICHIAMA\" tra "
                                                     "qualche istante.")
                                          .arg(Trim(txtNumeroNew->text())));
        return;
    }
    MostraErrore(errore, QStringLiteral("Attenzione: la chiamata del biglietto %1 non è stata "
                                                 "pubblicata sul display. Premere di nuovo \"CHIAMA CLIENTE "
                                                 "SUL DISPLAY\" tra qualche istante.")
                                      .arg(Trim(txtNumeroNew->text())));
}

void TfrmSportelli::btnServitoClick()
{
    const QString percorso = Trim(lblFile->text());
    const QString posizione = Trim(lblPosizione->text());
    if (lavSportello->InCorso())
        return;
    if (posizione.isEmpty()) {
        // Opening alone still creates a missing archive, as every opening does.
        lavSportello->ApriArchivio(percorso);
        return;
    }
    bool valida = false;
    const qint64 k = posizione.toLongLong(&valida);
    if (!valida || k < 1)
        return;

    // Rewritten only if the record there is still the chosen waiting ticket:
    // an archive reset, or another counter serving it, may have changed it
    // since the choice. After a reset the new ticket at the same place can
    // bear the same number, so its issue date and time are compared too.
    const TScheda scelta = SchedaCaricata();
    frmAttesa->lblCosa->setText(QStringLiteral("Registrazione del biglietto %1 come servito.")
                                    .arg(Trim(txtNumeroNew->text())));
    if (lavSportello->Servi(percorso, k, scelta, DataOggi(), OraAdesso()))
        btnServito->setEnabled(false);
}

void TfrmSportelli::Servito(TEsitoServito esito, TMotivo motivo)
{
    switch (esito) {
    case TEsitoServito::Errore:
        // Still Called, so the operator can press again once the archive can
        // be written.
        Messaggi::Avviso(this, QStringLiteral("Attenzione: non è stato possibile segnare come servito il "
                                              "biglietto %1, perché l'archivio dei biglietti non può essere "
                                              "scritto. ")
                                       .arg(Trim(txtNumeroNew->text()))
                                   + FraseMotivo(motivo)
                                   + QStringLiteral(" Il biglietto non è stato segnato come servito e resta in attesa")
                                   + (MotivoPassaggero(motivo)
                                          ? QStringLiteral(": premere di nuovo \"CLIENTE SERVITO\" tra qualche istante.")
                                          : QStringLiteral(".")));
        return;
    case TEsitoServito::Cambiato:
        NonPiuInAttesa();
        return;
    case TEsitoServito::Servito:
        break;
    }
    Messaggi::Informazione(this, QStringLiteral("La chiamata corrente è stata archiviata.") +
                                     QStringLiteral("\n\r\n\r") +
                                     QStringLiteral("Premere OK per servire un nuovo cliente."));
    // The position stays until the next showing or the next choice.
    EntraIdle();
    AggiornaAttesa();
}

// Leaves labels and state as they are; the next showing by the program resets them through
// FormShow.
void TfrmSportelli::btnChiudiSportelloClick() { close(); }
