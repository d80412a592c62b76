// One customer's road through two real workstations sharing one program
// folder, driven from outside as people would drive them: a reception and
// counter workstation and the waiting-room display, each a copy of the real
// executable on its own X server with a window manager. Controls are found by
// their visible text through the accessibility bus and pressed with the mouse
// and keyboard; the ticket goes through the real print dialog to real print
// queues (the office's A4 printer, then a black-and-white 80 mm receipt
// printer), where the paper is checked as a person would check it; the chime
// goes to a sound server whose speaker is recorded. A screenshot of each step
// is kept in the build folder (schermate/postazioni).

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Installazione.h"
#include "data/Uffici.h"
#include "supporto/Accessibilita.h"
#include "supporto/PaginaStampata.h"
#include "supporto/Postazione.h"
#include "supporto/ServerAudio.h"
#include "supporto/ServerStampa.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString Schermate = QStringLiteral(SM_CARTELLA_SCHERMATE "/postazioni/");
// What an installation ships, copied into the run's own program folder.
const char *const FileInstallazione[] = {"Smistaturni", "unins000.dll", "Avviso.mp3", "Guida.pdf"};

TRicerca Nome(const QString &nome, const QString &ruolo = QString(),
              const QString &finestra = QString())
{
    TRicerca r;
    r.Nomi = {nome};
    if (!ruolo.isEmpty())
        r.Ruoli = {ruolo};
    r.Finestra = finestra;
    return r;
}

TRicerca Inizio(const QString &inizio, const QString &ruolo)
{
    TRicerca r = Nome(inizio, ruolo);
    r.Prefisso = true;
    return r;
}

const QString Pulsante = QStringLiteral("push button");
const QString Etichetta = QStringLiteral("label");
const QString Immagine = QStringLiteral("filler"); // a picture that acts as a button

const QString Denominazione = QStringLiteral("Studio Associato Bianchi");

// What a printed ticket must show, by the test's own measure.
struct TAtteso {
    QString Numero;
    qreal Larghezza;       // paper, mm
    QMarginsF Bordi;       // mm no ink may come nearer the edges than
    qreal NumeroMinimo;    // height of the number's glyphs, mm
    qreal NumeroMassimo;
    bool BiancoNero;       // the queue prints black dots only
    bool ConDenominazione; // the organisation's name heads the ticket
};

// The paper cups-pdf wrote for the ticket, checked against `atteso`; the page
// rendered is kept as <png>.
void ControllaBiglietto(const QString &pdf, const TAtteso &atteso, const QString &png)
{
    QCOMPARE(PaginaStampata::Pagine(pdf), 1);
    const QSizeF carta = PaginaStampata::MisuraMm(pdf);
    QVERIFY2(qAbs(carta.width() - atteso.Larghezza) < 0.5, qPrintable(QString::number(carta.width())));
    // The number and the name read back from the paper.
    const QString testo = PaginaStampata::Testo(pdf).simplified();
    QVERIFY2(testo.contains(atteso.Numero), qPrintable(testo));
    QVERIFY2(testo.contains(Denominazione) == atteso.ConDenominazione, qPrintable(testo));
    const int dpi = 200;
    const QImage fine = PaginaStampata::Immagine(pdf, dpi);
    const QImage grezza = PaginaStampata::Immagine(pdf, dpi, PaginaStampata::TResa::Grezza);
    QVERIFY(!fine.isNull() && !grezza.isNull());
    fine.save(png);
    // The number's glyphs, measured on the paper.
    const QRectF numero = PaginaStampata::InchiostroParolaMm(pdf, fine, dpi, atteso.Numero);
    QVERIFY2(numero.height() >= atteso.NumeroMinimo && numero.height() <= atteso.NumeroMassimo,
             qPrintable(QStringLiteral("number %1 mm high").arg(numero.height())));
    // Nothing in the edges the printer cannot print (a pixel, and the point by
    // which the spooler rounds the page, allowed).
    const qreal tolleranza = 25.4 / dpi + 25.4 / 72;
    const QRectF inchiostro = PaginaStampata::InchiostroMm(grezza, dpi);
    QVERIFY2(!inchiostro.isEmpty() && inchiostro.left() >= atteso.Bordi.left() - tolleranza
                     && inchiostro.top() >= atteso.Bordi.top() - tolleranza
                     && inchiostro.right() <= carta.width() - atteso.Bordi.right() + tolleranza
                     && inchiostro.bottom() <= carta.height() - atteso.Bordi.bottom() + tolleranza,
             qPrintable(QStringLiteral("ink %1 to %2 mm across, %3 to %4 mm down on %5 x %6 mm")
                                .arg(inchiostro.left()).arg(inchiostro.right()).arg(inchiostro.top())
                                .arg(inchiostro.bottom()).arg(carta.width()).arg(carta.height())));
    // Black dots only: no pixel other than black or white without
    // anti-aliasing, none with a hue with it.
    if (atteso.BiancoNero) {
        QCOMPARE(PaginaStampata::PuntiNonPuri(grezza), 0);
        QCOMPARE(PaginaStampata::PuntiColorati(fine), 0);
    }
}
} // namespace

class TestPostazioni : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void unClienteDallaRicezioneAlDisplay();

private:
    // A running copy of the program on a workstation.
    struct TCopia {
        TPostazione *Postazione;
        TServizio Processo;
        QString Nome;
        qint64 Pid() const { return Processo.Pid(); }
    };

    bool AvviaCopia(TCopia &copia, TPostazione &postazione, const QString &nome);
    bool Accedi(TCopia &copia);
    bool Clicca(TCopia &copia, const TRicerca &ricerca, int volte = 1);
    bool Vede(TCopia &copia, const TRicerca &ricerca, double secondi = 10);
    bool Foto(TCopia &copia, const QString &passo);
    void Ferma();

    QString m_errore;
    int m_passo = 0;
    QTemporaryDir m_cartella; // program folder, homes and runtime folders
    // Declared in the order they start; Ferma() stops them the other way round.
    std::unique_ptr<TServerAudio> m_audio;
    std::unique_ptr<TServerStampa> m_stampa;
    QString m_scontrini; // the receipt printer's queue
    std::unique_ptr<TPostazione> m_sportello;
    std::unique_ptr<TPostazione> m_sala;
    std::unique_ptr<TAccessibilita> m_accessibilita;
    std::unique_ptr<TCopia> m_ricezione;
    std::unique_ptr<TCopia> m_display;
};

void TestPostazioni::initTestCase()
{
    QStringList mancanti;
    for (const QString &m : {TPostazione::Mancante(), TAccessibilita::Mancante(),
                             TServerStampa::Mancante(), TServerAudio::Mancante()})
        if (!m.isEmpty())
            mancanti << m;
    if (!mancanti.isEmpty())
        QSKIP(qPrintable(mancanti.join(QStringLiteral("; "))));

    QVERIFY(m_cartella.isValid());
    const QString programma = m_cartella.filePath(QStringLiteral("Smistaturni"));
    QVERIFY(QDir().mkpath(programma));
    for (const char *nome : FileInstallazione) {
        const QString origine =
            QStringLiteral(SM_CARTELLA_PROGRAMMA "/") + QString::fromLatin1(nome);
        QVERIFY2(QFile::copy(origine, programma + QLatin1Char('/') + QString::fromLatin1(nome)),
                 qPrintable(origine + QStringLiteral(" missing: build the program first")));
    }
    // The practice's name and logo, as the office setup would have stored them.
    QVERIFY(TImpostazioni(TCartella(programma)).ScriviDatiEnte({Denominazione, QStringLiteral("Via Roma 1, Padova"),
                                                                QStringLiteral("049 123456"), QStringLiteral("9-13")}));
    QImage logo(240, 120, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1F, 0x6F, 0xB0));
        p.drawEllipse(QRectF(10, 10, 100, 100));
        p.setBrush(QColor(0xE0, 0x40, 0x20));
        p.drawRect(QRectF(120, 40, 110, 40));
    }
    QVERIFY(logo.save(programma + QStringLiteral("/Logo.jpg"), "JPG"));
    QDir(Schermate).removeRecursively();
    QVERIFY(QDir().mkpath(Schermate));

    m_audio = std::make_unique<TServerAudio>();
    QVERIFY2(m_audio->Avviato(), qPrintable(m_audio->Errore()));
    m_stampa = std::make_unique<TServerStampa>();
    QVERIFY2(m_stampa->Avviato(), qPrintable(m_stampa->Errore()));
    // The reception's receipt printer: a thermal head on an 80 mm roll that
    // prints black dots only and nothing in the 4 mm at each side.
    TStampanteProva termica;
    termica.BiancoNero = true;
    termica.Carta = QSizeF(80, 297);
    termica.BordiMm = QMarginsF(4, 0, 4, 0);
    m_scontrini = m_stampa->AggiungiCoda(QStringLiteral("scontrini"), termica);
    QVERIFY2(!m_scontrini.isEmpty(), qPrintable(m_stampa->Errore()));
    m_sportello = std::make_unique<TPostazione>();
    QVERIFY2(m_sportello->Avviata(), qPrintable(m_sportello->Errore()));
    m_sala = std::make_unique<TPostazione>(QSize(1920, 1080));
    QVERIFY2(m_sala->Avviata(), qPrintable(m_sala->Errore()));
    m_accessibilita = std::make_unique<TAccessibilita>(m_sportello->Ambiente());
    QVERIFY2(m_accessibilita->Avviata(), qPrintable(m_accessibilita->Errore()));
}

void TestPostazioni::cleanupTestCase()
{
    Ferma();
}

void TestPostazioni::Ferma()
{
    m_display.reset();
    m_ricezione.reset();
    m_accessibilita.reset();
    m_sala.reset();
    m_sportello.reset();
    m_stampa.reset();
    m_audio.reset();
}

bool TestPostazioni::AvviaCopia(TCopia &copia, TPostazione &postazione, const QString &nome)
{
    copia.Postazione = &postazione;
    copia.Nome = nome;
    const QString casa = m_cartella.filePath(QStringLiteral("casa-") + nome);
    const QString runtime = casa + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente = postazione.Ambiente(ambiente);
    ambiente = m_accessibilita->Ambiente(ambiente);
    ambiente = m_audio->Ambiente(ambiente);
    ambiente = m_stampa->Ambiente(ambiente);
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("gstreamer"));
    ambiente.insert(QStringLiteral("HOME"), casa);
    ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (!copia.Processo.Avvia(m_cartella.filePath(QStringLiteral("Smistaturni/Smistaturni")), {},
                              ambiente, m_cartella.filePath(nome + QStringLiteral(".log")))) {
        m_errore = copia.Processo.Errore();
        return false;
    }
    return true;
}

bool TestPostazioni::Vede(TCopia &copia, const TRicerca &ricerca, double secondi)
{
    if (m_accessibilita->Trova(copia.Pid(), ricerca, secondi))
        return true;
    m_errore = copia.Nome + QStringLiteral(": ") + m_accessibilita->Errore() + QLatin1Char(' ') +
               copia.Processo.Registro(600);
    return false;
}

bool TestPostazioni::Clicca(TCopia &copia, const TRicerca &ricerca, int volte)
{
    const auto controllo = m_accessibilita->Trova(copia.Pid(), ricerca);
    if (!controllo) {
        m_errore = copia.Nome + QStringLiteral(": ") + m_accessibilita->Errore();
        return false;
    }
    if (!copia.Postazione->Clic(controllo->Centro(), volte)) {
        m_errore = copia.Postazione->Errore();
        return false;
    }
    return true;
}

bool TestPostazioni::Foto(TCopia &copia, const QString &passo)
{
    const QString png = Schermate + QStringLiteral("%1_%2_%3.png")
                                        .arg(++m_passo, 2, 10, QLatin1Char('0'))
                                        .arg(copia.Nome, passo);
    if (copia.Postazione->Schermata(png))
        return true;
    m_errore = copia.Postazione->Errore();
    return false;
}

bool TestPostazioni::Accedi(TCopia &copia)
{
    const bool fatto =
        Clicca(copia, Nome(QStringLiteral("Password"), QStringLiteral("password text"))) &&
        copia.Postazione->Scrivi(QString::fromUtf8(Installazione::PasswordIniziale)) &&
        Foto(copia, QStringLiteral("accesso")) &&
        copia.Postazione->Tasto(QStringLiteral("Return")) &&
        Vede(copia, Nome(QStringLiteral("Chiamata Clienti"), Immagine));
    if (!fatto && m_errore.isEmpty())
        m_errore = copia.Postazione->Errore();
    return fatto;
}

void TestPostazioni::unClienteDallaRicezioneAlDisplay()
{
    const QString cartella = m_cartella.filePath(QStringLiteral("Smistaturni"));
    QVERIFY(TImpostazioni(TCartella(cartella))
                .ScriviUfficio(*Uffici::PerLettera(QLatin1Char('B')),
                               {QStringLiteral("Dott.ssa Maria Antonietta Bianchi-Pellegrini De Santis"), QStringLiteral("Visure")}));
    // Reception: log in, issue a ticket for office B and print it.
    m_ricezione = std::make_unique<TCopia>();
    TCopia &ricezione = *m_ricezione;
    QVERIFY2(AvviaCopia(ricezione, *m_sportello, QStringLiteral("sportello")),
             qPrintable(m_errore));
    QVERIFY2(Accedi(ricezione), qPrintable(m_errore));
    QVERIFY2(Foto(ricezione, QStringLiteral("menu")), qPrintable(m_errore));
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("Stampa Biglietti"), Immagine)),
             qPrintable(m_errore));
    QVERIFY2(Vede(ricezione, Nome(QStringLiteral("Biglietto UFFICIO B"), Immagine)),
             qPrintable(m_errore));
    QVERIFY2(Foto(ricezione, QStringLiteral("uffici")), qPrintable(m_errore));
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("Biglietto UFFICIO B"), Immagine)),
             qPrintable(m_errore));
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("Assegna numero"), Pulsante)),
             qPrintable(m_errore));
    QVERIFY2(Vede(ricezione, Nome(QStringLiteral("B1"), Etichetta)), qPrintable(m_errore));
    QVERIFY2(Foto(ricezione, QStringLiteral("biglietto")), qPrintable(m_errore));

    // The print dialog offers the spooler's default queue; Qt's own texts
    // are English unless its Italian translation is installed.
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("Stampa biglietto"), Pulsante)),
             qPrintable(m_errore));
    TRicerca stampa;
    stampa.Nomi = QStringList{QStringLiteral("Print"), QStringLiteral("Stampa")};
    stampa.Ruoli = QStringList{Pulsante};
    QVERIFY2(Vede(ricezione, stampa), qPrintable(m_errore));
    QVERIFY2(Vede(ricezione, Nome(m_stampa->Coda(), QStringLiteral("combo box"))),
             qPrintable(m_errore));
    QVERIFY2(Foto(ricezione, QStringLiteral("dialogo_stampa")), qPrintable(m_errore));
    QVERIFY2(Clicca(ricezione, stampa), qPrintable(m_errore));
    QVERIFY2(m_accessibilita->Assente(ricezione.Pid(), stampa),
             qPrintable(m_accessibilita->Errore()));
    const QString pdf = m_stampa->AttendiPdf();
    QVERIFY2(!pdf.isEmpty(), qPrintable(m_stampa->Errore()));
    {
        // One A4 page with the ticket on it (cups-pdf re-draws the text, so
        // the page is looked at, not read).
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(pdfinfo.waitForFinished(20000));
        const QString info = QString::fromLocal8Bit(pdfinfo.readAllStandardOutput());
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(info));
        QVERIFY2(
            info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842"))),
            qPrintable(info));
        const QString radice = Schermate + QStringLiteral("biglietto_stampato");
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                        QStringLiteral("-singlefile"), pdf, radice});
        QVERIFY(pdftoppm.waitForFinished(20000));
        const QImage pagina(radice + QStringLiteral(".png"));
        QVERIFY(!pagina.isNull());
        int scuri = 0;
        for (int y = 0; y < pagina.height(); ++y)
            for (int x = 0; x < pagina.width(); ++x)
                scuri += qGray(pagina.pixel(x, y)) < 96;
        QVERIFY2(scuri > 200, qPrintable(QString::number(scuri)));
    }
    // The A4 ticket as it always was: at the page's 10 mm margins, the number
    // in 50-point type (capitals 12.6 mm), in colour, no name on it.
    ControllaBiglietto(pdf, {QStringLiteral("B1"), 210, QMarginsF(10, 10, 10, 10), 12.0, 13.3, false, false},
                       Schermate + QStringLiteral("biglietto_a4.png"));
    if (QTest::currentTestFailed())
        return;

    // The same ticket again, on the receipt printer, now the desk's default:
    // the dialog offers it, and the ticket comes out on the roll.
    QVERIFY2(m_stampa->ImpostaPredefinita(m_scontrini), qPrintable(m_stampa->Errore()));
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("Stampa biglietto"), Pulsante)),
             qPrintable(m_errore));
    QVERIFY2(Vede(ricezione, stampa), qPrintable(m_errore));
    QVERIFY2(Vede(ricezione, Nome(m_scontrini, QStringLiteral("combo box"))), qPrintable(m_errore));
    QVERIFY2(Foto(ricezione, QStringLiteral("dialogo_scontrini")), qPrintable(m_errore));
    QVERIFY2(Clicca(ricezione, stampa), qPrintable(m_errore));
    QVERIFY2(m_accessibilita->Assente(ricezione.Pid(), stampa),
             qPrintable(m_accessibilita->Errore()));
    const QString scontrino = m_stampa->AttendiPdf();
    QVERIFY2(!scontrino.isEmpty(), qPrintable(m_stampa->Errore()));
    // Black on white, nothing within 4 mm of the edges, the practice's name
    // on it, the number far larger than on A4.
    ControllaBiglietto(scontrino, {QStringLiteral("B1"), 80, QMarginsF(4, 4, 4, 4), 25, 60, true, true},
                       Schermate + QStringLiteral("biglietto_80mm.png"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(Clicca(ricezione,
                    Nome(QStringLiteral("Chiudi"), Pulsante, QStringLiteral("Stampa Biglietti"))),
             qPrintable(m_errore));
    QVERIFY2(
        m_accessibilita->Assente(ricezione.Pid(), Nome(QStringLiteral("Assegna numero"), Pulsante)),
        qPrintable(m_accessibilita->Errore()));
    // The office chooser has no button of its own: the title bar's close.
    QVERIFY2(Vede(ricezione, Nome(QStringLiteral("Biglietto UFFICIO B"), Immagine)),
             qPrintable(m_errore));
    QVERIFY(m_sportello->Tasto(QStringLiteral("alt+F4")));
    QVERIFY2(Vede(ricezione, Nome(QStringLiteral("Chiamata Clienti"), Immagine)),
             qPrintable(m_errore));

    // The waiting room: a second copy from the same folder shows the display.
    m_display = std::make_unique<TCopia>();
    TCopia &display = *m_display;
    QVERIFY2(AvviaCopia(display, *m_sala, QStringLiteral("sala")), qPrintable(m_errore));
    QVERIFY2(Accedi(display), qPrintable(m_errore));
    QVERIFY2(Clicca(display, Nome(QStringLiteral("Chiamata Clienti"), Immagine)),
             qPrintable(m_errore));
    QVERIFY2(Clicca(display, Nome(QStringLiteral("ATTIVA DISPLAY SMISTATURNI"), Pulsante)),
             qPrintable(m_errore));
    QVERIFY2(Vede(display, Inizio(QStringLiteral("CHIAMATA CLIENTI DEL "), Etichetta)),
             qPrintable(m_errore));
    QVERIFY2(Vede(display, Nome(QStringLiteral("SERVIAMO IL N."))), qPrintable(m_errore));
    QVERIFY2(Foto(display, QStringLiteral("display")), qPrintable(m_errore));

    // The counter of office B chooses the waiting ticket.
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("Chiamata Clienti"), Immagine)),
             qPrintable(m_errore));
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("UFFICIO B"), Pulsante)), qPrintable(m_errore));
    QVERIFY2(Vede(ricezione, Nome(QStringLiteral("Clienti in attesa: 1"), Etichetta)), qPrintable(m_errore));
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("SELEZIONA CLIENTE IN ATTESA"), Pulsante)),
             qPrintable(m_errore));
    const TRicerca riga = Inizio(QStringLiteral("Biglietto n. B1 "), QStringLiteral("list item"));
    QVERIFY2(Vede(ricezione, riga), qPrintable(m_errore));
    QVERIFY2(Foto(ricezione, QStringLiteral("in_attesa")), qPrintable(m_errore));
    QVERIFY2(Clicca(ricezione, riga, 2), qPrintable(m_errore));
    QVERIFY2(m_accessibilita->Assente(ricezione.Pid(), riga),
             qPrintable(m_accessibilita->Errore()));
    QVERIFY2(
        Vede(ricezione, Nome(QStringLiteral("B1"), Etichetta, QStringLiteral("Chiamata Clienti"))),
        qPrintable(m_errore));
    QVERIFY2(Foto(ricezione, QStringLiteral("scelto")), qPrintable(m_errore));

    // The display's first read of the board replaces its design-time "- - -"
    // and so sounds the chime once; the call's chime is recorded after it.
    QVERIFY2(m_accessibilita->Assente(display.Pid(), Nome(QStringLiteral("- - -"), Etichetta)),
             qPrintable(m_accessibilita->Errore()));
    QVERIFY2(m_audio->AttendiQuiete(), qPrintable(m_audio->Errore()));

    // The call: the waiting room sees the number within two seconds and
    // hears the chime.
    QVERIFY2(m_audio->AvviaRegistrazione(Schermate + QStringLiteral("chiamata.wav")),
             qPrintable(m_audio->Errore()));
    QElapsedTimer dallaRegistrazione;
    dallaRegistrazione.start();
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("CHIAMA CLIENTE SUL DISPLAY"), Pulsante)),
             qPrintable(m_errore));
    const double chiamata = dallaRegistrazione.elapsed() / 1000.0;
    QElapsedTimer dallaChiamata;
    dallaChiamata.start();
    const bool visto = Vede(display, Nome(QStringLiteral("B1"), Etichetta), 2.0);
    const qint64 dopo = dallaChiamata.elapsed();
    QVERIFY2(visto && dopo <= 2000,
             qPrintable(m_errore + QStringLiteral(" after %1 ms").arg(dopo)));
    QVERIFY2(Foto(display, QStringLiteral("avviso")), qPrintable(m_errore));
    // The alert picture stays up for one tick, then the call area shows.
    QTest::qWait(1500);
    QVERIFY2(Foto(display, QStringLiteral("chiamato")), qPrintable(m_errore));
    QTest::qWait(2500);
    QVERIFY(m_audio->FermaRegistrazione());

    // The chime's own length, decoded here.
    QAudioDecoder decodificatore;
    qint64 microsecondi = 0;
    bool finito = false;
    connect(&decodificatore, &QAudioDecoder::bufferReady, this,
            [&] { microsecondi += decodificatore.read().duration(); });
    connect(&decodificatore, &QAudioDecoder::finished, this, [&] { finito = true; });
    decodificatore.setSource(QUrl::fromLocalFile(cartella + QStringLiteral("/Avviso.mp3")));
    decodificatore.start();
    QTRY_VERIFY_WITH_TIMEOUT(finito || decodificatore.error() != QAudioDecoder::NoError, 15000);
    QVERIFY2(decodificatore.error() == QAudioDecoder::NoError,
             qPrintable(decodificatore.errorString()));
    const double chime = microsecondi / 1e6;
    QVERIFY2(chime > 0.5, qPrintable(QString::number(chime)));
    const auto analisi = TServerAudio::Analizza(Schermate + QStringLiteral("chiamata.wav"));
    QVERIFY(analisi);
    QString tratti;
    for (const TTratto &t : analisi->Tratti)
        tratti +=
            QStringLiteral(" [%1 s + %2 s, peak %3]").arg(t.Inizio).arg(t.Durata).arg(t.Picco);
    const QByteArray misura = (QStringLiteral("chime %1 s, call at %2 s, recording %3 s:")
                                   .arg(chime)
                                   .arg(chiamata)
                                   .arg(analisi->Durata) +
                               tratti)
                                  .toUtf8();
    qInfo("Display showed the number %lld ms after the call; %s", dopo, misura.constData());
    QVERIFY2(!analisi->Tratti.isEmpty() && analisi->Picco > 0.1, misura.constData());
    // Every running copy plays it at its own next tick, so two chimes may
    // overlap by up to a second; nothing sounds before the call.
    const TTratto &primo = analisi->Tratti.first();
    QVERIFY2(primo.Inizio >= chiamata - 0.05 && primo.Inizio <= chiamata + 2.0, misura.constData());
    double piuLungo = 0;
    for (const TTratto &t : analisi->Tratti)
        piuLungo = std::max(piuLungo, t.Durata);
    QVERIFY2(piuLungo >= 0.75 * chime && analisi->DurataSonora() <= chime + 1.3,
             misura.constData());

    // Called again: the waiting room hears the chime again.
    QVERIFY2(m_audio->AttendiQuiete(), qPrintable(m_audio->Errore()));
    QVERIFY2(m_audio->AvviaRegistrazione(Schermate + QStringLiteral("richiamo.wav")),
             qPrintable(m_audio->Errore()));
    QElapsedTimer dalRichiamo;
    dalRichiamo.start();
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("RICHIAMA"), Pulsante)), qPrintable(m_errore));
    const double richiamo = dalRichiamo.elapsed() / 1000.0;
    QTest::qWait(3500);
    QVERIFY(m_audio->FermaRegistrazione());
    const auto ancora = TServerAudio::Analizza(Schermate + QStringLiteral("richiamo.wav"));
    QVERIFY(ancora);
    QVERIFY2(!ancora->Tratti.isEmpty() && ancora->Picco > 0.1
                 && ancora->Tratti.first().Inizio >= richiamo - 0.05
                 && ancora->Tratti.first().Inizio <= richiamo + 2.0,
             qPrintable(QStringLiteral("recall at %1 s, %2 sounds").arg(richiamo).arg(ancora->Tratti.size())));

    // Served: the confirmation, and the record rewritten in the shared folder.
    QVERIFY2(Clicca(ricezione, Nome(QStringLiteral("CLIENTE SERVITO"), Pulsante)),
             qPrintable(m_errore));
    const TRicerca ok = Nome(QStringLiteral("OK"), Pulsante);
    QVERIFY2(Vede(ricezione,
                  Inizio(QStringLiteral("La chiamata corrente è stata archiviata."), Etichetta)),
             qPrintable(m_errore));
    QVERIFY2(Foto(ricezione, QStringLiteral("servito")), qPrintable(m_errore));
    QVERIFY2(Clicca(ricezione, ok), qPrintable(m_errore));
    QVERIFY2(m_accessibilita->Assente(ricezione.Pid(), ok), qPrintable(m_accessibilita->Errore()));
    QVERIFY2(Foto(ricezione, QStringLiteral("pronto")), qPrintable(m_errore));

    TArchivio archivio(TCartella(cartella).ArchivioOggi(*Uffici::PerLettera(QLatin1Char('B'))));
    QVERIFY(archivio.Apri());
    const auto schede = archivio.LeggiTutte();
    archivio.Chiudi();
    QVERIFY(schede);
    QCOMPARE(schede->size(), 1);
    QCOMPARE(schede->first().Scheda.Numero.trimmed(), QStringLiteral("B1"));
    QCOMPARE(schede->first().Scheda.Stato.trimmed(), StatoServito);
    // The journal beside the archive holds both calls.
    QFile diario(Diario::PercorsoPerArchivio(TCartella(cartella).ArchivioOggi(*Uffici::PerLettera(QLatin1Char('B')))));
    QVERIFY(diario.open(QIODevice::ReadOnly));
    QCOMPARE(diario.readAll().count("CHIAMATO;UFFICIO B;B1;"), 2);
}

QTEST_MAIN(TestPostazioni)
#include "tst_programma_postazioni.moc"
