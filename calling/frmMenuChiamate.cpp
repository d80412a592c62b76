/*
 * Builds the calling menu and leads from it to the counter window or the waiting-room display. The
 * constructor lays out ten tiles from the office table and binds each button to its office's
 * position. A press turns that position into an office, works out this year's archive path and
 * writes both name and path into the shared counter window before showing it, because that window
 * reads them as it appears. The target windows come from Finestre() and are reused, not created
 * here. Closing the menu brings the start window back, while starting the display merely hides the
 * menu.
 */
#include "calling/frmMenuChiamate.h"

#include "app/frmGuida.h"
#include "app/kit/Controlli.h"
#include "app/kit/Finestre.h"
#include "calling/Disegni.h"
#include "calling/frmSportelli.h"
#include "data/Cartella.h"
#include "data/Uffici.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
// The heading over a group of buttons: a white title on a steel-blue band and
// an instruction line in italics under it.
void Intestazione(QPainter &pittore, const QRect &r, const QString &titolo,
                  const QString &istruzione)
{
    pittore.setRenderHint(QPainter::Antialiasing);
    // The band takes the top 34 pixels and the instruction gets what is left. With the
    // 62-pixel-high areas used below, starting at y = 100, the band covers 100 to 133 and the text
    // starts at 137 with 62 - 38 = 24 pixels, so a shorter area would squeeze the instruction out.
    const QRect fascia(r.x(), r.y(), r.width(), 34);
    Disegni::Fascia(pittore, fascia, titolo, ColoriChiamate::BluAcciaio,
                    ColoriChiamate::BluAcciaioScuro, Qt::white, 13);
    QFont corsivo = FontVerdana(10);
    corsivo.setItalic(true);
    pittore.setFont(corsivo);
    pittore.setPen(QColor(0x1E, 0x3F, 0x63));
    pittore.drawText(QRect(r.x() + 12, fascia.bottom() + 4, r.width() - 24, r.height() - 38),
                     Qt::AlignLeft | Qt::AlignVCenter, istruzione);
}
} // namespace

TfrmMenuChiamate::TfrmMenuChiamate(QWidget *padre)
    : TFinestraLavoro(QStringLiteral(" Smistaturni Pro 3.0 - Chiamata Clienti"), Colori::BluAcciaio,
                      QSize(995, 692), padre)
{
    setObjectName(QStringLiteral("frmMenuChiamate"));
    QWidget *p = Contenitore();

    NuovaImmagine(p, QStringLiteral("imgTitolo"), QRect(10, 6, 860, 74),
                  [](QPainter &pittore, const QRect &r) {
                      Disegni::Titolo(
                          pittore, r, QStringLiteral("CHIAMATA CLIENTI"),
                          QStringLiteral("Attiva la postazione di lavoro del tuo ufficio "
                                         "oppure il display smistaturni in sala d'attesa."),
                          QStringLiteral("monitor.svg"));
                  });
    imgGuida = new TImmagine(p, QStringLiteral("imgGuida"));
    imgGuida->setGeometry(925, 14, 52, 52);
    imgGuida->ImpostaPittore([](QPainter &pittore, const QRect &r) {
        Disegni::Svg(pittore, QStringLiteral("guida.svg"), r);
    });
    imgGuida->RendiCliccabile(QStringLiteral("Guida"));
    connect(imgGuida, &TImmagine::clicked, this, &TfrmMenuChiamate::imgGuidaClick);

    // The white sheet carrying both work areas.
    new TRettangolo(p, QRect(4, 88, 987, 600), Qt::white, QColor(0xCD, 0xDF, 0xEE), 2, 6);

    NuovaImmagine(p, QStringLiteral("imgUffici"), QRect(20, 100, 955, 62),
                  [](QPainter &pittore, const QRect &r) {
                      Intestazione(pittore, r, QStringLiteral("ATTIVAZIONE UFFICIO OPERATORE"),
                                   QStringLiteral("Premi il pulsante dell'ufficio che ti è stato "
                                                  "assegnato oggi per aprire la tua postazione di "
                                                  "lavoro."));
                  });

    // Ten tiles in two rows of five, one loop over the office table.
    for (const TUfficio &ufficio : Uffici::Tutti()) {
        // Positions count from 1, the grid from 0. Position 7 gives index 6, hence column 1 and
        // row 1: x = 26 + 190 = 216 and y = 176 + 174 = 350. That second row ends at 510, just
        // above the display heading at 530.
        const int indice = ufficio.Posizione - 1;
        const int x = 26 + (indice % 5) * 190;
        const int y = 176 + (indice / 5) * 174;
        // Qt stacks later children above earlier ones, so the tile, the shaded panel, the picture
        // and the button have to be created in this order or the panel would cover the picture.
        auto *tessera = new TRettangolo(p, QRect(x, y, 176, 160), Qt::white,
                                        ColoriChiamate::AzzurroPallido, 2, 8);
        tessera->setObjectName(QStringLiteral("shpSportello") + ufficio.Posizione2());
        auto *figura = new TRettangolo(p, QRect(x + 8, y + 8, 160, 96), QColor(0xEE, 0xF4, 0xFA));
        figura->ImpostaGradiente(QColor(0xF4, 0xF8, 0xFC), QColor(0xD6, 0xE4, 0xF0));
        const QChar lettera = ufficio.Lettera;
        NuovaImmagine(p, QStringLiteral("imgSportello") + ufficio.Posizione2(),
                      QRect(x + 8, y + 8, 160, 96), [lettera](QPainter &pittore, const QRect &r) {
                          // The drawing gives up 36 pixels on the right for the badge. In a
                          // 160-wide picture it spans 4 to 124 and the badge 115 to 151, so the
                          // two overlap slightly and the badge must be painted last.
                          Disegni::Svg(pittore, QStringLiteral("sportello.svg"),
                                       QRectF(r).adjusted(4, 6, -36, -6));
                          // The office letter on a round badge.
                          const QRectF distintivo(r.right() - 44, r.y() + 8, 36, 36);
                          pittore.setRenderHint(QPainter::Antialiasing);
                          pittore.setPen(QPen(Qt::white, 2));
                          pittore.setBrush(ColoriChiamate::BluAcciaio);
                          pittore.drawEllipse(distintivo);
                          pittore.setFont(FontVerdana(14, true));
                          pittore.setPen(Qt::white);
                          pittore.drawText(distintivo, Qt::AlignCenter, QString(lettera));
                      });
        // The caption doubles as a key: it is copied into the counter window's title, which looks
        // the office up by that name. A caption the office table cannot find would leave the
        // operator and services empty.
        QPushButton *pulsante = NuovoPulsante(
            p, QStringLiteral("btnSportello") + ufficio.Posizione2(), ufficio.NomeVisualizzato,
            QRect(x + 8, y + 112, 160, 40), FontVerdana(10));
        // Captured by value, since the click comes long after the loop variable is gone.
        const int posizione = ufficio.Posizione;
        connect(pulsante, &QPushButton::clicked, this,
                [this, posizione] { btnSportelloClick(posizione); });
        // The array has no initial values, so the table must supply each position from 1 to 10
        // once; a gap would leave a wild pointer, and a larger position would write past the end.
        btnSportello[indice] = pulsante;
    }

    NuovaImmagine(p, QStringLiteral("imgDisplay"), QRect(20, 530, 955, 62),
                  [](QPainter &pittore, const QRect &r) {
                      Intestazione(
                          pittore, r, QStringLiteral("ATTIVAZIONE DISPLAY IN SALA D'ATTESA"),
                          QStringLiteral("Sul computer collegato al monitor della sala "
                                         "d'attesa premi il pulsante qui sotto per avviare "
                                         "il display."));
                  });
    btnDisplay =
        NuovoPulsante(p, QStringLiteral("btnDisplay"), QStringLiteral("ATTIVA DISPLAY SMISTATURNI"),
                      QRect(26, 606, 420, 62), FontVerdana(12, true));
    btnDisplay->setIcon(Disegni::Icona(QStringLiteral("monitor.svg"), 44, 12));
    btnDisplay->setIconSize(QSize(56, 44));
    connect(btnDisplay, &QPushButton::clicked, this, &TfrmMenuChiamate::btnDisplayClick);

    btnChiudi = NuovoPulsante(p, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                              QRect(835, 628, 140, 40), FontVerdana(10));
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmMenuChiamate::btnChiudiClick);

    lblFile = new QLabel(p);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();
}

void TfrmMenuChiamate::btnSportelloClick(int posizione)
{
    // An unknown position or a counter window that is not registered makes the press do nothing,
    // before any label is changed.
    const TUfficio *ufficio = Uffici::PerPosizione(posizione);
    auto *sportello = qobject_cast<TfrmSportelli *>(Finestre().frmSportelli);
    if (!ufficio || !sportello)
        return;
    // Fixed now: a counter window left open across New Year keeps this year's archive.
    lblFile->setText(TCartella::Programma().ArchivioOggi(*ufficio));
    // Name and path must be in place before the window is shown, because its FormShow looks the
    // office up by this text.
    sportello->txtUfficio->setText(btnSportello[ufficio->Posizione - 1]->text());
    sportello->lblFile->setText(Trim(lblFile->text()));
    // Qt ignores a change of modality on a visible window, so this has to come before the showing.
    // While the counter is open the menu takes no input, so another office cannot be loaded into
    // the same window.
    sportello->setWindowModality(Qt::ApplicationModal);
    sportello->MostraMassimizzata();
}

void TfrmMenuChiamate::btnDisplayClick()
{
    if (QWidget *display = Finestre().frmDisplayChiamate)
        display->showMaximized();
    // Hiding sends no close event, so the start window is not brought back as it would be by
    // close().
    hide();
}

// Goes through closeEvent, so this button and the window's own close control both bring the start
// window back.
void TfrmMenuChiamate::btnChiudiClick() { close(); }

void TfrmMenuChiamate::imgGuidaClick() { ApriGuida(this, TArgomentoGuida::ChiamataClienti); }

void TfrmMenuChiamate::closeEvent(QCloseEvent *evento)
{
    // Only hidden, never destroyed: the next visit finds the menu as it was left.
    MostraAvvio();
    evento->accept();
}
