#pragma once
// The report engine: printed tickets and printed waiting-list summaries.
//
// A layout is a JSON file kept in the program's resources (reports/layout/,
// see Layout:: below). It describes the page (A4, orientation, margins in
// millimetres) and a list of bands printed one after the other from the top of
// the printable area: a title band, a data band (which may be split across
// pages, between two lines of its multi-line fields) and a footer band after
// it. A band holds elements placed from its top-left corner: rectangles (fill
// and border) and text fields (name, font, size, weight, colour, background,
// alignment, one line or several lines) and pictures the program supplies
// (the logo). Texts are printed literally and cut at the edges of their box,
// except fields marked "restringi", whose font shrinks until the text fits the
// box (on two lines once one would be too small to read); only fields marked
// "espressioni" replace the variable [DATE] with today's date text.
//
// Units: positions and heights are report units of 1/96 inch
// (1 mm = 3.7795 units); page margins are millimetres.
//
// Use:
//     TReport rep(Layout::Riepilogo);
//     rep.ImpostaOrientamento(QPageLayout::Landscape);
//     rep.ImpostaTesto(QStringLiteral("txtTitolo"), titolo);
//     rep.PulisciRighe(QStringLiteral("txtRiepilogo"));
//     rep.AggiungiRiga(QStringLiteral("txtRiepilogo"), riga);           // one per list line
//     rep.ImpostaAltezzaCampo(QStringLiteral("txtRiepilogo"), n * 12.822);
//     rep.ImpostaAltezzaBanda(QStringLiteral("MasterData"), n * 12.822 + 10);
//     rep.Prepara();        // pages afresh, earlier prepared pages discarded
//     rep.Stampa(this);     // print dialog, system default printer preselected
//                           // (each hands back a TRiuscita)
//
// Stampa() shows the print dialog through DialogoStampa (DialogoStampa.h):
// tests answer it without a person and print to a PDF file instead. Whether
// the user prints or cancels is not reported. Every failure (layout missing or
// damaged, unknown field or band, printer that cannot start or finish) comes
// back from Prepara(), PreparaRotolo() or Stampa() as a failure whose text the
// window shows in the standard error report. A field or band the layout does
// not have is kept as the report's failure by the call that named it (which
// then acts on nothing, and reads as empty) and handed back by each of them.
//
// Roll paper. A layout may also have a form for roll paper (the "rotolo"
// object: receipt printers with 58 or 80 mm rolls). When the paper chosen for
// printing is narrower than 100 mm (CartaInRotolo), Stampa() lays that form
// out instead of the A4 one (PreparaRotolo): the same elements, widened or
// narrowed to the printable width of the roll, text rows stacked in the A4
// order with the A4 vertical distances; the fields listed under "ingrandisci"
// get the largest font at which their text fits the width; a text longer than
// its row goes on over more lines (on A4 it is cut); the page is as long as
// its content. Bands marked "solo": "rotolo" (the organisation's name and
// logo) are printed on rolls only, and left out when they have nothing to
// show; a picture takes the height it needs at the printable width, up to its
// box's. The margins are the layout's, raised to the unprintable edges the
// printer reports plus "gioco" millimetres (a roll wanders sideways), or the
// wider "marginiSenzaBordi" when it reports none (receipt heads do not print
// near the edges, whatever their queue says). The paper is the one the user
// picked in the dialog, or, if the page was left as offered, the default
// paper of the chosen printer.
//
// Black and white. On a roll, on a printer that has no colour, or when the
// dialog asked for greys, the page is drawn in pure black on white
// (BiancoNero): light tints are left out, dark fills and every text are black
// (white on a dark fill), pictures are cut into black dots and white: receipt
// heads and monochrome printers would otherwise print tints as a dithered grey.

#include "data/Esito.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

class QJsonObject;
class QPainter;
class QPrinter;
class QWidget;

namespace UnitaReport {
inline constexpr qreal PerPollice = 96.0;
inline constexpr qreal PerMm = 96.0 / 25.4; // 3.7795...
inline constexpr qreal DaMm(qreal mm) { return mm * PerMm; }
inline constexpr qreal InMm(qreal unita) { return unita / PerMm; }
} // namespace UnitaReport

// Papers narrower than this are rolls (receipt printers).
inline constexpr qreal LarghezzaRotoloMm = 100;
bool CartaInRotolo(const QPageSize &carta);

// The layouts shipped with the program.
namespace Layout {
inline const QString Biglietto = QStringLiteral(":/reports/Biglietto.json"); // 67 x 64 mm ticket on A4 portrait
inline const QString Riepilogo = QStringLiteral(":/reports/Riepilogo.json"); // waiting-list summary, A4 landscape
} // namespace Layout

struct TElementoReport {
    enum class TTipo { Rettangolo, Testo, Immagine };
    TTipo Tipo = TTipo::Testo;
    QString Nome;
    QRectF Posto; // report units, from the band's top-left corner
    QColor Riempimento; // invalid: none
    QColor Bordo;       // invalid: none
    qreal SpessoreBordo = 1;

    // Text fields only.
    QStringList Righe; // one entry for a one-line field
    QString Font = QStringLiteral("Arial");
    qreal Punti = 10;
    bool Grassetto = false;
    bool Corsivo = false;
    QColor Colore = Qt::black;
    Qt::Alignment Allineamento = Qt::AlignLeft | Qt::AlignVCenter;
    bool PiuRighe = false;
    qreal AltezzaRiga = 0; // pitch of the lines of a multi-line field
    qreal InizioRighe = 0; // from the box's top to the first line of a multi-line field
    qreal Rientro = 2;     // inner left and right padding
    bool Espressioni = false;
    bool Restringi = false;  // shrinks to fit instead of being cut
    qreal PuntiMinimi = 5;   // below this a shrinking text goes on two lines
    bool SoloRotolo = false; // "solo": "rotolo": left out of the A4 page

    // Pictures only: fitted to the box, centred, its proportions kept.
    QImage Immagine;

    QString Testo() const { return Righe.join(QLatin1Char('\n')); }
};

struct TBandaReport {
    enum class TTipo { Titolo, Dati, Piede };
    TTipo Tipo = TTipo::Dati;
    QString Nome;
    qreal Altezza = 0;
    bool Divisibile = false;
    bool SoloRotolo = false; // printed on roll paper only
    bool Facoltativa = false; // "facoltativa": left out, A4 and roll, when it has nothing to show
    QList<TElementoReport> Elementi;
    // No text and no picture to show.
    bool Vuota() const;
};

// One slice of a band placed on a prepared page.
struct TPezzoReport {
    int Banda;       // index in the prepared bands
    qreal Inizio;    // from the band's top
    qreal Altezza;   // of the slice
    qreal Y;         // on the page, from the top of the printable area
};

class TReport {
public:
    // Loads the layout; a failure is kept and handed back by Prepara() and Stampa().
    explicit TReport(const QString &layout);

    bool Valido() const { return m_errore.isEmpty(); }
    QString Errore() const { return m_errore; }
    QString Nome() const { return m_nome; }

    QPageLayout::Orientation Orientamento() const { return m_orientamento; }
    void ImpostaOrientamento(QPageLayout::Orientation orientamento);
    // A4 with the layout's margins in the current orientation.
    QPageLayout LayoutPagina() const;
    // Width and height of the printable area, report units.
    QSizeF AreaStampabile() const;

    QStringList Campi() const;
    QString Testo(const QString &campo) const;
    void ImpostaTesto(const QString &campo, const QString &testo);
    // Whether text field `campo` prints on roll paper only.
    void ImpostaSoloRotolo(const QString &campo, bool solo);
    bool SoloRotolo(const QString &campo) const;
    QStringList Righe(const QString &campo) const;
    void ImpostaRighe(const QString &campo, const QStringList &righe);
    void PulisciRighe(const QString &campo);
    void AggiungiRiga(const QString &campo, const QString &riga);
    qreal AltezzaCampo(const QString &campo) const;
    void ImpostaAltezzaCampo(const QString &campo, qreal unita);
    qreal AltezzaRiga(const QString &campo) const;
    qreal AltezzaBanda(const QString &banda) const;
    void ImpostaAltezzaBanda(const QString &banda, qreal unita);
    // The picture of element `nome`; a null image leaves it out.
    void ImpostaImmagine(const QString &nome, const QImage &immagine);
    QImage Immagine(const QString &nome) const;

    // Lays the bands out on pages afresh, with the texts as they are now.
    TRiuscita Prepara();
    bool Preparato() const { return !m_pagine.isEmpty(); }

    // Roll paper form (see above).
    bool HaFormaRotolo() const { return m_rotolo.Presente; }
    QMarginsF MarginiRotolo() const { return m_rotolo.Margini; } // mm
    QStringList CampiIngranditi() const { return m_rotolo.Ingrandisci; }
    // Lays the roll form out afresh on one page for paper `larghezzaMm` wide,
    // with the layout's margins raised to `minimiMm`, the unprintable edges
    // the printer reports, and their play (none reported: the margins for
    // printers without edges).
    TRiuscita PreparaRotolo(qreal larghezzaMm, const QMarginsF &minimiMm = QMarginsF());
    bool PreparatoRotolo() const { return Preparato() && m_inRotolo; }
    // The page of the prepared pages: A4 as LayoutPagina(), or the roll page
    // as long as its content.
    QPageLayout LayoutPreparato() const;
    int NumeroPagine() const { return int(m_pagine.size()); }
    const QList<TPezzoReport> &Pezzi(int pagina) const { return m_pagine.at(pagina); }
    const QList<TBandaReport> &BandePreparate() const { return m_preparate; }

    // Pure black on white (see above), as Stampa() decided it for the printer chosen.
    bool BiancoNero() const { return m_biancoNero; }

    // Draws prepared page `pagina` (0-based) with the painter's origin at the
    // top-left corner of the printable area; the painter's device gives the scale.
    void Disegna(QPainter &pittore, int pagina) const;

    // Prepares if needed, then asks through the print dialog and prints.
    // With `senzaDialogo` it prints at once on that printer, as if it had
    // been left chosen in the dialog; a printer the system does not know
    // (any more) is a failure. Cancelled in the dialog: a success.
    TRiuscita Stampa(QWidget *padre, const QString &senzaDialogo = QString());

private:
    // The layout's failure, or the first name it lacked.
    TRiuscita Verifica() const;
    void Manca(const QString &testo) const;
    TRiuscita Leggi(const QJsonObject &radice);
    TElementoReport &Campo(const QString &campo);
    const TElementoReport &Campo(const QString &campo) const;
    TElementoReport &Elemento(const QString &nome, TElementoReport::TTipo tipo);
    const TElementoReport &Elemento(const QString &nome, TElementoReport::TTipo tipo) const;
    TBandaReport &Banda(const QString &banda);
    const TBandaReport &Banda(const QString &banda) const;
    qreal PuntoDiTaglio(const TBandaReport &banda, qreal inizio, qreal limite) const;
    bool Carica(const QString &layout);
    qreal LarghezzaPreparata() const;
    // The paper to lay out for, once the dialog has been answered.
    static QPageSize CartaScelta(const QPrinter &stampante, const QPageSize &offerta);

    QString m_nome;
    QString m_errore;
    mutable std::optional<TFallimento> m_fallimento;
    // What a name the layout lacks is set on and read from.
    mutable TElementoReport m_scartoElemento;
    mutable TBandaReport m_scartoBanda;
    QPageLayout::Orientation m_orientamento = QPageLayout::Portrait;
    QMarginsF m_margini; // mm
    QList<TBandaReport> m_bande;
    QList<TBandaReport> m_preparate;
    QList<QList<TPezzoReport>> m_pagine;

    struct TFormaRotolo {
        bool Presente = false;
        QMarginsF Margini; // mm
        QMarginsF MarginiSenzaBordi; // mm
        qreal Gioco = 0; // mm beyond each unprintable edge the printer reports
        QStringList Ingrandisci;
    } m_rotolo;
    bool m_inRotolo = false;
    bool m_biancoNero = false;
    QPageLayout m_paginaRotolo;
};
