// Renders every shell window, in the states worth looking at, into the
// screens folder.

#include "supporto/Banco.h"

#include "app/frmAvvio.h"
#include "app/frmCambiaPassword.h"
#include "app/frmGuida.h"
#include "app/frmInfo.h"
#include "app/frmPassword.h"
#include "app/frmSplash.h"
#include "supporto/Principale.h"
#include "app/kit/Finestre.h"
#include "supporto/Lavori.h"

#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

class TestSchermate : public QObject {
    Q_OBJECT

    static QString Cartella() { return QStringLiteral(SM_CARTELLA_SCHERMATE); }

    // Writes the PNG and checks it has the window's size and is not blank.
    static void Salva(QWidget *finestra, const QString &nome)
    {
        // What the window reads beside it is shown first.
        QVERIFY(AttendiLavori());
        QVERIFY(SalvaSchermata(finestra, Cartella(), nome));
        const QString file = Cartella() + QLatin1Char('/') + nome + QStringLiteral(".png");
        const QImage immagine(file);
        QVERIFY2(!immagine.isNull(), qPrintable(file));
        QCOMPARE(immagine.size(), finestra->size());
        QVERIFY(immagine.pixel(immagine.width() / 2, immagine.height() / 2)
                    != immagine.pixel(2, immagine.height() - 3)
                || immagine.pixel(5, 5) != immagine.pixel(immagine.width() - 5, immagine.height() - 5));
    }

private slots:
    void avvio()
    {
        TfrmAvvio avvio;
        avvio.resize(1016, 713);
        avvio.show();
        QVERIFY(QTest::qWaitForWindowExposed(&avvio));
        Salva(&avvio, QStringLiteral("app_avvio"));
        avvio.resize(1280, 800);
        QCoreApplication::processEvents();
        Salva(&avvio, QStringLiteral("app_avvio_1280x800"));
    }

    void password()
    {
        TCartellaProva cartella;
        TfrmPassword login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        Salva(&login, QStringLiteral("app_password_vuota"));
        QTest::keyClicks(login.txtPassword, QStringLiteral("segreta"));
        Salva(&login, QStringLiteral("app_password_digitata"));
    }

    void cambiaPassword()
    {
        TCartellaProva cartella;
        TfrmCambiaPassword cambia;
        cambia.show();
        QVERIFY(QTest::qWaitForWindowActive(&cambia));
        Salva(&cambia, QStringLiteral("app_cambiapassword_vuota"));
        QTest::keyClicks(cambia.txtPasswordOld, QStringLiteral("vecchia"));
        QTest::keyClicks(cambia.txtPasswordNew, QStringLiteral("nuova"));
        QTest::keyClicks(cambia.txtConferma, QStringLiteral("nuova"));
        Salva(&cambia, QStringLiteral("app_cambiapassword_compilata"));
    }

    void guida_data()
    {
        QTest::addColumn<TArgomentoGuida>("argomento");
        QTest::addColumn<QString>("nome");
        QTest::newRow("generale") << TArgomentoGuida::Generale << QStringLiteral("app_guida_generale");
        QTest::newRow("uffici") << TArgomentoGuida::ImpostazioneUffici << QStringLiteral("app_guida_impostazione_uffici");
        QTest::newRow("biglietti") << TArgomentoGuida::StampaBiglietti << QStringLiteral("app_guida_stampa_biglietti");
        QTest::newRow("chiamata") << TArgomentoGuida::ChiamataClienti << QStringLiteral("app_guida_chiamata_clienti");
    }

    void guida()
    {
        QFETCH(TArgomentoGuida, argomento);
        QFETCH(QString, nome);
        TCartellaProva cartella;
        const auto quando = QuandoModale([&](QWidget *finestra) {
            auto *guida = qobject_cast<TfrmGuida *>(finestra);
            QVERIFY(guida);
            Salva(guida, nome);
            // And at the end of its text, where the later paragraphs are.
            QScrollBar *barra = guida->txtGuida->verticalScrollBar();
            barra->setValue(barra->maximum());
            Salva(guida, nome + QStringLiteral("_fine"));
            barra->setValue(0);
            if (argomento == TArgomentoGuida::Generale) {
                guida->lnkWebMouseDown();
                Salva(guida, nome + QStringLiteral("_link_premuto"));
            }
            guida->btnChiudiClick();
        });
        ApriGuida(nullptr, argomento);
        QVERIFY(quando->Eseguita);
    }

    void info()
    {
        TCartellaProva cartella;
        TfrmInfo info;
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        Salva(&info, QStringLiteral("app_info"));
    }

    void splash()
    {
        TfrmSplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        Salva(&splash, QStringLiteral("app_splash"));
    }
};

SM_TEST_MAIN(TestSchermate)
#include "tst_app_schermate.moc"
