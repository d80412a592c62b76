// Until the login window shows, the start costs no file of the program folder
// and no sound or voice object: the fifteen windows are made, hidden, but
// what only a shown window needs waits for its first showing. The folder's
// opens are watched by the kernel (inotify), so a read by any path counts.

#include "app/frmPassword.h"
#include "app/kit/Finestre.h"
#include "calling/MediaPlayer.h"
#include "calling/SintesiVocale.h"
#include "calling/frmDisplayChiamate.h"
#include "data/Cartella.h"
#include "data/Password.h"
#include "data/Uffici.h"
#include "programma/Avvio.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/inotify.h>
#include <unistd.h>

namespace {
class TMotoreMuto final : public TMotoreVocale {
public:
    void Pronuncia(const QString &) override { emit Finito(); }
    void Ferma() override {}
};

// The names opened or read in the folder since the last call (the folder
// itself as "."), each once.
QStringList Aperture(int descrittore)
{
    QStringList nomi;
    alignas(inotify_event) char buffer[8192];
    ssize_t letti = 0;
    while ((letti = ::read(descrittore, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < letti;) {
            const auto *evento = reinterpret_cast<const inotify_event *>(buffer + i);
            const QString nome = evento->len ? QFile::decodeName(evento->name) : QStringLiteral(".");
            if (!nomi.contains(nome))
                nomi << nome;
            i += ssize_t(sizeof(inotify_event) + evento->len);
        }
    }
    return nomi;
}
} // namespace

class TestPartenza : public QObject {
    Q_OBJECT

    QTemporaryDir m_cartella;
    int m_osservatore = -1;
    int m_motori = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_cartella.isValid());
        TCartella::ImpostaProgramma(m_cartella.path());
        const TCartella cartella = TCartella::Programma();
        // Every file a window could read: settings, password, logo, an archive.
        QVERIFY(Password::Scrivi(cartella, QStringLiteral("SEGRETA")));
        for (const QString &file : {cartella.Impostazioni(), cartella.Logo(),
                                    cartella.ArchivioOggi(Uffici::Tutti().front())}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[UFFICIO A]\r\nOperatore=Rossi\r\n");
        }
        TSintesiVocale::ImpostaFabbrica([this] {
            ++m_motori;
            return std::make_unique<TMotoreMuto>();
        });
        m_osservatore = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(m_osservatore >= 0);
        QVERIFY(::inotify_add_watch(m_osservatore, QFile::encodeName(m_cartella.path()).constData(),
                                    IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CREATE)
                >= 0);
        Aperture(m_osservatore);
    }

    void cleanupTestCase()
    {
        DistruggiFinestre();
        if (m_osservatore >= 0)
            ::close(m_osservatore);
        TSintesiVocale::RimuoviFabbrica();
        TCartella::RipristinaProgramma();
    }

    void finoAlLogin()
    {
        CreaFinestre();
        const TFinestre &f = Finestre();
        QCOMPARE(Aperture(m_osservatore), QStringList());

        // No sound or voice object under any window; the display's player
        // and voice engine are made at its first call.
        QStringList multimediali;
        for (QWidget *finestra : QApplication::topLevelWidgets())
            for (const QObject *oggetto : finestra->findChildren<QObject *>())
                for (const char *classe : {"QMediaPlayer", "QAudioOutput", "QSoundEffect", "QTextToSpeech"})
                    if (oggetto->inherits(classe))
                        multimediali << QString::fromLatin1(classe);
        QCOMPARE(multimediali, QStringList());
        auto *display = qobject_cast<TfrmDisplayChiamate *>(f.frmDisplayChiamate);
        QVERIFY(display);
        QVERIFY(display->MediaPlayer->Lettore() == nullptr);

        // The display polls the board once a second from its creation: a
        // tick before the login shows may read, as it must.
        bool tick = false;
        auto *timer = f.frmDisplayChiamate->findChild<QTimer *>(QStringLiteral("tmrAggiorna"));
        QVERIFY(timer);
        connect(timer, &QTimer::timeout, this, [&tick] { tick = true; });
        f.frmPassword->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frmPassword));
        QCoreApplication::processEvents();
        const QStringList dopo = Aperture(m_osservatore);
        if (!tick)
            QCOMPARE(dopo, QStringList());
        else
            qInfo("the display's first tick came before the login showed; it read %s", qPrintable(dopo.join(u' ')));
        QCOMPARE(m_motori, 0);

        // The watch itself sees a read of the folder.
        QFile impostazioni(TCartella::Programma().Impostazioni());
        QVERIFY(impostazioni.open(QIODevice::ReadOnly));
        impostazioni.readAll();
        QVERIFY(Aperture(m_osservatore).contains(QFileInfo(impostazioni).fileName()));
    }
};

QTEST_MAIN(TestPartenza)
#include "tst_programma_partenza.moc"
