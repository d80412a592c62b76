#include "calling/frmDisplayChiamate.h"

#include "app/kit/Applicazione.h"
#include "app/kit/Controlli.h"
#include "app/kit/Finestre.h"
#include "app/kit/Logo.h"
#include "app/kit/Messaggi.h"
#include "calling/AvvisoVoce.h"
#include "calling/Disegni.h"
#include "calling/MediaPlayer.h"
#include "calling/ScalaPannello.h"
#include "calling/Scritta.h"
#include "calling/SintesiVocale.h"
#include "data/Annunci.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/PreferenzeLocali.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "lavori/LavoroEnte.h"
#include "lavori/LavoroTabellone.h"

#include <QAction>
#include <QtMath>
#include <cmath>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

namespace {
// The display's type sizes are design units of its 995 x 692 layout, that is
// pixels at 96 dpi: only so does each text fit the box the layout gives it
// (the clock inside the date bar, a history entry inside its box).
QFont Verdana(int pixel, bool grassetto = false)
{
    QFont font = FontVerdana(9, grassetto);
    font.setPixelSize(pixel);
    return font;
}

QFont Courier(int pixel, bool grassetto = false)
{
    QFont font = FontCourier(9, grassetto);
    font.setPixelSize(pixel);
    return font;
}

// Board and settings texts are shown as plain text (the kit's labels are), never as markup.
QLabel *Etichetta(QWidget *padre, const char *nome, const QString &testo, const QRect &posto,
                  const QFont &font, const QColor &colore,
                  Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    return PreparaEtichetta(new TScritta(padre), QString::fromLatin1(nome), testo, posto, font,
                            colore, allineamento);
}

// A label whose size follows its text, from a fixed top-left corner.
QLabel *EtichettaCrescente(QWidget *padre, const char *nome, const QString &testo,
                           const QPoint &angolo, const QFont &font, const QColor &colore)
{
    QLabel *etichetta = Etichetta(padre, nome, testo, QRect(angolo, QSize(10, 10)), font, colore);
    etichetta->adjustSize();
    return etichetta;
}

void ImpostaCrescente(QLabel *etichetta, const QString &testo)
{
    etichetta->setText(testo);
    etichetta->adjustSize();
}

// A picture composed in the units of its design size, drawn at whatever size
// the picture has now: the painter is scaled, so lines and type are drawn at
// that size.
TImmagine::TPittore Scalato(QSize progetto, TImmagine::TPittore pittore)
{
    return [progetto, pittore](QPainter &p, const QRect &r) {
        const qreal fattore = TScalaPannello::Adatta(progetto, r.size());
        p.save();
        p.translate(r.x() + (r.width() - progetto.width() * fattore) / 2,
                    r.y() + (r.height() - progetto.height() * fattore) / 2);
        p.scale(fattore, fattore);
        pittore(p, QRect(QPoint(0, 0), progetto));
        p.restore();
    };
}

TRettangolo *Forma(QWidget *padre, const char *nome, const QRect &posto, const QColor &riempimento,
                   const QColor &bordo = QColor(), qreal spessore = 1)
{
    auto *forma = new TRettangolo(padre, posto, riempimento, bordo, spessore);
    forma->setObjectName(QString::fromLatin1(nome));
    return forma;
}

// The design's parts, in its units: the header down to the date bar, the
// call area, the foot with the opening hours; inside the call area the
// ticket with the number and, beside it, where to go and the previous calls.
const QRectF ProgettoTesta(0, 0, 995, 152);
const QRectF ProgettoChiamata(24, 152, 946, 481);
const QRectF ProgettoPiede(0, 633, 995, 59);
const QRectF ProgettoNumero(38, 158, 436, 471);
const QRectF ProgettoDestra(488, 178, 462, 431);

// The design's shape holds within this share: past it the panel would
// leave bands of unused screen, and the screen's own layout is used.
constexpr qreal TolleranzaForma = 0.02;

// The largest type at which `testo` fills `scatola`: as tall as the box
// allows, narrowed down to three quarters of its width if need be, then
// smaller until it fits the width.
QFont FontPerScatola(QFont font, const QString &testo, QSize scatola, qreal riempimento = 0.94)
{
    font.setStretch(QFont::Unstretched);
    font.setPixelSize(100);
    const qreal altezza = QFontMetricsF(font).height();
    int pixel = qMax(6, int(scatola.height() * 100 / altezza));
    font.setPixelSize(pixel);
    const qreal largo = scatola.width() * riempimento;
    qreal misura = QFontMetricsF(font).horizontalAdvance(testo);
    if (misura > largo) {
        font.setStretch(qMax(75, int(100 * largo / misura)));
        misura = QFontMetricsF(font).horizontalAdvance(testo);
        if (misura > largo) {
            pixel = qMax(6, int(pixel * largo / misura));
            font.setPixelSize(pixel);
        }
    }
    return font;
}

// A design type at `fattore`, never below `minimo` pixels.
QFont Alzato(QFont font, qreal fattore, int minimo)
{
    font.setPixelSize(qMax(minimo, int(std::lround(font.pixelSize() * fattore))));
    return font;
}

// The lines `testo` takes at `font` in `larghezza`, at most `massimo`.
int RigheDi(const QString &testo, const QFont &font, qreal larghezza, int massimo = 2)
{
    return qBound(1, int(TScritta::Righe(testo, font, int(larghezza)).size()), massimo);
}

const QString OrologioCampione = QStringLiteral("ORE  00:00:00");

} // namespace

TfrmDisplayChiamate::TBande TfrmDisplayChiamate::MisuraBande(QSizeF finestra, qreal fx, qreal fb)
{
    // In design units: the logo and the header bar from 16 down, the date
    // bar 22 below the header, the call area 7 below it; the hours bar 7
    // below the call area, 26 above the bottom.
    TBande b;
    const qreal w = finestra.width();
    const qreal fattore = qMin(fx, fb);
    b.Margine = 4 * fb;
    // The logo as tall as the header bar it stands beside, within a share
    // of the width; the bar as tall as its lines (measured again once the
    // logo has taken its width).
    b.Logo = qMin(w * 0.15, 74 * fb);
    for (int volta = 0; volta < 2; ++volta) {
        const qreal testo = (w - 17 * fx) - (16 * fx + b.Logo + 8 * fx) - 20 * fx;
        qreal righe = 0;
        for (QLabel *etichetta : {txtDenominazione, txtIndirizzo, txtRecapiti}) {
            const QFont font = Alzato(m_scala->Font(etichetta), fattore, m_minimoTv);
            righe += RigheDi(etichetta->text(), font, testo) * QFontMetricsF(font).lineSpacing();
        }
        b.Barra = qMax(74 * fb, righe + 2 * b.Margine);
        if (volta == 0)
            b.Logo = qMin(w * 0.15, b.Barra);
    }
    b.Logo = qMin(b.Logo, b.Barra);

    const qreal larghezza = w - 49 * fx;
    const QFont fontData = Alzato(m_scala->Font(txtDataServizio), fattore, m_minimoTv);
    const QFont ora = Alzato(m_scala->Font(txtOra), fattore, m_minimoTv);
    const qreal spazio = 10 * fx;
    // The date centred in what the clock leaves of the bar, or above it.
    b.DataSuDueRighe = QFontMetricsF(fontData).horizontalAdvance(txtDataServizio->text())
                           + QFontMetricsF(ora).horizontalAdvance(OrologioCampione) + 3 * spazio
                       > larghezza;
    const qreal riga = qMax(QFontMetricsF(fontData).lineSpacing(), QFontMetricsF(ora).lineSpacing());
    b.Data = qMax(33 * fb, (b.DataSuDueRighe ? 2 : 1) * riga + 2 * b.Margine);
    b.Testa = 16 * fb + b.Barra + 22 * fb + b.Data + 7 * fb;

    const QFont orari = Alzato(m_scala->Font(txtOrari), fattore, m_minimoTv);
    b.Orari = qMax(26 * fb, RigheDi(txtOrari->text(), orari, larghezza - 20 * fx) * QFontMetricsF(orari).lineSpacing()
                                + 2 * b.Margine);
    b.Piede = 7 * fb + b.Orari + 26 * fb;
    return b;
}

void TfrmDisplayChiamate::DisponiBande(const TBande &b, QSizeF finestra, qreal fx, qreal fb)
{
    const qreal w = finestra.width(), h = finestra.height();
    const qreal fattore = qMin(fx, fb);
    QWidget *p = Contenitore();
    const auto posa = [p](const char *nome, const QRectF &posto) {
        if (auto *controllo = p->findChild<QWidget *>(QString::fromLatin1(nome)))
            controllo->setGeometry(posto.toAlignedRect());
    };
    const qreal alto = 16 * fb;
    const QRectF logo(16 * fx, alto + (b.Barra - b.Logo) / 2, b.Logo, b.Logo);
    posa("shpLogo", logo);
    imgLogo->setGeometry(logo.adjusted(logo.width() * 2 / 74, logo.width() * 2 / 74, -logo.width() * 2 / 74,
                                       -logo.width() * 2 / 74)
                             .toAlignedRect());
    const QRectF barra(QPointF(logo.right() + 8 * fx, alto), QPointF(w - 17 * fx, alto + b.Barra));
    posa("shpTestata", barra);
    for (QLabel *etichetta : {txtDenominazione, txtIndirizzo, txtRecapiti}) {
        etichetta->setFont(Alzato(m_scala->Font(etichetta), fattore, m_minimoTv));
        etichetta->move(int(barra.left() + 10 * fx), int(barra.top() + b.Margine));
    }

    const QRectF giorno(24 * fx, barra.bottom() + 22 * fb, w - 49 * fx, b.Data);
    posa("shpData", giorno);
    txtDataServizio->setFont(Alzato(m_scala->Font(txtDataServizio), fattore, m_minimoTv));
    txtOra->setFont(Alzato(m_scala->Font(txtOra), fattore, m_minimoTv));
    const QFontMetricsF ora(txtOra->font());
    const qreal largoOra = ora.horizontalAdvance(OrologioCampione);
    const qreal spazio = 10 * fx;
    if (b.DataSuDueRighe) {
        const qreal riga = (giorno.height() - 2 * b.Margine) / 2;
        txtDataServizio->setGeometry(
            QRectF(giorno.left() + spazio, giorno.top() + b.Margine, giorno.width() - 2 * spazio, riga)
                .toAlignedRect());
        txtOra->move(int(giorno.center().x() - largoOra / 2),
                     int(giorno.top() + b.Margine + riga + (riga - ora.height()) / 2));
    } else {
        txtDataServizio->setGeometry(
            QRectF(giorno.left() + spazio, giorno.top(), giorno.width() - largoOra - 3 * spazio, giorno.height())
                .toAlignedRect());
        txtOra->move(int(giorno.right() - spazio - largoOra), int(giorno.top() + (giorno.height() - ora.height()) / 2));
    }
    txtOra->adjustSize();

    const QRectF orari(24 * fx, h - b.Piede + 7 * fb, w - 49 * fx, b.Orari);
    posa("shpOrari", orari);
    txtOrari->setFont(Alzato(m_scala->Font(txtOrari), fattore, m_minimoTv));
    txtOrari->setGeometry(orari.adjusted(10 * fx, b.Margine, -10 * fx, -b.Margine).toAlignedRect());
}

TfrmDisplayChiamate::TfrmDisplayChiamate(QWidget *padre)
    : TFinestraLavoro(QStringLiteral(" Smistaturni Pro 3.0 - Chiamata Clienti"),
                      QColor(0x43, 0x6C, 0x97), QSize(995, 692), padre)
{
    setObjectName(QStringLiteral("frmDisplayChiamate"));
    using namespace ColoriChiamate;
    QWidget *p = Contenitore();

    Forma(p, "shpCornice", QRect(0, 0, 995, 692), AzzurroPallido);
    auto *corpo = Forma(p, "shpCorpo", QRect(6, 6, 983, 680), QColor(0x47, 0x73, 0xA4));
    corpo->ImpostaGradiente(QColor(0x47, 0x73, 0xA4), Qt::white);

    // Header: logo, name, address, contacts.
    Forma(p, "shpLogo", QRect(16, 16, 74, 74), Qt::white);
    imgLogo = new QLabel(p);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(18, 18, 70, 70);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgSegnaposto = new TImmagine(p, QStringLiteral("imgSegnaposto"));
    imgSegnaposto->setGeometry(18, 18, 70, 70);
    // The placeholder is drawn when the display is first shown: every copy
    // makes this window at start-up, few ever show it.
    imgSegnaposto->hide();
    auto *testata = Forma(p, "shpTestata", QRect(98, 16, 880, 74), BluAcciaio);
    testata->ImpostaGradiente(BluAcciaio, Qt::white);
    txtDenominazione = EtichettaCrescente(p, "txtDenominazione", QStringLiteral("DENOMINAZIONE"),
                                          QPoint(108, 20), Verdana(18, true), Marrone);
    txtIndirizzo = EtichettaCrescente(p, "txtIndirizzo", QStringLiteral("INDIRIZZO"),
                                      QPoint(108, 45), Verdana(14), Qt::black);
    txtRecapiti = EtichettaCrescente(p, "txtRecapiti", QStringLiteral("RECAPITI"), QPoint(108, 65),
                                     Verdana(14), Qt::black);

    // Date and clock.
    Forma(p, "shpData", QRect(24, 112, 946, 33), BluAcciaio);
    txtDataServizio =
        Etichetta(p, "txtDataServizio", QStringLiteral("CHIAMATA CLIENTI DEL GG/MM/AAAA"),
                  QRect(34, 114, 926, 29), Verdana(18, true), Qt::white, Qt::AlignCenter);
    txtOra = EtichettaCrescente(p, "txtOra", QStringLiteral("ORE  HH:MM:SS"), QPoint(830, 119),
                                Verdana(14, true), Lime);

    // Call area.
    Forma(p, "shpChiamata", QRect(24, 152, 946, 481), Qt::white);
    imgNumero = NuovaImmagine(p, QStringLiteral("imgNumero"), QRect(38, 158, 436, 471),
                  [](QPainter &pittore, const QRect &r) {
                      Disegni::Svg(pittore, QStringLiteral("mano_biglietto.svg"), r);
                  });
    imgNumero->setAccessibleName(QStringLiteral("SERVIAMO IL N."));
    txtServiamo = Etichetta(p, "txtServiamo", QStringLiteral("SERVIAMO IL N."), QRect(162, 270, 301, 30),
                            Verdana(22, true), Qt::white, Qt::AlignCenter);
    txtServiamo->setAutoFillBackground(true);
    QPalette fascia = txtServiamo->palette();
    fascia.setColor(QPalette::Window, QColor(0xB7, 0x1C, 0x1C));
    txtServiamo->setPalette(fascia);
    txtServiamo->hide();
    txtNumeroNew = Etichetta(p, "txtNumeroNew", QStringLiteral("- - -"), QRect(162, 304, 301, 145),
                             Courier(72, true), Qt::black, Qt::AlignCenter);
    NuovaImmagine(p, QStringLiteral("imgRecarsi"), QRect(488, 178, 462, 44),
                  Scalato(QSize(462, 44), [](QPainter &pittore, const QRect &r) {
                      Disegni::Fascia(pittore, r, QStringLiteral("RECARSI PRESSO :"), Qt::black,
                                      QColor(0x30, 0x30, 0x30), Qt::white, 18);
                  }));
    Forma(p, "shpCorrente", QRect(488, 232, 462, 185), Qt::black, Lime, 3);
    txtUfficioNew = Etichetta(p, "txtUfficioNew", QStringLiteral("Ufficio"),
                              QRect(502, 242, 434, 64), Verdana(48, true), Lime);
    txtOperatoreNew = Etichetta(p, "txtOperatoreNew", QStringLiteral("Operatore"),
                                QRect(502, 308, 434, 47), Verdana(28, true), Giallo);
    txtServiziNew = Etichetta(p, "txtServiziNew", QStringLiteral("Servizi"),
                              QRect(502, 358, 434, 47), Verdana(28, true), Qt::white);
    // A long operator or services text takes a second line before it is cut.
    for (QLabel *etichetta : {txtOperatoreNew, txtServiziNew})
        static_cast<TScritta *>(etichetta)->ImpostaRigheMassime(2);
    NuovaImmagine(p, QStringLiteral("imgPrecedenti"), QRect(488, 456, 462, 33),
                  Scalato(QSize(462, 33), [](QPainter &pittore, const QRect &r) {
                      Disegni::Fascia(pittore, r, QStringLiteral("CHIAMATE PRECEDENTI :"),
                                      QColor(0xE8, 0xEE, 0xF4), QColor(0xC8, 0xD6, 0xE3),
                                      QColor(0x1E, 0x3F, 0x63), 14);
                  }));
    Forma(p, "shpPrecedenti", QRect(488, 496, 462, 113), AzzurroChiaro, Lime, 3);
    const QString progettoPrecedente = QStringLiteral("UFFICIO - Biglietto n.");
    txtPrecedente01 = EtichettaCrescente(p, "txtPrecedente01", progettoPrecedente, QPoint(502, 500),
                                         Courier(20, true), Qt::black);
    txtPrecedente02 = EtichettaCrescente(p, "txtPrecedente02", progettoPrecedente, QPoint(502, 526),
                                         Courier(20, true), Marrone);
    txtPrecedente03 = EtichettaCrescente(p, "txtPrecedente03", progettoPrecedente, QPoint(502, 552),
                                         Courier(20, true), Qt::black);
    txtPrecedente04 = EtichettaCrescente(p, "txtPrecedente04", progettoPrecedente, QPoint(502, 578),
                                         Courier(20, true), Marrone);

    // Opening hours.
    Forma(p, "shpOrari", QRect(24, 640, 946, 26), BluAcciaio);
    txtOrari = Etichetta(p, "txtOrari", QStringLiteral("ORARI DI APERTURA"),
                         QRect(34, 642, 926, 22), Verdana(12, true), Qt::white, Qt::AlignCenter);

    memNumero = new QLabel(p);
    memNumero->setObjectName(QStringLiteral("memNumero"));
    memNumero->setTextFormat(Qt::PlainText);
    memNumero->hide();

    // The alert: laid exactly over the call area, above everything in it.
    panAvviso = Forma(p, "panAvviso", QRect(24, 152, 946, 481), Qt::white);
    NuovaImmagine(panAvviso, QStringLiteral("imgAvviso"), QRect((946 - 518) / 2, 18, 518, 440),
                  Scalato(QSize(518, 440), [](QPainter &pittore, const QRect &r) {
                      Disegni::NuovaChiamata(pittore, r);
                  }));
    panAvviso->raise();
    panAvviso->hide();

    // Everything above is the design at 995 x 692; the window draws it at
    // the size it has.
    m_scala = std::make_unique<TScalaPannello>(p);
    for (QLabel *crescente : {txtDenominazione, txtIndirizzo, txtRecapiti, txtOra, txtPrecedente01,
                              txtPrecedente02, txtPrecedente03, txtPrecedente04})
        m_scala->Crescente(crescente);

    MediaPlayer = new TMediaPlayer(this);

    // What is said aloud waits for the alert sound to end.
    Voce = new TSintesiVocale(this);
    Voce->ImpostaOccupato([this] { return MediaPlayer->Suonando(); });
    connect(MediaPlayer, &TMediaPlayer::Terminato, Voce, &TSintesiVocale::Riprendi);
    panVoceMancante = new TAvvisoVoce(this);
    connect(Voce, &TSintesiVocale::VoceMancante, this, &TfrmDisplayChiamate::VoceMancante);

    popDisplay = new QMenu(this);
    popDisplay->setObjectName(QStringLiteral("popDisplay"));
    mnuSchermoIntero = popDisplay->addAction(QStringLiteral("Schermo intero"));
    mnuSchermoIntero->setObjectName(QStringLiteral("mnuSchermoIntero"));
    mnuSchermoIntero->setCheckable(true);
    // Shown in the menu; the key itself is taken by FormKeyDown.
    mnuSchermoIntero->setShortcut(QKeySequence(Qt::Key_F11));
    connect(mnuSchermoIntero, &QAction::triggered, this, &TfrmDisplayChiamate::mnuSchermoInteroClick);
    mnuAnnuncioVocale = popDisplay->addAction(QStringLiteral("Annuncio vocale"));
    mnuAnnuncioVocale->setObjectName(QStringLiteral("mnuAnnuncioVocale"));
    mnuAnnuncioVocale->setCheckable(true);
    connect(mnuAnnuncioVocale, &QAction::triggered, this,
            &TfrmDisplayChiamate::mnuAnnuncioVocaleClick);

    // Polls from creation to the end of the program, whether shown or not.
    tmrAggiorna = new QTimer(this);
    tmrAggiorna->setObjectName(QStringLiteral("tmrAggiorna"));
    tmrAggiorna->setInterval(1000);
    connect(tmrAggiorna, &QTimer::timeout, this, &TfrmDisplayChiamate::tmrAggiornaTimer);
    lavIntestazione = new TLavoroEnte(this);
    connect(lavIntestazione, &TLavoroEnte::enteLetto, this, &TfrmDisplayChiamate::IntestazioneLetta);
    lavTabellone = new TLavoroTabellone(this);
    connect(lavTabellone, &TLavoroTabellone::letto, this, &TfrmDisplayChiamate::TabelloneLetto);
    // The first read compares with the design texts, so every copy alerts once.
    m_letto = TabelloneMostrato();
    tmrAggiorna->start();
}

TfrmDisplayChiamate::~TfrmDisplayChiamate() = default;

void TfrmDisplayChiamate::showEvent(QShowEvent *evento)
{
    TFinestraLavoro::showEvent(evento);
    QTimer::singleShot(0, this, [this] { Disponi(size()); });
    if (!evento->spontaneous())
        FormShow();
}

void TfrmDisplayChiamate::FormShow()
{
    PreparaSegnaposto();
    txtDataServizio->setText(QStringLiteral("CHIAMATA CLIENTI DEL ") + DataOggi());
    // The header and logo arrive when read; until then the last ones stay.
    lavIntestazione->Annulla();
    lavIntestazione->LeggiEnte(TCartella::Programma(), true);
}

void TfrmDisplayChiamate::IntestazioneLetta(const TDatiEnte &ente, const TFileLetto &logo)
{
    ImpostaCrescente(txtDenominazione, ente.Denominazione);
    ImpostaCrescente(txtIndirizzo, ente.Indirizzo);
    ImpostaCrescente(txtRecapiti, ente.Recapiti);
    txtOrari->setText(QStringLiteral("ORARI :   ") + ente.Orari);
    // On the screen's own layout the bands follow their texts.
    if (m_tv)
        Disponi(size());
    else
        AdattaTesti();
    PreparaSegnaposto();
    const QImage immagine = logo.Dati ? LogoDaDati(*logo.Dati) : QImage();
    m_logoSegnaposto = immagine.isNull();
    m_logo = m_logoSegnaposto ? imgSegnaposto->Pixmap() : QPixmap::fromImage(immagine);
    MostraLogo();
}

void TfrmDisplayChiamate::PreparaSegnaposto()
{
    if (!imgSegnaposto->Pixmap().isNull())
        return;
    imgSegnaposto->ImpostaPixmap(QPixmap::fromImage(LogoSegnaposto(QSize(140, 140))));
    if (m_logoSegnaposto) {
        m_logo = imgSegnaposto->Pixmap();
        MostraLogo();
    }
}

void TfrmDisplayChiamate::MostraLogo()
{
    QPixmap immagine = m_logo;
    // The placeholder is drawn afresh when the box outgrows it.
    const QSize lato = imgLogo->size();
    if (m_logoSegnaposto && (immagine.width() < lato.width() || immagine.height() < lato.height()))
        immagine = QPixmap::fromImage(LogoSegnaposto(lato));
    imgLogo->setPixmap(immagine.scaled(lato, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmDisplayChiamate::tmrAggiornaTimer()
{
    ImpostaCrescente(txtOra, QStringLiteral("ORE  ") + OraAdesso());
    memNumero->setText(Trim(txtNumeroNew->text()));
    panAvviso->hide();
    // The board is read beside the window. A read still under way (a share
    // that stopped answering) is left to finish; the board stays meanwhile.
    if (!lavTabellone->InCorso())
        lavTabellone->Leggi(TCartella::Programma());
}

void TfrmDisplayChiamate::TabelloneLetto(const std::optional<TTabellone> &letto,
                                         const std::optional<TAvvisoSonoro> &suono)
{
    // The sound is looked for when the board changed: calls queued from that
    // read are alerted on later ticks with what it found.
    if (suono)
        m_suono = *suono;
    // While the settings file cannot be read (the share is away, a write is
    // replacing it) the last board stays up and nothing is compared: the
    // next good read catches up, and alerts only if the number changed.
    if (!letto)
        return;
    const TTabellone mostrato = TabelloneMostrato();
    m_daAnnunciare += ChiamateDaAnnunciare(m_letto, *letto);
    // Calls faster than they can be shown in turn: the oldest give way.
    while (m_daAnnunciare.size() > ChiamateRecentiTenute)
        m_daAnnunciare.removeFirst();
    m_letto = *letto;
    bool avviso = false;
    if (m_trattieni) {
        m_trattieni = false; // the call just announced stays one more tick
    } else if (!m_daAnnunciare.isEmpty()) {
        m_inVista = m_daAnnunciare.takeFirst();
        avviso = true;
        // With more to come, this one is seen uncovered before the next.
        m_trattieni = !m_daAnnunciare.isEmpty();
    } else {
        m_inVista.reset();
    }
    const TTabellone tabellone = DaMostrare(*letto);
    txtUfficioNew->setText(tabellone.Ufficio);
    txtOperatoreNew->setText(tabellone.Operatore);
    txtServiziNew->setText(tabellone.Servizi);
    txtNumeroNew->setText(tabellone.Numero);
    ImpostaCrescente(txtPrecedente01, tabellone.Prima);
    ImpostaCrescente(txtPrecedente02, tabellone.Seconda);
    ImpostaCrescente(txtPrecedente03, tabellone.Terza);
    ImpostaCrescente(txtPrecedente04, tabellone.Quarta);
    // Refitted only when a text changed: the board is read every second.
    if (TabelloneMostrato() != mostrato)
        AdattaTesti();

    if (avviso) {
        panAvviso->show();
        panAvviso->raise();
        if (!Trim(m_inVista->Numero).isEmpty())
            Annuncia({TChiamata{Trim(m_inVista->Ufficio), Trim(m_inVista->Numero)}});
        // A missing file is told in the error report's words, with the
        // alert already up; the timer goes on.
        if (const TRiuscita suonato = MediaPlayer->Suona(m_suono); !suonato)
            MostraErrore(suonato.Errore());
    }
}

void TfrmDisplayChiamate::closeEvent(QCloseEvent *evento)
{
    // Only hidden: the poll timer keeps running.
    MostraAvvio();
    evento->accept();
}

TTabellone TfrmDisplayChiamate::DaMostrare(const TTabellone &letto) const
{
    TTabellone mostra = letto;
    if (!m_inVista)
        return mostra;
    mostra.Ufficio = m_inVista->Ufficio;
    mostra.Operatore = m_inVista->Operatore;
    mostra.Servizi = m_inVista->Servizi;
    mostra.Numero = m_inVista->Numero;
    const bool ultima = m_daAnnunciare.isEmpty() && Trim(m_inVista->Ufficio) == Trim(letto.Ufficio)
                        && Trim(m_inVista->Numero) == Trim(letto.Numero);
    if (ultima)
        return mostra;
    // An earlier call shown big: the calls after it, and its own entry,
    // leave the history until their turn, so nothing shows twice or ahead.
    // The calls from the one in view on left the current place in turn,
    // except the board's current one; a recall moved nothing.
    const auto voceDi = [](const TChiamataRecente &chiamata) {
        return Trim(Trim(chiamata.Ufficio) + QStringLiteral(" - Biglietto n. ") + Trim(chiamata.Numero));
    };
    QStringList uscite;
    for (const TChiamataRecente &chiamata : QList<TChiamataRecente>{*m_inVista} + m_daAnnunciare)
        if (uscite.isEmpty() || uscite.last() != voceDi(chiamata))
            uscite << voceDi(chiamata);
    if (!uscite.isEmpty()
        && uscite.last() == Trim(Trim(letto.Ufficio) + QStringLiteral(" - Biglietto n. ") + Trim(letto.Numero)))
        uscite.removeLast();
    QStringList storia{letto.Prima, letto.Seconda, letto.Terza, letto.Quarta};
    for (const QString &voce : uscite) {
        for (int i = 0; i < storia.size(); ++i)
            if (Trim(storia.at(i)) == voce) {
                storia.removeAt(i);
                break;
            }
    }
    while (storia.size() < 4)
        storia << QString();
    mostra.Prima = storia.at(0);
    mostra.Seconda = storia.at(1);
    mostra.Terza = storia.at(2);
    mostra.Quarta = storia.at(3);
    return mostra;
}

TTabellone TfrmDisplayChiamate::TabelloneMostrato() const
{
    return {txtUfficioNew->text(),   txtOperatoreNew->text(), txtServiziNew->text(),
            txtNumeroNew->text(),    txtPrecedente01->text(), txtPrecedente02->text(),
            txtPrecedente03->text(), txtPrecedente04->text(), 0, {}};
}

void TfrmDisplayChiamate::Annuncia(const QList<TChiamata> &chiamate)
{
    // Only the display on screen speaks: the other workstations poll the
    // board with their display hidden.
    if (!mnuAnnuncioVocale->isChecked() || !isVisible() || isMinimized())
        return;
    for (const TChiamata &chiamata : chiamate)
        Voce->Accoda(TestoAnnuncio(chiamata));
}

void TfrmDisplayChiamate::VoceMancante()
{
    if (mnuAnnuncioVocale->isChecked())
        panVoceMancante->Mostra();
}

void TfrmDisplayChiamate::setVisible(bool visibile)
{
    if (visibile && isHidden()) {
        // Each workstation keeps its own choices.
        const TPreferenzeDisplay preferenze = LeggiPreferenzeDisplay();
        mnuAnnuncioVocale->setChecked(preferenze.AnnuncioVocale);
        if (preferenze.SchermoIntero)
            setWindowState(windowState() | Qt::WindowFullScreen);
    }
    if (!visibile)
        Voce->Svuota();
    TFinestraLavoro::setVisible(visibile);
    if (visibile && mnuAnnuncioVocale->isChecked())
        Voce->Prepara();
}

void TfrmDisplayChiamate::mnuSchermoInteroClick(bool attivo)
{
    ImpostaSchermoIntero(attivo);
    MemorizzaScelte();
}

void TfrmDisplayChiamate::mnuAnnuncioVocaleClick(bool attivo)
{
    mnuAnnuncioVocale->setChecked(attivo);
    if (!attivo) {
        Voce->Svuota();
        panVoceMancante->hide();
    }
    else if (isVisible())
        Voce->Prepara();
    MemorizzaScelte();
}

void TfrmDisplayChiamate::FormKeyDown(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_F11) {
        mnuSchermoInteroClick(!isFullScreen());
    } else if (evento->key() == Qt::Key_Escape && isFullScreen()) {
        mnuSchermoInteroClick(false);
    } else {
        evento->ignore();
        return;
    }
    evento->accept();
}

void TfrmDisplayChiamate::keyPressEvent(QKeyEvent *evento)
{
    FormKeyDown(evento);
    if (!evento->isAccepted())
        TFinestraLavoro::keyPressEvent(evento);
}

void TfrmDisplayChiamate::contextMenuEvent(QContextMenuEvent *evento)
{
    // Not modal: the poll goes on while the menu is open.
    popDisplay->popup(evento->globalPos());
    evento->accept();
}

void TfrmDisplayChiamate::ImpostaSchermoIntero(bool attivo)
{
    // Leaving the full screen goes back to the maximised window.
    setWindowState(attivo ? windowState() | Qt::WindowFullScreen
                          : windowState() & ~Qt::WindowFullScreen);
}

void TfrmDisplayChiamate::MemorizzaScelte()
{
    if (!ScriviPreferenzeDisplay({mnuSchermoIntero->isChecked(), mnuAnnuncioVocale->isChecked()}))
        Messaggi::Avviso(this, QStringLiteral("Impossibile memorizzare le scelte del display su "
                                              "questa postazione: valgono fino alla chiusura "
                                              "del programma."));
}

void TfrmDisplayChiamate::changeEvent(QEvent *evento)
{
    TFinestraLavoro::changeEvent(evento);
    if (evento->type() != QEvent::WindowStateChange)
        return;
    // The menu and the pointer follow the window, whoever changed it (the
    // window manager included).
    mnuSchermoIntero->setChecked(isFullScreen());
    // Some window managers settle the final size without a new resize
    // once the state changes: the panel is laid out again for the size the
    // window has when the change is over.
    QTimer::singleShot(0, this, [this] { Disponi(size()); });
    if (isFullScreen())
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
}

void TfrmDisplayChiamate::resizeEvent(QResizeEvent *evento)
{
    TFinestraLavoro::resizeEvent(evento);
    // The window's size now, not the event's: under a window manager that
    // resizes the window several times while mapping it, a resize event can
    // arrive after the window has already taken a later size.
    Disponi(size());
}

bool TfrmDisplayChiamate::FormaDelProgetto(QSize finestra)
{
    if (finestra.isEmpty())
        return true;
    const qreal progetto = 995.0 / 692.0;
    const qreal forma = qreal(finestra.width()) / finestra.height();
    return qAbs(forma / progetto - 1) <= TolleranzaForma;
}

void TfrmDisplayChiamate::Disponi(QSize finestra)
{
    m_tv = !FormaDelProgetto(finestra);
    if (!m_tv) {
        m_scala->Applica(TScalaPannello::Adatta(m_scala->Progetto(), finestra));
    } else {
        // The screen's own layout: the header and foot bands across the whole
        // width, the call area between them, the number as large as its half
        // (its upper part on a screen standing up) allows.
        const qreal w = finestra.width(), h = finestra.height();
        const qreal fx = w / 995.0;
        const bool inPiedi = w < h * 995.0 / 692.0;
        const qreal fb = inPiedi ? fx : h / 692.0; // the bands' height
        m_minimoTv = qCeil(h / 40);
        const TBande bande = MisuraBande(QSizeF(w, h), fx, fb);
        m_bande = bande;
        const QRectF testa(0, 0, w, bande.Testa);
        const QRectF piede(0, h - bande.Piede, w, bande.Piede);
        const QRectF chiamata(QPointF(24 * fx, testa.bottom()),
                              QPointF(w - 25 * fx, piede.top()));
        const qreal margine = 14 * fx;
        QRectF numero, destra;
        if (inPiedi) {
            const qreal taglio = chiamata.top() + chiamata.height() * 0.6;
            numero = QRectF(QPointF(chiamata.left() + margine, chiamata.top() + 6 * fb),
                            QPointF(chiamata.right() - margine, taglio));
            destra = QRectF(QPointF(chiamata.left() + margine, taglio + 16 * fb),
                            QPointF(chiamata.right() - margine, chiamata.bottom() - 16 * fb));
        } else {
            const qreal taglio = chiamata.left() + chiamata.width() * 0.5;
            numero = QRectF(QPointF(chiamata.left() + margine, chiamata.top() + 6 * fb),
                            QPointF(taglio, chiamata.bottom() - 4 * fb));
            destra = QRectF(QPointF(taglio + margine, chiamata.top() + 26 * fb),
                            QPointF(chiamata.right() - 20 * fx, chiamata.bottom() - 24 * fb));
        }
        m_scala->ApplicaMappe(finestra, [&](const QWidget *controllo) {
            const QRectF progetto = m_scala->Posto(controllo);
            // The frame and the body: the whole window, however tall.
            if (progetto.contains(ProgettoChiamata) && progetto != ProgettoChiamata)
                return TScalaPannello::TMappa{QRectF(0, 0, 995, 692), QRectF(0, 0, w, h)};
            if (progetto.top() < ProgettoTesta.bottom())
                return TScalaPannello::TMappa{ProgettoTesta, testa};
            if (progetto.top() >= ProgettoPiede.top())
                return TScalaPannello::TMappa{ProgettoPiede, piede};
            if (ProgettoNumero.contains(progetto))
                return TScalaPannello::TMappa{ProgettoNumero, numero};
            if (ProgettoDestra.contains(progetto))
                return TScalaPannello::TMappa{ProgettoDestra, destra};
            if (progetto == ProgettoChiamata)
                return TScalaPannello::TMappa{ProgettoChiamata, chiamata};
            // The frame and the body: the whole window.
            return TScalaPannello::TMappa{QRectF(0, 0, 995, 692), QRectF(0, 0, w, h)};
        });
        // The ticket picture gives its place to the number, under the words
        // the picture carries.
        const qreal fasciaAlta = qMax<qreal>(numero.height() * 0.08, m_minimoTv * 1.4);
        const QRectF fascia(numero.left() + numero.width() * 0.1, numero.top(), numero.width() * 0.8, fasciaAlta);
        txtServiamo->setGeometry(fascia.toAlignedRect());
        QFont serviamo = txtServiamo->font();
        serviamo.setPixelSize(qMax(m_minimoTv, int(fasciaAlta * 0.6)));
        txtServiamo->setFont(serviamo);
        txtNumeroNew->setGeometry(QRectF(QPointF(numero.left(), fascia.bottom()), numero.bottomRight()).toAlignedRect());
        DisponiBande(bande, QSizeF(w, h), fx, fb);
    }
    imgNumero->setVisible(!m_tv);
    txtServiamo->setVisible(m_tv);
    // Broken over two lines only where the bands make room for them.
    for (QLabel *etichetta : {txtDenominazione, txtIndirizzo, txtRecapiti, txtOrari})
        static_cast<TScritta *>(etichetta)->ImpostaRigheMassime(m_tv ? 2 : 1);
    AdattaTesti();
    MostraLogo();

    // The right-click menu in the type of the screen it opens on.
    QFont menu = QApplication::font(this);
    menu.setPixelSize(qRound(QFontInfo(QApplication::font(this)).pixelSize()
                             * qMax<qreal>(1, m_scala->Fattore())));
    popDisplay->setFont(menu);
    // Centred at its new size, in the window as it is now.
    QWidget *pannello = Contenitore();
    pannello->move((width() - pannello->width()) / 2, (height() - pannello->height()) / 2);
    // The whole window is drawn again: a window manager that grows the window
    // while it is being mapped may leave the new area showing what the screen
    // had there before (the window at its old size) until something repaints it.
    update();
}

void TfrmDisplayChiamate::AdattaTesti()
{
    // A label that grows with its text stops at the edge of its box.
    const auto limita = [](QLabel *etichetta, const QWidget *scatola) {
        static_cast<TScritta *>(etichetta)->ImpostaLarghezzaMassima(
            scatola->geometry().right() + 1 - etichetta->x());
        etichetta->adjustSize();
    };
    QWidget *p = Contenitore();
    const auto scatola = [p](const char *nome) {
        return p->findChild<QWidget *>(QString::fromLatin1(nome));
    };
    for (QLabel *etichetta : {txtDenominazione, txtIndirizzo, txtRecapiti})
        limita(etichetta, scatola("shpTestata"));
    if (m_tv) {
        // Stacked from the top of their bar, each as tall as its lines.
        const QWidget *barra = scatola("shpTestata");
        int y = barra->y() + qRound(m_bande.Margine);
        for (QLabel *etichetta : {txtDenominazione, txtIndirizzo, txtRecapiti}) {
            etichetta->move(etichetta->x(), y);
            y += etichetta->height();
        }
    }
    limita(txtOra, scatola("shpData"));
    for (QLabel *etichetta : {txtPrecedente01, txtPrecedente02, txtPrecedente03, txtPrecedente04})
        limita(etichetta, scatola("shpPrecedenti"));
    if (!m_tv)
        return;
    // On the screen's own layout the number and the office fill their boxes.
    txtNumeroNew->setFont(
        FontPerScatola(m_scala->Font(txtNumeroNew), txtNumeroNew->text(), txtNumeroNew->size()));
    QFont ufficio = FontPerScatola(m_scala->Font(txtUfficioNew), txtUfficioNew->text(),
                                   txtUfficioNew->size(), 1.0);
    ufficio.setStretch(QFont::Unstretched);
    txtUfficioNew->setFont(TScritta::FontCheEntra(ufficio, txtUfficioNew->text(),
                                                  txtUfficioNew->contentsRect().width(),
                                                  TScritta::Minimo(ufficio.pixelSize())));
}
