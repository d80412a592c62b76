// The alert as the waiting room hears it: a private sound server with a
// null sink stands in for the speaker, its monitor is recorded while the
// display's own player plays the shipped chime.

#include "supporto/AmbienteChiamata.h"
#include "calling/MediaPlayer.h"
#include "calling/frmDisplayChiamate.h"
#include "data/Cartella.h"
#include "data/Tabellone.h"
#include "supporto/ServerAudio.h"
#include "supporto/Lavori.h"

#include <QLabel>
#include <QMediaPlayer>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <memory>

class TestSuono : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dueAvvisiSentiti_data();
    void dueAvvisiSentiti();
    void avvisiRavvicinati();

private:
    void Pubblica(const QString &numero);

    std::unique_ptr<TServerAudio> m_audio;
    std::unique_ptr<TAmbienteChiamata> m_ambiente;
    QString m_wav;
};

void TestSuono::initTestCase()
{
    const QString mancante = TServerAudio::Mancante();
    if (!mancante.isEmpty())
        QSKIP(qPrintable(mancante));
    m_audio = std::make_unique<TServerAudio>();
    QVERIFY2(m_audio->Avviato(), qPrintable(m_audio->Errore()));
    QCOMPARE(m_audio->SinkPredefinito(), TServerAudio::Sink());
    // Before the first audio object of this process, which connects once.
    m_audio->UsaNelProcesso();
    // Kept in the build folder, to listen to when a test fails.
    m_wav = QStringLiteral(SM_CARTELLA_SCHERMATE "/suono");
    QDir().mkpath(m_wav);
}

void TestSuono::init()
{
    m_ambiente = std::make_unique<TAmbienteChiamata>();
    m_ambiente->CopiaAvviso();
    // The real player, not the observer every other calling test uses.
    TMediaPlayer::RimuoviOsservatore();
}

void TestSuono::cleanup()
{
    if (m_audio)
        m_audio->FermaRegistrazione();
    m_ambiente.reset();
}

void TestSuono::Pubblica(const QString &numero)
{
    QVERIFY(PubblicaChiamata(TCartella(m_ambiente->Cartella()), QStringLiteral("UFFICIO B"),
                             QStringLiteral("Anna"), QStringLiteral("Visure"), numero));
}

void TestSuono::dueAvvisiSentiti_data()
{
    QTest::addColumn<int>("intervallo"); // ms between the two ticks that see a new number
    QTest::addColumn<bool>("separati");  // the first chime ends before the second alert
    QTest::newRow("two calls apart: two whole chimes") << 2600 << true;
    QTest::newRow("a call while the chime plays: it starts again") << 1000 << false;
}

void TestSuono::dueAvvisiSentiti()
{
    QFETCH(int, intervallo);
    QFETCH(bool, separati);
    TfrmDisplayChiamate display;
    display.tmrAggiorna->stop();
    const QString wav = m_wav + QLatin1Char('/') +
                        QString::fromLatin1(QTest::currentDataTag())
                            .replace(QLatin1Char(' '), QLatin1Char('_'))
                            .remove(QLatin1Char(':')) +
                        QStringLiteral(".wav");
    QVERIFY2(m_audio->AvviaRegistrazione(wav), qPrintable(m_audio->Errore()));

    Pubblica(QStringLiteral("B7"));
    display.tmrAggiornaTimer();
    AttendiLavori();
    QCOMPARE(display.txtNumeroNew->text(), QStringLiteral("B7"));
    QVERIFY(!display.panAvviso->isHidden());
    const QMediaPlayer *lettore = display.MediaPlayer->Lettore();
    QVERIFY(lettore);
    QTest::qWait(intervallo);
    Pubblica(QStringLiteral("B8"));
    display.tmrAggiornaTimer();
    AttendiLavori();
    QCOMPARE(display.txtNumeroNew->text(), QStringLiteral("B8"));
    QVERIFY(!display.panAvviso->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(lettore->mediaStatus(), QMediaPlayer::EndOfMedia, 15000);
    QCOMPARE(lettore->error(), QMediaPlayer::NoError);
    QVERIFY(m_ambiente->Messaggi().isEmpty());
    const double chime = lettore->duration() / 1000.0;
    QVERIFY2(chime >= 1.0 && chime <= 3.0, qPrintable(QString::number(chime)));
    // What the server still holds in its buffers reaches the recording.
    QTest::qWait(400);
    QVERIFY(m_audio->FermaRegistrazione());

    const auto analisi = TServerAudio::Analizza(wav);
    QVERIFY2(analisi, qPrintable(wav));
    QString tratti;
    for (const TTratto &t : analisi->Tratti)
        tratti +=
            QStringLiteral(" [%1 s + %2 s, peak %3]").arg(t.Inizio).arg(t.Durata).arg(t.Picco);
    const QByteArray misura = (QStringLiteral("chime %1 s, recording %2 s, peak %3:")
                                   .arg(chime)
                                   .arg(analisi->Durata)
                                   .arg(analisi->Picco) +
                               tratti)
                                  .toUtf8();
    QVERIFY2(!analisi->Tratti.isEmpty(), misura.constData());
    QVERIFY2(analisi->Picco > 0.1, misura.constData());
    const TTratto &primo = analisi->Tratti.first();
    const TTratto &ultimo = analisi->Tratti.last();
    // The second chime plays in full, starting when its tick saw the number.
    const double fine = ultimo.Inizio + ultimo.Durata;
    QVERIFY2(std::abs(fine - primo.Inizio - (intervallo / 1000.0 + chime)) < 0.4,
             misura.constData());
    if (separati) {
        QCOMPARE(analisi->Tratti.size(), 2);
        for (const TTratto &t : analisi->Tratti) {
            QVERIFY2(std::abs(t.Durata - chime) < 0.3, misura.constData());
            QVERIFY2(t.Rms > 0.02, misura.constData());
        }
    } else {
        // Cut short by the second alert, not played over it.
        QVERIFY2(std::abs(analisi->DurataSonora() - (intervallo / 1000.0 + chime)) < 0.4,
                 misura.constData());
    }
}

// Calls landing in quick turn (a soaked day, several offices within a
// second): the chime is asked again while the player is still loading it,
// again and again. The display never hangs, and the last chime asked for is
// heard to its end.
void TestSuono::avvisiRavvicinati()
{
    TMediaPlayer lettore;
    const QString avviso = TCartella(m_ambiente->Cartella()).Avviso();
    QRandomGenerator caso(7);
    int terminati = 0;
    connect(&lettore, &TMediaPlayer::Terminato, this, [&] { ++terminati; });
    for (int i = 0; i < 60; ++i) {
        lettore.Suona(avviso);
        QTest::qWait(int(caso.bounded(40)));
    }
    QVERIFY(lettore.Lettore());
    QTRY_COMPARE_WITH_TIMEOUT(lettore.Lettore()->mediaStatus(), QMediaPlayer::EndOfMedia, 20000);
    QCOMPARE(lettore.Lettore()->error(), QMediaPlayer::NoError);
    QVERIFY(terminati > 0);
}

QTEST_MAIN(TestSuono)

#include "tst_calling_suono.moc"
