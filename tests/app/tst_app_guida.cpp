// The guide topics (titles, runs of paragraphs, joins), the guide window as
// ApriGuida fills it, and the links of the guide, information and splash
// windows: colours on press and release, and the exact shell targets.

#include "supporto/Banco.h"

#include "app/frmGuida.h"
#include "app/frmInfo.h"
#include "app/frmSplash.h"
#include "supporto/Principale.h"
#include "app/kit/Apri.h"
#include "data/Installazione.h"

#include <QPlainTextEdit>
#include <QCryptographicHash>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QUrlQuery>
#include <memory>

namespace {
// Two of these in a row make the empty line between paragraphs, so splitting on the pair gives
// back one entry per paragraph.
const QString CRLF = QStringLiteral("\r\n");
}

class TestGuida : public QObject {
    Q_OBJECT

private slots:
    void argomenti_data()
    {
        QTest::addColumn<TArgomentoGuida>("argomento");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QList<int>>("numeri");
        const auto da = [](int primo, int ultimo) {
            QList<int> numeri;
            for (int numero = primo; numero <= ultimo; ++numero)
                numeri << numero;
            return numeri;
        };
        QTest::newRow("avvio") << TArgomentoGuida::Generale << QStringLiteral("Uno sguardo a Smistaturni Pro 3.0.")
                               << da(1, 23);
        QTest::newRow("impostazione uffici") << TArgomentoGuida::ImpostazioneUffici
                                             << QStringLiteral("Applicazione Impostazione Uffici.") << da(3, 5);
        QTest::newRow("stampa biglietti") << TArgomentoGuida::StampaBiglietti
                                          << QStringLiteral("Applicazione Stampa Biglietti.") << da(6, 10);
        // Not present, past days' tickets, full screen and voice follow the
        // calling paragraphs; the statistics are only in the start menu's topic.
        QTest::newRow("chiamata clienti") << TArgomentoGuida::ChiamataClienti
                                          << QStringLiteral("Applicazione Chiamata Clienti.")
                                          << da(11, 13) + da(18, 21);
    }

    // Each topic: its title, exactly its paragraphs, one empty line between
    // them (CR LF CR LF) and none before the first or after the last.
    void argomenti()
    {
        QFETCH(TArgomentoGuida, argomento);
        QFETCH(QString, titolo);
        QFETCH(QList<int>, numeri);
        QCOMPARE(TestiGuida::Titolo(argomento), titolo);
        QCOMPARE(TestiGuida::NumeriParagrafi(argomento), numeri);
        const QString testo = TestiGuida::Testo(argomento);
        QVERIFY(!testo.startsWith(QLatin1Char('\r')) && !testo.startsWith(QLatin1Char('\n')));
        QVERIFY(!testo.endsWith(QLatin1Char('\r')) && !testo.endsWith(QLatin1Char('\n')));
        const QStringList parti = testo.split(CRLF + CRLF);
        QCOMPARE(parti.size(), numeri.size());
        for (int i = 0; i < parti.size(); ++i) {
            QCOMPARE(parti.at(i), TestiGuida::Paragrafo(numeri.at(i)));
            QVERIFY(!parti.at(i).contains(QLatin1Char('\r')) && !parti.at(i).contains(QLatin1Char('\n')));
            QVERIFY(!parti.at(i).isEmpty());
            QCOMPARE(parti.at(i), parti.at(i).trimmed());
        }
        // Each run of the other topics is an exact run of the start menu's topic.
        for (const TTratto &tratto : TestiGuida::Tratti(argomento)) {
            QStringList paragrafi;
            for (int numero = tratto.Primo; numero <= tratto.Ultimo; ++numero)
                paragrafi << TestiGuida::Paragrafo(numero);
            QVERIFY(TestiGuida::Testo(TArgomentoGuida::Generale).contains(paragrafi.join(CRLF + CRLF)));
        }
    }

    void paragrafi()
    {
        QVERIFY(TestiGuida::Paragrafo(0).isEmpty());
        QVERIFY(TestiGuida::Paragrafo(TestiGuida::NumeroParagrafi + 1).isEmpty());
        QSet<QString> diversi;
        for (int numero = 1; numero <= TestiGuida::NumeroParagrafi; ++numero)
            diversi.insert(TestiGuida::Paragrafo(numero));
        QCOMPARE(diversi.size(), TestiGuida::NumeroParagrafi);
        // Spot checks on texts that are easy to get wrong.
        QVERIFY(TestiGuida::Paragrafo(1).startsWith(QStringLiteral("Smistaturni Pro 3.0 è un software facile")));
        QVERIFY(TestiGuida::Paragrafo(2).contains(QStringLiteral(" E' un software progettato ")));
        QVERIFY(TestiGuida::Paragrafo(13).contains(QStringLiteral("sotto la dicitura \"SERVIAMO IL NUMERO\". Ogni")));
        QVERIFY(TestiGuida::Paragrafo(17).endsWith(QStringLiteral("tempi di apprendimento praticamente nulli.")));
    }

    // The seventeen paragraphs every copy of the program shows stay word for
    // word: a fixed digest of all but the password's (pinned below).
    void paragrafiStorici()
    {
        QCOMPARE(TestiGuida::NumeroParagrafiStorici, 17);
        QStringList storici;
        for (int numero = 1; numero <= TestiGuida::NumeroParagrafiStorici; ++numero)
            if (numero != 16)
                storici << TestiGuida::Paragrafo(numero);
        QCOMPARE(QCryptographicHash::hash(storici.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256)
                     .toHex(),
                 QByteArray("5a2dbc9c4700859179436f09922e6d94bb4d71ad68cc95cf99c85e4e795be6b0"));
    }

    // The later paragraphs, each on its subject, in the words and keys the
    // program itself shows.
    void paragrafiNuovi_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QStringList>("dice");
        QTest::newRow("non presente") << 18
                                      << QStringList{QStringLiteral("\"NON PRESENTE\""), QStringLiteral("ASSENTE"),
                                                     QStringLiteral("tasto destro"),
                                                     QStringLiteral("\"SELEZIONA CLIENTE IN ATTESA\"")};
        QTest::newRow("giorni passati")
            << 19
            << QStringList{QStringLiteral("in grigio"), QStringLiteral("doppio clic"), QStringLiteral("tasto destro"),
                           QStringLiteral("\"Segna non presenti i biglietti dei giorni passati\"")};
        QTest::newRow("schermo intero") << 20
                                        << QStringList{QStringLiteral("F11"), QStringLiteral("Esc"),
                                                       QStringLiteral("\"Schermo intero\""),
                                                       QStringLiteral("tasto destro")};
        QTest::newRow("annuncio vocale")
            << 21
            << QStringList{QStringLiteral("\"Annuncio vocale\""), QStringLiteral("\"Numero B 7, Ufficio B\""),
                           QStringLiteral("\"Annuncio vocale non disponibile: si sente solo il segnale acustico.\"")};
        QTest::newRow("statistiche")
            << 22
            << QStringList{QStringLiteral("\"STATISTICHE\""), QStringLiteral("\"Periodo:\""),
                           QStringLiteral("Dal … al …"), QStringLiteral("\"Uffici:\""), QStringLiteral("\"Calcola\""),
                           QStringLiteral("mediana"), QStringLiteral("90%"), QStringLiteral("operatore"), QStringLiteral("giorno successivo"),
                           QStringLiteral("orologio della cartella condivisa"), QStringLiteral("non erano allineati"),
                           QStringLiteral("grafici")};
        QTest::newRow("esporta e stampa")
            << 23
            << QStringList{QStringLiteral("\"Esporta CSV\""), QStringLiteral("non viene mai salvato nulla"), QStringLiteral("chiede conferma"),
                           QStringLiteral("\"Stampa\""),
                           QStringLiteral("\"Segna non presenti i biglietti dei giorni passati\"")};
    }

    void paragrafiNuovi()
    {
        QFETCH(int, numero);
        QFETCH(QStringList, dice);
        const QString paragrafo = TestiGuida::Paragrafo(numero);
        for (const QString &parole : dice)
            QVERIFY2(paragrafo.contains(parole), qPrintable(parole));
    }

    void finestra_data() { argomenti_data(); }

    // ApriGuida fills a fresh window with the topic and shows it modally.
    void finestra()
    {
        QFETCH(TArgomentoGuida, argomento);
        QFETCH(QString, titolo);
        QFETCH(QList<int>, numeri);
        QWidget proprietario;
        proprietario.show();
        const auto quando = QuandoModale([&](QWidget *modale) {
            auto *guida = qobject_cast<TfrmGuida *>(modale);
            QVERIFY(guida);
            QCOMPARE(guida->parentWidget(), &proprietario);
            QCOMPARE(guida->windowTitle(), QStringLiteral(" Guida all'utilizzo del software"));
            QCOMPARE(guida->size(), QSize(670, 572));
            QCOMPARE(guida->lblTitolo->text(), titolo);
            QVERIFY(guida->txtGuida->isReadOnly());
            // Verdana 12 bold, upright: the text as the font really draws it.
            const QFontInfo carattere(guida->txtGuida->font());
            QVERIFY(carattere.bold());
            QVERIFY(!carattere.italic());
            QCOMPARE(guida->txtGuida->font().family(), QStringLiteral("Verdana"));
            QCOMPARE(guida->txtGuida->font().pointSizeF(), 12.0);
            // One block per paragraph with one empty block between them.
            const QTextDocument *documento = guida->txtGuida->document();
            QCOMPARE(documento->blockCount(), 2 * int(numeri.size()) - 1);
            for (int i = 0; i < documento->blockCount(); ++i)
                QCOMPARE(documento->findBlockByNumber(i).text(),
                         i % 2 ? QString() : TestiGuida::Paragrafo(numeri.at(i / 2)));
            // The longer topics scroll down to their last line.
            QScrollBar *barra = guida->txtGuida->verticalScrollBar();
            barra->setValue(barra->maximum());
            QVERIFY(guida->txtGuida->cursorForPosition(guida->txtGuida->viewport()->rect().bottomLeft())
                        .block()
                        .blockNumber()
                    >= documento->blockCount() - 1);
            CliccaPulsante(guida, QStringLiteral("btnChiudi"));
        });
        ApriGuida(&proprietario, argomento);
        QVERIFY(quando->Eseguita);
        QVERIFY(proprietario.findChildren<TfrmGuida *>().isEmpty());
    }

    // The start-up instance is never shown and carries the placeholder title.
    void istanzaVuota()
    {
        // Built directly and not through ApriGuida, so no topic has been filled in.
        TfrmGuida guida;
        QCOMPARE(guida.lblTitolo->text(), QStringLiteral("Argomento della guida."));
        QVERIFY(guida.txtGuida->toPlainText().isEmpty());
    }

    // The icon's object name differs from window to window, while the link is called lnkWeb in all
    // three. The text "%1" in the guide row stays open until collegamenti knows its folder.
    void collegamenti_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("icona");
        QTest::addColumn<QString>("bersaglio");
        QTest::addColumn<QString>("testo");
        // The program folder holds a blank, so the quotes matter.
        QTest::newRow("guida") << QStringLiteral("guida") << QStringLiteral("imgPDF")
                               << QStringLiteral("\"%1Guida.pdf\"") << QStringLiteral("Visualizza guida in formato PDF");
        const QString email = QString::fromUtf8(Installazione::Email);
        // The blanks in subject and body are expected as they are, without percent encoding, and
        // the whole target stands in quotes. The test urlPosta covers what becomes of it as a URL.
        QTest::newRow("info") << QStringLiteral("info") << QStringLiteral("imgEmail")
                              << QStringLiteral("\"mailto:") + email
                                     + QStringLiteral("?subject=Software Smistaturni Pro 3.0&body=Salve, desidererei "
                                                      "avere le seguenti informazioni sul software in oggetto:\"")
                              << email;
        // The web address serves as both the target and the visible text, and it takes no quotes.
        const QString sito = QString::fromUtf8(Installazione::SitoWeb);
        QTest::newRow("splash") << QStringLiteral("splash") << QStringLiteral("imgWeb") << sito << sito;
    }

    // Press on the link or its icon: orange, with any mouse button; release:
    // dark blue; click: dark blue and the target to the shell, nothing else.
    void collegamenti()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, icona);
        QFETCH(QString, bersaglio);
        QFETCH(QString, testo);
        TCartellaProva cartella(QStringLiteral("cartella con spazi XXXXXX"));
        // If the folder name lost its blank, the guide row would no longer show that quoting
        // works, so this is made sure first.
        QVERIFY(cartella.Percorso().contains(QLatin1Char(' ')));
        // Only the guide row has a place marker. QString::arg on a text without one prints a
        // warning.
        if (finestra == QLatin1String("guida"))
            bersaglio = bersaglio.arg(cartella.Percorso());
        std::unique_ptr<QDialog> dialogo;
        if (finestra == QLatin1String("guida"))
            dialogo = std::make_unique<TfrmGuida>();
        else if (finestra == QLatin1String("info"))
            dialogo = std::make_unique<TfrmInfo>();
        else
            dialogo = std::make_unique<TfrmSplash>();
        dialogo->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialogo.get()));
        auto *link = dialogo->findChild<TCollegamento *>(QStringLiteral("lnkWeb"));
        auto *immagine = dialogo->findChild<TImmagine *>(icona);
        QVERIFY(link && immagine);
        QCOMPARE(link->text(), testo);
        QVERIFY(link->font().underline());
        // Colore() gives the state the link holds, the palette gives the colour it is drawn in.
        // Both are checked, because one could change without the other.
        QCOMPARE(link->Colore(), TCollegamento::Blu);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x8B));

        TRegistro registro;
        // The casts give both list entries the same pointer type. Without them the type of the
        // braced list cannot be deduced.
        for (QWidget *parte : {static_cast<QWidget *>(link), static_cast<QWidget *>(immagine)}) {
            for (Qt::MouseButton pulsante : {Qt::LeftButton, Qt::RightButton}) {
                // Press and release are sent apart, since a single mouseClick would leave no
                // moment to read the colour in between. The link's palette is read even when the
                // icon is pressed, because the icon colours the link.
                QTest::mousePress(parte, pulsante);
                QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0xFF, 0xA5, 0x00));
                QTest::mouseRelease(parte, pulsante);
                QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x8B));
            }
        }
        // Two left clicks (link, icon) opened the target; the right ones did not.
        QCOMPARE(registro.Aperture, QStringList({bersaglio, bersaglio}));
        QVERIFY(registro.Messaggi.isEmpty());
        QVERIFY(dialogo->isVisible());
    }

    // What the shell receives for each kind of target.
    void urlPerShell_data()
    {
        QTest::addColumn<QString>("bersaglio");
        QTest::addColumn<QUrl>("atteso");
        // The quotes must go and the blank must stay, giving a file URL for the same path.
        QTest::newRow("percorso tra virgolette con spazi")
            << QStringLiteral("\"/srv/studio rossi/Smistaturni/Guida.pdf\"")
            << QUrl::fromLocalFile(QStringLiteral("/srv/studio rossi/Smistaturni/Guida.pdf"));
        QTest::newRow("percorso senza virgolette") << QStringLiteral("/srv/Smistaturni/Guida.pdf")
                                                   << QUrl::fromLocalFile(QStringLiteral("/srv/Smistaturni/Guida.pdf"));
        // A text with a web scheme must come through as that address and not be taken for a local
        // path.
        QTest::newRow("sito") << QStringLiteral("https://www.example.it/pagina")
                              << QUrl(QStringLiteral("https://www.example.it/pagina"));
    }

    void urlPerShell()
    {
        QFETCH(QString, bersaglio);
        QFETCH(QUrl, atteso);
        QCOMPARE(TMisc::UrlPerShell(bersaglio), atteso);
    }

    // The information window's unencoded mailto text still gives the mail
    // program the right address, subject and body.
    void urlPosta()
    {
        const QUrl url = TMisc::UrlPerShell(TfrmInfo::Bersaglio());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // A mailto URL has no host part, so the address is its path.
        QCOMPARE(url.path(), QString::fromUtf8(Installazione::Email));
        const QUrlQuery domanda(url);
        // Full decoding turns any %20 back into a blank, so the values compare with the plain
        // text. Neither value contains "&", which would end it early.
        QCOMPARE(domanda.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Software Smistaturni Pro 3.0"));
        QCOMPARE(domanda.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in oggetto:"));
    }

    // The splash centres on the window that opened it, the guide on the screen.
    void centratura()
    {
        QWidget proprietario;
        proprietario.setGeometry(40, 30, 300, 200);
        proprietario.show();
        QVERIFY(QTest::qWaitForWindowExposed(&proprietario));
        QPoint centroSplash;
        QPoint centroProprietario; // as it stood when the splash was placed
        QPoint centroGuida;
        {
            // Each window has its own block, so the first callback object is gone before the
            // second is set up.
            const auto quando = QuandoModale([&](QWidget *modale) {
                centroSplash = modale->frameGeometry().center();
                centroProprietario = proprietario.frameGeometry().center();
            });
            TfrmSplash splash(&proprietario);
            splash.exec();
            QVERIFY(quando->Eseguita);
        }
        {
            const auto quando = QuandoModale([&](QWidget *modale) { centroGuida = modale->frameGeometry().center(); });
            ApriGuida(&proprietario, TArgomentoGuida::StampaBiglietti);
            QVERIFY(quando->Eseguita);
        }
        // QRect::center rounds to whole pixels: a left edge of 40 and a width of 300 give (40 +
        // 339) / 2 = 189. The length is the sum of both offsets, so a limit of 2 allows one pixel
        // across and one down.
        QVERIFY((centroSplash - centroProprietario).manhattanLength() <= 2);
        // The available area leaves out panels and task bars, so the guide is not measured against
        // the full screen.
        QVERIFY((centroGuida - proprietario.screen()->availableGeometry().center()).manhattanLength() <= 2);
    }

    // An empty didascalia does not mean an empty title: it tells finestreFisse to check only how
    // the title begins.
    void finestreFisse_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("didascalia");
        QTest::addColumn<QSize>("area");
        QTest::newRow("info") << QStringLiteral("info") << QStringLiteral(" Informazioni su Smistaturni Pro 3.0")
                              << QSize(473, 579);
        QTest::newRow("splash") << QStringLiteral("splash") << QString() << QSize(661, 467);
    }

    // Fixed size, no close box; "Chiudi" and Escape close.
    void finestreFisse()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, didascalia);
        QFETCH(QSize, area);
        std::unique_ptr<QDialog> dialogo;
        if (finestra == QLatin1String("info"))
            dialogo = std::make_unique<TfrmInfo>();
        else
            dialogo = std::make_unique<TfrmSplash>();
        QCOMPARE(dialogo->size(), area);
        QCOMPARE(dialogo->minimumSize(), area);
        QCOMPARE(dialogo->maximumSize(), area);
        QVERIFY(!(dialogo->windowFlags() & Qt::WindowCloseButtonHint));
        if (didascalia.isEmpty()) // the splash names product and maker
            QVERIFY(dialogo->windowTitle().startsWith(QStringLiteral(" Smistaturni Pro 3.0 - ")));
        else
            QCOMPARE(dialogo->windowTitle(), didascalia);
        dialogo->show();
        QVERIFY(QTest::qWaitForWindowActive(dialogo.get()));
        CliccaPulsante(dialogo.get(), QStringLiteral("btnChiudi"));
        QVERIFY(!dialogo->isVisible());
        // Escape does what "Chiudi" does.
        dialogo->show();
        QVERIFY(QTest::qWaitForWindowActive(dialogo.get()));
        QTest::keyClick(dialogo.get(), Qt::Key_Escape);
        QVERIFY(!dialogo->isVisible());
    }
};

SM_TEST_MAIN(TestGuida)
#include "tst_app_guida.moc"
