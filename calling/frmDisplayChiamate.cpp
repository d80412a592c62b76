#include "calling/frmDisplayChiamate.h"

#include "app/kit/Controlli.h"
#include "app/kit/Finestre.h"
#include "app/kit/Logo.h"
#include "calling/Disegni.h"
#include "calling/MediaPlayer.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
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
    return NuovaEtichetta(padre, QString::fromLatin1(nome), testo, posto, font, colore, allineamento);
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

} // namespace

TfrmDisplayChiamate::TfrmDisplayChiamate(QWidget *padre)
    : TFinestraLavoro(QStringLiteral(" Smistaturni Pro 3.0 - Chiamata Clienti"),
                      QColor(0x43, 0x6C, 0x97), QSize(995, 692), padre)
{
    setObjectName(QStringLiteral("frmDisplayChiamate"));
    using namespace ColoriChiamate;
    QWidget *p = Contenitore();

    new TRettangolo(p, QRect(0, 0, 995, 692), AzzurroPallido);
    auto *corpo = new TRettangolo(p, QRect(6, 6, 983, 680), QColor(0x47, 0x73, 0xA4));
    corpo->ImpostaGradiente(QColor(0x47, 0x73, 0xA4), Qt::white);

    // Header: logo, name, address, contacts.
    new TRettangolo(p, QRect(16, 16, 74, 74), Qt::white);
    imgLogo = new QLabel(p);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(18, 18, 70, 70);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgSegnaposto = new TImmagine(p, QStringLiteral("imgSegnaposto"));
    imgSegnaposto->setGeometry(18, 18, 70, 70);
    imgSegnaposto->ImpostaPixmap(QPixmap::fromImage(LogoSegnaposto(QSize(140, 140))));
    imgSegnaposto->hide();
    imgLogo->setPixmap(
        imgSegnaposto->Pixmap().scaled(70, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *testata = new TRettangolo(p, QRect(98, 16, 880, 74), BluAcciaio);
    testata->ImpostaGradiente(BluAcciaio, Qt::white);
    txtDenominazione = EtichettaCrescente(p, "txtDenominazione", QStringLiteral("DENOMINAZIONE"),
                                          QPoint(108, 20), Verdana(18, true), Marrone);
    txtIndirizzo = EtichettaCrescente(p, "txtIndirizzo", QStringLiteral("INDIRIZZO"),
                                      QPoint(108, 45), Verdana(14), Qt::black);
    txtRecapiti = EtichettaCrescente(p, "txtRecapiti", QStringLiteral("RECAPITI"), QPoint(108, 65),
                                     Verdana(14), Qt::black);

    // Date and clock.
    new TRettangolo(p, QRect(24, 112, 946, 33), BluAcciaio);
    txtDataServizio =
        Etichetta(p, "txtDataServizio", QStringLiteral("CHIAMATA CLIENTI DEL GG/MM/AAAA"),
                  QRect(34, 114, 926, 29), Verdana(18, true), Qt::white, Qt::AlignCenter);
    txtOra = EtichettaCrescente(p, "txtOra", QStringLiteral("ORE  HH:MM:SS"), QPoint(830, 119),
                                Verdana(14, true), Lime);

    // Call area.
    new TRettangolo(p, QRect(24, 152, 946, 481), Qt::white);
    NuovaImmagine(p, QStringLiteral("imgNumero"), QRect(38, 158, 436, 471),
                  [](QPainter &pittore, const QRect &r) {
                      Disegni::Svg(pittore, QStringLiteral("mano_biglietto.svg"), r);
                  });
    txtNumeroNew = Etichetta(p, "txtNumeroNew", QStringLiteral("- - -"), QRect(162, 304, 301, 145),
                             Courier(72, true), Qt::black, Qt::AlignCenter);
    NuovaImmagine(p, QStringLiteral("imgRecarsi"), QRect(488, 178, 462, 44),
                  [](QPainter &pittore, const QRect &r) {
                      Disegni::Fascia(pittore, r, QStringLiteral("RECARSI PRESSO :"), Qt::black,
                                      QColor(0x30, 0x30, 0x30), Qt::white, 18);
                  });
    new TRettangolo(p, QRect(488, 232, 462, 185), Qt::black, Lime, 3);
    txtUfficioNew = Etichetta(p, "txtUfficioNew", QStringLiteral("Ufficio"),
                              QRect(502, 242, 434, 64), Verdana(48, true), Lime);
    txtOperatoreNew = Etichetta(p, "txtOperatoreNew", QStringLiteral("Operatore"),
                                QRect(502, 308, 434, 47), Verdana(28, true), Giallo);
    txtServiziNew = Etichetta(p, "txtServiziNew", QStringLiteral("Servizi"),
                              QRect(502, 358, 434, 47), Verdana(28, true), Qt::white);
    NuovaImmagine(p, QStringLiteral("imgPrecedenti"), QRect(488, 456, 462, 33),
                  [](QPainter &pittore, const QRect &r) {
                      Disegni::Fascia(pittore, r, QStringLiteral("CHIAMATE PRECEDENTI :"),
                                      QColor(0xE8, 0xEE, 0xF4), QColor(0xC8, 0xD6, 0xE3),
                                      QColor(0x1E, 0x3F, 0x63), 14);
                  });
    new TRettangolo(p, QRect(488, 496, 462, 113), AzzurroChiaro, Lime, 3);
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
    new TRettangolo(p, QRect(24, 640, 946, 26), BluAcciaio);
    txtOrari = Etichetta(p, "txtOrari", QStringLiteral("ORARI DI APERTURA"),
                         QRect(34, 642, 926, 22), Verdana(12, true), Qt::white, Qt::AlignCenter);

    memNumero = new QLabel(p);
    memNumero->setObjectName(QStringLiteral("memNumero"));
    memNumero->setTextFormat(Qt::PlainText);
    memNumero->hide();

    // The alert: laid exactly over the call area, above everything in it.
    panAvviso = new TRettangolo(p, QRect(24, 152, 946, 481), Qt::white);
    panAvviso->setObjectName(QStringLiteral("panAvviso"));
    NuovaImmagine(panAvviso, QStringLiteral("imgAvviso"), QRect((946 - 518) / 2, 18, 518, 440),
                  [](QPainter &pittore, const QRect &r) { Disegni::NuovaChiamata(pittore, r); });
    panAvviso->raise();
    panAvviso->hide();

    MediaPlayer = new TMediaPlayer(this);

    // Polls from creation to the end of the program, whether shown or not.
    tmrAggiorna = new QTimer(this);
    tmrAggiorna->setObjectName(QStringLiteral("tmrAggiorna"));
    tmrAggiorna->setInterval(1000);
    connect(tmrAggiorna, &QTimer::timeout, this, &TfrmDisplayChiamate::tmrAggiornaTimer);
    tmrAggiorna->start();
}

void TfrmDisplayChiamate::showEvent(QShowEvent *evento)
{
    TFinestraLavoro::showEvent(evento);
    if (!evento->spontaneous())
        FormShow();
}

void TfrmDisplayChiamate::FormShow()
{
    const TCartella cartella = TCartella::Programma();
    txtDataServizio->setText(QStringLiteral("CHIAMATA CLIENTI DEL ") + DataOggi());
    const TDatiEnte ente = TImpostazioni(cartella).LeggiDatiEnte();
    ImpostaCrescente(txtDenominazione, ente.Denominazione);
    ImpostaCrescente(txtIndirizzo, ente.Indirizzo);
    ImpostaCrescente(txtRecapiti, ente.Recapiti);
    txtOrari->setText(QStringLiteral("ORARI :   ") + ente.Orari);
    const QImage logo = CaricaLogo(cartella);
    const QPixmap immagine = logo.isNull() ? imgSegnaposto->Pixmap() : QPixmap::fromImage(logo);
    imgLogo->setPixmap(
        immagine.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmDisplayChiamate::tmrAggiornaTimer()
{
    const TCartella cartella = TCartella::Programma();
    ImpostaCrescente(txtOra, QStringLiteral("ORE  ") + OraAdesso());
    memNumero->setText(Trim(txtNumeroNew->text()));
    panAvviso->hide();

    // While the settings file cannot be read (the share is away, a write is
    // replacing it) the last board stays up and nothing is compared: the
    // next good tick catches up, and alerts only if the number changed.
    const std::optional<TTabellone> letto = ProvaLeggiTabellone(cartella);
    if (!letto)
        return;
    const TTabellone &tabellone = *letto;
    txtUfficioNew->setText(tabellone.Ufficio);
    txtOperatoreNew->setText(tabellone.Operatore);
    txtServiziNew->setText(tabellone.Servizi);
    txtNumeroNew->setText(tabellone.Numero);
    ImpostaCrescente(txtPrecedente01, tabellone.Prima);
    ImpostaCrescente(txtPrecedente02, tabellone.Seconda);
    ImpostaCrescente(txtPrecedente03, tabellone.Terza);
    ImpostaCrescente(txtPrecedente04, tabellone.Quarta);

    // Only the number counts: the office, operator or services alone never
    // raise the alert. Letter case counts.
    if (memNumero->text() != Trim(txtNumeroNew->text())) {
        panAvviso->show();
        panAvviso->raise();
        // A missing file throws from here to the error report, with the
        // alert already up; the timer goes on.
        MediaPlayer->Suona(cartella.Avviso());
    }
}

void TfrmDisplayChiamate::closeEvent(QCloseEvent *evento)
{
    // Only hidden: the poll timer keeps running.
    MostraAvvio();
    evento->accept();
}
