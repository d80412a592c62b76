// The Debian package as an administrator uses it: built with CPack, checked
// by lintian, installed with apt, the program folder laid on the practice's
// SMB share, the program started from there by the desktop entry, tickets
// issued and served through the data layer in that folder, an update while a
// desk runs the program, and the package removed again.

#include "lavori/EsitoSegnato.h"
#include "supporto/Condivisione.h"
#include "data/Archivio.h"
#include "data/Cartella.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Takes the built package through its life on the machine that runs the tests. initTestCase has
// cpack make the .deb and keeps its path in m_deb; the first test inspects that package, the
// second installs it, once for each SMB client. The second test is one long chain, whose later
// steps lean on the files and processes left by the earlier ones, from the laid folder to the
// archive and the running program. Commands report back through TEsito, and m_installato tells the
// cleanup whether a broken chain left the package on the system.
Q_DECLARE_METATYPE(TClientSmb)

namespace {
struct TEsitoComando {
    int Codice = -1;
    QByteArray Uscita;
};

TEsitoComando Esegui(const QString &programma, const QStringList &argomenti,
              const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment(),
              int entroMs = 300000)
{
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(programma, argomenti);
    if (!processo.waitForFinished(entroMs)) {
        processo.kill();
        processo.waitForFinished();
        return {-1, processo.readAll()};
    }
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            processo.readAll()};
}

QByteArray Byte(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Scrivi(const QString &percorso, const QByteArray &byte)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly) && file.write(byte) == byte.size();
}

// Wants exactly one match: with none, or with two, it gives an empty string, which initTestCase
// reports with the list of what cpack left.
QString Pacchetto(const QString &cartella)
{
    const QStringList trovati =
        QDir(cartella).entryList({QStringLiteral("smistaturni_*_amd64.deb")}, QDir::Files);
    return trovati.size() == 1 ? QDir(cartella).filePath(trovati.first()) : QString();
}

// Keeps debconf from asking questions: nobody answers them here, and apt-get would wait until the
// time limit of Esegui.
QProcessEnvironment SenzaDomande()
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    return ambiente;
}
} // namespace

class TestPacchetto : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void costruitoEVerificato();
    void installatoSullaCondivisione_data();
    void installatoSullaCondivisione();

private:
    QTemporaryDir m_uscita;
    QString m_deb;
    // True from a successful install to a successful removal. When a check fails in between, the
    // test returns early and cleanupTestCase does the removal.
    bool m_installato = false;
};

void TestPacchetto::initTestCase()
{
    for (const char *programma : {"cpack", "dpkg-deb", "lintian", "dpkg-shlibdeps"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(programma)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(programma))));
    QVERIFY(m_uscita.isValid());
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    QProcess cpack;
    // cpack looks for its configuration in the working directory, hence the build folder; -B sends
    // the package to the temporary folder instead.
    cpack.setWorkingDirectory(QStringLiteral(SM_CARTELLA_BUILD));
    cpack.setProcessChannelMode(QProcess::MergedChannels);
    cpack.start(QStringLiteral("cpack"),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_uscita.path()});
    QVERIFY(cpack.waitForFinished(600000));
    QVERIFY2(cpack.exitCode() == 0, cpack.readAll().right(3000).constData());
    m_deb = Pacchetto(m_uscita.path());
    QVERIFY2(!m_deb.isEmpty(), qPrintable(QDir(m_uscita.path()).entryList().join(QLatin1Char(' '))));
}

void TestPacchetto::cleanupTestCase()
{
    if (m_installato)
        Esegui(QStringLiteral("apt-get"), {QStringLiteral("remove"), QStringLiteral("-y"), QStringLiteral("smistaturni")},
               SenzaDomande());
}

void TestPacchetto::costruitoEVerificato()
{
    QCOMPARE(QFileInfo(m_deb).fileName(), QStringLiteral("smistaturni_3.0_amd64.deb"));

    // Its dependencies: the libraries the binary links (from shlibdeps) and
    // what it loads at run time.
    const TEsitoComando campo = Esegui(QStringLiteral("dpkg-deb"),
                                {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
    QCOMPARE(campo.Codice, 0);
    for (const char *dipendenza :
         {"libqt6widgets6", "libqt6multimedia6", "libqt6printsupport6", "libc6",
          "gstreamer1.0-plugins-good", "qt6-translations-l10n", "speech-dispatcher-espeak-ng",
          "qt6-speech-speechd-plugin"})
        QVERIFY2(campo.Uscita.contains(dipendenza), campo.Uscita.constData());

    // What it lays down.
    const TEsitoComando contenuto = Esegui(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    QCOMPARE(contenuto.Codice, 0);
    for (const char *file :
         {"./usr/lib/smistaturni/Smistaturni", "./usr/share/smistaturni/Avviso.mp3",
          "./usr/share/smistaturni/Guida.pdf", "./usr/share/smistaturni/unins000.dll",
          "./usr/bin/smistaturni", "./usr/bin/smistaturni-cartella",
          "./usr/share/applications/smistaturni.desktop",
          "./usr/share/icons/hicolor/scalable/apps/smistaturni.svg",
          "./usr/share/doc/smistaturni/Guida.pdf", "./usr/share/doc/smistaturni/copyright",
          "./usr/share/doc/smistaturni/changelog.gz", "./usr/bin/smistaturni-web",
          "./usr/lib/systemd/system/smistaturni-web.service", "./etc/default/smistaturni-web",
          "./usr/share/man/man1/smistaturni-web.1.gz"})
        QVERIFY2(contenuto.Uscita.contains(file), file);

    // The service's settings survive an upgrade; the service is off until enabled.
    const TEsitoComando controllo = Esegui(QStringLiteral("dpkg-deb"),
                                    {QStringLiteral("--ctrl-tarfile"), m_deb});
    QCOMPARE(controllo.Codice, 0);
    QVERIFY(controllo.Uscita.contains("/etc/default/smistaturni-web"));
    QVERIFY(!controllo.Uscita.contains("systemctl enable"));

    // lintian: no errors (warnings are reported, not failed).
    const TEsitoComando lintian = Esegui(QStringLiteral("lintian"),
                                  {QStringLiteral("--fail-on"), QStringLiteral("error"), m_deb});
    qInfo("lintian: %s", lintian.Uscita.trimmed().isEmpty() ? "clean" : lintian.Uscita.constData());
    QVERIFY2(lintian.Codice == 0, lintian.Uscita.constData());
}

// The folder is laid, run and updated through each client a desktop may
// reach the share with.
void TestPacchetto::installatoSullaCondivisione_data()
{
    QTest::addColumn<TClientSmb>("client");
    for (const TClientSmb client : ClientiSmb())
        QTest::newRow(qPrintable(NomeClient(client))) << client;
}

void TestPacchetto::installatoSullaCondivisione()
{
    QFETCH(TClientSmb, client);
    if (geteuid() != 0)
        QSKIP("installing a package needs root");
    const QString salto = TCondivisione::MotivoSalto();
    if (!salto.isEmpty())
        QSKIP(qPrintable(salto));
    TCondivisione condivisione(client);
    QVERIFY2(condivisione.Pronta(), qPrintable(condivisione.Errore()));

    const TEsitoComando apt = Esegui(QStringLiteral("apt-get"),
                              {QStringLiteral("install"), QStringLiteral("-y"), m_deb}, SenzaDomande());
    QVERIFY2(apt.Codice == 0, apt.Uscita.right(3000).constData());
    m_installato = true;
    QVERIFY(QFileInfo(QStringLiteral("/usr/bin/smistaturni")).isExecutable());

    // The folder laid on the share, as one desk sees it.
    const QString nome = condivisione.NuovaCartella(QStringLiteral("studio"));
    QVERIFY(!nome.isEmpty());
    const QString cartella = condivisione.Postazione(0) + nome;
    const TEsitoComando posa = Esegui(QStringLiteral("smistaturni-cartella"), {cartella});
    QVERIFY2(posa.Codice == 0, posa.Uscita.constData());
    const QString server = condivisione.Server() + nome + QLatin1Char('/');
    QCOMPARE(Byte(server + QStringLiteral("Smistaturni")),
             Byte(QStringLiteral("/usr/lib/smistaturni/Smistaturni")));
    for (const char *file : {"Avviso.mp3", "Guida.pdf", "unins000.dll"})
        QCOMPARE(Byte(server + QLatin1String(file)),
                 Byte(QStringLiteral("/usr/share/smistaturni/") + QLatin1String(file)));
    QCOMPARE(Byte(QStringLiteral("/etc/smistaturni/cartella")).trimmed(), cartella.toUtf8());

    // Tickets issued and one served by the data layer in that folder, as
    // another desk sees it.
    const QString archivio = condivisione.Postazione(1) + nome + QStringLiteral("/2026.ufb");
    for (int i = 0; i < 3; ++i) {
        const auto assegnato = TArchivio::AssegnaNumero(archivio, [](qint64 contatore) {
            TScheda scheda;
            scheda.Numero = QStringLiteral("B%1").arg(contatore);
            scheda.Ufficio = QStringLiteral("UFFICIO B");
            scheda.Data = QStringLiteral("15/12/2026");
            scheda.Ora = QStringLiteral("10:00:00");
            scheda.Stato = StatoPrenotato;
            return scheda;
        });
        QVERIFY(assegnato);
        QCOMPARE(assegnato->Posizione, qint64(i + 1));
    }
    TArchivio lettura(archivio);
    QVERIFY(lettura.Apri());
    const auto scelta = lettura.Leggi(2);
    QVERIFY(scelta);
    lettura.Chiudi();
    QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(archivio, 2, *scelta, QStringLiteral("15/12/2026"),
                                                  QStringLiteral("10:05:00"))).Esito,
             TEsitoServito::Servito);
    QCOMPARE(QFileInfo(server + QStringLiteral("2026.ufb")).size(), qint64(3 * 217));

    // The desktop entry starts the program from the folder laid above.
    QSettings voce(QStringLiteral("/usr/share/applications/smistaturni.desktop"), QSettings::IniFormat);
    const QString comando = voce.value(QStringLiteral("Desktop Entry/Exec")).toString();
    QCOMPARE(comando, QStringLiteral("smistaturni"));
    QTemporaryDir casa;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    ambiente.remove(QStringLiteral("XDG_CONFIG_HOME"));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess programma;
    programma.setProcessEnvironment(ambiente);
    programma.setProcessChannelMode(QProcess::MergedChannels);
    programma.start(comando, {});
    QVERIFY(programma.waitForStarted());
    QTest::qWait(3000);
    QVERIFY2(programma.state() == QProcess::Running, programma.readAll().constData());
    const QString eseguibile =
        QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(programma.processId()));
    QCOMPARE(eseguibile, cartella + QStringLiteral("/Smistaturni"));

    // An update while that desk runs it: the practice's files stay as they
    // are; the share refuses to rename a running executable, so the new one
    // waits beside it and the desk goes on.
    QVERIFY(Scrivi(server + QStringLiteral("Smistaturni.ini"), "[Dati Ente]\r\nDenominazione=Studio\r\n"));
    QVERIFY(Scrivi(server + QStringLiteral("Logo.jpg"), "logo"));
    QVERIFY(Scrivi(server + QStringLiteral("unins000.dll"), "cambiata"));
    const QByteArray prima = Byte(server + QStringLiteral("2026.ufb"));
    const QByteArray vecchio = Byte(server + QStringLiteral("Smistaturni"));
    const QByteArray nuovo = vecchio + QByteArray(1, '\0'); // a newer build, as far as the folder can tell
    QVERIFY(Scrivi(QStringLiteral("/usr/lib/smistaturni/Smistaturni"), nuovo));
    const TEsitoComando aggiorna = Esegui(QStringLiteral("smistaturni-cartella"), {cartella});
    QVERIFY2(aggiorna.Codice == 0, aggiorna.Uscita.constData());
    const bool rinominato = QDir(server).entryList({QStringLiteral("Smistaturni.vecchio-*")}, QDir::Files).size() == 1;
    qInfo("the share %s the running executable", rinominato ? "renamed" : "refused to rename");
    if (rinominato) {
        QCOMPARE(Byte(server + QStringLiteral("Smistaturni")), nuovo);
    } else {
        QVERIFY2(aggiorna.Uscita.contains("in uso su un'altra postazione"), aggiorna.Uscita.constData());
        QCOMPARE(Byte(server + QStringLiteral("Smistaturni")), vecchio);
        QCOMPARE(Byte(server + QStringLiteral("Smistaturni.nuovo")), nuovo);
    }
    QCOMPARE(Byte(server + QStringLiteral("Smistaturni.ini")),
             QByteArray("[Dati Ente]\r\nDenominazione=Studio\r\n"));
    QCOMPARE(Byte(server + QStringLiteral("Logo.jpg")), QByteArray("logo"));
    QCOMPARE(Byte(server + QStringLiteral("unins000.dll")), QByteArray("cambiata"));
    QCOMPARE(Byte(server + QStringLiteral("2026.ufb")), prima);
    QVERIFY2(programma.state() == QProcess::Running, programma.readAll().constData());
    programma.kill();
    programma.waitForFinished();

    // Once the desk has closed it, the next start puts the new one in place
    // and runs it.
    QProcess dopo;
    dopo.setProcessEnvironment(ambiente);
    dopo.start(comando, {});
    QVERIFY(dopo.waitForStarted());
    QTest::qWait(3000);
    QVERIFY(dopo.state() == QProcess::Running);
    QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(dopo.processId())),
             cartella + QStringLiteral("/Smistaturni"));
    QCOMPARE(Byte(server + QStringLiteral("Smistaturni")), nuovo);
    QVERIFY(!QFile::exists(server + QStringLiteral("Smistaturni.nuovo")));
    dopo.kill();
    dopo.waitForFinished();

    // Removed: the commands go, the folder on the share stays.
    const TEsitoComando rimuovi = Esegui(QStringLiteral("apt-get"),
                                  {QStringLiteral("remove"), QStringLiteral("-y"), QStringLiteral("smistaturni")},
                                  SenzaDomande());
    QVERIFY2(rimuovi.Codice == 0, rimuovi.Uscita.right(3000).constData());
    m_installato = false;
    QVERIFY(!QFile::exists(QStringLiteral("/usr/bin/smistaturni")));
    QVERIFY(QFile::exists(server + QStringLiteral("Smistaturni")));
    QCOMPARE(Byte(server + QStringLiteral("2026.ufb")), prima);
    QFile::remove(QStringLiteral("/etc/smistaturni/cartella"));
    QDir().rmdir(QStringLiteral("/etc/smistaturni"));
}

// The windows belong to the child processes, so the test itself needs no QGuiApplication and no
// display.
QTEST_GUILESS_MAIN(TestPacchetto)
#include "tst_pacchetto.moc"
