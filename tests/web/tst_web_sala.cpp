// What the waiting-room pages are told, from a program folder written through
// the data layer, and that any number of open pages costs one reading of the
// folder a second.
#include "web/ServizioWeb.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Orologio.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
void Emetti(const TCartella &cartella, const TUfficio &u, const QString &data, const QString &stato)
{
    QVERIFY(TArchivio::AssegnaNumero(cartella.ArchivioOggi(u), [&](qint64 n) {
        return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), QString(u.Lettera) + QString::number(n),
                       u.NomeVisualizzato, data, QStringLiteral("09:00:00"), stato};
    }));
}
} // namespace

class TestWebSala : public QObject {
    Q_OBJECT
private slots:
    void numeroValido_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("primo") << QByteArray("A1") << QStringLiteral("A1");
        QTest::newRow("decimo ufficio") << QByteArray("L105") << QStringLiteral("L105");
        QTest::newRow("niente J") << QByteArray("J1") << QString();
        QTest::newRow("zero") << QByteArray("A0") << QString();
        QTest::newRow("zero davanti") << QByteArray("A01") << QString();
        QTest::newRow("minuscola") << QByteArray("a1") << QString();
        QTest::newRow("solo lettera") << QByteArray("A") << QString();
        QTest::newRow("coda") << QByteArray("A1.ini") << QString();
        QTest::newRow("risalita") << QByteArray("A1/..") << QString();
        QTest::newRow("troppo lungo") << QByteArray("A12345678") << QString();
    }
    void numeroValido()
    {
        QFETCH(QByteArray, testo);
        QFETCH(QString, atteso);
        QCOMPARE(Sala::NumeroValido(testo), atteso);
    }

    void nuovaChiamata_data()
    {
        QTest::addColumn<TTabellone>("vecchio");
        QTest::addColumn<TTabellone>("nuovo");
        QTest::addColumn<bool>("nuova");
        const TTabellone a5{QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                            QStringLiteral("A5"), QStringLiteral("UFFICIO B - Biglietto n. B2"), {}, {}, {}};
        TTabellone b3 = a5;
        b3.Ufficio = QStringLiteral("UFFICIO B");
        b3.Numero = QStringLiteral("B3");
        b3.Prima = QStringLiteral("UFFICIO A - Biglietto n. A5");
        b3.Seconda = a5.Prima;
        TTabellone richiamo = a5;
        richiamo.Prima = QStringLiteral("UFFICIO A - Biglietto n. A5");
        richiamo.Seconda = a5.Prima;
        TTabellone operatore = a5;
        operatore.Operatore = QStringLiteral("Verdi");
        QTest::newRow("altro numero") << a5 << b3 << true;
        QTest::newRow("stesso numero di nuovo") << a5 << richiamo << true;
        QTest::newRow("niente di nuovo") << a5 << a5 << false;
        QTest::newRow("solo l'operatore") << a5 << operatore << false;
        // A board with the call counter: a recall leaves the texts as they
        // are and moves only the counter.
        TTabellone contato = a5;
        contato.Progressivo = 7;
        TTabellone richiamato = contato;
        richiamato.Progressivo = 8;
        QTest::newRow("richiamo col contatore") << contato << richiamato << true;
        QTest::newRow("contatore fermo") << contato << contato << false;
        TTabellone altroContato = b3;
        altroContato.Progressivo = 8;
        QTest::newRow("altro numero col contatore") << contato << altroContato << true;
    }
    void nuovaChiamata()
    {
        QFETCH(TTabellone, vecchio);
        QFETCH(TTabellone, nuovo);
        QFETCH(bool, nuova);
        QCOMPARE(Sala::NuovaChiamata(vecchio, nuovo), nuova);
    }

    // Only today's waiting tickets of the office before it are ahead; the
    // state follows the record and the board.
    void biglietto()
    {
        QTemporaryDir dir;
        const TCartella cartella(dir.path());
        const TUfficio &a = *Uffici::PerLettera(QLatin1Char('A'));
        const TUfficio &b = *Uffici::PerLettera(QLatin1Char('B'));
        const QString oggi = DataOggi();
        const QString ieri = TestoData(Orologio::Adesso().date().addDays(-1));
        Emetti(cartella, a, ieri, StatoPrenotato);  // A1: left from yesterday
        Emetti(cartella, a, oggi, StatoServito);    // A2
        Emetti(cartella, a, oggi, StatoPrenotato);  // A3
        Emetti(cartella, a, oggi, StatoAssente);    // A4
        Emetti(cartella, a, oggi, StatoPrenotato);  // A5
        Emetti(cartella, b, oggi, StatoPrenotato);  // B1: another office
        Emetti(cartella, b, oggi, StatoPrenotato);  // B2

        TLettoreSala lettore(cartella);
        TFotografia foto = lettore.Leggi();
        QVERIFY(foto.Letta);
        QJsonObject o = Sala::Biglietto(foto, QStringLiteral("A5"));
        QCOMPARE(o.value(QStringLiteral("stato")).toString(), QStringLiteral("attesa"));
        QCOMPARE(o.value(QStringLiteral("davanti")).toInteger(), 1);
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("B2")).value(QStringLiteral("davanti")).toInteger(), 1);
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("A1")).value(QStringLiteral("davanti")).toInteger(), 0);
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("A2")).value(QStringLiteral("stato")).toString(),
                 QStringLiteral("servito"));
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("A4")).value(QStringLiteral("stato")).toString(),
                 QStringLiteral("assente"));
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("A6")).value(QStringLiteral("trovato")).toBool(), false);

        QVERIFY(PubblicaChiamata(cartella, a.NomeVisualizzato, QStringLiteral("Rossi"), QString(), QStringLiteral("A3")));
        foto = lettore.Leggi();
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("A3")).value(QStringLiteral("stato")).toString(),
                 QStringLiteral("chiamato"));
        // Still called once the next call has pushed it into the history.
        QVERIFY(PubblicaChiamata(cartella, b.NomeVisualizzato, QStringLiteral("Bruni"), QString(), QStringLiteral("B1")));
        foto = lettore.Leggi();
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("A3")).value(QStringLiteral("stato")).toString(),
                 QStringLiteral("chiamato"));
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("A5")).value(QStringLiteral("davanti")).toInteger(), 1);
        const QJsonObject t = Sala::Tabellone(foto, 7, 0);
        QCOMPARE(t.value(QStringLiteral("numero")).toString(), QStringLiteral("B1"));
        QCOMPARE(t.value(QStringLiteral("precedenti")).toArray().at(0).toString(),
                 QStringLiteral("UFFICIO A - Biglietto n. A3"));
        QCOMPARE(t.value(QStringLiteral("annuncio")).toString(), QStringLiteral("Numero B 1, Ufficio B"));
    }

    // The estimate: today's mean service of the office (from its last call to
    // served, in the journal) for each ticket ahead.
    void attesaStimata()
    {
        QTemporaryDir dir;
        const TCartella cartella(dir.path());
        const TUfficio &b = *Uffici::PerLettera(QLatin1Char('B'));
        for (int i = 0; i < 4; ++i)
            Emetti(cartella, b, DataOggi(), StatoPrenotato);
        TLettoreSala lettore(cartella);
        QVERIFY(!Sala::Biglietto(lettore.Leggi(), QStringLiteral("B3")).contains(QStringLiteral("attesaMinuti")));
        QFile diario(Diario::PercorsoPerArchivio(cartella.ArchivioOggi(b)));
        QVERIFY(diario.open(QIODevice::WriteOnly));
        const QByteArray oggi = DataOggi().toLatin1();
        // Six and four minutes: a mean of five.
        diario.write("CHIAMATO;UFFICIO B;B9;9;Rossi;desk;" + oggi + ";08:30:00\r\n"
                     "SERVITO;UFFICIO B;B9;9;Rossi;desk;" + oggi + ";08:36:00\r\n"
                     "CHIAMATO;UFFICIO B;B8;8;Rossi;desk;" + oggi + ";08:40:00\r\n"
                     "SERVITO;UFFICIO B;B8;8;Rossi;desk;" + oggi + ";08:44:00\r\n");
        diario.close();
        const TFotografia foto = lettore.Leggi();
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("B3")).value(QStringLiteral("attesaMinuti")).toInteger(), 10);
        QCOMPARE(Sala::Biglietto(foto, QStringLiteral("B4")).value(QStringLiteral("attesaMinuti")).toInteger(), 15);
        QVERIFY(!Sala::Biglietto(foto, QStringLiteral("B1")).contains(QStringLiteral("attesaMinuti")));
    }

    // Only a JPEG is ever the logo; what the folder holds is read, never
    // written, and the password store is never opened.
    void soloLettura()
    {
        QTemporaryDir dir;
        const TCartella cartella(dir.path());
        Emetti(cartella, *Uffici::PerLettera(QLatin1Char('A')), DataOggi(), StatoPrenotato);
        QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QString(), QStringLiteral("A1")));
        QFile password(cartella.Password());
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("[Password]\r\nPassword=segreta\r\n");
        password.close();
        QFile logo(cartella.Logo());
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write("<svg onload=alert(1)>");
        logo.close();

        const int fd = inotify_init1(IN_NONBLOCK);
        QVERIFY(fd >= 0);
        inotify_add_watch(fd, QFile::encodeName(dir.path()).constData(),
                          IN_OPEN | IN_CLOSE_NOWRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM
                              | IN_ATTRIB);
        TLettoreSala lettore(cartella);
        TFotografia foto = lettore.Leggi();
        QVERIFY(foto.Logo.isEmpty());
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write("\xFF\xD8\xFF\xE0 un JPEG");
        logo.close();
        foto = lettore.Leggi();
        QCOMPARE(foto.Logo, QByteArray("\xFF\xD8\xFF\xE0 un JPEG"));

        QStringList aperti;
        QStringList cambiati;
        alignas(inotify_event) char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            for (char *p = buffer; p < buffer + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                const QString nome = e->len ? QFile::decodeName(e->name) : QString();
                if (e->mask & IN_OPEN)
                    aperti << nome;
                else if (!(e->mask & IN_CLOSE_NOWRITE) && nome != NomiFile::Logo)
                    cambiati << nome; // the logo is the test's own writing
                p += sizeof(inotify_event) + e->len;
            }
        ::close(fd);
        QVERIFY2(aperti.contains(NomiFile::Impostazioni), qPrintable(aperti.join(u' ')));
        QVERIFY2(!aperti.contains(NomiFile::Password), qPrintable(aperti.join(u' ')));
        QVERIFY2(cambiati.isEmpty(), qPrintable(cambiati.join(u' ')));
    }

    // Forty open pages, board and tickets: still one reading a second.
    void unaLetturaPerTutti()
    {
        QTemporaryDir dir;
        TServizioWeb servizio{TCartella(dir.path())};
        QVERIFY(servizio.Avvia(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<QTcpSocket>> pagine;
        for (int i = 0; i < 40; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, servizio.Porta());
            QVERIFY(s->waitForConnected(2000));
            s->write(i % 2 ? QByteArray("GET /eventi/sala HTTP/1.1\r\n\r\n")
                           : "GET /eventi/A" + QByteArray::number(i + 1) + " HTTP/1.1\r\n\r\n");
            pagine.push_back(std::move(s));
        }
        QTRY_COMPARE_WITH_TIMEOUT(servizio.Server().Flussi(), 40, 3000);
        const qint64 prima = servizio.Stato().Letture();
        QTest::qWait(3000);
        const qint64 letture = servizio.Stato().Letture() - prima;
        QVERIFY2(letture >= 2 && letture <= 4, qPrintable(QString::number(letture)));
        for (auto &s : pagine)
            QVERIFY(s->bytesAvailable() > 0 || s->waitForReadyRead(1000));
    }
};

QTEST_GUILESS_MAIN(TestWebSala)
#include "tst_web_sala.moc"
