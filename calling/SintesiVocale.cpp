#include "calling/SintesiVocale.h"

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>

namespace {
std::function<std::unique_ptr<TMotoreVocale>()> &Fabbrica()
{
    static std::function<std::unique_ptr<TMotoreVocale>()> fabbrica;
    return fabbrica;
}

// libspeechd starts the speech server at the first connection, in this
// process's environment: a LANG naming a locale that is not installed makes
// the server exit at once, and the voice is missing. The second try starts
// the server itself in C.UTF-8, which every system has, with the address and
// command libspeechd would use; the program's own environment and locale
// stay as they are.
QString CartellaRuntime()
{
    // As GLib's g_get_user_runtime_dir(), which libspeechd asks.
    QString cartella = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (cartella.isEmpty()) {
        cartella = qEnvironmentVariable("XDG_CACHE_HOME");
        if (!QDir::isAbsolutePath(cartella))
            cartella = QDir::homePath() + QStringLiteral("/.cache");
    }
    return cartella;
}

void AvviaServerInCUtf8()
{
    QString comando = qEnvironmentVariable("SPEECHD_CMD");
    if (comando.isEmpty())
        comando = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
    if (comando.isEmpty())
        return;
    QString presa = qEnvironmentVariable("SPEECHD_ADDRESS");
    const QString suPresa = QStringLiteral("unix_socket:");
    if (!presa.isEmpty()) {
        // A server on another machine is not ours to start.
        if (!presa.startsWith(suPresa))
            return;
        presa = presa.mid(suPresa.size());
    }
    if (presa.isEmpty())
        presa = CartellaRuntime() + QStringLiteral("/speech-dispatcher/speechd.sock");

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const QString &nome : ambiente.keys())
        if (nome.startsWith(QLatin1String("LC_")))
            ambiente.remove(nome);
    ambiente.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    QProcess server;
    server.setProcessEnvironment(ambiente);
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    // With --spawn it returns once the server answers (or at once, with an
    // error, when one already runs there).
    server.start(comando, {QStringLiteral("--spawn"), QStringLiteral("--communication-method"),
                           QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), presa});
    if (server.waitForStarted(10000) && !server.waitForFinished(30000)) {
        server.kill();
        server.waitForFinished(3000);
    }
}

// The system's text-to-speech (speech-dispatcher with espeak-ng on Linux),
// in Italian, on a thread of its own: making the engine starts the speech
// server and lists its voices, which takes seconds, and the display must go
// on ticking meanwhile. With no engine, or one that fails, every sentence
// ends at once in silence: the display still has its alert sound.
class TVoceDiSistema final : public QObject {
    Q_OBJECT
public:
    void Prepara()
    {
        if (m_provato)
            return;
        m_provato = true;
        const QStringList motori = QTextToSpeech::availableEngines();
        if (!motori.isEmpty()) {
            m_voce = Collega();
            if (!m_voce && motori.contains(QStringLiteral("speechd"))) {
                AvviaServerInCUtf8();
                m_voce = Collega();
            }
        }
        if (!m_voce) {
            emit Indisponibile();
            return;
        }
        emit Pronta();
        m_voce->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
        connect(m_voce, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State stato) {
            if (!m_inCorso)
                return;
            if (stato == QTextToSpeech::Speaking) {
                m_iniziato = true;
            } else if (stato == QTextToSpeech::Error
                       || (stato == QTextToSpeech::Ready && m_iniziato)) {
                m_inCorso = false;
                emit Finito();
            }
        });
    }

    void Di(const QString &testo)
    {
        Prepara();
        if (!m_voce || m_voce->state() == QTextToSpeech::Error) {
            emit Finito();
            return;
        }
        m_inCorso = true;
        m_iniziato = false;
        m_voce->say(testo);
        if (m_voce->state() == QTextToSpeech::Error) {
            m_inCorso = false;
            emit Finito();
        }
    }

    void Ferma()
    {
        m_inCorso = false;
        if (m_voce)
            m_voce->stop();
    }

signals:
    void Finito();
    void Indisponibile();
    void Pronta();

private:
    // The default engine, or nothing when it cannot speak (its server is
    // not there, or it has no voice module).
    QTextToSpeech *Collega()
    {
        auto *voce = new QTextToSpeech(this);
        if (voce->state() != QTextToSpeech::Error)
            return voce;
        delete voce;
        return nullptr;
    }

    QTextToSpeech *m_voce = nullptr;
    bool m_provato = false;  // the engine is made once: a failed one is not tried at each sentence
    bool m_inCorso = false;  // a sentence of ours is under way
    bool m_iniziato = false; // the engine has started saying it
};

class TMotoreSistema final : public TMotoreVocale {
public:
    TMotoreSistema() : m_filo(new QThread), m_voce(new TVoceDiSistema)
    {
        m_voce->moveToThread(m_filo);
        connect(m_filo, &QThread::finished, m_voce, &QObject::deleteLater);
        connect(m_voce, &TVoceDiSistema::Finito, this, &TMotoreVocale::Finito);
        connect(m_voce, &TVoceDiSistema::Indisponibile, this, &TMotoreVocale::Indisponibile);
#ifdef Q_OS_WIN
        // An engine that never finishes starting (SAPI was seen to hang in
        // its constructor where Windows has no voice service) counts as
        // missing: the display says so and goes on with its alert sound.
        connect(m_voce, &TVoceDiSistema::Pronta, this, [this] { m_pronta = true; });
        connect(m_voce, &TVoceDiSistema::Indisponibile, this, [this] { m_pronta = true; });
        QTimer::singleShot(AttesaAvvioMs, this, [this] {
            if (m_pronta)
                return;
            m_bloccata = true;
            emit Indisponibile();
            if (m_parla)
                emit Finito();
        });
#endif
        m_filo->start();
        QMetaObject::invokeMethod(m_voce, &TVoceDiSistema::Prepara);
    }
    ~TMotoreSistema() override
    {
        m_filo->quit();
        // A thread stuck inside the engine is left to the end of the process.
        if (m_bloccata && !m_filo->wait(1000))
            return;
        m_filo->wait();
        delete m_filo;
    }

    void Pronuncia(const QString &testo) override
    {
        if (m_bloccata) {
            QMetaObject::invokeMethod(this, &TMotoreVocale::Finito, Qt::QueuedConnection);
            return;
        }
        m_parla = true;
        QMetaObject::invokeMethod(m_voce, [voce = m_voce, testo] { voce->Di(testo); });
    }

    void Ferma() override
    {
        m_parla = false;
        QMetaObject::invokeMethod(m_voce, &TVoceDiSistema::Ferma);
    }

private:
    static constexpr int AttesaAvvioMs = 15000;
    QThread *m_filo;
    TVoceDiSistema *m_voce; // lives on m_filo, deleted there
    bool m_pronta = false;   // the engine said whether it can speak
    bool m_bloccata = false; // it did not, in time: never asked again
    bool m_parla = false;    // a sentence was handed to it
};
} // namespace

TSintesiVocale::TSintesiVocale(QObject *padre)
    : QObject(padre), m_avanza(new QTimer(this)), m_limite(new QTimer(this))
{
    m_avanza->setSingleShot(true);
    m_avanza->setInterval(0);
    connect(m_avanza, &QTimer::timeout, this, &TSintesiVocale::Avanza);
    m_limite->setSingleShot(true);
    m_limite->setInterval(30000);
    connect(m_limite, &QTimer::timeout, this, [this] {
        if (m_motore)
            m_motore->Ferma();
        Concluso();
    });
}

TSintesiVocale::~TSintesiVocale() = default;

void TSintesiVocale::ImpostaFabbrica(std::function<std::unique_ptr<TMotoreVocale>()> fabbrica)
{
    Fabbrica() = std::move(fabbrica);
}

void TSintesiVocale::RimuoviFabbrica() { Fabbrica() = nullptr; }

void TSintesiVocale::ImpostaLimite(int millisecondi) { m_limite->setInterval(millisecondi); }

void TSintesiVocale::Accoda(const QString &testo)
{
    m_coda << testo;
    Riprendi();
}

void TSintesiVocale::Riprendi()
{
    // Never from inside the caller's event: the alert sound the same tick
    // starts must be playing before the queue looks at it.
    m_avanza->start();
}

void TSintesiVocale::Svuota()
{
    m_coda.clear();
    m_avanza->stop();
    m_limite->stop();
    if (m_parlando && m_motore)
        m_motore->Ferma();
    m_parlando = false;
}

void TSintesiVocale::Prepara()
{
    if (m_motore)
        return;
    m_motore = Fabbrica() ? Fabbrica()() : std::make_unique<TMotoreSistema>();
    connect(m_motore.get(), &TMotoreVocale::Finito, this, &TSintesiVocale::Concluso);
    connect(m_motore.get(), &TMotoreVocale::Indisponibile, this, [this] {
        if (m_muta)
            return;
        m_muta = true;
        emit VoceMancante();
    });
}

void TSintesiVocale::Avanza()
{
    if (m_parlando || m_coda.isEmpty() || (m_occupato && m_occupato()))
        return;
    Prepara();
    m_parlando = true;
    m_limite->start();
    m_motore->Pronuncia(m_coda.takeFirst());
}

void TSintesiVocale::Concluso()
{
    if (!m_parlando)
        return;
    m_parlando = false;
    m_limite->stop();
    Riprendi();
}

#include "SintesiVocale.moc"
