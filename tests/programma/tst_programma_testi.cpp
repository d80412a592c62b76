// Whatever the shared files hold is shown as the text it is. Anyone who can
// write to the shared folder can plant markup in the settings file, the call
// board or an archive record; every window that shows such a text, and every
// message box that quotes one, must show it literally: rendered as rich text,
// "<img src=/dev/zero>" makes the program read /dev/zero for ever.

#include "app/kit/Applicazione.h"
#include "app/kit/Messaggi.h"
#include "calling/MediaPlayer.h"
#include "lavori/EsitoSegnato.h"
#include "lavori/RigaAttesa.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmInAttesa.h"
#include "calling/frmSportelli.h"
#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Ini.h"
#include "data/Uffici.h"
#include "setup/frmImpostaSportelli.h"
#include "setup/frmMenuSportelli.h"
#include "tickets/frmBiglietti.h"
#include "tickets/frmStampaBiglietti.h"
#include "supporto/Esiti.h"
#include "supporto/Lavori.h"
#include "supporto/Modale.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// An image that never ends loading, and plain bold type: each fits every
// archive field (the number holds 20 bytes).
const QString Immagine = QStringLiteral("<img src=/dev/zero>");
const QString Grassetto = QStringLiteral("<b>x</b>");

// The labels of `finestra` that hold markup and would render it.
QStringList NonLetterali(const QWidget *finestra)
{
    QStringList nomi;
    for (const QLabel *etichetta : finestra->findChildren<QLabel *>())
        if (etichetta->text().contains(QLatin1Char('<')) && etichetta->textFormat() != Qt::PlainText)
            nomi << etichetta->objectName() + QStringLiteral(": ") + etichetta->text();
    return nomi;
}

// `etichetta` shows exactly `testo`, as plain text.
bool Letterale(const QLabel *etichetta, const QString &testo)
{
    return etichetta && etichetta->text() == testo && etichetta->textFormat() == Qt::PlainText;
}

// What a real message box showed: its text, and whether as plain text.
struct TBoxVisto {
    QString Testo;
    bool Letterale = false;
};

// Answers the real message box (no seam) that `azione` opens, noting its text.
TBoxVisto ConBoxVero(const std::function<void()> &azione)
{
    TBoxVisto visto;
    Messaggi::RimuoviRisponditore();
    const bool aperta = !ConModale(azione, [&](QWidget *modale) {
        auto *box = qobject_cast<QMessageBox *>(modale);
        if (!box) {
            modale->close();
            return;
        }
        const auto *etichetta = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        visto.Testo = box->text();
        visto.Letterale = box->textFormat() == Qt::PlainText && etichetta
                          && etichetta->textFormat() == Qt::PlainText;
        box->button(box->buttons().contains(box->button(QMessageBox::Ok)) ? QMessageBox::Ok
                                                                           : QMessageBox::No)
            ->click();
    }).isEmpty();
    if (!aperta)
        visto.Testo = QStringLiteral("(no box)");
    return visto;
}
} // namespace

class TestTestiLetterali : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_cartella;
    QList<Messaggi::TMessaggio> m_messaggi;

    TCartella Cartella() const { return TCartella(m_cartella->path()); }
    QString ArchivioB() const { return Cartella().ArchivioOggi(*Uffici::PerLettera(u'B')); }

    // The record planted in office B's archive.
    static TScheda Piantata()
    {
        return TScheda{Grassetto, Immagine, Immagine, Grassetto, Grassetto, Grassetto, StatoPrenotato};
    }

    void Registra()
    {
        Messaggi::ImpostaRisponditore([this](const Messaggi::TMessaggio &messaggio) {
            m_messaggi << messaggio;
            return true;
        });
    }

private slots:
    void init()
    {
        m_cartella = std::make_unique<QTemporaryDir>();
        QVERIFY(m_cartella->isValid());
        TCartella::ImpostaProgramma(m_cartella->path());
        m_messaggi.clear();
        Registra();
        TMediaPlayer::ImpostaOsservatore([](const QString &) {});
        QFile avviso(Cartella().Avviso());
        QVERIFY(avviso.open(QIODevice::WriteOnly));

        // Settings: the organisation, office B, and a whole board of markup.
        TImpostazioni impostazioni(Cartella());
        QVERIFY(impostazioni.ScriviDatiEnte({Immagine, Grassetto, Immagine, Grassetto}));
        QVERIFY(impostazioni.ScriviUfficio(*Uffici::PerLettera(u'B'), {Immagine, Grassetto}));
        TIniFile ini(Cartella().Impostazioni());
        QVERIFY(ini.WriteStrings({{QStringLiteral("Chiamata Corrente"), QStringLiteral("Ufficio"), Immagine},
                                  {QStringLiteral("Chiamata Corrente"), QStringLiteral("Operatore"), Grassetto},
                                  {QStringLiteral("Chiamata Corrente"), QStringLiteral("Servizi"), Immagine},
                                  {QStringLiteral("Chiamata Corrente"), QStringLiteral("Numero"), Immagine},
                                  {QStringLiteral("Chiamata Precedente"), QStringLiteral("Prima"), Grassetto},
                                  {QStringLiteral("Chiamata Precedente"), QStringLiteral("Seconda"), Immagine},
                                  {QStringLiteral("Chiamata Precedente"), QStringLiteral("Terza"), Grassetto},
                                  {QStringLiteral("Chiamata Precedente"), QStringLiteral("Quarta"), Immagine}}));
        // An archive record of markup, waiting.
        TArchivio archivio(ArchivioB());
        QVERIFY(archivio.Apri());
        QCOMPARE(Valore(archivio.Accoda(Piantata())), std::optional<qint64>(1));
    }

    void cleanup()
    {
        Messaggi::RimuoviRisponditore();
        TMediaPlayer::RimuoviOsservatore();
        TCartella::RipristinaProgramma();
        m_cartella.reset();
    }

    // The three kinds of box quote their text literally.
    void messaggi_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("confirmation") << int(Messaggi::TTipo::Conferma);
        QTest::newRow("information") << int(Messaggi::TTipo::Informazione);
        QTest::newRow("notice") << int(Messaggi::TTipo::Avviso);
    }
    void messaggi()
    {
        QFETCH(int, tipo);
        const QString testo = Immagine + QLatin1Char('\n') + Grassetto;
        const TBoxVisto visto = ConBoxVero([&] {
            switch (Messaggi::TTipo(tipo)) {
            case Messaggi::TTipo::Conferma:
                Messaggi::Conferma(nullptr, testo);
                break;
            case Messaggi::TTipo::Informazione:
                Messaggi::Informazione(nullptr, testo);
                break;
            case Messaggi::TTipo::Avviso:
                Messaggi::Avviso(nullptr, testo);
                break;
            }
        });
        QCOMPARE(visto.Testo, testo);
        QVERIFY(visto.Letterale);
    }

    // The setup screen's boxes and the office editor's.
    void impostazioni()
    {
        TfrmMenuSportelli schermo;
        schermo.show();
        AttendiLavori();
        QCOMPARE(schermo.txtDenominazione->text(), Immagine);
        QCOMPARE(schermo.txtIndirizzo->text(), Grassetto);
        QCOMPARE(schermo.txtRecapiti->text(), Immagine);
        QCOMPARE(schermo.txtOrari->text(), Grassetto);
        QCOMPARE(NonLetterali(&schermo), QStringList());

        QStringList editor;
        QVERIFY(!ConModale([&] { QTest::mouseClick(schermo.appSportello[1], Qt::LeftButton); },
                          [&](QWidget *modale) {
                              auto *finestra = qobject_cast<TfrmImpostaSportelli *>(modale);
                              if (finestra) {
                                  AttendiLavori(); // the office's data are read beside the editor
                                  editor << finestra->txtOperatore->text()
                                         << finestra->txtServizi->text() << NonLetterali(finestra);
                                  finestra->btnAnnulla->click();
                                  AttendiLavori();
                              } else {
                                  modale->close();
                              }
                          }).isEmpty());
        QCOMPARE(editor, (QStringList{Immagine, Grassetto}));
        schermo.hide();
        QVERIFY(m_messaggi.isEmpty());
    }

    // The office chooser's tile, and the ticket window it opens.
    void sceltaEBiglietto()
    {
        TfrmStampaBiglietti scelta;
        scelta.show();
        AttendiLavori();
        QVERIFY(Letterale(scelta.lblOperatore[1], Immagine));
        QVERIFY(Letterale(scelta.lblServizi[1], Grassetto));
        QCOMPARE(NonLetterali(&scelta), QStringList());

        QStringList difetti;
        bool operatore = false;
        bool servizi = false;
        QString numero;
        QVERIFY(!ConModale([&] { QTest::mouseClick(scelta.appUfficio[1], Qt::LeftButton); },
                          [&](QWidget *modale) {
                              auto *biglietti = qobject_cast<TfrmBiglietti *>(modale);
                              if (!biglietti) {
                                  modale->close();
                                  return;
                              }
                              operatore = Letterale(biglietti->lblOperatore, Immagine);
                              servizi = Letterale(biglietti->lblServizi, Grassetto);
                              biglietti->btnAssegna->click();
                              AttendiLavori();
                              numero = biglietti->lblNumero->text();
                              difetti = NonLetterali(biglietti);
                              biglietti->btnChiudi->click();
                              AttendiLavori();
                          }).isEmpty());
        QVERIFY(operatore);
        QVERIFY(servizi);
        QCOMPARE(numero, QStringLiteral("B2"));
        QCOMPARE(difetti, QStringList());
        QVERIFY(m_messaggi.isEmpty());
    }

    // The counter window's header, the waiting list's lines, the chosen
    // ticket, and the notice that quotes its number when it has been served
    // elsewhere meanwhile.
    void sportelloEListaInAttesa()
    {
        TfrmSportelli sportello;
        sportello.txtUfficio->setText(QStringLiteral("UFFICIO B"));
        sportello.lblFile->setText(ArchivioB());
        sportello.show();
        AttendiLavori();
        QVERIFY(Letterale(sportello.txtOperatore, Immagine));
        QVERIFY(Letterale(sportello.txtServizi, Grassetto));

        QStringList righe;
        QStringList difetti;
        QVERIFY(!ConModale([&] { sportello.btnSelCliente->click(); },
                          [&](QWidget *modale) {
                              auto *lista = qobject_cast<TfrmInAttesa *>(modale);
                              AttendiLavori(); // the list is read beside the window
                              if (!lista) {
                                  modale->close();
                                  return;
                              }
                              for (int i = 0; i < lista->lstRecords->model()->rowCount(); ++i)
                                  righe << lista->lstRecords->model()->index(i, 0).data().toString();
                              difetti = NonLetterali(lista);
                              lista->lstRecords->setCurrentIndex(lista->lstRecords->model()->index(0, 0));
                              lista->lstRecordsDblClick();
                          }).isEmpty());
        QCOMPARE(righe, QStringList{RigaAttesa(Piantata())});
        QVERIFY(righe.first().contains(Immagine));
        QCOMPARE(difetti, QStringList());
        QCOMPARE(sportello.Stato(), TfrmSportelli::TStato::BigliettoCaricato);
        QVERIFY(Letterale(sportello.txtNumeroNew, Immagine));
        QCOMPARE(NonLetterali(&sportello), QStringList());

        sportello.btnChiamaCliente->click();
        AttendiLavori();
        QCOMPARE(sportello.Stato(), TfrmSportelli::TStato::Chiamato);
        // Another counter serves it meanwhile.
        QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(ArchivioB(), 1, Immagine, Grassetto, QStringLiteral("x"),
                                                      QStringLiteral("y"))).Esito,
                 TEsitoServito::Servito);
        const TBoxVisto visto = ConBoxVero([&] {
            sportello.btnServito->click();
            AttendiLavori();
        });
        Registra();
        QVERIFY2(visto.Testo.startsWith(QStringLiteral("Il biglietto ") + Immagine
                                        + QStringLiteral(" non risulta più in attesa")),
                 qPrintable(visto.Testo));
        QVERIFY(visto.Letterale);
        sportello.hide();
    }

    // The display: the header, the current call and the history.
    void display()
    {
        TfrmDisplayChiamate display;
        display.tmrAggiorna->stop();
        display.show();
        AttendiLavori();
        display.tmrAggiornaTimer();
        AttendiLavori();
        QVERIFY(Letterale(display.txtDenominazione, Immagine));
        QVERIFY(Letterale(display.txtIndirizzo, Grassetto));
        QVERIFY(Letterale(display.txtRecapiti, Immagine));
        QVERIFY(Letterale(display.txtOrari, QStringLiteral("ORARI :   ") + Grassetto));
        QVERIFY(Letterale(display.txtUfficioNew, Immagine));
        QVERIFY(Letterale(display.txtOperatoreNew, Grassetto));
        QVERIFY(Letterale(display.txtServiziNew, Immagine));
        QVERIFY(Letterale(display.txtNumeroNew, Immagine));
        QVERIFY(Letterale(display.txtPrecedente01, Grassetto));
        QVERIFY(Letterale(display.txtPrecedente02, Immagine));
        QVERIFY(Letterale(display.txtPrecedente03, Grassetto));
        QVERIFY(Letterale(display.txtPrecedente04, Immagine));
        QCOMPARE(NonLetterali(&display), QStringList());
        // A label sized to its text fits the literal text, tags included.
        QVERIFY(display.txtPrecedente02->width()
                >= display.txtPrecedente02->fontMetrics().horizontalAdvance(Immagine));
        display.hide();
        QVERIFY(m_messaggi.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // Were a text rendered as markup, its image would be read for ever:
    // the test then fails at its time limit rather than hanging CI.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "60000");
    TApplicazione app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestTestiLetterali test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programma_testi.moc"
