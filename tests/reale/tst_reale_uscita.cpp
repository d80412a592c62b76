// The real program leaving through the login's "Esci": at once when no work
// is running; and within its bound, with code 0 and no crash, when the login's
// password check is stuck on a share whose server has stopped answering (the
// password store lies in the share, the program beside it on a local disk so
// that the program itself still loads). Driven on a real X server.

#include "supporto/Condivisione.h"
#include "supporto/Principale.h"
#include "supporto/Postazione.h"
#include "supporto/Servizio.h"

#include "app/kit/Applicazione.h"
#include "data/Cartella.h"
#include "lavori/Uscita.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Whether a thread of process `pid` is inside an open or a read (on the share).
bool ThreadInAttesaDiFile(qint64 pid)
{
    const QString cartella = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &thread : QDir(cartella).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile chiamata(cartella + QLatin1Char('/') + thread + QStringLiteral("/syscall"));
        if (!chiamata.open(QIODevice::ReadOnly))
            continue;
        const QByteArray numero = chiamata.readAll().split(' ').value(0);
        // read, stat, fstat, lstat, openat, newfstatat, statx (x86-64)
        if (QList<QByteArray>{"0", "4", "5", "6", "257", "262", "332"}.contains(numero.trimmed()))
            return true;
    }
    return false;
}

// Where the login's controls sit in its window (its fixed design).
const QPoint CampoPassword(146, 282);
const QPoint PulsanteEsci(325, 369);
const QString Abbandono = QStringLiteral("Uscita senza attendere");
} // namespace

class TestUscita : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void uscita_data();
    void uscita();

private:
    // The login window's id, once it is shown.
    // With `attendi` false: whether one is shown now (empty when none).
    QString Accesso(qint64 pid, bool attendi = true);
    bool Clic(const QString &finestra, const QPoint &punto);

    std::unique_ptr<TCondivisione> m_condivisione;
    std::unique_ptr<TPostazione> m_postazione;
};

void TestUscita::initTestCase()
{
    if (!TPostazione::Mancante().isEmpty())
        QSKIP(qPrintable(TPostazione::Mancante()));
    if (TCondivisione::MotivoSalto().isEmpty())
        m_condivisione = std::make_unique<TCondivisione>();
    SM_RICHIEDI_CONDIVISIONE(m_condivisione);
    m_postazione = std::make_unique<TPostazione>();
    QVERIFY2(m_postazione->Avviata(), qPrintable(m_postazione->Errore()));
}

void TestUscita::cleanupTestCase()
{
    if (m_condivisione)
        m_condivisione->Riprendi();
    m_postazione.reset();
    m_condivisione.reset();
}

QString TestUscita::Accesso(qint64 pid, bool attendi)
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(m_postazione->Ambiente());
    QStringList argomenti{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(pid)};
    if (attendi)
        argomenti.insert(1, QStringLiteral("--sync"));
    xdotool.start(QStringLiteral("xdotool"), argomenti);
    if (!xdotool.waitForFinished(30000) || xdotool.exitCode() != 0)
        return QString();
    return QString::fromLatin1(xdotool.readAllStandardOutput()).split(QLatin1Char('\n')).value(0).trimmed();
}

bool TestUscita::Clic(const QString &finestra, const QPoint &punto)
{
    // Relative to the window's own area, whatever its frame.
    QProcess xdotool;
    xdotool.setProcessEnvironment(m_postazione->Ambiente());
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), finestra,
                   QString::number(punto.x()), QString::number(punto.y()), QStringLiteral("click"), QStringLiteral("1")});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

void TestUscita::uscita_data()
{
    QTest::addColumn<bool>("bloccata");
    QTest::newRow("nessun lavoro in corso") << false;
    QTest::newRow("verifica della password ferma sulla cartella condivisa") << true;
}

void TestUscita::uscita()
{
    QFETCH(bool, bloccata);
    const QString caso = m_condivisione->NuovaCartella(QStringLiteral("uscita%1").arg(int(bloccata)));
    QVERIFY(!caso.isEmpty());
    // The program on a local disk; its password store in the share, reached through a link.
    QTemporaryDir locale;
    QVERIFY(locale.isValid());
    const TCartella programma(locale.filePath(QStringLiteral("Smistaturni")));
    QVERIFY(QDir().mkpath(programma.Percorso()));
    for (const QString &nome : {QStringLiteral("Smistaturni"), NomiFile::Avviso, NomiFile::Guida})
        QVERIFY2(QFile::copy(QStringLiteral(SM_CARTELLA_PROGRAMMA "/") + nome, programma.File(nome)), qPrintable(nome));
    QVERIFY(QFile::copy(QStringLiteral(SM_CARTELLA_PROGRAMMA "/") + NomiFile::Password,
                        m_condivisione->Server() + caso + QLatin1Char('/') + NomiFile::Password));
    QVERIFY(QFile::link(m_condivisione->Postazione(0) + caso + QLatin1Char('/') + NomiFile::Password,
                        programma.Password()));

    const QString casa = locale.filePath(QStringLiteral("casa"));
    QVERIFY(QDir().mkpath(casa + QStringLiteral("/run")));
    QFile::setPermissions(casa + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment ambiente = m_postazione->Ambiente();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("HOME"), casa);
    ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa + QStringLiteral("/run"));
    const QString registro = locale.filePath(QStringLiteral("programma.log"));
    TServizio copia; // stopped by its pid should the test fail
    QVERIFY2(copia.Avvia(programma.File(QStringLiteral("Smistaturni")), {}, ambiente, registro),
             qPrintable(copia.Errore()));
    // Should a check fail while the server is stopped, it goes on before the
    // program is stopped: a process inside a call on the share cannot end.
    const auto riprendi = qScopeGuard([this] { m_condivisione->Riprendi(); });
    const QString finestra = Accesso(copia.Pid());
    QVERIFY2(!finestra.isEmpty(), qPrintable(copia.Registro()));

    if (bloccata) {
        QVERIFY(m_condivisione->Sospendi());
        // Past what the share's client keeps of the file's attributes.
        QTest::qWait(3000);
        QVERIFY(Clic(finestra, CampoPassword));
        QVERIFY(m_postazione->Scrivi(QStringLiteral("PROVA")));
        QVERIFY(m_postazione->Tasto(QStringLiteral("Return")));
        // The check waits on the server; "Annulla" gives it up, its thread stays inside the call.
        QTest::qWait(1500);
        QVERIFY(m_postazione->Tasto(QStringLiteral("Escape")));
        QTest::qWait(500);
        QVERIFY2(copia.Attivo(), qPrintable(copia.Registro()));
        QVERIFY2(ThreadInAttesaDiFile(copia.Pid()), "the check is not waiting on the share");
    }
    QElapsedTimer tempo;
    tempo.start();
    QVERIFY(Clic(finestra, PulsanteEsci));
    if (!bloccata) {
        QVERIFY2(copia.Processo().waitForFinished(Uscita::AttesaThreadMs), qPrintable(copia.Registro()));
        QVERIFY2(!copia.Registro().contains(Abbandono), qPrintable(copia.Registro()));
    } else {
        // It waits its bound for the thread, then leaves without it: the
        // windows go, and so would the process, but for the kernel, which
        // holds it until the share's client answers the call under way.
        const QString atteso = Abbandono + QStringLiteral(" 1 lavoro ancora fermo sulla cartella condivisa.");
        while (!copia.Registro().contains(atteso) && tempo.elapsed() < Uscita::AttesaThreadMs + 3000)
            QTest::qWait(20);
        const qint64 durata = tempo.elapsed();
        QVERIFY2(copia.Registro().contains(atteso), qPrintable(copia.Registro()));
        QVERIFY2(durata >= Uscita::AttesaThreadMs - 100, qPrintable(QString::number(durata)));
        QVERIFY(Accesso(copia.Pid(), false).isEmpty());
        QVERIFY(m_condivisione->Riprendi());
        QVERIFY2(copia.Processo().waitForFinished(60000), qPrintable(copia.Registro()));
    }
    QCOMPARE(copia.Processo().exitStatus(), QProcess::NormalExit);
    QCOMPARE(copia.Processo().exitCode(), 0);
}

SM_TEST_MAIN(TestUscita)
#include "tst_reale_uscita.moc"
