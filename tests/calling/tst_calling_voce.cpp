// The call said aloud as the waiting room hears it: a private sound server's
// null sink stands in for the speaker, the display's real player and the
// system's real speech engine (speech-dispatcher with espeak-ng) play into it,
// and the recording must hold the chime, then the spoken call: the phrase
// itself, told apart from the same phrase with another number. A LANG naming
// a locale that is not installed stops the speech server's first start; the
// second, in C.UTF-8, must give the same voice. A server that will not start
// at all leaves the chime, and the display says the voice is missing.

#include "supporto/AmbienteChiamata.h"
#include "calling/AvvisoVoce.h"
#include "calling/MediaPlayer.h"
#include "calling/SintesiVocale.h"
#include "calling/frmDisplayChiamate.h"
#include "data/Cartella.h"
#include "data/PreferenzeLocali.h"
#include "data/Tabellone.h"
#include "supporto/Parlato.h"
#include "supporto/ServerAudio.h"
#include "supporto/Servizio.h"
#include "supporto/Lavori.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <QtTest>

#include <clocale>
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

// Environment variables of this process set for one test and put back after it.
class TVariabili {
public:
    ~TVariabili()
    {
        for (auto i = m_prima.cbegin(); i != m_prima.cend(); ++i)
            if (i.value().isNull())
                qunsetenv(i.key().constData());
            else
                qputenv(i.key().constData(), i.value());
    }
    void Imposta(const char *nome, const QByteArray &valore)
    {
        Ricorda(nome);
        qputenv(nome, valore);
    }
    void Togli(const char *nome)
    {
        Ricorda(nome);
        qunsetenv(nome);
    }

private:
    void Ricorda(const char *nome)
    {
        if (!m_prima.contains(nome))
            m_prima.insert(nome, qgetenv(nome));
    }
    QMap<QByteArray, QByteArray> m_prima;
};

// A locale name this machine has not installed.
QByteArray LocaleMancante()
{
    for (const char *nome : {"it_IT.UTF-8", "it_SM.UTF-8", "xx_XX.UTF-8"}) {
        const locale_t locale = ::newlocale(LC_ALL_MASK, nome, locale_t(nullptr));
        if (!locale)
            return nome;
        ::freelocale(locale);
    }
    return {};
}

// One variable of a running process's environment.
QByteArray VariabileDi(qint64 pid, const QByteArray &nome)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &voce : file.readAll().split('\0'))
        if (voce.startsWith(QByteArray(nome + '=')))
            return voce.mid(nome.size() + 1);
    return {};
}
} // namespace

class TestVoce : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void chiamataDettaDopoIlSuono_data();
    void chiamataDettaDopoIlSuono();
    void voceMancanteDettaSulloSchermo();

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
    if (!TParlato::Mancante().isEmpty())
        mancanti << TParlato::Mancante();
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

void TestVoce::chiamataDettaDopoIlSuono_data()
{
    // The speech server started by the engine inherits the program's LANG.
    QTest::addColumn<bool>("mancante");
    QTest::addColumn<QByteArray>("lang"); // empty: as the environment has it

    QTest::newRow("installed locale") << false << QByteArray();
    QTest::newRow("LANG naming a locale that is not installed") << true << LocaleMancante();
}

void TestVoce::chiamataDettaDopoIlSuono()
{
    QFETCH(bool, mancante);
    QFETCH(QByteArray, lang);
    QCOMPARE(!lang.isEmpty(), mancante);
    // Each case starts its own speech server, in its own environment.
    m_dispatcher->Ferma();
    QVERIFY(!TDispatcherVocale::Vivo(m_dispatcher->Pid()));
    TVariabili variabili;
    if (!lang.isEmpty()) {
        variabili.Togli("LC_ALL");
        variabili.Togli("LC_MESSAGES");
        variabili.Imposta("LANG", lang);
    }
    TAmbienteChiamata ambiente;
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
    QVERIFY(PubblicaChiamata(TCartella(ambiente.Cartella()), QStringLiteral("UFFICIO A"),
                             QStringLiteral("Anna"), QStringLiteral("Visure"), QStringLiteral("A1")));
    display.tmrAggiornaTimer();
    AttendiLavori();
    QTRY_VERIFY_WITH_TIMEOUT(display.Voce->Parlando(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!display.Voce->Parlando(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(lettore->mediaStatus(), QMediaPlayer::EndOfMedia, 15000);

    const QString cartella = QStringLiteral(SM_CARTELLA_SCHERMATE "/suono");
    QDir().mkpath(cartella);
    const QString wav = cartella + QStringLiteral("/chiamata_detta.wav");
    QVERIFY2(m_audio->AvviaRegistrazione(wav), qPrintable(m_audio->Errore()));
    QVERIFY(PubblicaChiamata(TCartella(ambiente.Cartella()), QStringLiteral("UFFICIO B"),
                             QStringLiteral("Anna"), QStringLiteral("Visure"), QStringLiteral("B7")));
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
    QVERIFY(!display.panVoceMancante->Mostrato());
    if (!lang.isEmpty()) {
        // The server runs in C.UTF-8, the program still in its own LANG.
        QCOMPARE(VariabileDi(m_dispatcher->Pid(), "LANG"), QByteArray("C.UTF-8"));
        QCOMPARE(qgetenv("LANG"), lang);
    }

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

    // What is said is the call: the recording, from the chime's end, is
    // nearer espeak-ng's rendering of the phrase than of the same phrase with
    // another number (or in an English voice), by a clear margin.
    const auto segnale = TServerAudio::Segnale(wav);
    QVERIFY(segnale);
    const auto sentito = TParlato::Da(*segnale, fineSuono, ultimo.Inizio + ultimo.Durata + 0.05);
    QVERIFY2(sentito, misura.constData());
    QString errore;
    const auto atteso = TParlato::Sintetizza(QStringLiteral("Numero B 7, Ufficio B"),
                                             QStringLiteral("it"), &errore);
    QVERIFY2(atteso, qPrintable(errore));
    const double distanzaAttesa = sentito->Distanza(*atteso);
    const QList<QPair<QString, QString>> altre = {
        {QStringLiteral("it"), QStringLiteral("Numero B 4, Ufficio B")},
        {QStringLiteral("it"), QStringLiteral("Numero B 17, Ufficio B")},
        {QStringLiteral("it"), QStringLiteral("Numero B 1, Ufficio B")},
        {QStringLiteral("en"), QStringLiteral("Numero B 7, Ufficio B")},
    };
    for (const auto &[voce, testo] : altre) {
        const auto altra = TParlato::Sintetizza(testo, voce, &errore);
        QVERIFY2(altra, qPrintable(errore));
        const double distanza = sentito->Distanza(*altra);
        const QByteArray confronto =
            QStringLiteral("\"Numero B 7, Ufficio B\" %1, %2 \"%3\" %4 (%5 s heard)")
                .arg(distanzaAttesa, 0, 'f', 2)
                .arg(voce, testo)
                .arg(distanza, 0, 'f', 2)
                .arg(sentito->Durata())
                .toUtf8();
        qInfo().noquote() << confronto;
        QVERIFY2(distanzaAttesa < 0.9 * distanza, confronto.constData());
    }
}

void TestVoce::voceMancanteDettaSulloSchermo()
{
    // A speech server that will not start, in the environment's locale nor in
    // C.UTF-8: a stand-in for it notes each start's locale and fails, at an
    // address no server listens on. The display keeps its chime and says once,
    // on its screen, that the calls are not said aloud.
    QTemporaryDir cartella;
    const QString tentativi = cartella.filePath(QStringLiteral("tentativi"));
    const QString server = cartella.filePath(QStringLiteral("server-muto"));
    QFile script(server);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"LANG=$LANG LC_ALL=$LC_ALL\" >> '" + tentativi.toLocal8Bit()
                 + "'\nexit 1\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray lang = LocaleMancante();
    QVERIFY(!lang.isEmpty());
    TVariabili variabili;
    variabili.Togli("LC_ALL");
    variabili.Imposta("LANG", lang);
    variabili.Imposta("SPEECHD_CMD", server.toLocal8Bit());
    variabili.Imposta("SPEECHD_ADDRESS", "unix_socket:"
                                             + cartella.filePath(QStringLiteral("speechd.sock"))
                                                   .toLocal8Bit());

    TAmbienteChiamata ambiente;
    ambiente.CopiaAvviso();
    TMediaPlayer::RimuoviOsservatore();
    TSintesiVocale::RimuoviFabbrica();
    QVERIFY(ScriviPreferenzeDisplay({false, true}));
    TfrmDisplayChiamate display;
    display.tmrAggiorna->stop();
    display.show();
    QTRY_VERIFY_WITH_TIMEOUT(display.panVoceMancante->isVisible(), 60000);
    QCOMPARE(display.panVoceMancante->text(), TAvvisoVoce::Testo());
    // Tried as the environment has it (libspeechd's own start), then once in C.UTF-8.
    QFile file(tentativi);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList righe =
        QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString nostra = QStringLiteral("LANG=C.UTF-8 LC_ALL=");
    QVERIFY2(righe.count(nostra) == 1 && righe.indexOf(nostra) > 0
                 && righe.first() == QStringLiteral("LANG=%1 LC_ALL=").arg(QString::fromLatin1(lang)),
             qPrintable(righe.join(QStringLiteral(" | "))));
    QCOMPARE(qgetenv("LANG"), lang);

    display.tmrAggiornaTimer();
    AttendiLavori();
    const QMediaPlayer *lettore = display.MediaPlayer->Lettore();
    QVERIFY(lettore);
    QTRY_COMPARE_WITH_TIMEOUT(lettore->mediaStatus(), QMediaPlayer::EndOfMedia, 15000);
    display.panVoceMancante->ImpostaDurata(1);
    QTRY_VERIFY(!display.panVoceMancante->isVisible());

    // A call: the chime is heard, and the notice does not come back.
    const QString cartellaWav = QStringLiteral(SM_CARTELLA_SCHERMATE "/suono");
    QDir().mkpath(cartellaWav);
    const QString wav = cartellaWav + QStringLiteral("/chiamata_senza_voce.wav");
    QVERIFY(m_audio->AttendiQuiete());
    QVERIFY2(m_audio->AvviaRegistrazione(wav), qPrintable(m_audio->Errore()));
    QVERIFY(PubblicaChiamata(TCartella(ambiente.Cartella()), QStringLiteral("UFFICIO B"),
                             QStringLiteral("Anna"), QStringLiteral("Visure"), QStringLiteral("B7")));
    display.tmrAggiornaTimer();
    AttendiLavori();
    QTRY_COMPARE_WITH_TIMEOUT(lettore->mediaStatus(), QMediaPlayer::EndOfMedia, 15000);
    QTRY_VERIFY(display.Voce->Coda().isEmpty() && !display.Voce->Parlando());
    QTest::qWait(500);
    QVERIFY(m_audio->FermaRegistrazione());
    QVERIFY(!display.panVoceMancante->isVisible());
    QVERIFY(display.panVoceMancante->Mostrato());
    QVERIFY(ambiente.Messaggi().isEmpty());
    const auto analisi = TServerAudio::Analizza(wav, 0.01, 0.03);
    QVERIFY2(analisi, qPrintable(wav));
    const double chime = lettore->duration() / 1000.0;
    QVERIFY2(!analisi->Tratti.isEmpty() && analisi->Tratti.first().Durata >= chime - 0.3,
             qPrintable(QStringLiteral("chime %1 s, sound %2 s").arg(chime).arg(analisi->DurataSonora())));
}

QTEST_MAIN(TestVoce)
#include "tst_calling_voce.moc"
