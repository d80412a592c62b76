// The build's writer of the initial password store, run as the build runs it.

#include "supporto/Esiti.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"

#include "data/Crypt.h"
#include "data/Installazione.h"
#include "data/Password.h"
#include "data/Uffici.h"

#include <QProcess>
#include <QTest>

#ifndef SM_CREASTORE
#error "SM_CREASTORE must name the store writer"
#endif

class TestCreaStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaTemporanea> m_temporanea;
    TCartella Cartella() const { return TCartella(m_temporanea->path()); }

    // Passes the folder first and then the optional password. A writer that does not start,
    // crashes or runs over 30 seconds gives -1, which matches neither the 0 nor the 1 the tests
    // expect.
    int Esegui(const QStringList &altri)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral(SM_CREASTORE), QStringList{m_temporanea->path()} + altri);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

private slots:
    void init()
    {
        m_temporanea = std::make_unique<TCartellaTemporanea>();
        QVERIFY(m_temporanea->isValid());
    }
    void cleanup() { m_temporanea.reset(); }

    // The store holds the password as the login prepares what is typed
    // (a-z upper-cased, then trimmed), or nothing at all.
    void passwordIniziale_data()
    {
        QTest::addColumn<QString>("configurata");
        QTest::addColumn<QString>("memorizzata"); // empty: refused, no store
        QTest::newRow("minuscole") << "segreto" << "SEGRETO";
        QTest::newRow("spazi e maiuscole miste") << "  Apri Sesamo\t" << "APRI SESAMO";
        QTest::newRow("accentata resta com'e'") << QStringLiteral("perché") << QStringLiteral("PERCHé");
        QTest::newRow("solo spazi") << "   " << "";
        QTest::newRow("256 caratteri") << QString(256, QLatin1Char('x')) << "";
        QTest::newRow("oltre il codice 255") << QStringLiteral("€uro") << "";
    }
    void passwordIniziale()
    {
        QFETCH(QString, configurata);
        QFETCH(QString, memorizzata);
        const int esito = Esegui({configurata});
        if (memorizzata.isEmpty()) {
            QCOMPARE(esito, 1);
            QVERIFY(!QFile::exists(Cartella().Password()));
            return;
        }
        QCOMPARE(esito, 0);
        QCOMPARE(Valore(Password::Leggi(Cartella())), std::optional<QString>(memorizzata));
        QCOMPARE(FileProva::Contenuto(m_temporanea->path()), QStringList{QStringLiteral("unins000.dll")});
    }

    // Without an argument: the installation's initial password.
    void passwordDellInstallazione()
    {
        QCOMPARE(Esegui({}), 0);
        // Built from the installation's own constant, so the test holds for whatever initial
        // password was configured.
        const QString attesa = Trim(MaiuscoleAZ(QString::fromUtf8(Installazione::PasswordIniziale)));
        QCOMPARE(FileProva::Leggi(Cartella().Password()),
                 "[Accesso]\r\nValore=" + Crypt::Codifica(attesa).toLatin1() + "\r\n");
    }

    // A rebuild never undoes a password a user changed.
    void storeEsistenteIntatto()
    {
        QVERIFY(Password::Scrivi(Cartella(), QStringLiteral("CAMBIATA")));
        const QByteArray prima = FileProva::Leggi(Cartella().Password());
        QCOMPARE(Esegui({QStringLiteral("altra")}), 0);
        QCOMPARE(FileProva::Leggi(Cartella().Password()), prima);
    }
};

QTEST_GUILESS_MAIN(TestCreaStore)
#include "tst_data_creastore.moc"
