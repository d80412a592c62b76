#include "statistiche/frmStatistiche.h"

#include "app/kit/Applicazione.h"
#include "app/kit/Attesa.h"
#include "app/kit/CampoData.h"
#include "app/kit/Controlli.h"
#include "app/kit/Messaggi.h"
#include "data/Cartella.h"
#include "data/Orologio.h"
#include "data/StatisticheTesti.h"
#include "data/Uffici.h"
#include "lavori/LavoroAssenti.h"
#include "lavori/LavoroStatistiche.h"
#include "lavori/Esporta.h"
#include "setup/DialogoFile.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QValueAxis>

namespace {
// Height of one printed line of the table, report units.
constexpr qreal AltezzaRigaStampa = 14.0;
// Past this many days the chart per day is a line: bars would be too thin.
constexpr int MassimoBarreGiorni = 62;
// The hours the chart per hour always shows.
constexpr int PrimaOraMostrata = 7;
constexpr int UltimaOraMostrata = 19;

const QColor BluGrafici(0x3E, 0x86, 0xD1);
const QString LayoutStatistiche = QStringLiteral(":/reports/Statistiche.json"); // A4 portrait

// Builds an empty chart inside its view; DisegnaGrafici adds the series and axes at each result.
// The view takes ownership of the chart and padre owns the view, so nothing here needs deleting by
// hand. The legend is hidden because each chart carries a single series that its title already
// names.
QChartView *NuovoGrafico(QWidget *padre, const QString &nome, const QString &titolo, const QRect &posto)
{
    auto *grafico = new QChart;
    grafico->setTitle(titolo);
    grafico->setTitleFont(FontVerdana(9, true));
    grafico->legend()->hide();
    grafico->setMargins(QMargins(4, 4, 4, 4));
    auto *vista = new QChartView(grafico, padre);
    vista->setObjectName(nome);
    vista->setAccessibleName(titolo);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setGeometry(posto);
    return vista;
}

// The value axis from 0, in whole steps: one per ticket up to ten, round
// ones beyond.
QValueAxis *AsseConteggi(qint64 massimo)
{
    auto *asse = new QValueAxis;
    // A top of at least 1 keeps the range from collapsing to 0..0 when there are no tickets.
    const qint64 cima = qMax<qint64>(massimo, 1);
    asse->setRange(0, qreal(cima));
    // A range of 0..n needs n + 1 ticks to step by one: a maximum of 7 gives 8 ticks, 0 to 7. The
    // labels are printed as whole numbers, so fractional steps would show repeated or misleading
    // values.
    if (cima <= 10)
        asse->setTickCount(int(cima) + 1);
    else
        asse->applyNiceNumbers();
    asse->setLabelFormat(QStringLiteral("%d"));
    asse->setLabelsFont(FontVerdana(7));
    return asse;
}
} // namespace

const QString TfrmStatistiche::Didascalia = QStringLiteral(" Smistaturni Pro 3.0 - Statistiche");

TfrmStatistiche::TfrmStatistiche(QWidget *padre)
    : TDialogoFisso(Didascalia, QSize(980, 690), Colori::BluAcciaio, padre), repStatistiche(LayoutStatistiche)
{
    setObjectName(QStringLiteral("frmStatistiche"));

    txtTitolo = NuovaEtichetta(this, QStringLiteral("txtTitolo"), QStringLiteral("STATISTICHE"),
                               QRect(10, 8, 960, 40), FontVerdana(20, true), Qt::white, Qt::AlignCenter);

    NuovaEtichetta(this, QStringLiteral("titPeriodo"), QStringLiteral("Periodo:"), QRect(12, 58, 80, 28),
                   FontVerdana(10, true), Qt::white);
    cboPeriodo = new QComboBox(this);
    cboPeriodo->setObjectName(QStringLiteral("cboPeriodo"));
    cboPeriodo->setAccessibleName(QStringLiteral("Periodo"));
    cboPeriodo->setFont(FontVerdana(10));
    cboPeriodo->addItems({QStringLiteral("Oggi"), QStringLiteral("Un giorno"), QStringLiteral("Settimana"),
                          QStringLiteral("Mese"), QStringLiteral("Anno"), QStringLiteral("Dal … al …")});
    cboPeriodo->setGeometry(92, 58, 170, 28);
    NuovaEtichetta(this, QStringLiteral("titDal"), QStringLiteral("Dal:"), QRect(280, 58, 40, 28),
                   FontVerdana(10, true), Qt::white);
    const auto campoData = [this](const QString &nome, const QString &accessibile, const QRect &posto) {
        auto *campo = new TCampoData(this);
        campo->setObjectName(nome);
        campo->txtData->setAccessibleName(accessibile);
        campo->setFont(FontVerdana(10));
        campo->setGeometry(posto);
        return campo;
    };
    dtpDal = campoData(QStringLiteral("dtpDal"), QStringLiteral("Dal giorno"), QRect(320, 58, 130, 28));
    NuovaEtichetta(this, QStringLiteral("titAl"), QStringLiteral("Al:"), QRect(466, 58, 30, 28),
                   FontVerdana(10, true), Qt::white);
    dtpAl = campoData(QStringLiteral("dtpAl"), QStringLiteral("Al giorno"), QRect(496, 58, 130, 28));
    btnCalcola = NuovoPulsante(this, QStringLiteral("btnCalcola"), QStringLiteral("Calcola"),
                               QRect(830, 56, 140, 32), FontVerdana(10, true));

    NuovaEtichetta(this, QStringLiteral("titUffici"), QStringLiteral("Uffici:"), QRect(12, 96, 80, 26),
                   FontVerdana(10, true), Qt::white);
    for (const TUfficio &ufficio : Uffici::Tutti()) {
        auto *scelta = new QCheckBox(QString(ufficio.Lettera), this);
        scelta->setObjectName(QStringLiteral("chkUfficio") + ufficio.Posizione2());
        scelta->setAccessibleName(ufficio.NomeVisualizzato);
        scelta->setFont(FontVerdana(10, true));
        scelta->setChecked(true);
        scelta->setGeometry(92 + (ufficio.Posizione - 1) * 56, 96, 52, 26);
        chkUffici[std::size_t(ufficio.Posizione - 1)] = scelta;
    }
    lblPeriodo = NuovaEtichetta(this, QStringLiteral("lblPeriodo"), QString(), QRect(660, 96, 310, 26),
                                FontVerdana(9), Qt::white, Qt::AlignRight | Qt::AlignVCenter);

    tabTabelle = new QTabWidget(this);
    tabTabelle->setObjectName(QStringLiteral("tabTabelle"));
    tabTabelle->setFont(FontVerdana(9, true));
    tabTabelle->setGeometry(10, 124, 960, 270);
    const auto tabella = [this](const QString &nome, const QString &accessibile, const QStringList &titoli) {
        auto *t = new QTableWidget(0, int(titoli.size()));
        t->setObjectName(nome);
        t->setAccessibleName(accessibile);
        t->setHorizontalHeaderLabels(titoli);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionMode(QAbstractItemView::NoSelection);
        t->verticalHeader()->hide();
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->horizontalHeader()->setFont(FontVerdana(8, true));
        t->setFont(FontVerdana(9));
        t->verticalHeader()->setDefaultSectionSize(19);
        tabTabelle->addTab(t, accessibile);
        return t;
    };
    tblRisultati = tabella(QStringLiteral("tblRisultati"), QStringLiteral("Per ufficio"),
                           StatisticheTesti::Intestazione());
    tblOperatori = tabella(QStringLiteral("tblOperatori"), QStringLiteral("Per operatore"),
                           StatisticheTesti::IntestazioneOperatori());

    chtOre = NuovoGrafico(this, QStringLiteral("chtOre"), QStringLiteral("Biglietti per ora del giorno"),
                          QRect(10, 398, 475, 193));
    chtGiorni = NuovoGrafico(this, QStringLiteral("chtGiorni"), QStringLiteral("Biglietti per giorno"),
                             QRect(495, 398, 475, 193));
    // Four lines: every figure left out of the times, with a letter for each
    // office, and what "n.d." means or that a file was not read whole.
    lblNota = NuovaEtichetta(this, QStringLiteral("lblNota"), QString(), QRect(10, 592, 960, 52), FontVerdana(8),
                             QColor(0xDC, 0x14, 0x3C), Qt::AlignLeft | Qt::AlignTop);
    lblNota->setWordWrap(true);

    btnChiudi = NuovoPulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(10, 644, 150, 34),
                              FontVerdana(10));
    btnAssenti = NuovoPulsante(this, QStringLiteral("btnAssenti"),
                               QStringLiteral("Segna non presenti i biglietti dei giorni passati"),
                               QRect(180, 644, 420, 34), FontVerdana(10));
    btnEsporta = NuovoPulsante(this, QStringLiteral("btnEsporta"), QStringLiteral("Esporta CSV"),
                               QRect(640, 644, 150, 34), FontVerdana(10));
    btnStampa = NuovoPulsante(this, QStringLiteral("btnStampa"), QStringLiteral("Stampa"), QRect(820, 644, 150, 34),
                              FontVerdana(10));

    lavStatistiche = new TLavoroStatistiche(this);
    lavAssenti = new TLavoroAssenti(this);
    lavEsporta = new TLavoroEsporta(this);
    frmAttesa = new TAvvisoAttesa(this, lavStatistiche, QStringLiteral("Lettura degli archivi e dei diari."));

    connect(cboPeriodo, &QComboBox::currentIndexChanged, this, &TfrmStatistiche::cboPeriodoChange);
    connect(btnCalcola, &QPushButton::clicked, this, &TfrmStatistiche::btnCalcolaClick);
    connect(btnEsporta, &QPushButton::clicked, this, &TfrmStatistiche::btnEsportaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStatistiche::btnStampaClick);
    connect(btnAssenti, &QPushButton::clicked, this, &TfrmStatistiche::btnAssentiClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmStatistiche::btnChiudiClick);
    connect(lavStatistiche, &TLavoroStatistiche::calcolate, this, &TfrmStatistiche::Calcolate);
    connect(lavAssenti, &TLavoroAssenti::assentiSegnati, this, &TfrmStatistiche::AssentiSegnati);
    connect(lavEsporta, &TLavoroEsporta::scritto, this, &TfrmStatistiche::Esportato);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Resetting on those would throw away the period the user had chosen.
void TfrmStatistiche::showEvent(QShowEvent *evento)
{
    TDialogoFisso::showEvent(evento);
    if (!evento->spontaneous())
        FormShow();
}

void TfrmStatistiche::FormShow()
{
    const QDate oggi = Orologio::Adesso().date();
    dtpDal->ImpostaData(oggi);
    dtpAl->ImpostaData(oggi);
    cboPeriodo->setCurrentIndex(int(TTipoPeriodo::Oggi));
    cboPeriodoChange();
    btnCalcolaClick();
}

void TfrmStatistiche::cboPeriodoChange()
{
    const auto tipo = TTipoPeriodo(cboPeriodo->currentIndex());
    dtpDal->setEnabled(tipo != TTipoPeriodo::Oggi);
    dtpAl->setEnabled(tipo == TTipoPeriodo::Intervallo);
    // The fields show the period the choice stands for, from the day shown.
    if (const std::optional<TPeriodo> periodo = PeriodoScelto(false))
        MostraPeriodo(*periodo);
}

std::optional<TfrmStatistiche::TPeriodo> TfrmStatistiche::PeriodoScelto(bool avvisa)
{
    const auto tipo = TTipoPeriodo(cboPeriodo->currentIndex());
    const QDate oggi = Orologio::Adesso().date();
    // A date that is not one is refused here, with the text as typed.
    const auto leggi = [&](TCampoData *campo, const QString &nome) -> std::optional<QDate> {
        const std::optional<QDate> scritta = campo->Data();
        if (scritta && scritta->year() >= 1900 && scritta->year() <= 2999)
            return scritta;
        if (avvisa)
            Messaggi::Avviso(this, QStringLiteral("La data \"%1\" del campo \"%2\" non è valida: scriverla come "
                                                  "giorno/mese/anno, per esempio 02/12/2026.")
                                       .arg(campo->Testo(), nome));
        return std::nullopt;
    };
    QDate dal = oggi, al = oggi;
    if (tipo != TTipoPeriodo::Oggi) {
        const std::optional<QDate> d = leggi(dtpDal, QStringLiteral("Dal"));
        if (!d)
            return std::nullopt;
        dal = *d;
    }
    if (tipo == TTipoPeriodo::Intervallo) {
        const std::optional<QDate> a = leggi(dtpAl, QStringLiteral("Al"));
        if (!a)
            return std::nullopt;
        al = *a;
    }
    const auto [primo, ultimo] = StatisticheTesti::Periodo(tipo, oggi, dal, al);
    return TPeriodo{primo, ultimo};
}

void TfrmStatistiche::MostraPeriodo(const TPeriodo &periodo)
{
    dtpDal->ImpostaData(periodo.Dal);
    dtpAl->ImpostaData(periodo.Al);
}

// Returns the ticked offices as positions counted from 1, in the order of Uffici::Tutti. The list
// is empty when none is ticked, and the caller has to deal with that.
QList<int> TfrmStatistiche::UfficiScelti() const
{
    QList<int> posizioni;
    for (const TUfficio &ufficio : Uffici::Tutti())
        if (chkUffici[std::size_t(ufficio.Posizione - 1)]->isChecked())
            posizioni.append(ufficio.Posizione);
    return posizioni;
}

void TfrmStatistiche::btnCalcolaClick()
{
    const std::optional<TPeriodo> periodo = PeriodoScelto(true);
    if (!periodo)
        return;
    const QDate dal = periodo->Dal;
    const QDate al = periodo->Al;
    MostraPeriodo(*periodo);
    const QList<int> uffici = UfficiScelti();
    if (uffici.isEmpty()) {
        Messaggi::Avviso(this, QStringLiteral("Scegliere almeno un ufficio."));
        return;
    }
    frmAttesa->lblCosa->setText(QStringLiteral("Lettura degli archivi e dei diari."));
    if (lavStatistiche->Calcola(TCartella::Programma(), dal, al, uffici)) {
        m_dal = dal;
        m_al = al;
        btnCalcola->setEnabled(false);
    }
}

void TfrmStatistiche::Calcolate(const TStatistiche &statistiche)
{
    btnCalcola->setEnabled(true);
    m_statistiche = statistiche;
    m_calcolate = true;
    lblPeriodo->setText(m_dal == m_al ? QString(QStringLiteral("Giorno ") + TestoData(m_dal))
                                      : QString(QStringLiteral("Dal ") + TestoData(m_dal) + QStringLiteral(" al ")
                                                + TestoData(m_al)));
    const auto riempi = [](QTableWidget *tabella, const QList<QStringList> &righe, bool totale) {
        tabella->setRowCount(int(righe.size()));
        for (int r = 0; r < righe.size(); ++r) {
            for (int c = 0; c < righe.at(r).size(); ++c) {
                auto *cella = new QTableWidgetItem(righe.at(r).at(c));
                cella->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                               : Qt::Alignment(Qt::AlignCenter));
                if (totale && r == righe.size() - 1)
                    cella->setFont(FontVerdana(9, true));
                tabella->setItem(r, c, cella);
            }
        }
    };
    riempi(tblRisultati, StatisticheTesti::Righe(statistiche), true);
    riempi(tblOperatori, StatisticheTesti::RigheOperatori(statistiche), false);
    QString nota = statistiche.Completa
                       ? QStringLiteral("I tempi \"n.d.\" mancano dal diario (biglietti di postazioni che non lo "
                                        "tengono, o non ancora chiamati).")
                       : QStringLiteral("Attenzione: un archivio o un diario non si è potuto leggere per intero; "
                                        "i numeri non lo contano.");
    // What the times leave out first, then what "n.d." means.
    QStringList note = StatisticheTesti::NoteNonValidi(statistiche);
    if (const QString dopo = StatisticheTesti::NotaChiamatiDopo(statistiche); !dopo.isEmpty())
        note.prepend(dopo);
    lblNota->setText((note << nota).join(QLatin1Char(' ')));
    DisegnaGrafici();
}

namespace {
// Empties a chart for new series and axes.
void Svuota(QChart *grafico)
{
    grafico->removeAllSeries();
    for (QAbstractAxis *asse : grafico->axes())
        grafico->removeAxis(asse);
}

void TitoloAsse(QAbstractAxis *asse, const QString &titolo)
{
    asse->setTitleText(titolo);
    asse->setTitleFont(FontVerdana(7, true));
}

// The width a chart's plot may take: the view, less the value axis with its
// labels and title, and the margins.
qreal LarghezzaUtile(const QChartView *vista)
{
    return qMax<qreal>(vista->width() - 70, 100);
}

// The axis under the days of the period (bars or points at 0, 1, …): a
// label every so many days, or at each month's start over a long period, so
// that no label has less room than its own width.
QCategoryAxis *AsseGiorni(const QDate &dal, const QDate &al, qreal larghezza)
{
    auto *asse = new QCategoryAxis;
    asse->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const QFont font = FontVerdana(7);
    asse->setLabelsFont(font);
    const qint64 giorni = dal.daysTo(al) + 1;
    asse->setRange(-0.5, qreal(giorni) - 0.5);
    const QFontMetricsF misure(font);
    const qreal perGiorno = larghezza / qreal(giorni);
    const qreal etichetta = misure.horizontalAdvance(QStringLiteral("00/00")) + 10;
    if (perGiorno * 7 >= etichetta || giorni <= 7) {
        // Every day, or every other, or each Monday.
        int passo = 1;
        for (const int p : {1, 2, 7, 14}) {
            passo = p;
            if (perGiorno * p >= etichetta)
                break;
        }
        for (qint64 i = 0; i < giorni; ++i) {
            const QDate g = dal.addDays(i);
            if (passo >= 7 ? g.dayOfWeek() == 1 && (passo == 7 || (dal.daysTo(g) / 7) % 2 == 0)
                           : i % passo == 0)
                asse->append(g.toString(QStringLiteral("dd/MM")), qreal(i));
        }
        if (asse->count() == 0)
            asse->append(dal.toString(QStringLiteral("dd/MM")), 0);
        return asse;
    }
    // Months by their Italian short names, every month or every few.
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    const bool anni = dal.year() != al.year();
    QList<QDate> inizi;
    for (QDate m(dal.year(), dal.month(), 1); m <= al; m = m.addMonths(1))
        inizi.append(m < dal ? dal : m);
    const qreal mese = misure.horizontalAdvance(QStringLiteral("mmm 00")) + 10;
    int passo = 1;
    while (passo < 12 && perGiorno * 30 * passo < mese)
        ++passo;
    for (qsizetype k = 0; k < inizi.size(); k += passo) {
        const QDate g = inizi.at(k);
        QString testo = italiano.monthName(g.month(), QLocale::ShortFormat);
        if (anni)
            testo += QLatin1Char(' ') + g.toString(QStringLiteral("yy"));
        asse->append(testo, qreal(dal.daysTo(g)));
    }
    return asse;
}
} // namespace

void TfrmStatistiche::DisegnaGrafici()
{
    const TConteggi &totale = m_statistiche.Totale;

    QChart *ore = chtOre->chart();
    Svuota(ore);
    auto *perOra = new QBarSet(QStringLiteral("Biglietti"));
    perOra->setColor(BluGrafici);
    // The practice's day, widened to any hour that had tickets: 24 bars
    // would leave no room for their labels.
    int prima = PrimaOraMostrata;
    int ultima = UltimaOraMostrata;
    for (int ora = 0; ora < 24; ++ora) {
        if (totale.PerOra[std::size_t(ora)] > 0) {
            prima = qMin(prima, ora);
            ultima = qMax(ultima, ora);
        }
    }
    QStringList etichetteOre;
    qint64 massimo = 0;
    for (int ora = prima; ora <= ultima; ++ora) {
        *perOra << qreal(totale.PerOra[std::size_t(ora)]);
        etichetteOre << QString::number(ora);
        massimo = qMax(massimo, totale.PerOra[std::size_t(ora)]);
    }
    auto *serieOre = new QBarSeries;
    serieOre->append(perOra);
    serieOre->setBarWidth(0.8);
    ore->addSeries(serieOre);
    auto *asseOre = new QBarCategoryAxis;
    asseOre->append(etichetteOre);
    asseOre->setLabelsFont(FontVerdana(7));
    TitoloAsse(asseOre, QStringLiteral("Ora del giorno"));
    ore->addAxis(asseOre, Qt::AlignBottom);
    serieOre->attachAxis(asseOre);
    QValueAxis *conteggiOre = AsseConteggi(massimo);
    TitoloAsse(conteggiOre, QStringLiteral("Biglietti emessi"));
    ore->addAxis(conteggiOre, Qt::AlignLeft);
    serieOre->attachAxis(conteggiOre);

    QChart *giorni = chtGiorni->chart();
    Svuota(giorni);
    const qint64 numeroGiorni = m_dal.daysTo(m_al) + 1;
    massimo = 0;
    for (const TGiornata &g : totale.PerGiorno)
        massimo = qMax(massimo, g.Emessi);
    QCategoryAxis *asse = AsseGiorni(m_dal, m_al, LarghezzaUtile(chtGiorni));
    TitoloAsse(asse, numeroGiorni > MassimoBarreGiorni ? QStringLiteral("Giorno (inizio del mese)")
                                                       : QStringLiteral("Giorno"));
    QValueAxis *conteggi = AsseConteggi(massimo);
    TitoloAsse(conteggi, QStringLiteral("Biglietti emessi"));
    QAbstractSeries *serie = nullptr;
    if (numeroGiorni <= MassimoBarreGiorni) {
        auto *perGiorno = new QBarSet(QStringLiteral("Biglietti"));
        perGiorno->setColor(BluGrafici);
        for (QDate g = m_dal; g <= m_al; g = g.addDays(1))
            *perGiorno << qreal(totale.PerGiorno.value(g).Emessi);
        auto *barre = new QBarSeries;
        barre->append(perGiorno);
        barre->setBarWidth(0.8);
        serie = barre;
    } else {
        auto *linea = new QLineSeries;
        linea->setColor(BluGrafici);
        qreal i = 0;
        for (QDate g = m_dal; g <= m_al; g = g.addDays(1), ++i)
            linea->append(i, qreal(totale.PerGiorno.value(g).Emessi));
        serie = linea;
    }
    giorni->addSeries(serie);
    giorni->addAxis(asse, Qt::AlignBottom);
    serie->attachAxis(asse);
    giorni->addAxis(conteggi, Qt::AlignLeft);
    serie->attachAxis(conteggi);
}

void TfrmStatistiche::btnEsportaClick()
{
    if (!m_calcolate || lavEsporta->InCorso())
        return;
    DialogoFile::TRichiesta richiesta;
    richiesta.Titolo = QStringLiteral("Salvare le statistiche in un file CSV.");
    richiesta.Filtro = QStringLiteral("File CSV (*.csv)|*.csv");
    richiesta.EstensionePredefinita = QStringLiteral("csv");
    const auto giorno = [](const QDate &d) { return d.toString(QStringLiteral("dd-MM-yyyy")); };
    richiesta.Nome = m_dal == m_al ? QStringLiteral("Statistiche %1.csv").arg(giorno(m_dal))
                                   : QStringLiteral("Statistiche %1 %2.csv").arg(giorno(m_dal), giorno(m_al));
    const std::optional<QString> percorso = DialogoFile::Salva(this, richiesta);
    if (!percorso)
        return;
    m_esportazione = DialogoFile::ConEstensione(*percorso, QStringLiteral("csv"));
    m_csv = StatisticheTesti::Csv(m_statistiche, m_dal, m_al);
    lavEsporta->Scrivi(m_esportazione, m_csv, CartelleProtette(), false);
}

QStringList TfrmStatistiche::CartelleProtette()
{
    return {TCartella::Programma().Percorso(), QCoreApplication::applicationDirPath()};
}

void TfrmStatistiche::Esportato(TEsitoEsporta esito, TMotivo motivo)
{
    const QString nome = QFileInfo(m_esportazione).fileName();
    switch (esito) {
    case TEsitoEsporta::Scritto:
        Messaggi::Avviso(this, QStringLiteral("Le statistiche sono state salvate nel file \"%1\".")
                                   .arg(QDir::toNativeSeparators(m_esportazione)));
        break;
    case TEsitoEsporta::Esiste:
        if (Messaggi::Conferma(this, QStringLiteral("Il file \"%1\" esiste già. Sostituirlo con le statistiche?")
                                         .arg(nome)))
            lavEsporta->Scrivi(m_esportazione, m_csv, CartelleProtette(), true);
        break;
    case TEsitoEsporta::CartellaProgramma:
        Messaggi::Avviso(this, QStringLiteral("Il file CSV non è stato scritto: \"%1\" è nella cartella del "
                                              "programma, dove stanno gli archivi, il diario e le impostazioni "
                                              "dello studio, che non vanno mai sostituiti. Scegliere un'altra "
                                              "cartella, per esempio Documenti.")
                                   .arg(nome));
        break;
    case TEsitoEsporta::NonScritto:
        Messaggi::Avviso(this, QStringLiteral("Il file CSV non è stato scritto. ") + FraseMotivo(motivo));
        break;
    }
}

void TfrmStatistiche::PreparaStampa(TReport &report) const
{
    report.ImpostaOrientamento(QPageLayout::Portrait);
    report.ImpostaTesto(QStringLiteral("txtTitolo"), QStringLiteral("STATISTICHE - ") + lblPeriodo->text());
    const QString campo = QStringLiteral("txtTabella");
    report.ImpostaRighe(campo, StatisticheTesti::RigheInColonne(m_statistiche));
    const qreal altezza = qreal(report.Righe(campo).size()) * AltezzaRigaStampa;
    report.ImpostaAltezzaCampo(campo, altezza);
    report.ImpostaAltezzaBanda(QStringLiteral("Tabella"), altezza + 10);
    // The charts as they are on screen, at twice their size for the paper.
    const auto immagine = [](QChartView *vista) {
        QImage grande(vista->size() * 2, QImage::Format_ARGB32);
        grande.fill(Qt::white);
        QPainter pittore(&grande);
        pittore.setRenderHint(QPainter::Antialiasing);
        vista->render(&pittore, QRectF(QPointF(0, 0), QSizeF(grande.size())));
        return grande;
    };
    report.ImpostaImmagine(QStringLiteral("imgOre"), immagine(chtOre));
    report.ImpostaImmagine(QStringLiteral("imgGiorni"), immagine(chtGiorni));
}

void TfrmStatistiche::btnStampaClick()
{
    if (!m_calcolate)
        return;
    PreparaStampa(repStatistiche);
    // Failures of the engine or the printer are shown in the error report's words.
    TRiuscita stampato = repStatistiche.Prepara();
    if (stampato)
        stampato = repStatistiche.Stampa(this);
    if (!stampato)
        MostraErrore(stampato.Errore());
}

// Asks first, because this changes the stored tickets and not just the view. It covers every
// office whatever is ticked above, and passes today's date as the limit so that today's waiting
// tickets are left alone.
void TfrmStatistiche::btnAssentiClick()
{
    if (lavAssenti->InCorso())
        return;
    if (!Messaggi::Conferma(this, QStringLiteral("Segnare come non presenti (ASSENTE) tutti i biglietti ancora in "
                                                 "attesa emessi prima di oggi, in tutti gli uffici?\n\n"
                                                 "Non compariranno più tra i clienti in attesa.")))
        return;
    QList<int> tutti;
    for (const TUfficio &ufficio : Uffici::Tutti())
        tutti.append(ufficio.Posizione);
    lavAssenti->SegnaAssentiPrima(TCartella::Programma(), Orologio::Adesso().date(), tutti);
}

// A count and a failure can arrive together, when some offices were updated and another was not,
// so the reason is added to the count instead of replacing it.
void TfrmStatistiche::AssentiSegnati(qint64 quanti, TMotivo motivo)
{
    QString testo = quanti == 1 ? QStringLiteral("1 biglietto dei giorni passati è stato segnato come non presente.")
                                : QStringLiteral("%1 biglietti dei giorni passati sono stati segnati come non "
                                                 "presenti.")
                                      .arg(quanti);
    if (motivo != TMotivo::Nessuno)
        testo += QStringLiteral(" L'archivio di almeno un ufficio non si è potuto aggiornare. ") + FraseMotivo(motivo);
    Messaggi::Avviso(this, testo);
    // The marking changes the figures on show, so they are calculated again with the period and
    // offices now selected.
    btnCalcolaClick();
}

// Stops a calculation still under way before closing. The export and marking jobs are not
// cancelled here.
void TfrmStatistiche::btnChiudiClick()
{
    lavStatistiche->Annulla();
    ChiudiDialogo();
}
