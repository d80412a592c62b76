// smistaturni-web against the number of pages open (run by hand, e.g.
// build/bench/bench_web): 1, 50 and 500 event streams on the real program,
// a call published every second so that every page is sent something, and
// for each the server's CPU time per second, its memory, the events each page
// got, and how often the folder's settings file was opened per second while
// nothing changed (seen with inotify, from outside the server): the folder is
// read once a second whatever the number of pages, so that figure stays the same.

#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Tabellone.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {
// CPU time (user + system) of process `pid` so far, in milliseconds.
double CpuMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray riga = f.readAll();
    const QList<QByteArray> campi = riga.mid(riga.lastIndexOf(')') + 2).split(' ');
    return (campi.value(11).toDouble() + campi.value(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

qint64 MemoriaKiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith("VmRSS:"))
            return riga.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

quint16 PortaLibera()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Openings of `nome` in folder `cartella` by anyone, counted while `attesa` runs.
int Aperture(const QString &cartella, const QByteArray &nome, const std::function<void()> &attesa)
{
    const int fd = inotify_init1(IN_NONBLOCK);
    // With the closings watched too, two openings in a row are never
    // merged into one event.
    inotify_add_watch(fd, QFile::encodeName(cartella).constData(), IN_OPEN | IN_CLOSE_NOWRITE);
    attesa();
    int aperture = 0;
    alignas(inotify_event) char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        for (char *p = buffer; p < buffer + n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            if ((e->mask & IN_OPEN) && e->len && nome == e->name)
                ++aperture;
            p += sizeof(inotify_event) + e->len;
        }
    ::close(fd);
    return aperture;
}
} // namespace

class BenchWeb : public QObject {
    Q_OBJECT
private slots:
    void pagine_data()
    {
        QTest::addColumn<int>("pagine");
        QTest::newRow("1") << 1;
        QTest::newRow("50") << 50;
        QTest::newRow("500") << 500;
    }
    void pagine()
    {
        QFETCH(int, pagine);
        QTemporaryDir dir;
        const TCartella cartella(dir.path());
        QVERIFY(TImpostazioni(cartella).ScriviDatiEnte(TDatiEnte{QStringLiteral("Studio"), QString(), QString(), QString()}));
        const quint16 porta = PortaLibera();
        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral(SM_SMISTATURNI_WEB),
                     {QStringLiteral("--cartella"), dir.path(), QStringLiteral("--porta"), QString::number(porta),
                      QStringLiteral("--indirizzo"), QStringLiteral("127.0.0.1")});
        QVERIFY(server.waitForStarted());
        QTest::qWait(500);

        std::vector<std::unique_ptr<QTcpSocket>> flussi;
        std::vector<int> eventi(size_t(pagine), 0);
        for (int i = 0; i < pagine; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, porta);
            QVERIFY(s->waitForConnected(3000));
            s->write(i % 2 ? QByteArray("GET /eventi/A") + QByteArray::number(i) + " HTTP/1.1\r\n\r\n"
                           : QByteArray("GET /eventi/sala HTTP/1.1\r\n\r\n"));
            s->flush();
            QTcpSocket *p = s.get();
            connect(p, &QTcpSocket::readyRead, this, [p, &eventi, i] { eventi[size_t(i)] += p->readAll().count("data: {"); });
            flussi.push_back(std::move(s));
        }
        QTest::qWait(1500);

        // Quiet: how often the folder is opened.
        const int secondiQuieti = 5;
        const int aperture = Aperture(dir.path(), "Smistaturni.ini", [&] { QTest::qWait(secondiQuieti * 1000); });

        // A call a second: what it costs to tell every page.
        std::fill(eventi.begin(), eventi.end(), 0);
        const double cpuPrima = CpuMs(server.processId());
        const int secondi = 5;
        QElapsedTimer orologio;
        orologio.start();
        for (int s = 0; s < secondi; ++s) {
            QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QString(),
                                     QStringLiteral("A") + QString::number(s + 1)));
            QTest::qWait(1000);
        }
        const double cpu = (CpuMs(server.processId()) - cpuPrima) / (double(orologio.elapsed()) / 1000.0);
        const qint64 memoria = MemoriaKiB(server.processId());
        const int minimo = *std::min_element(eventi.begin(), eventi.end());
        qInfo("%4d pages: server CPU %.1f ms/s, memory %lld KiB, events per page in %d s at least %d, "
              "settings file opened %.1f times/s while quiet",
              pagine, cpu, memoria, secondi, minimo, double(aperture) / secondiQuieti);
        server.terminate();
        QVERIFY(server.waitForFinished(5000));
        // One reading a second opens the settings file once (board and header).
        QVERIFY2(aperture <= secondiQuieti + 1, qPrintable(QString::number(aperture)));
        QVERIFY(minimo >= secondi - 2);
    }
};

QTEST_GUILESS_MAIN(BenchWeb)
#include "bench_web.moc"
