// The start menu: the three tiles (three pictures each) open their job window
// and hide the menu; the guide, information and splash windows are fresh
// modal windows; the web strip opens the maker's site; closing or the exit
// picture ends the program and writes nothing.

#include "supporto/Banco.h"

#include "app/frmAvvio.h"
#include "app/frmGuida.h"
#include "app/frmInfo.h"
#include "app/frmSplash.h"
#include "supporto/Principale.h"
#include "app/kit/Finestre.h"
#include "data/Installazione.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

class TestAvvio : public QObject {
    Q_OBJECT

    TfrmAvvio *m_avvio = nullptr;
    QWidget *m_sportelli = nullptr;
    QWidget *m_biglietti = nullptr;
    QWidget *m_chiamate = nullptr;

    TImmagine *Immagine(const QString &nome) const
    {
        auto *immagine = m_avvio->findChild<TImmagine *>(nome);
        if (!immagine)
            qWarning("no picture %s", qPrintable(nome));
        return immagine;
    }

private slots:
    void init()
    {
        AzzeraTerminazione();
        m_avvio = new TfrmAvvio;
        m_sportelli = new QWidget;
        m_biglietti = new QWidget;
        m_chiamate = new QWidget;
        Finestre() = TFinestre();
        Finestre().frmAvvio = m_avvio;
        Finestre().frmMenuSportelli = m_sportelli;
        Finestre().frmStampaBiglietti = m_biglietti;
        Finestre().frmMenuChiamate = m_chiamate;
        MostraAvvio();
        QVERIFY(QTest::qWaitForWindowExposed(m_avvio));
    }

    void cleanup()
    {
        Finestre() = TFinestre();
        delete m_avvio;
        delete m_sportelli;
        delete m_biglietti;
        delete m_chiamate;
    }

    void finestra()
    {
        QCOMPARE(m_avvio->windowTitle(), QStringLiteral(" Smistaturni Pro 3.0"));
        QVERIFY(m_avvio->windowState() & Qt::WindowMaximized);
        QCOMPARE(m_avvio->Contenitore()->size(), QSize(995, 692));
    }

    void tessere_data()
    {
        QTest::addColumn<QString>("immagine");
        QTest::addColumn<int>("lavoro"); // 0 setup, 1 tickets, 2 calling
        for (const QString &parte : {QStringLiteral("img"), QStringLiteral("btn"), QStringLiteral("inf")}) {
            QTest::newRow(qPrintable(parte + QStringLiteral("ImpostaSportelli")))
                << parte + QStringLiteral("ImpostaSportelli") << 0;
            QTest::newRow(qPrintable(parte + QStringLiteral("Biglietti"))) << parte + QStringLiteral("Biglietti") << 1;
            QTest::newRow(qPrintable(parte + QStringLiteral("Chiamata"))) << parte + QStringLiteral("Chiamata") << 2;
        }
    }

    // Any picture of a tile opens that tile's window; the menu comes back
    // unchanged when the job window shows it again on closing.
    void tessere()
    {
        QFETCH(QString, immagine);
        QFETCH(int, lavoro);
        QWidget *lavori[] = {m_sportelli, m_biglietti, m_chiamate};
        TImmagine *parte = Immagine(immagine);
        QVERIFY(parte);
        QVERIFY(parte->Cliccabile());
        QCOMPARE(parte->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!parte->accessibleName().isEmpty());

        QTest::mouseClick(parte, Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(lavori[i]->isVisible(), i == lavoro);
        QVERIFY(!m_avvio->isVisible());
        QVERIFY(!TerminazioneRichiesta());

        lavori[lavoro]->hide();
        MostraAvvio();
        QVERIFY(m_avvio->isVisible());
        QVERIFY(m_avvio->windowState() & Qt::WindowMaximized);
        QCOMPARE(m_avvio->Contenitore()->findChild<TImmagine *>(immagine), parte);
    }

    // A press that leaves the picture before release is no click.
    void rilascioFuori()
    {
        TImmagine *foto = Immagine(QStringLiteral("imgBiglietti"));
        QTest::mousePress(foto, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(foto, Qt::LeftButton, {}, QPoint(-5, 300));
        QVERIFY(m_avvio->isVisible());
        QVERIFY(!m_biglietti->isVisible());
    }

    void lavoroMancante()
    {
        Finestre().frmStampaBiglietti = nullptr;
        QTest::mouseClick(Immagine(QStringLiteral("btnBiglietti")), Qt::LeftButton);
        QVERIFY(m_avvio->isVisible());
    }

    void nonCliccabili_data()
    {
        QTest::addColumn<QString>("immagine");
        QTest::newRow("titolo") << QStringLiteral("imgTitolo");
        QTest::newRow("versione") << QStringLiteral("imgVersione");
        QTest::newRow("sottotitolo") << QStringLiteral("imgSottotitolo");
    }

    void nonCliccabili()
    {
        QFETCH(QString, immagine);
        TImmagine *parte = Immagine(immagine);
        QVERIFY(parte);
        QVERIFY(!parte->Cliccabile());
        QVERIFY(parte->cursor().shape() != Qt::PointingHandCursor);
        QTest::mouseClick(parte, Qt::LeftButton);
        QVERIFY(m_avvio->isVisible());
        QVERIFY(!m_sportelli->isVisible() && !m_biglietti->isVisible() && !m_chiamate->isVisible());
    }

    // The guide, information and splash windows: owned by the menu, modal,
    // filled as they should be, destroyed on "Chiudi"; a second opening is a
    // new window that remembers nothing of the first.
    void finestreModali_data()
    {
        QTest::addColumn<QString>("immagine");
        QTest::addColumn<QString>("classe");
        QTest::newRow("guida") << QStringLiteral("imgGuida") << QStringLiteral("TfrmGuida");
        QTest::newRow("info") << QStringLiteral("imgInfo") << QStringLiteral("TfrmInfo");
        QTest::newRow("splash") << QStringLiteral("imgCopyright") << QStringLiteral("TfrmSplash");
    }

    void finestreModali()
    {
        QFETCH(QString, immagine);
        QFETCH(QString, classe);
        TCartellaProva cartella;
        TRegistro registro;
        for (int apertura = 0; apertura < 2; ++apertura) {
            bool colorePulito = false;
            const auto quando = QuandoModale([&](QWidget *finestra) {
                QCOMPARE(QString::fromLatin1(finestra->metaObject()->className()), classe);
                QCOMPARE(finestra->parentWidget(), m_avvio);
                QVERIFY(finestra->isModal());
                // The splash is centred on the menu, the others on the screen.
                const QPoint centro = classe == QLatin1String("TfrmSplash")
                                          ? m_avvio->frameGeometry().center()
                                          : finestra->screen()->availableGeometry().center();
                QVERIFY((finestra->frameGeometry().center() - centro).manhattanLength() <= 2);
                auto *link = finestra->findChild<TCollegamento *>(QStringLiteral("lnkWeb"));
                QVERIFY(link);
                colorePulito = link->Colore() == TCollegamento::Blu;
                // Leaves the link orange: the next opening must not show it so.
                emit link->pulsantePremuto(Qt::LeftButton);
                QCOMPARE(link->Colore(), TCollegamento::Arancio);
                if (auto *guida = qobject_cast<TfrmGuida *>(finestra)) {
                    QCOMPARE(guida->lblTitolo->text(), QStringLiteral("Uno sguardo a Smistaturni Pro 3.0."));
                    QCOMPARE(guida->txtGuida->toPlainText(),
                             TestiGuida::Testo(TArgomentoGuida::Generale).replace(QStringLiteral("\r\n"),
                                                                                  QStringLiteral("\n")));
                }
                CliccaPulsante(finestra, QStringLiteral("btnChiudi"));
            });
            QTest::mouseClick(Immagine(immagine), Qt::LeftButton);
            QVERIFY(quando->Eseguita);
            QVERIFY(colorePulito);
            QVERIFY(m_avvio->findChildren<QDialog *>().isEmpty()); // destroyed
            QVERIFY(m_avvio->isVisible());
        }
        QVERIFY(registro.Aperture.isEmpty());
        QVERIFY(registro.Messaggi.isEmpty());
    }

    void sito()
    {
        TRegistro registro;
        QTest::mouseClick(Immagine(QStringLiteral("imgSito")), Qt::LeftButton);
        QCOMPARE(registro.Aperture, QStringList{QString::fromUtf8(Installazione::SitoWeb)});
        QVERIFY(m_avvio->isVisible());
        QVERIFY(registro.Messaggi.isEmpty());
    }

    // Both ways out end the program at once and write nothing.
    void uscita_data()
    {
        QTest::addColumn<bool>("chiusura"); // title-bar close instead of imgEsci
        QTest::newRow("imgEsci") << false;
        QTest::newRow("chiusura della finestra") << true;
    }

    void uscita()
    {
        QFETCH(bool, chiusura);
        TCartellaProva cartella;
        TRegistro registro;
        if (chiusura)
            QVERIFY(m_avvio->close());
        else
            QTest::mouseClick(Immagine(QStringLiteral("imgEsci")), Qt::LeftButton);
        QVERIFY(TerminazioneRichiesta());
        QVERIFY(registro.Messaggi.isEmpty());
        QVERIFY(QDir(cartella.Percorso()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(!m_sportelli->isVisible() && !m_biglietti->isVisible() && !m_chiamate->isVisible());
    }

    // Every clickable picture is reachable by screen readers and the keyboard.
    void accessibilita()
    {
        int cliccabili = 0;
        for (TImmagine *immagine : m_avvio->findChildren<TImmagine *>()) {
            if (!immagine->Cliccabile())
                continue;
            ++cliccabili;
            QVERIFY2(!immagine->accessibleName().isEmpty(), qPrintable(immagine->objectName()));
            QVERIFY(immagine->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(cliccabili, 9 + 6); // three tiles of three, site, info, guide, copyright, exit, statistics

        // The menu's activation puts the focus on a picture by itself: an
        // Enter then (a second one after the login's) opens nothing.
        QVERIFY(QTest::qWaitForWindowActive(m_avvio));
        QWidget *fuoco = QApplication::focusWidget();
        QVERIFY(qobject_cast<TImmagine *>(fuoco));
        QTest::keyClick(fuoco, Qt::Key_Return);
        QTest::keyClick(fuoco, Qt::Key_Space);
        QVERIFY(m_avvio->isVisible());
        QVERIFY(!m_sportelli->isVisible() && !m_biglietti->isVisible() && !m_chiamate->isVisible());

        TImmagine *chiamata = Immagine(QStringLiteral("btnChiamata"));
        chiamata->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chiamata, Qt::Key_Return);
        QVERIFY(m_chiamate->isVisible());
        QVERIFY(!m_avvio->isVisible());
    }
};

SM_TEST_MAIN(TestAvvio)
#include "tst_app_avvio.moc"
