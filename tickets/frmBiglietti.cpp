#include "tickets/frmBiglietti.h"

#include "app/kit/Applicazione.h"
#include "app/kit/Attesa.h"
#include "app/kit/Messaggi.h"
#include "data/Archivio.h"
#include "data/PreferenzeLocali.h"
#include "reports/DialogoStampa.h"
#include "data/Uffici.h"
#include "reports/CodiceQR.h"
#include "tickets/DisegniBiglietti.h"
#include "tickets/frmIstruzioni.h"
#include "lavori/LavoroBiglietto.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

const QString TfrmBiglietti::Didascalia = QStringLiteral(" Smistaturni Pro 3.0 - Stampa Biglietti");
// Besides being the text shown, this marks the state without a number: the handler of `terminato`
// compares lblNumero with it, so a real ticket number must never look like this.
const QString TfrmBiglietti::NumeroVuoto = QStringLiteral("- - -");

namespace {
const QString TestoTitolo = QStringLiteral(
        "Utilizza i pulsanti in basso per assegnare un numero progressivo al biglietto e per stamparlo su carta.");
const QString TestoSottotitolo = QStringLiteral(
        "Dopo aver effettuato la stampa del biglietto, premi il pulsante Chiudi per uscire da questa schermata.");

QLabel *EtichettaAnteprima(QWidget *c, const QString &nome, const QString &testo, const QRect &posto,
                           const QFont &font, Qt::Alignment allineamento)
{
    return NuovaEtichetta(c, nome, testo, posto, font, Qt::black, allineamento);
}

// A number that could not be assigned and stored, and why.
QString MessaggioNonAssegnato(TMotivo motivo)
{
    // The reason comes first, then the assurance that nothing was stored. The advice to press
    // again is added only for a passing reason; otherwise the sentence ends with a full stop.
    return QStringLiteral("Attenzione: non è stato possibile assegnare un numero al biglietto, perché l'archivio "
                          "dei biglietti non può essere scritto. ")
           + FraseMotivo(motivo)
           + QStringLiteral(" Nessun numero è stato assegnato e nessun biglietto è stato registrato")
           + (MotivoPassaggero(motivo) ? QStringLiteral(": premere di nuovo \"Assegna numero\" tra qualche istante.")
                                       : QStringLiteral("."));
}

TImmagine *Scritta(QWidget *c, const QString &nome, const QRect &posto, const QString &testo)
{
    // The painting function runs after this call has returned, so it captures the text by value.
    // Painted letters are not text to a screen reader, hence the accessible name below.
    TImmagine *immagine = NuovaImmagine(c, nome, posto, [testo](QPainter &p, const QRect &r) {
        QFont font(QStringLiteral("Verdana"));
        font.setItalic(true);
        font.setPixelSize(14);
        DisegniBiglietti::Scritta(p, r, testo, font, QColor(0x10, 0x2A, 0x4A));
    });
    immagine->setAccessibleName(testo);
    return immagine;
}
} // namespace

TfrmBiglietti::TfrmBiglietti(QWidget *padre)
    : TFinestraLavoro(Didascalia, DisegniBiglietti::BluTitolo, QSize(994, 692), padre),
      repDocumento(Layout::Biglietto)
{
    setObjectName(QStringLiteral("frmBiglietti"));
    QWidget *c = Contenitore();
    using namespace DisegniBiglietti;

    // Panels and strips.
    new TRettangolo(c, QRect(8, 28, 978, 658), GrigioAzzurro);
    new TRettangolo(c, QRect(16, 36, 962, 56), Qt::white);
    auto *fondo = new TRettangolo(c, QRect(16, 100, 962, 464), BluTitolo);
    fondo->ImpostaGradiente(Colori::BluAcciaio, Qt::white);
    new TRettangolo(c, QRect(16, 572, 962, 31), Qt::white);
    new TRettangolo(c, QRect(16, 611, 962, 67), Qt::white);

    icoIcona = NuovaImmagine(c, QStringLiteral("icoIcona"), QRect(32, 39, 52, 50),
                             [](QPainter &p, const QRect &r) { IconaBiglietto(p, r); });
    icoTitolo = Scritta(c, QStringLiteral("icoTitolo"), QRect(94, 54, 855, 21), TestoTitolo);
    icoSottotitolo = Scritta(c, QStringLiteral("icoSottotitolo"), QRect(42, 578, 847, 19), TestoSottotitolo);

    // The ticket preview: shadow, paper, three lines; below the date, room
    // for the people waiting and the estimated wait.
    new TRettangolo(c, QRect(374, 174, 266, 363), Ombra);
    new TRettangolo(c, QRect(368, 168, 266, 363), Qt::white);
    for (int y : {252, 418, 448})
        new TRettangolo(c, QRect(378, y, 246, 2), Qt::black);

    lblOperatore = EtichettaAnteprima(c, QStringLiteral("lblOperatore"), QStringLiteral("Operatore"),
                                      QRect(378, 180, 246, 26), FontVerdana(14, true), Qt::AlignCenter);
    lblServizi = EtichettaAnteprima(c, QStringLiteral("lblServizi"), QStringLiteral("Servizi"),
                                    QRect(378, 210, 246, 39), FontVerdana(12), Qt::AlignHCenter | Qt::AlignTop);
    lblServizi->setWordWrap(true);
    lblNumero = EtichettaAnteprima(c, QStringLiteral("lblNumero"), NumeroVuoto, QRect(378, 280, 246, 97),
                                   FontVerdana(48, true), Qt::AlignCenter);
    lblUfficio = EtichettaAnteprima(c, QStringLiteral("lblUfficio"), QStringLiteral("Ufficio"),
                                    QRect(378, 420, 246, 26), FontVerdana(14), Qt::AlignCenter);
    lblData = EtichettaAnteprima(c, QStringLiteral("lblData"), QStringLiteral("gg/mm/aaaa"),
                                 QRect(378, 450, 119, 22), FontVerdana(12), Qt::AlignLeft | Qt::AlignVCenter);
    lblOra = EtichettaAnteprima(c, QStringLiteral("lblOra"), QStringLiteral("hh:mm:ss"),
                                QRect(505, 450, 119, 22), FontVerdana(12), Qt::AlignRight | Qt::AlignVCenter);
    lblFile = new QLabel(c);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->hide();
    // The organisation's name and logo head the ticket on receipt rolls.
    lblDenominazione = new QLabel(c);
    lblDenominazione->setObjectName(QStringLiteral("lblDenominazione"));
    lblDenominazione->setTextFormat(Qt::PlainText);
    lblDenominazione->hide();
    imgLogo = new QLabel(c);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->hide();
    const auto nascosta = [c](const QString &nome) {
        auto *etichetta = new QLabel(c);
        etichetta->setObjectName(nome);
        etichetta->setTextFormat(Qt::PlainText);
        etichetta->hide();
        return etichetta;
    };
    // Shown on the preview as the ticket prints them.
    lblDavanti = EtichettaAnteprima(c, QStringLiteral("lblDavanti"), QString(), QRect(378, 480, 246, 22),
                                    FontVerdana(10), Qt::AlignCenter);
    lblAttesaStimata = EtichettaAnteprima(c, QStringLiteral("lblAttesaStimata"), QString(), QRect(378, 502, 246, 22),
                                          FontVerdana(10), Qt::AlignCenter);
    lblAttesaSuA4 = nascosta(QStringLiteral("lblAttesaSuA4"));
    lblIndirizzoWeb = nascosta(QStringLiteral("lblIndirizzoWeb"));

    btnAssegna = NuovoPulsante(c, QStringLiteral("btnAssegna"), QStringLiteral("Assegna numero"),
                               QRect(304, 637, 186, 34), FontVerdana(12));
    btnStampa = NuovoPulsante(c, QStringLiteral("btnStampa"), QStringLiteral("Stampa biglietto"),
                              QRect(544, 637, 186, 34), FontVerdana(12));
    btnChiudi = NuovoPulsante(c, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                              QRect(784, 637, 186, 34), FontVerdana(12));
    const auto mano = [](QPainter &p, const QRect &r) { ManoIndice(p, r); };
    icoManoAssegna = NuovaImmagine(c, QStringLiteral("icoManoAssegna"), QRect(260, 647, 36, 19), mano);
    icoManoStampa = NuovaImmagine(c, QStringLiteral("icoManoStampa"), QRect(500, 647, 36, 19), mano);
    icoManoChiudi = NuovaImmagine(c, QStringLiteral("icoManoChiudi"), QRect(740, 647, 36, 19), mano);
    imgCestino = NuovaImmagine(c, QStringLiteral("imgCestino"), QRect(26, 631, 46, 45),
                               [](QPainter &p, const QRect &r) { Cestino(p, r); });
    imgCestino->RendiCliccabile(QStringLiteral("Azzeramento numerazione"));
    lblEsitoStampa = NuovaEtichetta(c, QStringLiteral("lblEsitoStampa"), QString(), QRect(304, 613, 666, 22),
                                    FontVerdana(10, true), QColor(0x10, 0x2A, 0x4A));

    connect(btnAssegna, &QPushButton::clicked, this, &TfrmBiglietti::btnAssegnaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmBiglietti::btnStampaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmBiglietti::btnChiudiClick);
    connect(imgCestino, &TImmagine::clicked, this, &TfrmBiglietti::imgCestinoClick);

    lavBiglietto = new TLavoroBiglietto(this);
    frmAttesa = new TAvvisoAttesa(this, lavBiglietto, QStringLiteral("Assegnazione del numero al biglietto."));
    connect(lavBiglietto, &TLavoroBiglietto::assegnato, this, &TfrmBiglietti::Assegnato);
    connect(lavBiglietto, &TLavoroBiglietto::nonAssegnato, this, &TfrmBiglietti::NonAssegnato);
    // Given up or refused: the window is Ready again, with no number.
    connect(lavBiglietto, &TLavoro::terminato, this, [this] {
        if (lblNumero->text() == NumeroVuoto)
            btnAssegna->setEnabled(true);
    });

    Pronto();
}

void TfrmBiglietti::MostraModale()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop ciclo;
    connect(this, &TfrmBiglietti::chiusa, &ciclo, &QEventLoop::quit);
    MostraMassimizzata();
    btnAssegna->setFocus(Qt::OtherFocusReason);
    // If the window was already closed while being shown, `chiusa` has been and gone, and quitting
    // a loop that is not running has no effect. Entering it then would wait forever.
    if (isVisible())
        ciclo.exec();
}

void TfrmBiglietti::closeEvent(QCloseEvent *evento)
{
    FormClose();
    evento->accept();
    // This is what releases MostraModale; hiding the window without closing it would leave the
    // loop running. The quit takes effect once this handler has returned.
    emit chiusa();
}

void TfrmBiglietti::FormClose()
{
    // Closing never touches the archive.
}

void TfrmBiglietti::Pronto()
{
    lblNumero->setText(NumeroVuoto);
    lblEsitoStampa->clear();
    lblDavanti->clear();
    lblAttesaStimata->clear();
    lblAttesaSuA4->clear();
    lblIndirizzoWeb->clear();
    icoManoAssegna->show();
    icoManoStampa->hide();
    icoManoChiudi->hide();
    btnStampa->setEnabled(false);
    btnAssegna->setEnabled(true);
}

void TfrmBiglietti::btnAssegnaClick()
{
    const QString percorso = Trim(lblFile->text());
    const TUfficio *ufficio = Uffici::PerNome(lblUfficio->text());
    // Without a path or a known office the press does nothing. The running job is checked as well
    // because Pronto enables the button without asking whether one is under way.
    if (percorso.isEmpty() || !ufficio || lavBiglietto->InCorso())
        return;
    // Counted and appended under the archive's lock, beside the window: two
    // desks never get the same number, and the window keeps answering while
    // the shared folder makes it wait. The button stays off meanwhile: one
    // press, at most one ticket.
    TScheda modello;
    // Numero stays unset: the job chooses it and returns it in Assegnato. Date and time are those
    // in the labels, not the clock's at this press.
    modello.Operatore = Trim(lblOperatore->text());
    modello.Servizi = Trim(lblServizi->text());
    modello.Ufficio = Trim(lblUfficio->text());
    modello.Data = Trim(lblData->text());
    modello.Ora = Trim(lblOra->text());
    modello.Stato = StatoPrenotato;
    // The button goes off only if the job accepted the request, so a refused start leaves it
    // usable.
    if (lavBiglietto->Assegna(percorso, modello, ufficio->Lettera))
        btnAssegna->setEnabled(false);
}

void TfrmBiglietti::NonAssegnato(TMotivo motivo)
{
    // A failure leaves the window Ready, showing no number, and says that
    // nothing was stored; pressing again once the archive can be written
    // goes on as usual.
    Messaggi::Avviso(this, MessaggioNonAssegnato(motivo));
}

void TfrmBiglietti::Assegnato(const TAssegnazione &assegnato)
{
    lblNumero->setText(assegnato.Scheda.Numero);
    lblDavanti->setText(assegnato.Davanti >= 0
                            ? QString(QStringLiteral("Persone in attesa prima di lei: ")
                                      + QString::number(assegnato.Davanti))
                            : QString());
    // Only an estimate worth the name: nobody ahead needs none.
    const int minuti = qMax(1, assegnato.AttesaMinuti.value_or(0));
    lblAttesaStimata->setText(assegnato.AttesaMinuti && assegnato.Davanti > 0
                                  ? (minuti == 1 ? QStringLiteral("Attesa stimata: circa 1 minuto")
                                                 : QStringLiteral("Attesa stimata: circa %1 minuti").arg(minuti))
                                  : QString());
    lblAttesaSuA4->setText(assegnato.AttesaSuA4 ? QStringLiteral("1") : QString());
    // Lines the A4 ticket leaves out are shown pale: only the receipt roll
    // prints them.
    for (QLabel *etichetta : {lblDavanti, lblAttesaStimata}) {
        QPalette colori = etichetta->palette();
        colori.setColor(QPalette::WindowText, assegnato.AttesaSuA4 ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
        etichetta->setPalette(colori);
        etichetta->setToolTip(assegnato.AttesaSuA4 || etichetta->text().isEmpty()
                                  ? QString()
                                  : QStringLiteral("Stampata solo sul biglietto in rotolo"));
    }
    lblIndirizzoWeb->setText(Trim(assegnato.IndirizzoWeb));
    icoManoAssegna->hide();
    icoManoStampa->show();
    btnStampa->setEnabled(true);
    btnAssegna->setEnabled(false);
    btnStampa->setFocus(Qt::OtherFocusReason);
}

void TfrmBiglietti::btnStampaClick()
{
    // A failure is shown in the error report's words; the hands stay.
    repDocumento.ImpostaOrientamento(QPageLayout::Portrait);
    const std::pair<const char *, QLabel *> campi[] = {
            {"lblOperatore", lblOperatore}, {"lblServizi", lblServizi}, {"lblNumero", lblNumero},
            {"lblUfficio", lblUfficio},     {"lblData", lblData},       {"lblOra", lblOra}};
    for (const auto &[nome, etichetta] : campi)
        repDocumento.ImpostaTesto(QLatin1String(nome), Trim(etichetta->text()));
    repDocumento.ImpostaTesto(QStringLiteral("lblDenominazione"), Trim(lblDenominazione->text()));
    const bool suA4 = lblAttesaSuA4->text() == QLatin1String("1");
    for (QLabel *etichetta : {lblDavanti, lblAttesaStimata}) {
        repDocumento.ImpostaTesto(etichetta->objectName(), etichetta->text());
        repDocumento.ImpostaSoloRotolo(etichetta->objectName(), !suA4);
    }
    repDocumento.ImpostaImmagine(QStringLiteral("imgLogo"), imgLogo->pixmap().toImage());
    // Without the pages' address the band of the QR code is left out.
    const QString pagina = IndirizzoBiglietto(lblIndirizzoWeb->text(), lblNumero->text());
    repDocumento.ImpostaImmagine(QStringLiteral("imgQR"), pagina.isEmpty() ? QImage() : CodiceQR(pagina));
    repDocumento.ImpostaTesto(QStringLiteral("lblIndirizzoWeb"), pagina);
    if (const TRiuscita preparato = repDocumento.Prepara(); !preparato)
        return MostraErrore(preparato.Errore());
    // This workstation may print at once on the printer chosen for it; a
    // printer that is gone leaves the choice to the dialog, with a word.
    const TPreferenzeStampa scelta = LeggiPreferenzeStampa();
    const bool senzaDialogo = scelta.SenzaChiedere && DialogoStampa::StampanteDisponibile(scelta.Stampante);
    lblEsitoStampa->setText(scelta.SenzaChiedere && !senzaDialogo
                                    ? QStringLiteral("La stampante \"%1\" non è disponibile: scegliere dove stampare.")
                                              .arg(scelta.Stampante)
                                    : QString());
    if (const TRiuscita stampato = repDocumento.Stampa(this, senzaDialogo ? scelta.Stampante : QString()); !stampato)
        return MostraErrore(stampato.Errore());
    if (senzaDialogo)
        lblEsitoStampa->setText(QStringLiteral("Biglietto %1 inviato alla stampante \"%2\".")
                                        .arg(Trim(lblNumero->text()), scelta.Stampante));
    icoManoAssegna->hide();
    icoManoStampa->hide();
    icoManoChiudi->show();
    btnChiudi->setFocus(Qt::OtherFocusReason);
}

void TfrmBiglietti::btnChiudiClick()
{
    close();
}

void TfrmBiglietti::imgCestinoClick()
{
    TfrmIstruzioni istruzioni(this);
    // Ready again before the dialog opens, whatever is done in it.
    Pronto();
    // The dialog reads the path from its own label when deletion is requested, so it must be set
    // before exec(). Nothing is read back afterwards, as this window is already Ready.
    istruzioni.lblFile->setText(Trim(lblFile->text()));
    istruzioni.exec();
}
