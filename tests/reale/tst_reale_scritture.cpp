// Every writer of the shared folder on a disk that fills up (a small tmpfs
// mounted by the test): success only with the new content, otherwise a
// reported failure and the old file whole; and a replaced file keeps its
// owner, group and mode.

#include "lavori/EsitoSegnato.h"
#include "supporto/Esiti.h"
#include "supporto/FileProva.h"
#include "supporto/Voci.h"

#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Cartella.h"
#include "data/Crypt.h"
#include "data/Errori.h"
#include "data/Ini.h"
#include "data/Password.h"
#include "data/Tabellone.h"
#include "setup/FileLogo.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qint64 Pagina = 4096;
const QString Riempitivo = QStringLiteral("riempitivo");

// A 64 KiB tmpfs of the test's own: a disk that fills up at once.
class TDiscoPiccolo {
public:
    TDiscoPiccolo()
    {
        if (::geteuid() != 0) {
            m_motivo = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=64k,mode=0755"), QStringLiteral("tmpfs"),
                                              m_punto.path()});
        if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            m_motivo = QStringLiteral("mounting a tmpfs is not allowed here: ")
                       + QString::fromLocal8Bit(mount.readAll()).trimmed();
        else
            m_montato = true;
    }
    ~TDiscoPiccolo()
    {
        if (m_montato && QProcess::execute(QStringLiteral("umount"), {m_punto.path()}) != 0)
            m_punto.setAutoRemove(false); // never delete through a mount still there
    }
    QString Motivo() const { return m_motivo; }
    QString Cartella() const { return m_punto.path() + QLatin1Char('/'); }

    qint64 Libero() const
    {
        struct statvfs s {};
        return ::statvfs(QFile::encodeName(m_punto.path()).constData(), &s) == 0 ? qint64(s.f_bavail) * s.f_frsize
                                                                                 : -1;
    }
    // Fills the disk until exactly `lasciati` bytes (whole pages) stay free.
    bool Riempi(qint64 lasciati)
    {
        const qint64 da = Libero() - lasciati;
        if (da < 0)
            return false;
        if (da > 0 && !FileProva::Scrivi(Cartella() + Riempitivo, QByteArray(da, 'x')))
            return false;
        return Libero() == lasciati;
    }

private:
    QTemporaryDir m_punto;
    QString m_motivo;
    bool m_montato = false;
};

TScheda Biglietto(qint64 n, const QString &stato = StatoPrenotato)
{
    return TScheda{QStringLiteral("Dott.ssa Laura Bianchi"), QStringLiteral("Dichiarazioni dei redditi"),
                   QStringLiteral("A") + QString::number(n), QStringLiteral("UFFICIO A"),
                   QStringLiteral("14/12/2021"), QStringLiteral("09:05:33"), stato};
}

// A settings file of about 10 KiB: its replacement needs three pages.
QByteArray IniGrande()
{
    QByteArray ini = "[Dati Ente]\r\nDenominazione=Studio Associato\r\n[Chiamata Corrente]\r\nUfficio=UFFICIO A\r\n"
                     "Numero=A12\r\n[Note]\r\n";
    for (int i = 0; ini.size() < 10000; ++i)
        ini += "Nota" + QByteArray::number(i) + "=" + QByteArray(90, 'n') + "\r\n";
    return ini;
}

// A line of those notes, kept by every write.
QByteArray UnaNota() { return QByteArray("Nota60=").append(QByteArray(90, 'n')); }

QImage Rumore(quint32 seme)
{
    QRandomGenerator caso(seme);
    QImage immagine(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x)
            immagine.setPixel(x, y, caso.generate() | 0xff000000u);
    return immagine;
}

// One writer of the program folder: the file it changes, how the folder
// looks before, the write (true when it reports success) and whether the
// file then holds exactly the new content.
struct TScrittore {
    QString File;
    std::function<bool(const TCartella &)> Prepara;
    std::function<bool(const TCartella &)> Scrivi;
    std::function<bool(const TCartella &)> NuovoContenuto;
};

bool ScriviArchivio(const QString &percorso, int schede)
{
    QByteArray dati;
    for (int n = 1; n <= schede; ++n)
        dati += Biglietto(n).Codifica();
    return FileProva::Scrivi(percorso, dati);
}

QString ArchivioDi(const TCartella &c) { return c.File(QStringLiteral("2021.ufa")); }

// 18 records are 3906 bytes: one more does not fit the page already in use.
constexpr int SchedeArchivio = 18;

// Why the last settings or password write was refused.
TMotivo UltimoMotivo = TMotivo::Nessuno;

TScrittore Scrittore(const QString &nome)
{
    const auto riuscito = [](const auto &scritto) {
        UltimoMotivo = scritto.Motivo();
        return scritto.Riuscito();
    };
    if (nome == QLatin1String("settings"))
        return {NomiFile::Impostazioni,
                [](const TCartella &c) { return FileProva::Scrivi(c.Impostazioni(), IniGrande()); },
                [riuscito](const TCartella &c) {
                    return riuscito(TIniFile(c.Impostazioni())
                                      .WriteString(QStringLiteral("Dati Ente"), QStringLiteral("Denominazione"),
                                                   QStringLiteral("Studio Rossi")));
                },
                [](const TCartella &c) {
                    QByteArray atteso = IniGrande();
                    atteso.replace("Denominazione=Studio Associato", "Denominazione=Studio Rossi");
                    return FileProva::Leggi(c.Impostazioni()) == atteso;
                }};
    if (nome == QLatin1String("call"))
        return {NomiFile::Impostazioni,
                [](const TCartella &c) { return FileProva::Scrivi(c.Impostazioni(), IniGrande()); },
                [riuscito](const TCartella &c) {
                    return riuscito(PubblicaChiamata(c, QStringLiteral("UFFICIO B"), QStringLiteral("Rag. Paolo Verdi"),
                                                   QStringLiteral("Paghe"), QStringLiteral("B7")));
                },
                [](const TCartella &c) {
                    const TTabellone t = LeggiTabellone(c);
                    return t.Numero == QLatin1String("B7") && t.Ufficio == QLatin1String("UFFICIO B")
                           && t.Prima == QLatin1String("UFFICIO A - Biglietto n. A12")
                           && FileProva::Leggi(c.Impostazioni()).contains(UnaNota());
                }};
    if (nome == QLatin1String("password"))
        return {NomiFile::Password,
                [](const TCartella &c) {
                    // Hand-kept notes after the password: the store needs three pages.
                    QByteArray store = "[Accesso]\r\nValore=" + Crypt::Codifica(QStringLiteral("VECCHIA")).toLatin1()
                                       + "\r\n" + IniGrande().mid(IniGrande().indexOf("[Note]"));
                    return FileProva::Scrivi(c.Password(), store);
                },
                [riuscito](const TCartella &c) { return riuscito(Password::Scrivi(c, QStringLiteral("NUOVA"))); },
                [](const TCartella &c) {
                    return Valore(Password::Leggi(c)) == std::optional<QString>(QStringLiteral("NUOVA"))
                           && FileProva::Leggi(c.Password()).contains(UnaNota());
                }};
    if (nome == QLatin1String("logo"))
        return {NomiFile::Logo, [](const TCartella &c) { return SalvaImmagine(Rumore(1), c.Logo()); },
                [](const TCartella &c) { return SalvaImmagine(Rumore(2), c.Logo()); },
                [](const TCartella &c) {
                    // The same bytes as the same picture saved on a roomy disk.
                    QTemporaryDir altrove;
                    const QString riferimento = altrove.filePath(QStringLiteral("Logo.jpg"));
                    return SalvaImmagine(Rumore(2), riferimento)
                           && FileProva::Leggi(c.Logo()) == FileProva::Leggi(riferimento);
                }};
    if (nome == QLatin1String("ticket"))
        return {QStringLiteral("2021.ufa"), [](const TCartella &c) { return ScriviArchivio(ArchivioDi(c), SchedeArchivio); },
                [](const TCartella &c) {
                    return TArchivio::AssegnaNumero(ArchivioDi(c), [](qint64 n) { return Biglietto(n); })
                        .Riuscito();
                },
                [](const TCartella &c) {
                    QByteArray atteso;
                    for (int n = 1; n <= SchedeArchivio + 1; ++n)
                        atteso += Biglietto(n).Codifica();
                    return FileProva::Leggi(ArchivioDi(c)) == atteso;
                }};
    // "served": the record rewritten in place
    return {QStringLiteral("2021.ufa"), [](const TCartella &c) { return ScriviArchivio(ArchivioDi(c), SchedeArchivio); },
            [](const TCartella &c) {
                return EsitoSegnato(TArchivio::SegnaServito(ArchivioDi(c), 5, Biglietto(5), QStringLiteral("14/12/2021"),
                                                            QStringLiteral("10:00:00"))).Esito
                       == TEsitoServito::Servito;
            },
            [](const TCartella &c) {
                QByteArray atteso;
                for (int n = 1; n <= SchedeArchivio; ++n) {
                    TScheda s = Biglietto(n);
                    if (n == 5) {
                        s.Stato = StatoServito;
                        s.Data = QStringLiteral("14/12/2021");
                        s.Ora = QStringLiteral("10:00:00");
                    }
                    atteso += s.Codifica();
                }
                return FileProva::Leggi(ArchivioDi(c)) == atteso;
            }};
}

enum class TAtteso { Riesce, Fallisce, UnoDeiDue };

} // namespace

Q_DECLARE_METATYPE(TAtteso)

class TestScritture : public QObject {
    Q_OBJECT
private slots:
    void discoPieno_data();
    void discoPieno();
    void proprietaConservate_data();
    void proprietaConservate();
};

void TestScritture::discoPieno_data()
{
    QTest::addColumn<QString>("scrittore");
    QTest::addColumn<qint64>("libero"); // bytes left free; -1: all the disk has
    QTest::addColumn<TAtteso>("atteso");
    // A file replaced whole needs as many new pages as it is long; a record
    // appended needs one page here; a record rewritten in place may need
    // none, so there either outcome is sound as long as it is told truly.
    const struct {
        const char *nome;
        TAtteso nessuna;
        TAtteso unaPagina;
    } scrittori[] = {
        {"settings", TAtteso::Fallisce, TAtteso::Fallisce}, {"call", TAtteso::Fallisce, TAtteso::Fallisce},
        {"password", TAtteso::Fallisce, TAtteso::Fallisce}, {"logo", TAtteso::Fallisce, TAtteso::Fallisce},
        {"ticket", TAtteso::Fallisce, TAtteso::UnoDeiDue},  {"served", TAtteso::UnoDeiDue, TAtteso::UnoDeiDue},
    };
    for (const auto &s : scrittori) {
        const QString nome = QString::fromLatin1(s.nome);
        QTest::addRow("%s, no space", s.nome) << nome << qint64(0) << s.nessuna;
        QTest::addRow("%s, one page", s.nome) << nome << Pagina << s.unaPagina;
        QTest::addRow("%s, enough", s.nome) << nome << qint64(-1) << TAtteso::Riesce;
    }
}

void TestScritture::discoPieno()
{
    QFETCH(QString, scrittore);
    QFETCH(qint64, libero);
    QFETCH(TAtteso, atteso);
    TDiscoPiccolo disco;
    if (!disco.Motivo().isEmpty())
        QSKIP(qPrintable(disco.Motivo()));
    const TCartella cartella(disco.Cartella());
    const TScrittore s = Scrittore(scrittore);
    QVERIFY(s.Prepara(cartella));
    const QByteArray prima = FileProva::Leggi(cartella.File(s.File));
    QVERIFY(!prima.isEmpty());
    // Where the write cannot fit one page, the file is over two pages long.
    if (libero == Pagina && atteso == TAtteso::Fallisce)
        QVERIFY(prima.size() > 2 * Pagina);
    if (libero >= 0)
        QVERIFY2(disco.Riempi(libero), qPrintable(QStringLiteral("%1 bytes free").arg(disco.Libero())));
    const QStringList attesi = Voci(cartella.Percorso());

    const bool riuscita = s.Scrivi(cartella);
    if (riuscita) {
        const bool nuovo = s.NuovoContenuto(cartella);
        QVERIFY2(nuovo, qPrintable(QStringLiteral("success reported, but the file holds %1 bytes that are not the new content")
                                       .arg(QFileInfo(cartella.File(s.File)).size())));
        QVERIFY2(atteso != TAtteso::Fallisce, "success reported, and the new content written, where it cannot fit");
    } else {
        QVERIFY2(atteso != TAtteso::Riesce, "failure with room enough");
        // The refusal names its cause, for the window to say it.
        if (scrittore == QLatin1String("settings") || scrittore == QLatin1String("call")
            || scrittore == QLatin1String("password"))
            QCOMPARE(int(UltimoMotivo), int(TMotivo::DiscoPieno));
        // An append is never cut back (another desk may have written after
        // it): a ticket's refused record may leave a part of itself after the
        // whole records, which the next append writes over at its place.
        const QByteArray dopoScrittura = FileProva::Leggi(cartella.File(s.File));
        const bool intatto = scrittore == QLatin1String("ticket")
                                 ? dopoScrittura.startsWith(prima) && dopoScrittura.size() < prima.size() + DimensioneScheda
                                 : dopoScrittura == prima;
        QVERIFY2(intatto, qPrintable(QStringLiteral("failure reported, but the old file of %1 bytes now has %2")
                                         .arg(prima.size())
                                         .arg(dopoScrittura.size())));
    }
    // No temporary or lock file left. A ticket's write may also start the
    // year's journal beside the archive: on a full disk it holds whole
    // lines or nothing.
    QStringList dopo = Voci(cartella.Percorso());
    const QString diario = Diario::PercorsoPerArchivio(cartella.File(s.File));
    if (!attesi.contains(QFileInfo(diario).fileName()) && dopo.removeAll(QFileInfo(diario).fileName()) == 1) {
        const QByteArray righe = FileProva::Leggi(diario);
        QVERIFY2(righe.isEmpty() || (righe.startsWith(Diario::Intestazione()) && righe.endsWith("\r\n")),
                 righe.constData());
    }
    QCOMPARE(dopo, attesi);

    // Once there is room again, nothing left behind stops the next write.
    QVERIFY(!QFile::exists(cartella.File(Riempitivo)) || QFile::remove(cartella.File(Riempitivo)));
    if (!riuscita) {
        QVERIFY2(s.Scrivi(cartella), "the write still fails once the disk has room");
        QVERIFY(s.NuovoContenuto(cartella));
    }
}

void TestScritture::proprietaConservate_data()
{
    QTest::addColumn<QString>("scrittore");
    QTest::addColumn<QString>("proprietario");
    QTest::addColumn<int>("modo");
    for (const char *s : {"settings", "call", "password", "logo"}) {
        QTest::addRow("%s, root:users 0664", s) << QString::fromLatin1(s) << QStringLiteral("root") << 0664;
        QTest::addRow("%s, nobody:users 0640", s) << QString::fromLatin1(s) << QStringLiteral("nobody") << 0640;
    }
}

void TestScritture::proprietaConservate()
{
    QFETCH(QString, scrittore);
    QFETCH(QString, proprietario);
    QFETCH(int, modo);
    const group *gruppo = ::getgrnam("users");
    const passwd *utente = ::getpwnam(proprietario.toLatin1().constData());
    if (!gruppo || !utente)
        QSKIP("no group \"users\" or no such user on this machine");
    const gid_t gid = gruppo->gr_gid;
    const uid_t uid = utente->pw_uid;
    if (::geteuid() != 0 && uid != ::geteuid())
        QSKIP("giving a file to another owner needs root");

    QTemporaryDir temporanea;
    const TCartella cartella(temporanea.path());
    const TScrittore s = Scrittore(scrittore);
    QVERIFY(s.Prepara(cartella));
    const QByteArray percorso = QFile::encodeName(cartella.File(s.File));
    QVERIFY(::chown(percorso.constData(), uid, gid) == 0);
    QVERIFY(::chmod(percorso.constData(), mode_t(modo)) == 0);

    QVERIFY(s.Scrivi(cartella));
    QVERIFY(s.NuovoContenuto(cartella));
    struct stat dopo {};
    QVERIFY(::stat(percorso.constData(), &dopo) == 0);
    QCOMPARE(dopo.st_gid, gid);
    QCOMPARE(int(dopo.st_mode & 07777), modo);
    if (::geteuid() == 0)
        QCOMPARE(dopo.st_uid, uid);
    QCOMPARE(Voci(cartella.Percorso()), QStringList{s.File});
}

QTEST_MAIN(TestScritture)
#include "tst_reale_scritture.moc"
