// Two Windows desks on one real SMB share: each its own Wine prefix (its own
// wineserver, so no share modes or locks are shared between them but the
// file server's), its drive S: on its own client of the private Samba share.
// Each issues 25 tickets at once with the other, through the Windows build
// of the data layer: 50 records with 50 distinct numbers, each ticket's
// journal line once.
#include "supporto/Condivisione.h"
#include "supporto/PrefissoWine.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "supporto/FileProva.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {
const QString Lavoratore = QStringLiteral(SM_LAVORATORE_WINDOWS);
} // namespace

class TestPostazioniWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TCondivisione> m_condivisione;
    QTemporaryDir m_locale;
    // Two machines: two prefixes, two wineservers.
    std::unique_ptr<TPrefissoWine> m_wine[2];

private slots:
    void initTestCase()
    {
        const QString salto = TCondivisione::MotivoSalto();
        if (!salto.isEmpty())
            QSKIP(qPrintable(salto));
        QVERIFY(m_locale.isValid());
        m_condivisione = std::make_unique<TCondivisione>(TClientSmb::Smbnetfs);
        QVERIFY2(m_condivisione->Pronta(), qPrintable(m_condivisione->Errore()));
        for (int n = 0; n < 2; ++n) {
            m_wine[n] = std::make_unique<TPrefissoWine>(m_locale.filePath(QStringLiteral("prefisso-%1").arg(n)));
            QVERIFY(m_wine[n]->Prepara());
            // Drive S: of each on its own client of the share.
            const QString unita = m_wine[n]->Percorso() + QStringLiteral("/dosdevices/s:");
            QVERIFY(QFile::link(m_condivisione->Postazione(n), unita));
        }
    }

    void cleanupTestCase()
    {
        for (auto &wine : m_wine)
            wine.reset();
        m_condivisione.reset();
    }

    void bigliettiDaDuePostazioni()
    {
        const QString caso = m_condivisione->NuovaCartella(QStringLiteral("windows"));
        QVERIFY(!caso.isEmpty());
        const QString via = m_locale.filePath(QStringLiteral("via"));
        const QString archivio = QStringLiteral("S:\\") + caso + QStringLiteral("\\2026.ufw");
        std::vector<std::unique_ptr<QProcess>> desk;
        for (int n = 0; n < 2; ++n) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(m_wine[n]->Ambiente());
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral("wine"), {Lavoratore, QStringLiteral("biglietti"), archivio,
                                              QStringLiteral("25"), TPrefissoWine::DaWine(via)});
            QVERIFY(p->waitForStarted());
            desk.push_back(std::move(p));
        }
        QVERIFY(FileProva::Scrivi(via, "1"));
        for (auto &p : desk)
            QVERIFY2(p->waitForFinished(300000), "a Windows desk did not end");

        // What landed on the server's disk is what counts, whatever Wine's
        // exit codes say.
        const QString server = m_condivisione->Server() + caso + QLatin1Char('/');
        QCOMPARE(QFileInfo(server + QStringLiteral("2026.ufw")).size(), 50 * DimensioneScheda);
        TArchivio a(server + QStringLiteral("2026.ufw"));
        QVERIFY(a.Apri());
        const auto schede = a.LeggiTutte();
        a.Chiudi();
        QVERIFY(schede);
        QCOMPARE(schede->size(), 50);
        QSet<QString> numeri;
        for (const TSchedaPosizionata &s : *schede) {
            QCOMPARE(s.Scheda.Numero, QStringLiteral("A") + QString::number(s.Posizione));
            numeri.insert(s.Scheda.Numero);
        }
        QCOMPARE(numeri.size(), 50);

        const QByteArray diario = FileProva::Leggi(server + QStringLiteral("Diario2026.csv"));
        QVERIFY(diario.startsWith(Diario::Intestazione()));
        QMap<QByteArray, int> eventi;
        for (const QByteArray &riga : diario.mid(Diario::Intestazione().size()).split('\n')) {
            if (riga.isEmpty())
                continue;
            const QList<QByteArray> campi = Diario::Campi(riga.chopped(riga.endsWith('\r') ? 1 : 0));
            QCOMPARE(campi.size(), 8);
            ++eventi[campi.at(0) + ' ' + campi.at(2)];
        }
        QCOMPARE(eventi.size(), 50);
        for (auto e = eventi.cbegin(); e != eventi.cend(); ++e)
            QVERIFY2(e.value() == 1 && e.key().startsWith("EMESSO A"), e.key().constData());
        QCOMPARE(FileProva::Contenuto(server),
                 (QStringList{QStringLiteral("2026.ufw"), QStringLiteral("Diario2026.csv")}));
        for (auto &p : desk) {
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestPostazioniWindows)
#include "tst_windows_postazioni.moc"
