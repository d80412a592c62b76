#include "tickets/frmStampaBiglietti.h"

#include "app/frmGuida.h"
#include "app/kit/Attesa.h"
#include "app/kit/Finestre.h"
#include "app/kit/Logo.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/Uffici.h"
#include "tickets/DisegniBiglietti.h"
#include "tickets/frmBiglietti.h"
#include "lavori/LavoroEnte.h"
#include "lavori/LavoroUffici.h"

#include <QCloseEvent>
#include <QLabel>
#include <utility>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

const QString TfrmStampaBiglietti::Didascalia = QStringLiteral(" Smistaturni Pro 3.0 - Stampa Biglietti");

namespace {
const QString TestoTitolo = QStringLiteral("STAMPA BIGLIETTI DEL GIORNO");
const QString TestoSottotitolo =
        QStringLiteral("Seleziona l'ufficio di tuo interesse facendo clic sul riquadro corrispondente.");

// Left edges of the five columns, 187 apart: a tile is 170 wide, which leaves a gap of 17. The
// last tile ends at 786 + 170 = 956, level with the right end of the separator line.
constexpr int SinistraTessere[5] = {38, 225, 412, 599, 786};
// Tops of the two rows. A tile is 260 high, so the first row ends at 362 and the second starts at
// 392, with the separator at 376 between them.
constexpr int LineaIntestazione[2] = {102, 392};

// Marks a label as part of tile `indice` for the window's event filter.
const char *const ProprietaTessera = "smTessera";
} // namespace

TfrmStampaBiglietti::TfrmStampaBiglietti(QWidget *padre)
    : TFinestraLavoro(Didascalia, DisegniBiglietti::BluTitolo, QSize(994, 692), padre)
{
    setObjectName(QStringLiteral("frmStampaBiglietti"));
    QWidget *c = Contenitore();
    lavUffici = new TLavoroUffici(this);
    lavEnte = new TLavoroEnte(this);
    frmAttesa = new TAvvisoAttesa(this, lavUffici, QStringLiteral("Lettura degli operatori e dei servizi degli uffici."));
    frmAttesa->Segui(lavEnte);
    connect(lavUffici, &TLavoroUffici::ufficiLetti, this, &TfrmStampaBiglietti::UfficiLetti);
    connect(lavEnte, &TLavoroEnte::enteLetto, this, &TfrmStampaBiglietti::EnteLetto);
    for (TLavoro *lavoro : std::initializer_list<TLavoro *>{lavUffici, lavEnte})
        connect(lavoro, &TLavoro::annullato, this, [this] { m_scelto = nullptr; });
    using namespace DisegniBiglietti;

    // Title strip and guide square.
    new TRettangolo(c, QRect(16, 16, 898, 58), Qt::white);
    new TRettangolo(c, QRect(920, 16, 58, 58), Qt::white);
    icoIcona = NuovaImmagine(c, QStringLiteral("icoIcona"), QRect(20, 20, 52, 50),
                             [](QPainter &p, const QRect &r) { IconaBiglietto(p, r); });
    icoTitolo = NuovaImmagine(c, QStringLiteral("icoTitolo"), QRect(94, 25, 373, 25), [](QPainter &p, const QRect &r) {
        QFont font(QStringLiteral("Verdana"));
        font.setBold(true);
        font.setItalic(true);
        font.setPixelSize(20);
        Scritta(p, r, TestoTitolo, font, QColor(0xD0, 0x10, 0x10));
    });
    icoTitolo->setAccessibleName(TestoTitolo);
    icoSottotitolo = NuovaImmagine(c, QStringLiteral("icoSottotitolo"), QRect(94, 50, 639, 22),
                                   [](QPainter &p, const QRect &r) {
                                       QFont font(QStringLiteral("Verdana"));
                                       font.setItalic(true);
                                       font.setPixelSize(14);
                                       Scritta(p, r, TestoSottotitolo, font, QColor(0x20, 0x20, 0x20));
                                   });
    icoSottotitolo->setAccessibleName(TestoSottotitolo);
    imgGuida = NuovaImmagine(c, QStringLiteral("imgGuida"), QRect(931, 28, 36, 36),
                             [](QPainter &p, const QRect &r) { Guida(p, r); });
    imgGuida->RendiCliccabile(QStringLiteral("Guida"));
    connect(imgGuida, &TImmagine::clicked, this, &TfrmStampaBiglietti::imgGuidaClick);

    // The panels behind the tiles, and the line between the two rows.
    new TRettangolo(c, QRect(16, 80, 962, 594), GrigioAzzurro);
    new TRettangolo(c, QRect(24, 88, 946, 578), Azzurro);
    shpSepara = new TRettangolo(c, QRect(38, 376, 918, 3), Qt::white);
    shpSepara->setObjectName(QStringLiteral("shpSepara"));

    for (const TUfficio &ufficio : Uffici::Tutti()) {
        const int i = ufficio.Posizione - 1;
        const int x = SinistraTessere[i % 5];
        const int y = LineaIntestazione[i / 5];
        const int xEtichette = x + (i % 5 == 4 ? 3 : 4);
        const QString lettera = ufficio.Lettera;
        const auto clic = [this, &ufficio] { appUfficioClick(ufficio); };

        topUfficio[i] = NuovaImmagine(c, QStringLiteral("topUfficio_") + lettera, QRect(x, y, 170, 26),
                                      [nome = ufficio.NomeVisualizzato](QPainter &p, const QRect &r) {
                                          Intestazione(p, r, nome);
                                      });
        bkgUfficio[i] = new TRettangolo(c, QRect(x, y + 32, 170, 174), Qt::white);
        bkgUfficio[i]->setObjectName(QStringLiteral("bkgUfficio_") + lettera);
        appUfficio[i] = NuovaImmagine(c, QStringLiteral("appUfficio_") + lettera, QRect(x + 10, y + 42, 150, 154),
                                      [l = ufficio.Lettera](QPainter &p, const QRect &r) {
                                          ManoConBiglietto(p, r, l);
                                      });
        botUfficio[i] = NuovaImmagine(c, QStringLiteral("botUfficio_") + lettera, QRect(x, y + 212, 170, 48),
                                      [](QPainter &p, const QRect &r) { p.fillRect(r, Qt::black); });
        // Cut at the end only, so that a long text still shows how it begins.
        lblOperatore[i] = PreparaEtichetta(new TEtichettaTroncata(c), QStringLiteral("lblOperatore_") + lettera,
                                           QStringLiteral("Operatore"), QRect(xEtichette, y + 215, 162, 20),
                                           FontVerdana(12), Qt::white, Qt::AlignCenter);
        lblServizi[i] = PreparaEtichetta(new TEtichettaTroncata(c), QStringLiteral("lblServizi_") + lettera,
                                         QStringLiteral("Servizi"), QRect(xEtichette, y + 236, 162, 20),
                                         FontVerdana(12), QColor(0xFF, 0xFF, 0x00), Qt::AlignCenter);

        // The tile's picture is the one keyboard stop; the other parts answer the mouse.
        appUfficio[i]->RendiCliccabile(QStringLiteral("Biglietto ") + ufficio.NomeVisualizzato);
        for (TImmagine *parte : {topUfficio[i], botUfficio[i]}) {
            parte->RendiCliccabile(ufficio.NomeVisualizzato);
            parte->setFocusPolicy(Qt::NoFocus);
        }
        for (TImmagine *parte : {topUfficio[i], appUfficio[i], botUfficio[i]})
            connect(parte, &TImmagine::clicked, this, clic);
        for (QLabel *etichetta : {lblOperatore[i], lblServizi[i]}) {
            // Texts from the settings file are shown literally, never as markup.
            etichetta->setTextFormat(Qt::PlainText);
            etichetta->setCursor(Qt::PointingHandCursor);
            etichetta->setProperty(ProprietaTessera, i);
            etichetta->installEventFilter(this);
        }
    }
}

bool TfrmStampaBiglietti::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The two labels of a tile do what its pictures do.
    const QVariant tessera = oggetto->property(ProprietaTessera);
    // Tests that the property exists, not its value: index 0, the first tile, counts as well.
    if (tessera.isValid()) {
        // A left press is consumed here, so neither the label nor its parents act on it. The
        // second press of a double click arrives as its own event type and is treated alike.
        if (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick) {
            return static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton;
        }
        if (evento->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(evento);
            auto *etichetta = static_cast<QWidget *>(oggetto);
            // Acts on release and only inside the label, so dragging off it before letting go
            // abandons the click.
            if (mouse->button() == Qt::LeftButton && etichetta->rect().contains(mouse->position().toPoint())) {
                // The stored index is position minus 1, so this finds the right office only while
                // the table is in position order.
                appUfficioClick(Uffici::Tutti()[size_t(tessera.toInt())]);
                return true;
            }
        }
    }
    return TFinestraLavoro::eventFilter(oggetto, evento);
}

void TfrmStampaBiglietti::showEvent(QShowEvent *evento)
{
    TFinestraLavoro::showEvent(evento);
    // Restoring from the task bar, or a ticket window closing, is not a new showing.
    if (!evento->spontaneous())
        FormShow();
}

void TfrmStampaBiglietti::closeEvent(QCloseEvent *evento)
{
    FormClose();
    evento->accept();
}

void TfrmStampaBiglietti::FormShow()
{
    m_scelto = nullptr;
    lavUffici->Annulla();
    lavEnte->Annulla();
    lavUffici->LeggiUffici(TCartella::Programma());
}

void TfrmStampaBiglietti::UfficiLetti(const QList<TDatiUfficio> &uffici)
{
    for (const TUfficio &ufficio : Uffici::Tutti()) {
        // As stored, blanks included: trimming happens when they are handed on.
        const TDatiUfficio &dati = uffici.at(ufficio.Posizione - 1);
        QLabel *operatore = lblOperatore[size_t(ufficio.Posizione - 1)];
        QLabel *servizi = lblServizi[size_t(ufficio.Posizione - 1)];
        operatore->setText(dati.Operatore);
        servizi->setText(dati.Servizi);
        // A text too long for its tile is cut at its end and shows whole on hover.
        TestoInteroSeTagliato(operatore);
        TestoInteroSeTagliato(servizi);
    }
    // Then the organisation's name and logo, which head receipt tickets; a
    // tile chosen meanwhile still waits for them.
    m_denominazione.clear();
    m_logo = QImage();
    lavEnte->LeggiEnte(TCartella::Programma(), true);
}

void TfrmStampaBiglietti::EnteLetto(const TDatiEnte &ente, const TFileLetto &logo)
{
    m_denominazione = Trim(ente.Denominazione);
    m_logo = logo.Dati ? LogoDaDati(*logo.Dati) : QImage();
    // The pointer is cleared before the click is replayed, so one choice opens one window. The job
    // must no longer be InCorso at this point, or the click would only be stored again.
    if (const TUfficio *scelto = std::exchange(m_scelto, nullptr))
        appUfficioClick(*scelto);
}

void TfrmStampaBiglietti::FormClose()
{
    MostraAvvio();
}

void TfrmStampaBiglietti::appUfficioClick(const TUfficio &ufficio)
{
    // The ticket carries the office's operator and services: it waits for them.
    if (lavUffici->InCorso() || lavEnte->InCorso()) {
        m_scelto = &ufficio;
        return;
    }
    const size_t i = size_t(ufficio.Posizione - 1);
    // One reading of the clock: the archive's year, the date and the time agree
    // even at midnight.
    const QDateTime adesso = Orologio::Adesso();
    TfrmBiglietti biglietti(this);
    biglietti.lblFile->setText(TCartella::Programma().File(TestoAnno(adesso.date()) + ufficio.Estensione));
    biglietti.lblOperatore->setText(Trim(lblOperatore[i]->text()));
    biglietti.lblServizi->setText(Trim(lblServizi[i]->text()));
    biglietti.lblUfficio->setText(ufficio.NomeVisualizzato);
    biglietti.lblData->setText(TestoData(adesso.date()));
    biglietti.lblOra->setText(TestoOra(adesso.time()));
    biglietti.lblDenominazione->setText(m_denominazione);
    if (!m_logo.isNull())
        biglietti.imgLogo->setPixmap(QPixmap::fromImage(m_logo));
    biglietti.MostraModale();
}

void TfrmStampaBiglietti::imgGuidaClick()
{
    ApriGuida(this, TArgomentoGuida::StampaBiglietti);
}
