// The display's chime and voice on a Windows machine that has neither (Wine
// here: no audio driver, and a SAPI engine that never finishes starting): the
// chime ends at once without playing, the voice is said to be missing, the
// queue of calls moves on, and nothing crashes or hangs the display.
#include "calling/MediaPlayer.h"
#include "calling/SintesiVocale.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestSuono : public QObject {
    Q_OBJECT

private slots:
    void senzaDispositivoAudio()
    {
        QTemporaryDir cartella;
        const QString avviso = cartella.filePath(QStringLiteral("Avviso.mp3"));
        QVERIFY(QFile::copy(QStringLiteral(SM_CARTELLA_SORGENTI "/resources/calling/Avviso.mp3"), avviso));
        TMediaPlayer lettore;
        QSignalSpy terminato(&lettore, &TMediaPlayer::Terminato);
        lettore.Suona(avviso);
        QVERIFY(terminato.wait(10000));
        QVERIFY(!lettore.Suonando());
    }

    void vocaleCheNonRisponde()
    {
        TSintesiVocale voce;
        QSignalSpy mancante(&voce, &TSintesiVocale::VoceMancante);
        voce.Accoda(QStringLiteral("Numero A 1, Ufficio A"));
        voce.Accoda(QStringLiteral("Numero A 2, Ufficio A"));
        QElapsedTimer tempo;
        tempo.start();
        // The GUI thread keeps handling events all along.
        int giri = 0;
        while (mancante.isEmpty() && tempo.elapsed() < 25000) {
            QTest::qWait(50);
            ++giri;
        }
        QCOMPARE(mancante.size(), 1);
        QVERIFY(giri > 100);
        QVERIFY(voce.Muta());
        // Both sentences end without a voice, the second at once.
        QTRY_VERIFY_WITH_TIMEOUT(!voce.Parlando() && voce.Coda().isEmpty(), 5000);
    }
};

QTEST_MAIN(TestSuono)
#include "tst_windows_suono.moc"
