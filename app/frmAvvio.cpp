#include "app/frmAvvio.h"

#include "app/Disegni.h"
#include "app/frmGuida.h"
#include "app/frmInfo.h"
#include "app/frmSplash.h"
#include "app/kit/Applicazione.h"
#include "app/kit/Apri.h"
#include "app/kit/ApriStatistiche.h"
#include "app/kit/Finestre.h"
#include "app/kit/Messaggi.h"
#include "data/Cartella.h"
#include "data/Installazione.h"
#include "data/Orologio.h"
#include "data/ProvaCartella.h"
#include "lavori/LavoroCartella.h"

#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>
#include <QUrl>

namespace {
QFont FontDescrizione()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(12);
    return font;
}

// One tile: photograph, button face and description, all doing the same thing.
struct TTessera {
    // The three pointers only carry the new images back to the constructor, which copies them into
    // the form's members.
    TImmagine *Foto;
    TImmagine *Pulsante;
    TImmagine *Descrizione;
};

// Builds the three images of a tile at fixed heights and makes them clickable under the same
// accessible name. Photograph and description have separate x positions, since the columns differ
// by a pixel in two tiles. The click itself is connected by the constructor.
TTessera NuovaTessera(QWidget *padre, const QString &nome, const QString &accessibile, int xFoto,
                      const QString &svg, const QString &didascalia, const QString &descrizione, int xInf)
{
    TTessera tessera;
    // The lambdas capture their strings by value because painting happens after this function has
    // returned, when references to its parameters would be dangling. The object name is a prefix
    // plus nome, so "Biglietti" gives "imgBiglietti", "btnBiglietti" and "infBiglietti".
    tessera.Foto = NuovaImmagine(padre, QStringLiteral("img") + nome, QRect(xFoto, 160, 288, 268),
                                 [svg](QPainter &p, const QRect &r) { Disegni::Foto(p, r, svg); });
    tessera.Pulsante = NuovaImmagine(padre, QStringLiteral("btn") + nome, QRect(xFoto + 3, 432, 281, 42),
                                     [didascalia](QPainter &p, const QRect &r) {
                                         Grafica::FacciaPulsante(p, r, didascalia);
                                     });
    tessera.Descrizione = NuovaImmagine(padre, QStringLiteral("inf") + nome, QRect(xInf, 480, 290, 105),
                                        [descrizione](QPainter &p, const QRect &r) {
                                            Grafica::TestoCorsivo(p, QRectF(r).adjusted(4, 4, -4, -2),
                                                                  descrizione, FontDescrizione(),
                                                                  QColor(0x2B, 0x3E, 0x52));
                                        });
    tessera.Foto->RendiCliccabile(accessibile);
    tessera.Pulsante->RendiCliccabile(accessibile);
    tessera.Descrizione->RendiCliccabile(accessibile);
    return tessera;
}

// Shortens the address to host and path for display. An address without a scheme is parsed as a
// path with an empty host, and is then returned unchanged instead of being reduced.
QString SitoSenzaSchema()
{
    QString sito = QString::fromUtf8(Installazione::SitoWeb);
    const QUrl url(sito);
    if (!url.host().isEmpty())
        sito = url.host() + url.path();
    return sito;
}
} // namespace

QString TfrmAvvio::DescrizioneImpostaSportelli()
{
    return QStringLiteral("Inserisci il logo, la denominazione e i recapiti dello studio associato e gli orari di "
                          "apertura al pubblico da visualizzare sul monitor in sala d'attesa. Imposta per ogni "
                          "ufficio il nome dell'operatore e i servizi erogati in giornata.");
}

QString TfrmAvvio::DescrizioneBiglietti()
{
    return QStringLiteral("Stampa i biglietti di prenotazione servizio da fornire ai clienti del giorno con "
                          "indicazione del numero progressivo di chiamata, del tipo di servizio richiesto e del "
                          "nome dell'operatore presente nell'ufficio presso cui recarsi.");
}

QString TfrmAvvio::DescrizioneChiamata()
{
    return QStringLiteral("Accedi all'ambiente per la gestione di ciascun ufficio per servire i clienti in attesa. "
                          "Avvia il display smistaturni per regolare la chiamata dei clienti in sala visualizzando "
                          "i biglietti del giorno corrente in ordine progressivo.");
}

TfrmAvvio::TfrmAvvio(QWidget *padre)
    : TFinestraLavoro(QStringLiteral(" Smistaturni Pro 3.0"), Colori::BluAcciaio, QSize(995, 692), padre)
{
    setObjectName(QStringLiteral("frmAvvio"));
    QWidget *c = Contenitore();
    m_verifica = new TLavoroCartella(this);
    connect(m_verifica, &TLavoroCartella::verificata, this, [this](bool nonValida) {
        if (!nonValida || m_impostazioniNonValideDette)
            return;
        m_impostazioniNonValideDette = true;
        Messaggi::Avviso(this, MessaggioImpostazioniNonValide());
    });
    m_prova = new TLavoroCartella(this);
    connect(m_prova, &TLavoroCartella::cartellaProvata, this,
            [this](const QString &messaggio, const QString &orologio) {
                if (m_cartellaProvata)
                    return;
                m_cartellaProvata = true;
                MostraOrologio();
                if (!messaggio.isEmpty())
                    Messaggi::Avviso(this, messaggio);
                if (!orologio.isEmpty())
                    Messaggi::Avviso(this, orologio);
            });

    bkgSfondo = new TRettangolo(c, QRect(4, 4, 986, 684), Colori::Bianco, QColor(0xCD, 0xDF, 0xEE), 1);
    bkgSfondo->setObjectName(QStringLiteral("bkgSfondo"));

    imgTitolo = NuovaImmagine(c, QStringLiteral("imgTitolo"), QRect(78, 18, 763, 73), &Disegni::Titolo);
    imgVersione = NuovaImmagine(c, QStringLiteral("imgVersione"), QRect(848, 22, 66, 65), &Disegni::Versione);
    imgSottotitolo = NuovaImmagine(
        c, QStringLiteral("imgSottotitolo"), QRect(17, 100, 961, 22), [](QPainter &p, const QRect &r) {
            QFont font(QStringLiteral("Verdana"));
            font.setPixelSize(13);
            font.setBold(true);
            Grafica::Striscia(p, r, QStringLiteral("Il software per erogare biglietti numerati e chiamare i "
                                                   "clienti in sala d'attesa, ufficio per ufficio"), font);
        });

    const TTessera imposta = NuovaTessera(c, QStringLiteral("ImpostaSportelli"), QStringLiteral("Impostazione Uffici"),
                                          24, QStringLiteral("scrivania"), QStringLiteral("IMPOSTAZIONE UFFICI"),
                                          DescrizioneImpostaSportelli(), 24);
    const TTessera biglietti = NuovaTessera(c, QStringLiteral("Biglietti"), QStringLiteral("Stampa Biglietti"), 354,
                                            QStringLiteral("biglietto"), QStringLiteral("STAMPA BIGLIETTI"),
                                            DescrizioneBiglietti(), 355);
    const TTessera chiamata = NuovaTessera(c, QStringLiteral("Chiamata"), QStringLiteral("Chiamata Clienti"), 684,
                                           QStringLiteral("display"), QStringLiteral("CHIAMATA CLIENTI"),
                                           DescrizioneChiamata(), 685);
    imgImpostaSportelli = imposta.Foto;
    btnImpostaSportelli = imposta.Pulsante;
    infImpostaSportelli = imposta.Descrizione;
    imgBiglietti = biglietti.Foto;
    btnBiglietti = biglietti.Pulsante;
    infBiglietti = biglietti.Descrizione;
    imgChiamata = chiamata.Foto;
    btnChiamata = chiamata.Pulsante;
    infChiamata = chiamata.Descrizione;

    const QString sito = SitoSenzaSchema();
    imgSito = NuovaImmagine(c, QStringLiteral("imgSito"), QRect(17, 628, 961, 22), [sito](QPainter &p, const QRect &r) {
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(12);
        Grafica::Striscia(p, r,
                          QStringLiteral("Smistaturni Pro 3.0 - Aggiornamenti, assistenza e informazioni sul sito ")
                              + sito,
                          font);
    });
    imgSito->RendiCliccabile(QStringLiteral("Sito web ") + sito);
    imgStatistiche = NuovaImmagine(c, QStringLiteral("imgStatistiche"), QRect(372, 592, 250, 28),
                                   [](QPainter &p, const QRect &r) {
                                       QFont font(QStringLiteral("Verdana"));
                                       font.setPixelSize(13);
                                       font.setBold(true);
                                       Grafica::Striscia(p, r, QStringLiteral("STATISTICHE"), font);
                                   });
    imgStatistiche->RendiCliccabile(QStringLiteral("Statistiche"));
    QFont avviso(QStringLiteral("Verdana"));
    avviso.setPixelSize(12);
    avviso.setBold(true);
    lblOrologio = NuovaEtichetta(c, QStringLiteral("lblOrologio"), QString(), QRect(17, 128, 961, 26), avviso,
                                 QColor(0xDC, 0x14, 0x3C), Qt::AlignCenter);
    lblOrologio->hide();

    imgInfo = NuovaImmagine(c, QStringLiteral("imgInfo"), QRect(14, 14, 30, 30), &Disegni::IconaInfo);
    imgInfo->RendiCliccabile(QStringLiteral("Informazioni"));
    imgGuida = NuovaImmagine(c, QStringLiteral("imgGuida"), QRect(952, 16, 29, 28), &Disegni::IconaGuida);
    imgGuida->RendiCliccabile(QStringLiteral("Guida"));
    imgCopyright = NuovaImmagine(c, QStringLiteral("imgCopyright"), QRect(16, 660, 23, 22), &Disegni::IconaCopyright);
    imgCopyright->RendiCliccabile(QStringLiteral("Copyright"));
    imgEsci = NuovaImmagine(c, QStringLiteral("imgEsci"), QRect(960, 662, 17, 18), &Disegni::IconaEsci);
    imgEsci->RendiCliccabile(QStringLiteral("Esci"));

    for (TImmagine *parte : {imgImpostaSportelli, btnImpostaSportelli, infImpostaSportelli})
        connect(parte, &TImmagine::clicked, this, &TfrmAvvio::imgImpostaSportelliClick);
    for (TImmagine *parte : {imgBiglietti, btnBiglietti, infBiglietti})
        connect(parte, &TImmagine::clicked, this, &TfrmAvvio::imgBigliettiClick);
    for (TImmagine *parte : {imgChiamata, btnChiamata, infChiamata})
        connect(parte, &TImmagine::clicked, this, &TfrmAvvio::imgChiamataClick);
    connect(imgInfo, &TImmagine::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(imgCopyright, &TImmagine::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(imgGuida, &TImmagine::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(imgSito, &TImmagine::clicked, this, &TfrmAvvio::imgSitoClick);
    connect(imgEsci, &TImmagine::clicked, this, &TfrmAvvio::imgEsciClick);
    connect(imgStatistiche, &TImmagine::clicked, this, &TfrmAvvio::imgStatisticheClick);
}

// The job window is shown before the menu hides, so there is no moment with neither on screen. The
// menu is only hidden, not closed: closing it would end the program through closeEvent.
void TfrmAvvio::MostraLavoro(QWidget *finestra)
{
    // A job window not built into this program leaves the menu where it is.
    if (!finestra)
        return;
    finestra->showMaximized();
    hide();
}

// The window pointer is read from Finestre() at each click, not stored when the menu is built, so
// windows registered later are still found.
void TfrmAvvio::imgImpostaSportelliClick() { MostraLavoro(Finestre().frmMenuSportelli); }
void TfrmAvvio::imgBigliettiClick() { MostraLavoro(Finestre().frmStampaBiglietti); }
void TfrmAvvio::imgChiamataClick() { MostraLavoro(Finestre().frmMenuChiamate); }

// The dialog lives on the stack and exec returns only once it is closed, so it is destroyed right
// after use.
void TfrmAvvio::imgInfoClick()
{
    TfrmInfo info(this);
    info.exec();
}

void TfrmAvvio::imgCopyrightClick()
{
    TfrmSplash splash(this);
    splash.exec();
}

void TfrmAvvio::imgGuidaClick() { ApriGuida(this, TArgomentoGuida::Generale); }

void TfrmAvvio::imgSitoClick() { TMisc::Open(QString::fromUtf8(Installazione::SitoWeb)); }

void TfrmAvvio::imgEsciClick() { TerminaProgramma(); }

// AperturaStatistiche() yields a callable that may be empty. It is tested first and then called
// with this menu as its argument.
void TfrmAvvio::imgStatisticheClick()
{
    // A program built without the window leaves the menu as it is.
    if (AperturaStatistiche())
        AperturaStatistiche()(this);
}

QString TfrmAvvio::MessaggioImpostazioniNonValide()
{
    return QStringLiteral("Attenzione: il file \"Smistaturni.ini\" nella cartella del programma non è un file di "
                          "impostazioni valido (è danneggiato, troppo grande oppure non è un file). Le impostazioni "
                          "non possono essere lette né salvate finché il file non viene sostituito o eliminato.");
}

void TfrmAvvio::MostraOrologio()
{
    const std::optional<qint64> scarto = Orologio::ScartoCondivisoMs();
    lblOrologio->setText(scarto ? ProvaCartella::RigaOrologio(*scarto) : QString());
    lblOrologio->setVisible(!lblOrologio->text().isEmpty());
}

void TfrmAvvio::showEvent(QShowEvent *evento)
{
    TFinestraLavoro::showEvent(evento);
    // As this desk knows the server's clock now: a later reading than the
    // start's may have found the clock put right.
    MostraOrologio();
    // Every window reads the settings and quietly falls back to the defaults
    // when it cannot: a file that will never be readable is said once.
    if (!evento->spontaneous() && !m_impostazioniNonValideDette)
        m_verifica->Verifica(TCartella::Programma());
    // A folder reached through a client that cannot serve several desks is
    // said here, once, not as writes that fail later.
    if (!evento->spontaneous() && !m_cartellaProvata && !m_prova->InCorso())
        m_prova->ProvaCartella(TCartella::Programma());
}

// Closing the menu by its title bar ends the whole program, including job windows that may exist
// but are hidden. The event is accepted first, so the window does close.
void TfrmAvvio::closeEvent(QCloseEvent *evento)
{
    evento->accept();
    TerminaProgramma();
}
