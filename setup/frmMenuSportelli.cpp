#include "setup/frmMenuSportelli.h"

#include "app/frmGuida.h"
#include "app/kit/Applicazione.h"
#include "app/kit/Attesa.h"
#include "app/kit/Finestre.h"
#include "app/kit/Logo.h"
#include "app/kit/Messaggi.h"
#include "data/Cartella.h"
#include "data/Cp1252.h"
#include "data/Errori.h"
#include "data/Impostazioni.h"
#include "data/Ini.h"
#include "data/PreferenzeLocali.h"
#include "data/Uffici.h"
#include "reports/DialogoStampa.h"
#include "setup/DialogoFile.h"
#include "setup/Disegni.h"
#include "setup/FileLogo.h"
#include "setup/frmImpostaSportelli.h"
#include "lavori/LavoroEnte.h"
#include "lavori/LavoroImmagine.h"
#include "lavori/LavoroPreferenze.h"

#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>

const QString TfrmMenuSportelli::TitoloDialogo =
    QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap.");
const QString TfrmMenuSportelli::FiltroDialogo =
    QStringLiteral("Immagine JPEG (*.jpg; *.jpeg)|*.jpg;*.jpeg|Immagine Bitmap (*.bmp)|*.bmp");
const QString TfrmMenuSportelli::EstensioneDialogo = QStringLiteral("JPG,JPEG,BMP");

namespace {
const QColor BluMedio(0x3A, 0x6E, 0xB4);
const QColor BluScuro(0x22, 0x47, 0x6B);
const QColor Chartreuse(0x7F, 0xFF, 0x00);
const QColor GrigioBordo(0xB8, 0xC4, 0xD2);

// The placeholder on white, so that saved as JPEG it keeps a white ground.
QImage Segnaposto()
{
    QImage immagine(119, 118, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    QPainter pittore(&immagine);
    pittore.drawImage(0, 0, LogoSegnaposto(immagine.size()));
    return immagine;
}

QImage Puntino()
{
    QImage immagine(2, 2, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    return immagine;
}

QLineEdit *NuovoCampo(QWidget *padre, const QString &nome, const QRect &posto)
{
    auto *campo = new QLineEdit(padre);
    campo->setObjectName(nome);
    campo->setGeometry(posto);
    campo->setFont(FontVerdana(12, true));
    return campo;
}
} // namespace

TfrmMenuSportelli::TfrmMenuSportelli(QWidget *padre)
    : TFinestraLavoro(QStringLiteral(" Smistaturni Pro 3.0 - Impostazione Uffici"),
                      Colori::BluAcciaio, QSize(995, 692), padre),
      imgPuntino(Puntino())
{
    setObjectName(QStringLiteral("frmMenuSportelli"));
    QWidget *pan = Contenitore();

    // Header band: logo, instructions, the organisation's four boxes.
    new TRettangolo(pan, QRect(0, 0, 995, 258), BluMedio, BluScuro, 1, 8);
    new TRettangolo(pan, QRect(14, 14, 200, 230), Qt::white, GrigioBordo, 2, 4);
    imgLogo = new TImmagine(pan, QStringLiteral("imgLogo"));
    imgLogo->setGeometry(22, 22, 184, 214);
    imgLogo->ImpostaPittore([this](QPainter &pittore, const QRect &area) {
        Disegni::DisegnaAdattata(pittore, area, Logo());
    });
    imgLogo->RendiCliccabile(QStringLiteral("Carica logo"));
    btnCancLogo = new TImmagine(pan, QStringLiteral("btnCancLogo"));
    btnCancLogo->setGeometry(186, 216, 34, 34);
    btnCancLogo->ImpostaSvg(QStringLiteral(":/setup/Gomma.svg"));
    btnCancLogo->RendiCliccabile(QStringLiteral("Cancella logo"));

    icoIstruzioni = new TImmagine(pan, QStringLiteral("icoIstruzioni"));
    icoIstruzioni->setGeometry(232, 8, 749, 64);
    icoIstruzioni->ImpostaPittore([](QPainter &pittore, const QRect &area) {
        const QStringList righe = {
            QStringLiteral("Caricare un logo e indicare la denominazione e i recapiti della propria "
                           "ditta o studio associato e gli orari di apertura al pubblico."),
            QStringLiteral("Immettere per ogni ufficio il nome dell'operatore presente nel giorno "
                           "corrente unitamente alla descrizione dei servizi erogati.")};
        // One line each: the largest size at which the longer one fits.
        QFont font = FontVerdana(9.5);
        font.setItalic(true);
        while (font.pointSizeF() > 7
               && QFontMetricsF(font).horizontalAdvance(righe[0]) > area.width())
            font.setPointSizeF(font.pointSizeF() - 0.25);
        const int meta = area.height() / 2;
        for (int i = 0; i < righe.size(); ++i)
            Grafica::TestoCorsivo(pittore, QRectF(area.left(), area.top() + i * meta, area.width(), meta),
                                  righe[i], font, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    });

    new TRettangolo(pan, QRect(226, 76, 755, 168), Chartreuse, QColor(0x5C, 0xB8, 0x00), 1, 4);
    txtDenominazione = NuovoCampo(pan, QStringLiteral("txtDenominazione"), QRect(238, 86, 731, 32));
    txtIndirizzo = NuovoCampo(pan, QStringLiteral("txtIndirizzo"), QRect(238, 124, 731, 32));
    txtRecapiti = NuovoCampo(pan, QStringLiteral("txtRecapiti"), QRect(238, 162, 731, 32));
    icoOrari = new TImmagine(pan, QStringLiteral("icoOrari"));
    icoOrari->setGeometry(238, 200, 176, 32);
    QFont corsivoGrassetto = FontVerdana(11, true);
    corsivoGrassetto.setItalic(true);
    icoOrari->ImpostaPittore(
        Disegni::Testo(QStringLiteral("Orari di apertura:"), corsivoGrassetto, BluScuro));
    txtOrari = NuovoCampo(pan, QStringLiteral("txtOrari"), QRect(420, 200, 549, 32));
    // Each box says what it holds while it is empty.
    for (const auto &[campo, didascalia] : CampiEnte()) {
        // The hours have their caption beside them already.
        if (campo != txtOrari)
            campo->setPlaceholderText(didascalia);
        campo->setAccessibleName(didascalia);
    }
    setTabOrder(txtDenominazione, txtIndirizzo);
    setTabOrder(txtIndirizzo, txtRecapiti);
    setTabOrder(txtRecapiti, txtOrari);
    // Enter only moves the focus, wrapping from the hours to the name.
    InvioSposta(txtDenominazione, txtIndirizzo);
    InvioSposta(txtIndirizzo, txtRecapiti);
    InvioSposta(txtRecapiti, txtOrari);
    InvioSposta(txtOrari, txtDenominazione);

    // Body band: the ten office tiles, A-E above, F-L below.
    new TRettangolo(pan, QRect(0, 266, 995, 346), Qt::white, GrigioBordo, 1, 8);
    for (const TUfficio &ufficio : Uffici::Tutti()) {
        const int indice = ufficio.Posizione - 1;
        const int x = 20 + (indice % 5) * 194;
        const int y = 278 + (indice / 5) * 168;
        new TRettangolo(pan, QRect(x - 2, y - 2, 183, 124), QColor(0xE4, 0xEC, 0xF5),
                        GrigioBordo, 1, 3);
        auto *foto = new TImmagine(pan, QStringLiteral("appSportello") + ufficio.Posizione2());
        foto->setGeometry(x, y, 179, 120);
        foto->ImpostaSvg(QStringLiteral(":/setup/Sportello.svg"));
        auto *targa = new TImmagine(pan, QStringLiteral("btnSportello") + ufficio.Posizione2());
        targa->setGeometry(x, y + 124, 179, 34);
        targa->ImpostaPittore(Disegni::Targa(ufficio.NomeVisualizzato));
        // Photo and plate are one tile; only the plate is a stop of the Tab key.
        foto->RendiCliccabile(ufficio.NomeVisualizzato);
        foto->setFocusPolicy(Qt::NoFocus);
        targa->RendiCliccabile(ufficio.NomeVisualizzato);
        connect(foto, &TImmagine::clicked, this, [this, ufficio] { appSportelloClick(ufficio); });
        connect(targa, &TImmagine::clicked, this, [this, ufficio] { appSportelloClick(ufficio); });
        appSportello[std::size_t(indice)] = foto;
        btnSportello[std::size_t(indice)] = targa;
    }

    // Footer band: guide and exit.
    new TRettangolo(pan, QRect(0, 620, 995, 72), Qt::white, GrigioBordo, 1, 8);
    imgGuida = new TImmagine(pan, QStringLiteral("imgGuida"));
    imgGuida->setGeometry(20, 630, 150, 52);
    imgGuida->ImpostaPittore(Disegni::Pulsante(QStringLiteral(":/setup/Guida.svg"),
                                               QStringLiteral("Guida")));
    imgGuida->RendiCliccabile(QStringLiteral("Guida"));
    imgEsci = new TImmagine(pan, QStringLiteral("imgEsci"));
    imgEsci->setGeometry(825, 630, 150, 52);
    imgEsci->ImpostaPittore(Disegni::Pulsante(QStringLiteral(":/setup/Esci.svg"),
                                              QStringLiteral("Esci")));
    imgEsci->RendiCliccabile(QStringLiteral("Esci"));
    // The practice's choice for the A4 ticket; the receipt roll always says it.
    chkAttesaSuA4 = new QCheckBox(QStringLiteral("Stampa anche sul biglietto A4 le persone in attesa prima del "
                                                 "cliente e l'attesa stimata"),
                                  pan);
    chkAttesaSuA4->setObjectName(QStringLiteral("chkAttesaSuA4"));
    chkAttesaSuA4->setGeometry(190, 621, 620, 22);
    chkAttesaSuA4->setFont(FontVerdana(10));
    chkAttesaSuA4->setCursor(Qt::PointingHandCursor);
    chkAttesaSuA4->setEnabled(false);
    connect(chkAttesaSuA4, &QCheckBox::clicked, this, &TfrmMenuSportelli::chkAttesaSuA4Click);
    chkSenzaChiedere = new QCheckBox(QStringLiteral("Stampa il biglietto senza chiedere"), pan);
    chkSenzaChiedere->setObjectName(QStringLiteral("chkSenzaChiedere"));
    chkSenzaChiedere->setGeometry(190, 644, 320, 22);
    chkSenzaChiedere->setFont(FontVerdana(10));
    chkSenzaChiedere->setCursor(Qt::PointingHandCursor);
    cboStampante = new QComboBox(pan);
    cboStampante->setObjectName(QStringLiteral("cboStampante"));
    cboStampante->setGeometry(515, 644, 295, 22);
    cboStampante->setFont(FontVerdana(10));
    cboStampante->setAccessibleName(QStringLiteral("Stampante del biglietto"));
    cboStampante->setPlaceholderText(QStringLiteral("Nessuna stampante"));
    cboStampante->setToolTip(QStringLiteral("La stampante su cui questa postazione stampa il biglietto senza chiedere"));
    connect(chkSenzaChiedere, &QCheckBox::clicked, this, &TfrmMenuSportelli::chkSenzaChiedereClick);
    connect(cboStampante, &QComboBox::activated, this, &TfrmMenuSportelli::cboStampanteChange);
    auto *lblIndirizzoWeb = new QLabel(QStringLiteral("Pagina web dei biglietti:"), pan);
    lblIndirizzoWeb->setGeometry(190, 667, 200, 22);
    lblIndirizzoWeb->setFont(FontVerdana(10));
    txtIndirizzoWeb = new QLineEdit(pan);
    txtIndirizzoWeb->setObjectName(QStringLiteral("txtIndirizzoWeb"));
    txtIndirizzoWeb->setGeometry(390, 667, 420, 22);
    txtIndirizzoWeb->setFont(FontVerdana(10));
    txtIndirizzoWeb->setPlaceholderText(QStringLiteral("http://192.168.1.20:8080 (vuoto: biglietti senza codice QR)"));
    txtIndirizzoWeb->setAccessibleName(QStringLiteral("Pagina web dei biglietti"));
    txtIndirizzoWeb->setEnabled(false);
    connect(txtIndirizzoWeb, &QLineEdit::editingFinished, this, &TfrmMenuSportelli::txtIndirizzoWebExit);

    connect(imgLogo, &TImmagine::clicked, this, &TfrmMenuSportelli::imgLogoClick);
    connect(btnCancLogo, &TImmagine::clicked, this, &TfrmMenuSportelli::btnCancLogoClick);
    connect(imgGuida, &TImmagine::clicked, this, &TfrmMenuSportelli::imgGuidaClick);
    connect(imgEsci, &TImmagine::clicked, this, &TfrmMenuSportelli::imgEsciClick);

    lavImpostazioni = new TLavoroEnte(this);
    frmAttesa = new TAvvisoAttesa(this, lavImpostazioni,
                                  QStringLiteral("Salvataggio della denominazione, dell'indirizzo, dei recapiti, "
                                                 "degli orari e del logo."));
    connect(lavImpostazioni, &TLavoroEnte::enteLetto, this, &TfrmMenuSportelli::EnteLetto);
    lavImmagine = new TLavoroImmagine(this);
    connect(lavImmagine, &TLavoroImmagine::immagineLetta, this, &TfrmMenuSportelli::ImmagineScelta);
    connect(lavImpostazioni, &TLavoroEnte::enteSalvato, this, &TfrmMenuSportelli::EnteSalvato);
    connect(lavImpostazioni, &TLavoroEnte::nonSalvato, this, &TfrmMenuSportelli::NonSalvato);
    lavPreferenze = new TLavoroPreferenze(this);
    connect(lavPreferenze, &TLavoroPreferenze::attesaSuA4Letta, this, [this](bool stampa) {
        chkAttesaSuA4->setChecked(stampa);
        chkAttesaSuA4->setEnabled(true);
    });
    connect(lavPreferenze, &TLavoroPreferenze::attesaSuA4Salvata, this, [this] { chkAttesaSuA4->setEnabled(true); });
    connect(lavPreferenze, &TLavoroPreferenze::nonSalvato, this, [this](const TFallimento &errore) {
        // Not written: the box shows the stored choice again.
        chkAttesaSuA4->setChecked(!chkAttesaSuA4->isChecked());
        chkAttesaSuA4->setEnabled(true);
        MostraErrore(errore, QStringLiteral("Attenzione: la scelta per il biglietto A4 non è stata salvata."));
    });
    lavRete = new TLavoroPreferenze(this);
    connect(lavRete, &TLavoroPreferenze::indirizzoWebLetto, this, [this](const QString &indirizzo) {
        txtIndirizzoWeb->setText(indirizzo);
        txtIndirizzoWeb->setEnabled(true);
    });
    connect(lavRete, &TLavoroPreferenze::indirizzoWebSalvato, this, [this] { txtIndirizzoWeb->setEnabled(true); });
    connect(lavRete, &TLavoroPreferenze::nonSalvato, this, [this](const TFallimento &errore) {
        txtIndirizzoWeb->setEnabled(true);
        MostraErrore(errore,
                     QStringLiteral("Attenzione: l'indirizzo della pagina web dei biglietti non è stato salvato."));
    });
}

void TfrmMenuSportelli::txtIndirizzoWebExit()
{
    // Saved when the box is left, beside the window; the box waits for the answer.
    if (!txtIndirizzoWeb->isEnabled() || !txtIndirizzoWeb->isModified())
        return;
    txtIndirizzoWeb->setModified(false);
    if (lavRete->SalvaIndirizzoWeb(TCartella::Programma(), Trim(txtIndirizzoWeb->text())))
        txtIndirizzoWeb->setEnabled(false);
}

void TfrmMenuSportelli::chkAttesaSuA4Click()
{
    // Saved at once, beside the window; the box waits for the answer.
    if (lavPreferenze->SalvaAttesaSuA4(TCartella::Programma(), chkAttesaSuA4->isChecked()))
        chkAttesaSuA4->setEnabled(false);
}

void TfrmMenuSportelli::MostraSceltaStampa()
{
    // The printers this machine has now; the one chosen before stays in the
    // list, marked, when it is gone, so the choice is seen as it is stored.
    const TPreferenzeStampa scelta = LeggiPreferenzeStampa();
    cboStampante->clear();
    const QStringList stampanti = DialogoStampa::Stampanti();
    for (const QString &nome : stampanti)
        cboStampante->addItem(nome, nome);
    if (!scelta.Stampante.isEmpty() && !stampanti.contains(scelta.Stampante))
        cboStampante->insertItem(0, scelta.Stampante + QStringLiteral(" (non disponibile)"), scelta.Stampante);
    cboStampante->setCurrentIndex(qMax(0, cboStampante->findData(scelta.Stampante)));
    chkSenzaChiedere->setChecked(scelta.SenzaChiedere);
    cboStampante->setEnabled(scelta.SenzaChiedere && cboStampante->count() > 0);
}

void TfrmMenuSportelli::SalvaSceltaStampa()
{
    const TPreferenzeStampa scelta{chkSenzaChiedere->isChecked(), cboStampante->currentData().toString()};
    if (!ScriviPreferenzeStampa(scelta)) {
        Messaggi::Avviso(this, QStringLiteral("Attenzione: la scelta della stampa del biglietto senza chiedere non è "
                                              "stata salvata, perché le impostazioni di questa postazione non "
                                              "possono essere scritte."));
        MostraSceltaStampa(); // as stored
        return;
    }
    cboStampante->setEnabled(scelta.SenzaChiedere && cboStampante->count() > 0);
}

void TfrmMenuSportelli::chkSenzaChiedereClick() { SalvaSceltaStampa(); }

void TfrmMenuSportelli::cboStampanteChange() { SalvaSceltaStampa(); }

void TfrmMenuSportelli::showEvent(QShowEvent *evento)
{
    TFinestraLavoro::showEvent(evento);
    // Restoring from the task bar is not a new showing.
    if (!evento->spontaneous())
        FormShow();
}

void TfrmMenuSportelli::closeEvent(QCloseEvent *evento)
{
    // The screen closes once its data are saved: the save runs beside the
    // window, which stays open (and painting) until it is done.
    if (m_salvata) {
        m_salvata = false;
        evento->accept();
        return;
    }
    evento->ignore();
    // Closing while the stored data are still on their way gives the reading up.
    if (!m_datiLetti)
        lavImpostazioni->Annulla();
    if (!lavImpostazioni->InCorso())
        FormClose();
}

void TfrmMenuSportelli::FormShow()
{
    // The four boxes wait for the stored data: typing before they arrive
    // would be overwritten by them.
    for (QLineEdit *campo : {txtDenominazione, txtIndirizzo, txtRecapiti, txtOrari})
        campo->setEnabled(false);
    m_datiLetti = false;
    m_logoCambiato = false;
    m_testiAvvisati.clear();
    lavImpostazioni->Annulla();
    lavImpostazioni->LeggiEnte(TCartella::Programma(), true);
    chkAttesaSuA4->setEnabled(false);
    lavPreferenze->Annulla();
    lavPreferenze->LeggiAttesaSuA4(TCartella::Programma());
    MostraSceltaStampa();
    txtIndirizzoWeb->setEnabled(false);
    lavRete->Annulla();
    lavRete->LeggiIndirizzoWeb(TCartella::Programma());
}

void TfrmMenuSportelli::EnteLetto(const TDatiEnte &dati, const TFileLetto &logo)
{
    m_datiLetti = true;
    for (QLineEdit *campo : {txtDenominazione, txtIndirizzo, txtRecapiti, txtOrari})
        campo->setEnabled(true);
    txtDenominazione->setText(dati.Denominazione);
    txtIndirizzo->setText(dati.Indirizzo);
    txtRecapiti->setText(dati.Recapiti);
    txtOrari->setText(dati.Orari);

    // A logo loaded by the user meanwhile stays.
    if (!m_logoCambiato) {
        if (const TImmagineCaricata letta = ImmagineDaDati(TCartella::Programma().Logo(), logo.Dati, logo.Mancante);
            letta.Esito == TEsitoCaricamento::Caricata)
            ImpostaLogo(letta.Immagine);
        else
            ImpostaLogo(imgBlank());
    }
    // At first use too the typing goes to the name box, not to the logo
    // picture that the window's activation would otherwise focus.
    txtDenominazione->setFocus(Qt::OtherFocusReason);
}

std::array<std::pair<QLineEdit *, QString>, 4> TfrmMenuSportelli::CampiEnte() const
{
    return {{{txtDenominazione, QStringLiteral("Denominazione")},
             {txtIndirizzo, QStringLiteral("Indirizzo")},
             {txtRecapiti, QStringLiteral("Contatti")},
             {txtOrari, QStringLiteral("Orari di apertura")}}};
}

bool TfrmMenuSportelli::TestiCambiatiAccettati()
{
    QStringList testi;
    QStringList cambiati;
    QLineEdit *primo = nullptr;
    for (const auto &[campo, nome] : CampiEnte()) {
        const QString scritto = Trim(campo->text());
        testi << scritto;
        const QString salvato = ValoreRiletto(scritto);
        if (salvato == scritto)
            continue;
        if (!primo)
            primo = campo;
        QStringList come;
        const QString lettere = Cp1252::Decodifica(Cp1252::Codifica(scritto));
        if (lettere != scritto)
            come << QStringLiteral("alcune lettere non previste dal file delle impostazioni saranno sostituite "
                                   "(\"%1\" sarà salvato come \"%2\")")
                        .arg(scritto.left(60), lettere.left(60));
        if (scritto.size() > LunghezzaMassimaIni)
            come << QStringLiteral("il testo è lungo %1 caratteri e ne saranno salvati solo i primi %2")
                        .arg(scritto.size())
                        .arg(LunghezzaMassimaIni);
        if (come.isEmpty()) // enclosing quotes, which reading drops
            come << QStringLiteral("sarà salvato come \"%1\"").arg(salvato.left(60));
        cambiati << QStringLiteral("- %1: %2.").arg(nome, come.join(QStringLiteral("; ")));
    }
    // Told once: the same texts closed again are stored without asking.
    if (cambiati.isEmpty() || testi == m_testiAvvisati)
        return true;
    const bool salva = Messaggi::Conferma(
            this, QStringLiteral("Attenzione: alcuni testi non saranno salvati esattamente come sono scritti.\n\n")
                          + cambiati.join(QLatin1Char('\n'))
                          + QStringLiteral("\n\nSalvare comunque? Rispondere No per correggerli prima."));
    m_testiAvvisati = testi;
    if (!salva)
        primo->setFocus(Qt::OtherFocusReason);
    return salva;
}

void TfrmMenuSportelli::FormClose()
{
    if (m_datiLetti && !TestiCambiatiAccettati())
        return; // the screen stays open for the correction
    const TCartella cartella = TCartella::Programma();
    std::optional<QByteArray> logo;
    m_logoNonCodificato = false;
    if (m_logoCambiato) {
        logo = CodificaImmagine(Logo(), cartella.Logo());
        m_logoNonCodificato = !logo;
    }
    std::optional<TDatiEnte> dati;
    if (m_datiLetti)
        dati = TDatiEnte{txtDenominazione->text(), txtIndirizzo->text(), txtRecapiti->text(), txtOrari->text()};
    lavImpostazioni->SalvaEnte(cartella, dati, logo);
}

void TfrmMenuSportelli::EnteSalvato(bool logoSalvato)
{
    // A logo that cannot be written leaves the old file whole; the screen
    // shows the placeholder, and the user learns that the logo was not saved.
    if (!logoSalvato || m_logoNonCodificato) {
        ImpostaLogo(imgBlank());
        Messaggi::Avviso(this, QStringLiteral("Attenzione: il logo non è stato salvato, perché il file "
                                              "\"Logo.jpg\" non può essere scritto in questo momento. "
                                              "La denominazione, l'indirizzo, i recapiti e gli orari sono "
                                              "stati salvati."));
    }
    m_logoCambiato = false;
    MostraAvvio();
    m_salvata = true;
    close();
}

void TfrmMenuSportelli::NonSalvato(const TFallimento &errore)
{
    // The screen stays open with nothing else done, so the user can close it again.
    MostraErrore(errore, QStringLiteral("Attenzione: la denominazione, l'indirizzo, i recapiti, gli "
                                                 "orari e il logo non sono stati salvati. Chiudere di nuovo "
                                                 "questa schermata tra qualche istante per salvarli."));
}

void TfrmMenuSportelli::imgLogoClick()
{
    DialogoFile::TRichiesta richiesta;
    richiesta.Titolo = TitoloDialogo;
    richiesta.Filtro = FiltroDialogo;
    richiesta.EstensionePredefinita = EstensioneDialogo;
    const std::optional<QString> scelto = DialogoFile::Apri(this, richiesta);
    // Not a picture by its extension: not even opened, the logo stays as it was.
    if (!scelto || !EstensioneImmagine(*scelto))
        return;
    lavImmagine->Annulla();
    lavImmagine->LeggiImmagine(*scelto);
}

void TfrmMenuSportelli::ImmagineScelta(const QString &percorso, const TFileLetto &letto)
{
    const TImmagineCaricata letta = ImmagineDaDati(percorso, letto.Dati, letto.Mancante);
    switch (letta.Esito) {
    case TEsitoCaricamento::Caricata:
        // Already scaled down to the logo's largest size: saved so on closing.
        ImpostaLogo(letta.Immagine);
        m_logoCambiato = true;
        return;
    case TEsitoCaricamento::NonAperta:
        // Nothing was loaded: the stored logo stays, only the screen shows
        // the placeholder.
        ImpostaLogo(imgBlank());
        break;
    case TEsitoCaricamento::EstensioneIgnota:
        return; // not a picture by its name: never opened
    case TEsitoCaricamento::NonDecodificata:
        break; // not a picture: the logo stays as it was
    }
    Messaggi::Avviso(this, QStringLiteral("Attenzione: l'immagine \"%1\" non è stata caricata come logo, perché %2. "
                                          "Il logo salvato non è cambiato: scegliere un'altra immagine in formato "
                                          "JPEG o Bitmap.")
                               .arg(QFileInfo(percorso).fileName(), letta.Motivo));
}

void TfrmMenuSportelli::btnCancLogoClick()
{
    ImpostaLogo(imgPuntino);
    m_logoCambiato = true;
}

void TfrmMenuSportelli::appSportelloClick(const TUfficio &ufficio)
{
    TfrmImpostaSportelli editor(this);
    editor.txtSportello->setText(ufficio.NomeVisualizzato);
    editor.exec();
}

void TfrmMenuSportelli::imgGuidaClick()
{
    ApriGuida(this, TArgomentoGuida::ImpostazioneUffici);
}

void TfrmMenuSportelli::imgEsciClick()
{
    close();
}

const QImage &TfrmMenuSportelli::imgBlank() const
{
    if (m_segnaposto.isNull())
        m_segnaposto = Segnaposto();
    return m_segnaposto;
}

void TfrmMenuSportelli::ImpostaLogo(const QImage &logo)
{
    m_logo = logo;
    imgLogo->update();
}
