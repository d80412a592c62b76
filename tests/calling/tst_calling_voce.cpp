// The call said aloud as the waiting room hears it: a private sound server's
// null sink stands in for the speaker, the display's real player and the
// system's real speech engine (speech-dispatcher with espeak-ng) play into it,
// and the recording must hold the chime, then the spoken call.

#include "calling/supporto/Ambiente.h"
#include "calling/MediaPlayer.h"
#include "calling/SintesiVocale.h"
#include "calling/frmDisplayChiamate.h"
#include "data/Cartella.h"
#include "data/PreferenzeLocali.h"
#include "data/Tabellone.h"
#include "supporto/ServerAudio.h"
#include "supporto/Servizio.h"
#include "supporto/Lavori.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {
// speech-dispatcher is started by the speech engine's first sentence and
// outlives the program: this guard gives it a runtime folder of its own and
// stops it by the pid it writes there, whatever way the test ends.
class TDispatcherVocale {
public:
    TDispatcherVocale()
    {
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    ~TDispatcherVocale() { Ferma(); }

    QString FilePid() const
    {
        return m_runtime.filePath(QStringLiteral("speech-dispatcher/pid/speech-dispatcher.pid"));
    }
    qint64 Pid() const
    {
        QFile file(FilePid());
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }
    static bool Vivo(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

    // SIGTERM (it stops its speech modules on the way out), SIGKILL if it stays.
    void Ferma()
    {
        const qint64 pid = Pid();
        if (!Vivo(pid))
            return;
        ::kill(pid_t(pid), SIGTERM);
        for (int i = 0; i < 60 && Vivo(pid); ++i)
            QTest::qSleep(50);
        if (Vivo(pid))
            ::kill(pid_t(pid), SIGKILL);
    }

private:
    QTemporaryDir m_runtime;
};
} // namespace

class TestVoce : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void chiamataDettaDopoIlSuono();

private:
    std::unique_ptr<TServerAudio> m_audio;
    std::unique_ptr<TDispatcherVocale> m_dispatcher;
};

void TestVoce::initTestCase()
{
    QStringList mancanti;
    if (!TServerAudio::Mancante().isEmpty())
        mancanti << TServerAudio::Mancante();
    if (TServizio::Trova(QStringLiteral("speech-dispatcher")).isEmpty())
        mancanti << QStringLiteral("speech-dispatcher not installed");
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        mancanti << QStringLiteral("no speechd engine for Qt (qt6-speech-speechd-plugin)");
    if (!mancanti.isEmpty())
        QSKIP(qPrintable(mancanti.join(QStringLiteral("; "))));
    m_audio = std::make_unique<TServerAudio>();
    QVERIFY2(m_audio->Avviato(), qPrintable(m_audio->Errore()));
    // Before the first audio object of this process; speech-dispatcher,
    // started from this process, inherits it too.
    m_audio->UsaNelProcesso();
    m_dispatcher = std::make_unique<TDispatcherVocale>();
}

void TestVoce::cleanupTestCase()
{
    if (m_audio)
        m_audio->FermaRegistrazione();
    m_dispatcher.reset();
    m_audio.reset();
}

void TestVoce::chiamataDettaDopoIlSuono()
{
    TAmbiente ambiente;
    ambiente.CopiaAvviso();
    // The real player and the real speech engine.
    TMediaPlayer::RimuoviOsservatore();
    TSintesiVocale::RimuoviFabbrica();
    QVERIFY(ScriviPreferenzeDisplay({false, true}));

    TfrmDisplayChiamate display;
    display.tmrAggiorna->stop();
    display.show();
    QVERIFY(display.mnuAnnuncioVocale->isChecked());
    // The first tick alerts on the empty board and says nothing.
    display.tmrAggiornaTimer();
    AttendiLavori();
    const QMediaPlayer *lettore = display.MediaPlayer->Lettore();
    QVERIFY(lettore);
    QTRY_COMPARE_WITH_TIMEOUT(lettore->mediaStatus(), QMediaPlayer::EndOfMedia, 15000);
    QVERIFY(!display.Voce->Parlando());
    // A first call, not recorded: the speech server's first start (it lists
    // thousands of voices) loads this shared machine for seconds, and the
    // recording is of a waiting room already running.
    PubblicaChiamata(TCartella(ambiente.Cartella()), QStringLiteral("UFFICIO A"),
                     QStringLiteral("Anna"), QStringLiteral("Visure"), QStringLiteral("A1"));
    display.tmrAggiornaTimer();
    AttendiLavori();
    QTRY_VERIFY_WITH_TIMEOUT(display.Voce->Parlando(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!display.Voce->Parlando(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(lettore->mediaStatus(), QMediaPlayer::EndOfMedia, 15000);

    const QString cartella = QStringLiteral(SM_CARTELLA_SCHERMATE "/suono");
    QDir().mkpath(cartella);
    const QString wav = cartella + QStringLiteral("/chiamata_detta.wav");
    QVERIFY2(m_audio->AvviaRegistrazione(wav), qPrintable(m_audio->Errore()));
    PubblicaChiamata(TCartella(ambiente.Cartella()), QStringLiteral("UFFICIO B"),
                     QStringLiteral("Anna"), QStringLiteral("Visure"), QStringLiteral("B7"));
    display.tmrAggiornaTimer();
    AttendiLavori();
    QCOMPARE(display.txtNumeroNew->text(), QStringLiteral("B7"));
    QTRY_VERIFY_WITH_TIMEOUT(display.Voce->Parlando(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!display.Voce->Parlando(), 30000);
    QVERIFY(display.Voce->Coda().isEmpty());
    QVERIFY(ambiente.Messaggi().isEmpty());
    // What the server still holds in its buffers reaches the recording.
    QTest::qWait(500);
    QVERIFY(m_audio->FermaRegistrazione());
    QVERIFY2(TDispatcherVocale::Vivo(m_dispatcher->Pid()),
             qPrintable(m_dispatcher->FilePid() + QStringLiteral(" names no running server")));

    const double chime = lettore->duration() / 1000.0;
    const auto analisi = TServerAudio::Analizza(wav, 0.01, 0.03);
    QVERIFY2(analisi, qPrintable(wav));
    QString tratti;
    for (const TTratto &t : analisi->Tratti)
        tratti += QStringLiteral(" [%1 s + %2 s, peak %3]").arg(t.Inizio).arg(t.Durata).arg(t.Picco);
    const QByteArray misura =
        (QStringLiteral("chime %1 s, recording %2 s:").arg(chime).arg(analisi->Durata) + tratti)
            .toUtf8();
    qInfo().noquote() << misura;
    QVERIFY2(!analisi->Tratti.isEmpty(), misura.constData());
    // First the chime, whole: nothing sounds before it. The voice may follow
    // it so closely that the first word joins the chime's stretch.
    const TTratto &suono = analisi->Tratti.first();
    QVERIFY2(suono.Durata >= chime - 0.3, misura.constData());
    const double fineSuono = suono.Inizio + chime;
    // ...then the call said, once the chime has ended: a sentence of a couple
    // of seconds of speech, words apart.
    double parlato = qMax(0.0, suono.Durata - chime);
    double inizioFrase = suono.Durata > chime + 0.3 ? fineSuono : -1;
    for (qsizetype i = 1; i < analisi->Tratti.size(); ++i) {
        const TTratto &t = analisi->Tratti.at(i);
        QVERIFY2(t.Inizio >= fineSuono, misura.constData());
        if (inizioFrase < 0)
            inizioFrase = t.Inizio;
        parlato += t.Durata;
    }
    QVERIFY2(inizioFrase >= 0, misura.constData());
    const TTratto &ultimo = analisi->Tratti.last();
    const double frase = ultimo.Inizio + ultimo.Durata - inizioFrase;
    QVERIFY2(parlato >= 1.0 && frase >= 1.5 && frase <= 8.0, misura.constData());
    // Said as the chime ends, not at some later moment.
    QVERIFY2(inizioFrase - fineSuono < 2.0, misura.constData());
}

QTEST_MAIN(TestVoce)
#include "tst_calling_voce.moc"
