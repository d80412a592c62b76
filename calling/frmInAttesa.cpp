#include "calling/frmInAttesa.h"

#include "app/kit/Applicazione.h"
#include "app/kit/Attesa.h"
#include "app/kit/Controlli.h"
#include "app/kit/Messaggi.h"
#include "calling/Disegni.h"
#include "lavori/RigaAttesa.h"
#include "data/Archivio.h"
#include "data/Orologio.h"
#include "data/Uffici.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStyledItemDelegate>

namespace {
// Height of one printed line of the summary, report units.
constexpr qreal AltezzaRigaRiepilogo = 12.822;
// Width of every list row, so long lines scroll sideways.
constexpr int LarghezzaRiga = 1500;
const QColor ColoreGiornoPassato(0x80, 0x80, 0x80);

// Every row as wide as LarghezzaRiga, drawn in the list's own font and
// colours rather than the style's, so the fixed columns line up.
class TDelegatoRighe final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the width is replaced. The height still comes from the base class, so it follows the
    // font of the list.
    QSize sizeHint(const QStyleOptionViewItem &opzioni, const QModelIndex &indice) const override
    {
        return QSize(LarghezzaRiga, QStyledItemDelegate::sizeHint(opzioni, indice).height());
    }

protected:
    // A ticket left from a past day is greyed; its text stays as it is.
    void initStyleOption(QStyleOptionViewItem *opzioni, const QModelIndex &indice) const override
    {
        // The base class fills the option from the model and the view, palette included, so it
        // must run before the colour is changed or it would overwrite the grey.
        QStyledItemDelegate::initStyleOption(opzioni, indice);
        if (indice.data(TListaAttesa::RuoloGiornoPassato).toBool())
            opzioni->palette.setColor(QPalette::Text, ColoreGiornoPassato);
    }
};

// A copy of the ticket with every field trimmed. The values are given by position, so their order
// must stay that of the members of TScheda.
TScheda Rifilata(const TScheda &s)
{
    return TScheda{Trim(s.Operatore), Trim(s.Servizi), Trim(s.Numero), Trim(s.Ufficio),
                   Trim(s.Data),      Trim(s.Ora),     Trim(s.Stato)};
}
} // namespace

TfrmInAttesa::TfrmInAttesa(QWidget *padre)
    : TDialogoFisso(QStringLiteral(" Clienti in attesa"), QSize(862, 560), Qt::black, padre),
      frxReport(Layout::Riepilogo)
{
    setObjectName(QStringLiteral("frmInAttesa"));
    using namespace ColoriChiamate;

    // Banner with the title on a slate-blue bar.
    auto *banner = new TImmagine(this, QStringLiteral("imgBanner"));
    banner->setGeometry(0, 0, 862, 70);
    banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    banner->ImpostaPittore([](QPainter &pittore, const QRect &r) {
        QLinearGradient fondo(r.topLeft(), r.bottomLeft());
        fondo.setColorAt(0, QColor(0x1C, 0x1C, 0x2E));
        fondo.setColorAt(1, QColor(0x0A, 0x0A, 0x12));
        pittore.fillRect(r, fondo);
        QLinearGradient barra(0, 10, 0, 60);
        barra.setColorAt(0, QColor(0x8A, 0x7D, 0xE0));
        barra.setColorAt(1, BluArdesia.darker(130));
        pittore.setRenderHint(QPainter::Antialiasing);
        pittore.setPen(QPen(QColor(0xB8, 0xB0, 0xF0), 1));
        pittore.setBrush(barra);
        pittore.drawRoundedRect(QRectF(10.5, 10.5, r.width() - 21, 50), 8, 8);
        Disegni::Svg(pittore, QStringLiteral("biglietto.svg"), QRectF(22, 17, 52, 36));
        Disegni::Svg(pittore, QStringLiteral("biglietto.svg"), QRectF(r.width() - 74, 17, 52, 36));
    });
    txtTitolo = NuovaEtichetta(this, QStringLiteral("txtTitolo"),
                               QStringLiteral("CLIENTI IN ATTESA UFFICIO"), QRect(80, 10, 702, 50),
                               FontVerdana(26), Qt::white, Qt::AlignCenter);
    txtTitolo->setTextFormat(Qt::PlainText);

    lblRigo01 = NuovaEtichetta(this, QStringLiteral("lblRigo01"),
                               QStringLiteral("Immettere una o più parole consecutive presenti "
                                              "nella scheda in elenco da cercare e premere il "
                                              "pulsante Trova."),
                               QRect(14, 74, 840, 18), FontVerdana(9), Qt::white);
    lblRigo02 = NuovaEtichetta(this, QStringLiteral("lblRigo02"),
                               QStringLiteral("Per spostarsi sulla voce successiva contenente la "
                                              "stessa chiave di ricerca, fare di nuovo clic su "
                                              "Trova."),
                               QRect(14, 92, 840, 18), FontVerdana(9), Qt::white);

    // Search: magnifier, field on its yellow focus frame, "Trova".
    auto *pannelloRicerca = new TRettangolo(this, QRect(10, 116, 842, 58), GrigioArdesia,
                                            QColor(0x9A, 0xA8, 0xB6), 1, 6);
    pannelloRicerca->ImpostaGradiente(QColor(0x4A, 0x55, 0x62), QColor(0x2A, 0x31, 0x3A));
    new TRettangolo(this, QRect(20, 123, 44, 44), Qt::white, QColor(0x9A, 0xA8, 0xB6), 1, 4);
    auto *lente = new TImmagine(this, QStringLiteral("imgLente"));
    lente->setGeometry(24, 127, 36, 36);
    lente->setAttribute(Qt::WA_TransparentForMouseEvents);
    lente->ImpostaPittore([](QPainter &pittore, const QRect &r) {
        Disegni::Svg(pittore, QStringLiteral("lente.svg"), r);
    });
    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setGeometry(80, 130, 580, 30);
    txtTrova->setFont(FontVerdana(12, true));
    effTrova = new TCorniceFuoco(this, txtTrova, 4);
    effTrova->setObjectName(QStringLiteral("effTrova"));
    btnTrova = NuovoPulsante(this, QStringLiteral("btnTrova"), QStringLiteral("Trova"),
                             QRect(680, 128, 160, 34), FontVerdana(10));
    connect(btnTrova, &QPushButton::clicked, this, &TfrmInAttesa::btnTrovaClick);
    // Enter only moves on to "Trova"; a further Enter presses it.
    InvioSposta(txtTrova, btnTrova);

    // The list, in fixed columns.
    auto *pannelloLista = new TRettangolo(this, QRect(10, 182, 842, 300), GrigioArdesia,
                                          QColor(0x9A, 0xA8, 0xB6), 1, 6);
    pannelloLista->ImpostaGradiente(QColor(0xE6, 0xEC, 0xF2), QColor(0xB4, 0xC2, 0xD0));
    modLista = new TListaAttesa(this);
    lstRecords = new QListView(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    lstRecords->setModel(modLista);
    lstRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRecords->setGeometry(18, 190, 826, 284);
    lstRecords->setFont(FontCourier(12));
    QPalette tavolozza = lstRecords->palette();
    tavolozza.setColor(QPalette::Text, Qt::black);
    tavolozza.setColor(QPalette::Base, Qt::white);
    lstRecords->setPalette(tavolozza);
    lstRecords->setItemDelegate(new TDelegatoRighe(lstRecords));
    lstRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRecords->setUniformItemSizes(true);
    lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(lstRecords, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { lstRecordsDblClick(); });
    lstRecords->installEventFilter(this);
    // A right click arrives at the list's viewport.
    lstRecords->viewport()->installEventFilter(this);

    // Two lines in the room between the list and the buttons.
    lblRigo03 = NuovaEtichetta(this, QStringLiteral("lblRigo03"),
                               QStringLiteral("Per richiamare i dati di una scheda, selezionarla "
                                              "con un doppio clic.\n"
                                              "Per segnarla come non presente (ASSENTE), fare clic "
                                              "su di essa con il tasto destro."),
                               QRect(14, 484, 834, 31), FontVerdana(9, true), Cremisi);

    btnChiudi = NuovoPulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                              QRect(10, 516, 150, 34), FontVerdana(10));
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmInAttesa::btnChiudiClick);
    btnStampa = NuovoPulsante(this, QStringLiteral("btnStampa"), QStringLiteral("Stampa"),
                              QRect(702, 516, 150, 34), FontVerdana(10));
    connect(btnStampa, &QPushButton::clicked, this, &TfrmInAttesa::btnStampaClick);

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->hide();
    lblUfficio = new QLabel(this);
    lblUfficio->setObjectName(QStringLiteral("lblUfficio"));
    lblUfficio->setTextFormat(Qt::PlainText);
    lblUfficio->hide();

    frmAttesa = new TAvvisoAttesa(this, modLista->Lavoro(), QStringLiteral("Lettura dei clienti in attesa."));
    connect(modLista, &TListaAttesa::caricata, this, &TfrmInAttesa::ListaCaricata);
    connect(modLista, &TListaAttesa::scelta, this, &TfrmInAttesa::BigliettoTrovato);
    connect(modLista, &TListaAttesa::assenteSegnato, this, &TfrmInAttesa::AssenteSegnato);
}

// A spontaneous show comes from the window system, for instance when a minimised window is
// restored. It must not reload, or the user would lose the selection and the search text.
void TfrmInAttesa::showEvent(QShowEvent *evento)
{
    TDialogoFisso::showEvent(evento);
    if (!evento->spontaneous())
        FormShow();
}

// Starts from nothing: no earlier key, no search text, no rows. It also runs after a marking, so
// it must work on a window already open. The rows arrive later, through ListaCaricata.
void TfrmInAttesa::FormShow()
{
    m_ultimaChiave.clear();
    txtTrova->clear();
    modLista->Svuota();
    modLista->Carica(Trim(lblFile->text()));
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmInAttesa::ListaCaricata(TEsitoLettura esito, TMotivo motivo)
{
    if (esito == TEsitoLettura::TroppoGrande) {
        Messaggi::Avviso(this, MessaggioArchivioTroppoGrande(Trim(lblFile->text())));
        return;
    }
    if (esito != TEsitoLettura::Letto) {
        // An empty list here would read as "nobody waiting": it is said
        // plainly, and read again on request.
        if (Messaggi::Conferma(this, MessaggioNonDisponibile(motivo)))
            FormShow();
        else
            btnChiudiClick();
    }
}

QString TfrmInAttesa::MessaggioNonDisponibile(TMotivo motivo)
{
    QString perche = FraseMotivo(motivo);
    if (perche.isEmpty())
        perche = QStringLiteral("L'archivio dei biglietti non può essere letto.");
    perche[0] = perche.at(0).toLower();
    return QStringLiteral("Elenco non disponibile: ") + perche
           + QStringLiteral("\n\nI clienti in attesa non sono stati letti. Riprovare adesso?");
}

// Only the file name goes into the message, without its folder: for "dati/biglietti.txt" the user
// reads "biglietti.txt".
QString TfrmInAttesa::MessaggioArchivioTroppoGrande(const QString &percorso)
{
    return QStringLiteral("Attenzione: l'archivio dei biglietti \"%1\" è troppo grande per essere un "
                          "archivio valido e probabilmente è danneggiato. L'elenco dei clienti in attesa "
                          "non è stato caricato.")
        .arg(QFileInfo(percorso).fileName());
}

int TfrmInAttesa::RigaSelezionata() const
{
    // The selected line, not the current one: a line deselected with
    // Ctrl+click stays current but is no longer the selection.
    const QModelIndexList selezionate = lstRecords->selectionModel()->selectedIndexes();
    // The list allows a single selection, so the first index is the only one. The result is -1
    // when nothing is selected, which callers must test before using it as a row.
    return selezionate.isEmpty() ? -1 : selezionate.first().row();
}

// Searches from the selected row, giving CercaRiga both the present text and the key of the last
// search, so that a repeated click can be told from a new search. A negative result leaves the
// selection where it is, without a message.
void TfrmInAttesa::btnTrovaClick()
{
    if (modLista->rowCount() == 0) {
        Messaggi::Avviso(this, QStringLiteral("Ricerca non applicabile: la lista non contiene "
                                              "nessuna voce."));
        return;
    }
    int selezionata = RigaSelezionata();
    // With nothing selected the first row is selected and serves as the starting point. Row 0
    // exists, because the empty list was turned away above.
    if (selezionata < 0) {
        lstRecords->setCurrentIndex(modLista->index(0));
        selezionata = 0;
    }
    const int trovata = CercaRiga(modLista->Righe(), selezionata, txtTrova->text(), m_ultimaChiave);
    if (trovata >= 0) {
        lstRecords->setCurrentIndex(modLista->index(trovata));
        lstRecords->scrollTo(modLista->index(trovata));
    }
    // Stored only after the search, which needs the previous key, and stored even when nothing was
    // found. It is kept in lower case, so whatever compares with it has to use the same form.
    m_ultimaChiave = MinuscoleAZ(txtTrova->text());
}

// Also reached from the Enter key. It works on the current row, provided that row is selected too;
// without one, a double click closes the window and picks nothing.
void TfrmInAttesa::lstRecordsDblClick()
{
    const QModelIndex voce = lstRecords->currentIndex();
    if (!voce.isValid() || !lstRecords->selectionModel()->isSelected(voce)) {
        btnChiudiClick();
        return;
    }
    // Found again in the archive beside the window, by its line: tickets
    // appended meanwhile do not disturb, and one served meanwhile (its date
    // and time rewritten) no longer matches.
    if (!modLista->Scegli(Trim(lblFile->text()), voce.data().toString()))
        return; // already looking
}

// The answer to Scegli. An empty value means there is no ticket to hand over: nothing is emitted,
// yet the window closes all the same. The signal goes out before the closing, with the trimmed
// ticket and its position in the archive.
void TfrmInAttesa::BigliettoTrovato(const std::optional<TSchedaPosizionata> &scelta)
{
    if (scelta)
        emit BigliettoScelto(Rifilata(scelta->Scheda), scelta->Posizione);
    btnChiudiClick();
}

// Returning true takes the key away from the list. Both Enter keys are consumed even when nothing
// is selected; every other key returns false and goes on to the list as usual.
bool TfrmInAttesa::lstRecordsKeyDown(QKeyEvent *evento)
{
    if (evento->key() != Qt::Key_Return && evento->key() != Qt::Key_Enter)
        return false;
    // With no line selected Enter does nothing: it must not close the list.
    const QModelIndex voce = lstRecords->currentIndex();
    if (voce.isValid() && lstRecords->selectionModel()->isSelected(voce))
        lstRecordsDblClick();
    return true;
}

// Returns whether the click is consumed. Outside the rows it is left to the list; on a row while a
// job is running it is consumed and does nothing, so a second job is not started over the first.
bool TfrmInAttesa::lstRecordsContextPopup(QContextMenuEvent *evento)
{
    const QModelIndex voce = lstRecords->indexAt(evento->pos());
    if (!voce.isValid() || modLista->Lavoro()->InCorso())
        return voce.isValid();
    lstRecords->setCurrentIndex(voce);
    // The text is copied before the question is asked, so the index is not needed again
    // afterwards. The whole line, not only the number, is what tells the model which ticket to
    // mark.
    const QString riga = voce.data().toString();
    // The number fills ten characters from offset 13 of the line, padded with blanks: "A015      "
    // gives "A015". This depends on the column layout of the rows, and a line shorter than that
    // gives an empty number.
    const QString numero = Trim(riga.mid(13, 10));
    if (!Messaggi::Conferma(this, QStringLiteral("Segnare il biglietto %1 come non presente (ASSENTE)?\n\n"
                                                 "Il biglietto non comparirà più tra i clienti in attesa.")
                                      .arg(numero)))
        return true;
    // Set before the job starts, so the notice speaks of the marking and not of a load.
    // AssenteSegnato puts the usual text back.
    frmAttesa->lblCosa->setText(QStringLiteral("Biglietto %1 segnato come non presente.").arg(numero));
    modLista->SegnaAssente(Trim(lblFile->text()), riga);
    return true;
}

// The end of a marking. An error and a ticket no longer waiting each have their message; any other
// outcome passes silently. The list is read again in every case, since the archive may have
// changed even when the marking did not succeed.
void TfrmInAttesa::AssenteSegnato(TEsitoServito esito, TMotivo motivo)
{
    if (esito == TEsitoServito::Errore)
        Messaggi::Avviso(this, QStringLiteral("Il biglietto non è stato segnato come non presente. ")
                                   + FraseMotivo(motivo));
    else if (esito == TEsitoServito::Cambiato)
        Messaggi::Avviso(this, QStringLiteral("Il biglietto non è più in attesa: l'elenco viene aggiornato."));
    // The list as the archive has it now; the search starts again.
    frmAttesa->lblCosa->setText(QStringLiteral("Lettura dei clienti in attesa."));
    FormShow();
}

// The casts rely on the event type tested just before them, so the two tests must stay together.
// Whatever is not consumed here goes to the base class.
bool TfrmInAttesa::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == lstRecords->viewport() && evento->type() == QEvent::ContextMenu)
        return lstRecordsContextPopup(static_cast<QContextMenuEvent *>(evento));
    if (oggetto == lstRecords && evento->type() == QEvent::KeyPress
        && lstRecordsKeyDown(static_cast<QKeyEvent *>(evento)))
        return true;
    return TDialogoFisso::eventFilter(oggetto, evento);
}

void TfrmInAttesa::btnChiudiClick() { ChiudiDialogo(); }

void TfrmInAttesa::PreparaRiepilogo(TReport &report) const
{
    report.ImpostaOrientamento(QPageLayout::Landscape);
    report.ImpostaTesto(QStringLiteral("txtTitolo"),
                        Trim(txtTitolo->text()) + QStringLiteral(" IN DATA ") + DataOggi());
    const QString campo = QStringLiteral("txtRiepilogo");
    report.PulisciRighe(campo);
    for (const QString &riga : modLista->Righe())
        report.AggiungiRiga(campo, riga);
    const qreal altezza = qreal(report.Righe(campo).size()) * AltezzaRigaRiepilogo;
    report.ImpostaAltezzaCampo(campo, altezza);
    report.ImpostaAltezzaBanda(QStringLiteral("MasterData"), altezza + 10);
}

void TfrmInAttesa::btnStampaClick()
{
    PreparaRiepilogo(frxReport);
    // Failures of the engine or the printer are shown in the error report's words.
    TRiuscita stampato = frxReport.Prepara();
    if (stampato)
        stampato = frxReport.Stampa(this);
    if (!stampato)
        MostraErrore(stampato.Errore());
}

void TfrmInAttesa::hideEvent(QHideEvent *evento)
{
    // However the window closes, the list goes with it.
    if (!evento->spontaneous()) {
        // Cancelled before the list is emptied, so that a load under way is not left running for a
        // closed window. A spontaneous hide, such as minimising, skips both steps and keeps the
        // rows, matching showEvent, which does not reload on return.
        modLista->Lavoro()->Annulla();
        modLista->Svuota();
    }
    TDialogoFisso::hideEvent(evento);
}
