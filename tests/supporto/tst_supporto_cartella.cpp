// The shared temporary folder goes whatever a case left in it, and never
// changes what its links point to outside.

#include "supporto/CartellaTemporanea.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

namespace {

constexpr QFile::Permissions SolaLettura = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions Attraversabile = SolaLettura | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup
                                              | QFile::ExeOther;
constexpr QFile::Permissions Aperta = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// The mode bits only: the user's are what this user may do, always all for root.
constexpr QFile::Permissions Modo = ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

bool Scrivi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// What a failed check left behind is removed by hand, so one failure does
// not leave a folder no one can remove.
void Sgombra(const QString &percorso)
{
    if (!QFileInfo::exists(percorso))
        return;
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), percorso});
    QDir(percorso).removeRecursively();
}

} // namespace

class TestCartellaTemporanea : public QObject {
    Q_OBJECT

private slots:
    // Each case makes something read-only inside, as a case that stops
    // before its own clean-up leaves it.
    void vaViaComunque_data()
    {
        QTest::addColumn<QString>("sottocartella"); // made inside, a file in it
        QTest::addColumn<int>("permessiSotto");
        QTest::addColumn<int>("permessiCartella"); // of the folder itself at the end
        QTest::newRow("a read-only file") << QString() << 0 << int(Attraversabile | QFile::WriteOwner);
        QTest::newRow("a read-only folder") << QStringLiteral("a") << int(Attraversabile)
                                            << int(Attraversabile | QFile::WriteOwner);
        QTest::newRow("a folder closed to all") << QStringLiteral("a") << 0 << int(Attraversabile | QFile::WriteOwner);
        QTest::newRow("folders closed inside closed ones") << QStringLiteral("a/b/c") << 0
                                                           << int(Attraversabile | QFile::WriteOwner);
        QTest::newRow("the folder itself read-only") << QStringLiteral("a") << int(Attraversabile)
                                                     << int(Attraversabile);
    }
    void vaViaComunque()
    {
        QFETCH(QString, sottocartella);
        QFETCH(int, permessiSotto);
        QFETCH(int, permessiCartella);
        QString percorso;
        {
            TCartellaTemporanea cartella;
            QVERIFY(cartella.isValid());
            percorso = cartella.path();
            QVERIFY(Scrivi(cartella.File(QStringLiteral("file"))));
            QVERIFY(QFile::setPermissions(cartella.File(QStringLiteral("file")), SolaLettura));
            if (!sottocartella.isEmpty()) {
                QVERIFY(QDir(percorso).mkpath(sottocartella));
                QVERIFY(Scrivi(cartella.File(sottocartella + QStringLiteral("/file"))));
                // Innermost first, or the outer ones would close the way in.
                QStringList parti = sottocartella.split(QLatin1Char('/'));
                for (; !parti.isEmpty(); parti.removeLast())
                    QVERIFY(QFile::setPermissions(cartella.File(parti.join(QLatin1Char('/'))),
                                                  QFile::Permissions(permessiSotto)));
            }
            QVERIFY(QFile::setPermissions(percorso, QFile::Permissions(permessiCartella)));
            // What the removal needs, looked at on the mode bits: a privileged
            // user would remove the folder without them.
            cartella.RendiScrivibile();
            QStringList chiuse;
            QDirIterator voci(percorso, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                              QDirIterator::Subdirectories);
            for (QString voce = percorso; !voce.isEmpty(); voce = voci.hasNext() ? voci.next() : QString())
                if ((QFile::permissions(voce) & Aperta) != Aperta)
                    chiuse << voce;
            QVERIFY2(chiuse.isEmpty(), qPrintable(chiuse.join(QLatin1Char(' '))));
        }
        const bool rimasta = QFileInfo::exists(percorso);
        Sgombra(percorso);
        QVERIFY2(!rimasta, qPrintable(percorso));
    }

    // A link to a read-only file or folder elsewhere is removed; what it
    // points to stays as it was.
    void collegamentiNonSeguiti()
    {
        QTemporaryDir fuori;
        QVERIFY(fuori.isValid());
        const QString file = fuori.filePath(QStringLiteral("file"));
        const QString sotto = fuori.filePath(QStringLiteral("sotto"));
        QVERIFY(Scrivi(file));
        QVERIFY(QDir(fuori.path()).mkdir(QStringLiteral("sotto")));
        QVERIFY(Scrivi(sotto + QStringLiteral("/dentro")));
        QVERIFY(QFile::setPermissions(file, SolaLettura));
        QVERIFY(QFile::setPermissions(sotto + QStringLiteral("/dentro"), SolaLettura));
        QVERIFY(QFile::setPermissions(sotto, Attraversabile));
        QString percorso;
        {
            TCartellaTemporanea cartella;
            QVERIFY(cartella.isValid());
            percorso = cartella.path();
            QVERIFY(QFile::link(file, cartella.File(QStringLiteral("al file"))));
            QVERIFY(QFile::link(sotto, cartella.File(QStringLiteral("alla cartella"))));
        }
        const QFile::Permissions permessiFile = QFile::permissions(file) & Modo;
        const QFile::Permissions permessiSotto = QFile::permissions(sotto) & Modo;
        const QFile::Permissions permessiDentro = QFile::permissions(sotto + QStringLiteral("/dentro")) & Modo;
        QFile::setPermissions(sotto, Attraversabile | QFile::WriteOwner);
        QVERIFY(!QFileInfo::exists(percorso));
        QCOMPARE(permessiFile, SolaLettura & Modo);
        QCOMPARE(permessiSotto, Attraversabile & Modo);
        QCOMPARE(permessiDentro, SolaLettura & Modo);
        QVERIFY(QFileInfo::exists(sotto + QStringLiteral("/dentro")));
    }
};

QTEST_GUILESS_MAIN(TestCartellaTemporanea)
#include "tst_supporto_cartella.moc"
