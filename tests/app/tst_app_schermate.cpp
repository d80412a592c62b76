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
#include "supporto/Schermate.h"
#include "data/Orologio.h"
#include "data/ProvaCartella.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

class TestSchermate : public QObject {
    Q_OBJECT

    static QString Cartella() { return QStringLiteral(SM_CARTELLA_SCHERMATE); }

private slots:
    void avvio()
    {
        TfrmAvvio avvio;
        avvio.resize(1016, 713);
        avvio.show();
        QVERIFY(QTest::qWaitForWindowExposed(&avvio));
        QVERIFY(Fotografa(&avvio, Cartella(), QStringLiteral("app_avvio")));
        avvio.resize(1280, 800);
        QCoreApplication::processEvents();
        QVERIFY(Fotografa(&avvio, Cartella(), QStringLiteral("app_avvio_1280x800")));
    }

    // This desk's clock off the file server's: the notice at start, over
    // the menu, then the menu with its line.
    void avvioOrologio_data()
    {
        QTest::addColumn<qint64>("scarto"); // the server's time less this desk's
        QTest::addColumn<QString>("nome");
        QTest::newRow("avanti") << qint64(-600'000) << QStringLiteral("app_avvio_orologio_avanti");
        QTest::newRow("indietro") << qint64(3 * 86'400'000 + 23 * 3'600'000)
                                  << QStringLiteral("app_avvio_orologio_indietro");
    }
    void avvioOrologio()
    {
        QFETCH(qint64, scarto);
        QFETCH(QString, nome);
        TCartellaProva cartella;
        const qint64 locale = QDateTime::currentMSecsSinceEpoch();
        ProvaCartella::Imposta([=](const QString &) {
            return TProvaCartella{true, {}, TOraServer{locale + scarto, locale}};
        });
        const auto ripristina = qScopeGuard([] {
            ProvaCartella::Ripristina();
            Orologio::DimenticaOraCondivisa();
        });
        const auto avviso = QuandoModale([&](QWidget *finestra) {
            QVERIFY(Fotografa(finestra, Cartella(), nome + QStringLiteral("_avviso")));
            finestra->close();
        });
        TfrmAvvio avvio;
        avvio.resize(1016, 713);
        avvio.show();
        QVERIFY(QTest::qWaitForWindowExposed(&avvio));
        QVERIFY(AttendiLavori());
        QTRY_VERIFY(avviso->Eseguita);
        QVERIFY(avvio.lblOrologio->isVisible());
        QVERIFY(Fotografa(&avvio, Cartella(), nome));
    }

    void password()
    {
        TCartellaProva cartella;
        TfrmPassword login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QVERIFY(Fotografa(&login, Cartella(), QStringLiteral("app_password_vuota")));
        QTest::keyClicks(login.txtPassword, QStringLiteral("segreta"));
        QVERIFY(Fotografa(&login, Cartella(), QStringLiteral("app_password_digitata")));
    }

    void cambiaPassword()
    {
        TCartellaProva cartella;
        TfrmCambiaPassword cambia;
        cambia.show();
        QVERIFY(QTest::qWaitForWindowActive(&cambia));
        QVERIFY(Fotografa(&cambia, Cartella(), QStringLiteral("app_cambiapassword_vuota")));
        QTest::keyClicks(cambia.txtPasswordOld, QStringLiteral("vecchia"));
        QTest::keyClicks(cambia.txtPasswordNew, QStringLiteral("nuova"));
        QTest::keyClicks(cambia.txtConferma, QStringLiteral("nuova"));
        QVERIFY(Fotografa(&cambia, Cartella(), QStringLiteral("app_cambiapassword_compilata")));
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
            QVERIFY(Fotografa(guida, Cartella(), nome));
            // And at the end of its text, where the later paragraphs are.
            QScrollBar *barra = guida->txtGuida->verticalScrollBar();
            barra->setValue(barra->maximum());
            QVERIFY(Fotografa(guida, Cartella(), nome + QStringLiteral("_fine")));
            barra->setValue(0);
            if (argomento == TArgomentoGuida::Generale) {
                guida->lnkWebMouseDown();
                QVERIFY(Fotografa(guida, Cartella(), nome + QStringLiteral("_link_premuto")));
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
        QVERIFY(Fotografa(&info, Cartella(), QStringLiteral("app_info")));
    }

    void splash()
    {
        TfrmSplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QVERIFY(Fotografa(&splash, Cartella(), QStringLiteral("app_splash")));
    }
};

SM_TEST_MAIN(TestSchermate)
#include "tst_app_schermate.moc"
