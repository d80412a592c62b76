// The queue's jobs without a window: each delivers its typed result on the
// caller's thread, one work at a time per job; a work given up (or whose job
// is gone) delivers nothing and writes nothing, even when its thread is still
// busy; the waiting list is a model filled from the archive.

#include "lavori/EsitoSegnato.h"
#include "supporto/CartellaTemporanea.h"
#include "supporto/FileProva.h"
#include "supporto/OrologioProva.h"

#include "data/Archivio.h"
#include "data/Blocco.h"
#include "data/Cartella.h"
#include "data/Diario.h"
#include "data/PuntiDiProva.h"
#include "data/Orologio.h"
#include "data/Errori.h"
#include "data/Impostazioni.h"
#include "data/Password.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "lavori/AvvisoDiario.h"
#include "lavori/LavoroAssenti.h"
#include "lavori/LavoroAttesa.h"
#include "lavori/LavoroBiglietto.h"
#include "lavori/LavoroEnte.h"
#include "lavori/LavoroPassword.h"
#include "lavori/LavoroSportello.h"
#include "lavori/LavoroTabellone.h"
#include "lavori/LavoroUffici.h"
#include "lavori/ListaAttesa.h"
#include "lavori/RigaAttesa.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace {
// Exceptions thrown while an event is delivered land here, as in the program's
// error report.
class TApplicazioneProva final : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject *destinatario, QEvent *evento) override
    {
        try {
            return QCoreApplication::notify(destinatario, evento);
        } catch (const std::exception &errore) {
            Errori << QString::fromUtf8(errore.what());
        }
        return false;
    }
    QStringList Errori;
};

// A job whose work the test writes.
class TLavoroProva final : public TLavoro {
public:
    using TLavoro::Avvia;
    using TLavoro::TLavoro;
};

const TUfficio &A() { return *Uffici::PerLettera(QLatin1Char('A')); }

TScheda Modello()
{
    return TScheda{QStringLiteral("Rossi"), QStringLiteral("Paghe"), QString(), QStringLiteral("UFFICIO A"),
                   QStringLiteral("15/12/2026"), QStringLiteral("09:00:00"), StatoPrenotato};
}

// Another desk holding the archive's lock, alive: its time moves.
class TBloccoAltrui {
public:
    explicit TBloccoAltrui(const QString &archivio) : m_percorso(TBlocco::PercorsoBlocco(archivio))
    {
        QDir().mkpath(m_percorso);
        QObject::connect(&m_battito, &QTimer::timeout, [this] {
            ::utimensat(AT_FDCWD, QFile::encodeName(m_percorso).constData(), nullptr, 0);
        });
        m_battito.start(200);
    }
    ~TBloccoAltrui() { QDir(m_percorso).removeRecursively(); }

private:
    QString m_percorso;
    QTimer m_battito;
};

bool AttendiThread(int ms = 10000)
{
    QElapsedTimer orologio;
    orologio.start();
    while (TLavoro::ThreadAttivi() > 0 && orologio.elapsed() < ms)
        QTest::qWait(10);
    return TLavoro::ThreadAttivi() == 0;
}
} // namespace

class TestLavori : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void assegnaUnaVoltaPerPressione();
    void annullatoDietroUnBloccoNonScrive();
    void lavoroDistruttoNonScrive();
    void threadBloccatoTrattieneIlSuccessivo();
    void eccezioneConsegnataComeFallimento_data();
    void eccezioneConsegnataComeFallimento();
    void fallimentoSenzaDestinatarioAlRapporto();
    void chiamataEServizio();
    void chiamataInOraCondivisa_data();
    void chiamataInOraCondivisa();
    void suonoCercatoSoloAlCambio();
    void impostazioniEPassword();
    void listaAttesaModello();
    void bigliettoDavantiEStima();
    void giorniPassatiEAssenti();
    void diarioMancatoDettoUnaVolta();

private:
    std::unique_ptr<TCartellaTemporanea> m_cartella;
    TCartella Cartella() const { return TCartella(m_cartella->path() + QLatin1Char('/')); }
    QString Archivio() const { return Cartella().File(QStringLiteral("2026.ufa")); }
};

void TestLavori::init()
{
    m_cartella = std::make_unique<TCartellaTemporanea>();
    QVERIFY(m_cartella->isValid());
}

void TestLavori::cleanup()
{
    QVERIFY(AttendiThread());
    m_cartella.reset();
}

void TestLavori::assegnaUnaVoltaPerPressione()
{
    TLavoroBiglietto lavoro;
    QSignalSpy assegnati(&lavoro, &TLavoroBiglietto::assegnato);
    QSignalSpy terminati(&lavoro, &TLavoro::terminato);
    QVERIFY(lavoro.Assegna(Archivio(), Modello(), QLatin1Char('A')));
    QVERIFY(lavoro.InCorso());
    // A second press while the first works starts nothing.
    QVERIFY(!lavoro.Assegna(Archivio(), Modello(), QLatin1Char('A')));
    QVERIFY(assegnati.isEmpty()); // never delivered before the caller's event loop turns
    QTRY_COMPARE(assegnati.size(), 1);
    QCOMPARE(terminati.size(), 1);
    QVERIFY(!lavoro.InCorso());
    const auto assegnazione = assegnati.first().first().value<TAssegnazione>();
    QCOMPARE(assegnazione.Posizione, 1);
    QCOMPARE(assegnazione.Scheda.Numero, QStringLiteral("A1"));
    QCOMPARE(QFileInfo(Archivio()).size(), qint64(DimensioneScheda));
    QCOMPARE(TLavoro::InCorsoTotali(), 0);
}

void TestLavori::annullatoDietroUnBloccoNonScrive()
{
    auto altrui = std::make_unique<TBloccoAltrui>(Archivio());
    TLavoroBiglietto lavoro;
    QSignalSpy lunga(&lavoro, &TLavoro::attesaLunga);
    QSignalSpy assegnati(&lavoro, &TLavoroBiglietto::assegnato);
    QSignalSpy rifiutati(&lavoro, &TLavoroBiglietto::nonAssegnato);
    QSignalSpy annullati(&lavoro, &TLavoro::annullato);
    QVERIFY(lavoro.Assegna(Archivio(), Modello(), QLatin1Char('A')));
    // Still waiting after half a second: the window may say so.
    QVERIFY(lunga.wait(2000));
    QVERIFY(lavoro.InCorso());
    lavoro.Annulla();
    QVERIFY(!lavoro.InCorso());
    QCOMPARE(annullati.size(), 1);
    QCOMPARE(TLavoro::InCorsoTotali(), 0);
    // The waiting thread stops at its next pause, without writing; its
    // result is never delivered.
    QVERIFY(AttendiThread(2000));
    QTest::qWait(50);
    QVERIFY(assegnati.isEmpty());
    QVERIFY(rifiutati.isEmpty());
    QCOMPARE(QFileInfo(Archivio()).size(), 0);

    // The other desk lets go: the same job issues A1.
    altrui.reset();
    QVERIFY(lavoro.Assegna(Archivio(), Modello(), QLatin1Char('A')));
    QTRY_COMPARE(assegnati.size(), 1);
    QCOMPARE(assegnati.first().first().value<TAssegnazione>().Scheda.Numero, QStringLiteral("A1"));
}

void TestLavori::lavoroDistruttoNonScrive()
{
    {
        TBloccoAltrui altrui(Archivio());
        auto lavoro = std::make_unique<TLavoroBiglietto>();
        QVERIFY(lavoro->Assegna(Archivio(), Modello(), QLatin1Char('A')));
        QTest::qWait(100);
        lavoro.reset(); // the window closed meanwhile
        QCOMPARE(TLavoro::InCorsoTotali(), 0);
        QVERIFY(AttendiThread(2000));
    }
    QCOMPARE(QFileInfo(Archivio()).size(), 0);
}

void TestLavori::threadBloccatoTrattieneIlSuccessivo()
{
    // A work stuck in a call that cannot be interrupted (a share that stopped
    // answering): given up, it still holds the job's next work until it
    // returns, and its own result is dropped.
    TLavoroProva lavoro;
    std::atomic<bool> rilascia{false};
    std::atomic<bool> secondoIniziato{false};
    QList<int> consegnati;
    QVERIFY(lavoro.Avvia<int>(
        [&] {
            while (!rilascia)
                QThread::msleep(5);
            return 1;
        },
        [&](int n) { consegnati << n; }));
    QTest::qWait(50);
    lavoro.Annulla();
    QVERIFY(lavoro.Avvia<int>(
        [&] {
            secondoIniziato = true;
            return 2;
        },
        [&](int n) { consegnati << n; }));
    QTest::qWait(300);
    QVERIFY(!secondoIniziato);
    QVERIFY(lavoro.InCorso());
    rilascia = true;
    QTRY_COMPARE(consegnati, QList<int>{2});
    QVERIFY(AttendiThread());
    QCOMPARE(consegnati, QList<int>{2});
}

void TestLavori::eccezioneConsegnataComeFallimento_data()
{
    QTest::addColumn<bool>("logica");
    QTest::addColumn<QString>("testo");
    QTest::newRow("std::length_error") << true << QStringLiteral("vector::reserve");
    QTest::newRow("std::runtime_error") << false << QStringLiteral("Impossibile aprire «X»");
}

// A work that throws: nothing reaches the event loop; the failure arrives
// as a value, with the error's text and no reason, after terminato().
void TestLavori::eccezioneConsegnataComeFallimento()
{
    QFETCH(bool, logica);
    QFETCH(QString, testo);
    auto *app = static_cast<TApplicazioneProva *>(QCoreApplication::instance());
    app->Errori.clear();
    TLavoroProva lavoro;
    QStringList ordine;
    connect(&lavoro, &TLavoro::terminato, &lavoro, [&ordine] { ordine << QStringLiteral("terminato"); });
    connect(&lavoro, &TLavoro::fallito, &lavoro, [&ordine] { ordine << QStringLiteral("fallito"); });
    QSignalSpy falliti(&lavoro, &TLavoro::fallito);
    bool consegnato = false;
    QVERIFY(lavoro.Avvia<int>(
        [logica, testo]() -> int {
            if (logica)
                throw std::length_error(testo.toStdString());
            throw std::runtime_error(testo.toStdString());
        },
        [&consegnato](int) { consegnato = true; }));
    QTRY_COMPARE(falliti.size(), 1);
    const auto fallimento = falliti.first().first().value<TFallimento>();
    QCOMPARE(fallimento.Testo, testo);
    QCOMPARE(fallimento.Motivo, TMotivo::Nessuno);
    QCOMPARE(ordine, (QStringList{QStringLiteral("terminato"), QStringLiteral("fallito")}));
    QVERIFY(!consegnato);
    QVERIFY(!lavoro.InCorso());
    QCOMPARE(app->Errori, QStringList());
}

// With nobody taking fallito(), the failure goes to the program's report.
void TestLavori::fallimentoSenzaDestinatarioAlRapporto()
{
    auto *app = static_cast<TApplicazioneProva *>(QCoreApplication::instance());
    app->Errori.clear();
    QList<TFallimento> riportati;
    TLavoro::ImpostaRapporto([&riportati](const TFallimento &fallimento) { riportati << fallimento; });
    TLavoroProva lavoro;
    QVERIFY(lavoro.Avvia<int>([]() -> int { throw std::runtime_error("Unable to write to Y"); }, [](int) {}));
    QTRY_COMPARE(riportati.size(), 1);
    TLavoro::ImpostaRapporto({});
    QCOMPARE(riportati.first().Testo, QStringLiteral("Unable to write to Y"));
    QCOMPARE(riportati.first().Motivo, TMotivo::Nessuno);
    QCOMPARE(app->Errori, QStringList());
}

void TestLavori::chiamataEServizio()
{
    const TCartella cartella = Cartella();
    QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B3")));
    TLavoroSportello lavoro;
    QSignalSpy chiamati(&lavoro, &TLavoroSportello::chiamato);
    QSignalSpy nonChiamati(&lavoro, &TLavoroSportello::nonChiamato);
    QSignalSpy serviti(&lavoro, &TLavoroSportello::servito);

    // The call hands back the board as it was before it.
    QVERIFY(lavoro.Chiama(cartella, QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                          QStringLiteral("A1")));
    QTRY_COMPARE(chiamati.size(), 1);
    QCOMPARE(chiamati.first().first().value<TTabellone>().Numero, QStringLiteral("B3"));
    QCOMPARE(LeggiTabellone(cartella).Numero, QStringLiteral("A1"));
    QCOMPARE(LeggiTabellone(cartella).Prima, QStringLiteral("UFFICIO B - Biglietto n. B3"));

    // A read-only settings file: the error's own text and its reason.
    QVERIFY(FileProva::SolaLettura(cartella.Impostazioni()));
    QVERIFY(lavoro.Chiama(cartella, QStringLiteral("UFFICIO A"), QString(), QString(), QStringLiteral("A2")));
    QTRY_COMPARE(nonChiamati.size(), 1);
    const auto errore = nonChiamati.first().first().value<TFallimento>();
    QCOMPARE(errore.Testo, QStringLiteral("Unable to write to ") + cartella.Impostazioni());
    QCOMPARE(errore.Motivo, TMotivo::SolaLettura);
    QVERIFY(FileProva::Scrivibile(cartella.Impostazioni()));

    // Serving: the chosen ticket, then the same one again (no longer waiting).
    TScheda scelta = Modello();
    scelta.Numero = QStringLiteral("A1");
    QVERIFY(TArchivio::AssegnaNumero(Archivio(), [&](qint64) { return scelta; }));
    for (TEsitoServito atteso : {TEsitoServito::Servito, TEsitoServito::Cambiato}) {
        serviti.clear();
        QVERIFY(lavoro.Servi(Archivio(), 1, scelta, QStringLiteral("15/12/2026"), QStringLiteral("09:30:00")));
        QTRY_COMPARE(serviti.size(), 1);
        QCOMPARE(serviti.first().first().value<TEsitoServito>(), atteso);
    }
}

// The display's read every second asks the share for the alert sound only
// when the board changed since the last read: a new call, or a recall of
// the same one.
// The call's journal line is on the shared folder's clock once this desk
// has learnt it (date included, past midnight), on its own clock before.
void TestLavori::chiamataInOraCondivisa_data()
{
    QTest::addColumn<std::optional<qint64>>("server"); // the server's time less this desk's
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("ora");
    QTest::newRow("nothing learnt") << std::optional<qint64>() << QByteArray("16/12/2026") << QByteArray("00:05:00");
    QTest::newRow("the same clock") << std::optional<qint64>(800) << QByteArray("16/12/2026") << QByteArray("00:05:00");
    QTest::newRow("desk 10 minutes ahead") << std::optional<qint64>(-600'000) << QByteArray("15/12/2026")
                                           << QByteArray("23:55:00");
    QTest::newRow("desk 2 minutes behind") << std::optional<qint64>(120'000) << QByteArray("16/12/2026")
                                           << QByteArray("00:07:00");
}

void TestLavori::chiamataInOraCondivisa()
{
    QFETCH(std::optional<qint64>, server);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, ora);
    TOrologioProva orologio(QDateTime(QDate(2026, 12, 16), QTime(0, 5)));
    // Every lock taken stamps the server's time, here this machine's: the
    // sample learnt at each take is the planted server's instead.
    static std::optional<qint64> scarto;
    scarto = server;
    const auto dimentica = qScopeGuard([] {
        PuntiDiProva::Imposta(nullptr);
        Orologio::DimenticaOraCondivisa();
    });
    PuntiDiProva::Imposta([](const char *punto, const QString &) {
        if (scarto && qstrcmp(punto, "preso") == 0) {
            const qint64 locale = QDateTime::currentMSecsSinceEpoch();
            Orologio::ImparaOraCondivisa(locale + *scarto, locale);
        }
    });
    if (!server)
        Orologio::DimenticaOraCondivisa();
    TLavoroSportello lavoro;
    QSignalSpy chiamati(&lavoro, &TLavoroSportello::chiamato);
    QVERIFY(lavoro.Chiama(Cartella(), QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                          QStringLiteral("A1"), Archivio(), 1));
    QTRY_COMPARE(chiamati.size(), 1);
    QFile diario(Diario::PercorsoPerArchivio(Archivio()));
    QVERIFY(diario.open(QIODevice::ReadOnly));
    const QList<QByteArray> righe = diario.readAll().split('\n');
    QCOMPARE(righe.size(), 3); // the heading, the call, nothing after the last line's end
    const QList<QByteArray> campi = Diario::Campi(righe.at(1).trimmed());
    QCOMPARE(campi.value(0), QByteArray("CHIAMATO"));
    QCOMPARE(campi.mid(6), (QList<QByteArray>{data, ora}));
}

void TestLavori::suonoCercatoSoloAlCambio()
{
    const TCartella cartella = Cartella();
    QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B3")));
    TLavoroTabellone lavoro;
    QList<std::optional<TAvvisoSonoro>> avvisi;
    QStringList numeri;
    connect(&lavoro, &TLavoroTabellone::letto, &lavoro,
            [&avvisi, &numeri](const std::optional<TTabellone> &tabellone, const std::optional<TAvvisoSonoro> &avviso) {
                numeri << (tabellone ? tabellone->Numero : QStringLiteral("-"));
                avvisi << avviso;
            });
    const auto leggi = [&] {
        const qsizetype prima = avvisi.size();
        return lavoro.Leggi(cartella) && QTest::qWaitFor([&] { return avvisi.size() == prima + 1; }, 5000);
    };

    // The first read looks: no sound file yet.
    QVERIFY(leggi());
    QVERIFY(avvisi.last());
    QCOMPARE(avvisi.last()->Percorso, cartella.Avviso());
    QVERIFY(!avvisi.last()->Presente);
    // The same board again: not asked, even with the file now there.
    QVERIFY(FileProva::Scrivi(cartella.Avviso(), "ID3"));
    QVERIFY(leggi());
    QVERIFY(!avvisi.last());
    // A new call brings what is there now; a recall (the same texts, the
    // counter up) too.
    QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO A"), QString(), QString(), QStringLiteral("A1")));
    QVERIFY(leggi());
    QVERIFY(avvisi.last() && avvisi.last()->Presente);
    QVERIFY(QFile::remove(cartella.Avviso()));
    QVERIFY(RichiamaChiamata(cartella, QStringLiteral("UFFICIO A"), QString(), QString(), QStringLiteral("A1")));
    QVERIFY(leggi());
    QVERIFY(avvisi.last() && !avvisi.last()->Presente);
    QVERIFY(leggi());
    QVERIFY(!avvisi.last());
    QCOMPARE(numeri, (QStringList{QStringLiteral("B3"), QStringLiteral("B3"), QStringLiteral("A1"), QStringLiteral("A1"),
                                  QStringLiteral("A1")}));
}

void TestLavori::impostazioniEPassword()
{
    const TCartella cartella = Cartella();
    TLavoroEnte impostazioni;
    QSignalSpy salvati(&impostazioni, &TLavoroEnte::enteSalvato);
    QSignalSpy letti(&impostazioni, &TLavoroEnte::enteLetto);
    TLavoroUffici lavoroUffici;
    QSignalSpy uffici(&lavoroUffici, &TLavoroUffici::ufficiLetti);
    QVERIFY(impostazioni.SalvaEnte(cartella, TDatiEnte{QStringLiteral(" Studio "), QString(), QString(), QString()},
                                   QByteArray("JPEG")));
    QTRY_COMPARE(salvati.size(), 1);
    QCOMPARE(salvati.first().first().toBool(), true);
    QVERIFY(impostazioni.LeggiEnte(cartella, true));
    QTRY_COMPARE(letti.size(), 1);
    QCOMPARE(letti.first().at(0).value<TDatiEnte>().Denominazione, QStringLiteral("Studio"));
    QCOMPARE(letti.first().at(1).value<TFileLetto>().Dati, std::optional<QByteArray>("JPEG"));
    // Without the data (never read), only the logo is written.
    QVERIFY(impostazioni.SalvaEnte(cartella, std::nullopt, QByteArray("PNG")));
    QTRY_COMPARE(salvati.size(), 2);
    QCOMPARE(TImpostazioni(cartella).LeggiDatiEnte().Denominazione, QStringLiteral("Studio"));
    QCOMPARE(FileProva::Leggi(cartella.Logo()), QByteArray("PNG"));
    QVERIFY(TImpostazioni(cartella).ScriviUfficio(*Uffici::PerLettera(QLatin1Char('L')), {QStringLiteral("Anna"), QString()}));
    QVERIFY(lavoroUffici.LeggiUffici(cartella));
    QTRY_COMPARE(uffici.size(), 1);
    const auto dieci = uffici.first().first().value<QList<TDatiUfficio>>();
    QCOMPARE(dieci.size(), 10);
    QCOMPARE(dieci.at(9).Operatore, QStringLiteral("Anna"));
    QVERIFY(dieci.at(0).Operatore.isEmpty());

    TLavoroPassword password;
    QSignalSpy verificate(&password, &TLavoroPassword::verificata);
    QVERIFY(Password::Scrivi(cartella, QStringLiteral("SEGRETA")));
    const QList<std::pair<QString, TEsitoPassword>> casi{{QStringLiteral("SEGRETA"), TEsitoPassword::Corretta},
                                                        {QStringLiteral("ALTRA"), TEsitoPassword::Errata},
                                                        {QString(), TEsitoPassword::Errata}};
    for (const auto &[digitata, esito] : casi) {
        verificate.clear();
        QVERIFY(password.Verifica(cartella, digitata));
        QTRY_COMPARE(verificate.size(), 1);
        QCOMPARE(verificate.first().first().value<TEsitoPassword>(), esito);
    }
    // A store whose folder is gone cannot be read: said, with the reason.
    verificate.clear();
    QVERIFY(password.Verifica(TCartella(cartella.Percorso() + QStringLiteral("via/")), QStringLiteral("SEGRETA")));
    QTRY_COMPARE(verificate.size(), 1);
    QCOMPARE(verificate.first().first().value<TEsitoPassword>(), TEsitoPassword::Illeggibile);
}

void TestLavori::listaAttesaModello()
{
    QList<TScheda> schede;
    for (const char *stato : {"PRENOTATO", "SERVITO", "PRENOTATO", "PRENOTATO"}) {
        TScheda s = Modello();
        s.Numero = QStringLiteral("A%1").arg(schede.size() + 1);
        s.Stato = QString::fromLatin1(stato);
        schede << s;
    }
    schede[3].Numero = QStringLiteral("A3"); // the same line as the third: the later record wins
    for (const TScheda &s : schede)
        QVERIFY(TArchivio::AssegnaNumero(Archivio(), [&](qint64) { return s; }));

    TListaAttesa lista;
    QSignalSpy caricate(&lista, &TListaAttesa::caricata);
    QSignalSpy scelte(&lista, &TListaAttesa::scelta);
    QVERIFY(lista.Carica(Archivio()));
    QTRY_COMPARE(caricate.size(), 1);
    QCOMPARE(caricate.first().first().value<TEsitoLettura>(), TEsitoLettura::Letto);
    QCOMPARE(lista.rowCount(), 3);
    QCOMPARE(lista.data(lista.index(0)).toString(), RigaAttesa(schede[0]));
    QCOMPARE(lista.Righe(), (QStringList{RigaAttesa(schede[0]), RigaAttesa(schede[2]), RigaAttesa(schede[3])}));

    QVERIFY(lista.Scegli(Archivio(), QStringLiteral("  ") + RigaAttesa(schede[2])));
    QTRY_COMPARE(scelte.size(), 1);
    const auto scelta = scelte.first().first().value<std::optional<TSchedaPosizionata>>();
    QVERIFY(scelta);
    QCOMPARE(scelta->Posizione, 4);

    // Served meanwhile: the line no longer finds a waiting ticket.
    QCOMPARE(EsitoSegnato(TArchivio::SegnaServito(Archivio(), 1, QStringLiteral("A1"), QStringLiteral("UFFICIO A"),
                                                  QStringLiteral("15/12/2026"), QStringLiteral("10:00:00"))).Esito,
             TEsitoServito::Servito);
    QVERIFY(lista.Scegli(Archivio(), RigaAttesa(schede[0])));
    QTRY_COMPARE(scelte.size(), 2);
    QVERIFY(!scelte.last().first().value<std::optional<TSchedaPosizionata>>());

    // A missing archive is created empty, and lists nothing.
    QVERIFY(lista.Carica(Cartella().File(QStringLiteral("2026.ufb"))));
    QTRY_COMPARE(caricate.size(), 2);
    QCOMPARE(lista.rowCount(), 0);
    QVERIFY(QFileInfo::exists(Cartella().File(QStringLiteral("2026.ufb"))));
}

// The ticket says how many of its office wait before it (served, not
// present and other offices' tickets do not count) and, from today's
// journal, about how long.
void TestLavori::bigliettoDavantiEStima()
{
    const QDateTime adesso(QDate(2026, 12, 15), QTime(11, 0));
    const TOrologioProva orologio(adesso);
    QByteArray archivio;
    const QList<const char *> stati{"PRENOTATO", "SERVITO", "PRENOTATO", "ASSENTE", "PRENOTATO", "PRENOTATO", "SERVITO"};
    for (qsizetype i = 0; i < stati.size(); ++i) {
        TScheda s = Modello();
        s.Numero = QStringLiteral("A%1").arg(i + 1);
        s.Stato = QString::fromLatin1(stati.at(i));
        archivio += s.Codifica();
    }
    QVERIFY(FileProva::Scrivi(Archivio(), archivio));
    QVERIFY(FileProva::Scrivi(Cartella().File(QStringLiteral("2026.ufb")), Modello().Codifica() + Modello().Codifica()));
    // Today A2 took 5 minutes from its call, A7 7 minutes: 6 on average.
    QVERIFY(FileProva::Scrivi(Cartella().File(QStringLiteral("Diario2026.csv")),
                              Diario::Intestazione() + "CHIAMATO;UFFICIO A;A2;2;Rossi;d;15/12/2026;09:00:00\r\n"
                                                       "SERVITO;UFFICIO A;A2;2;Rossi;d;15/12/2026;09:05:00\r\n"
                                                       "CHIAMATO;UFFICIO A;A7;7;Rossi;d;15/12/2026;09:10:00\r\n"
                                                       "SERVITO;UFFICIO A;A7;7;Rossi;d;15/12/2026;09:17:00\r\n"));
    QVERIFY(TImpostazioni(Cartella()).ScriviAttesaSuA4(true));

    TLavoroBiglietto lavoro;
    QSignalSpy assegnati(&lavoro, &TLavoroBiglietto::assegnato);
    QVERIFY(lavoro.Assegna(Archivio(), Modello(), QLatin1Char('A')));
    QTRY_COMPARE(assegnati.size(), 1);
    const auto a = assegnati.first().first().value<TAssegnazione>();
    QCOMPARE(a.Scheda.Numero, QStringLiteral("A8"));
    QCOMPARE(a.Davanti, 4);
    QCOMPARE(a.AttesaMinuti, std::optional<int>(24));
    QVERIFY(a.AttesaSuA4);
    QVERIFY(a.DiarioScritto);
}

// Tickets of past days: the model marks them for greying, with their text
// unchanged; one marked not present from its line, then all of them from
// before today, are no longer listed.
void TestLavori::giorniPassatiEAssenti()
{
    const QDateTime adesso(QDate(2026, 12, 15), QTime(11, 0));
    const TOrologioProva orologio(adesso);
    QList<TScheda> schede;
    for (const char *data : {"13/12/2026", "14/12/2026", "15/12/2026", "14/12/2026"}) {
        TScheda s = Modello();
        s.Numero = QStringLiteral("A%1").arg(schede.size() + 1);
        s.Data = QString::fromLatin1(data);
        schede << s;
    }
    QByteArray dati;
    for (const TScheda &s : schede)
        dati += s.Codifica();
    QVERIFY(FileProva::Scrivi(Archivio(), dati));

    TListaAttesa lista;
    QSignalSpy caricate(&lista, &TListaAttesa::caricata);
    QSignalSpy segnati(&lista, &TListaAttesa::assenteSegnato);
    QVERIFY(lista.Carica(Archivio()));
    QTRY_COMPARE(caricate.size(), 1);
    QCOMPARE(lista.rowCount(), 4);
    QList<bool> passati;
    for (int i = 0; i < lista.rowCount(); ++i)
        passati << lista.data(lista.index(i), TListaAttesa::RuoloGiornoPassato).toBool();
    QCOMPARE(passati, (QList<bool>{true, true, false, true}));
    QCOMPARE(lista.data(lista.index(0)).toString(), RigaAttesa(schede[0]));

    QVERIFY(lista.SegnaAssente(Archivio(), RigaAttesa(schede[1])));
    QTRY_COMPARE(segnati.size(), 1);
    QCOMPARE(segnati.first().first().value<TEsitoServito>(), TEsitoServito::Assente);
    // The same line again: no longer waiting.
    QVERIFY(lista.SegnaAssente(Archivio(), RigaAttesa(schede[1])));
    QTRY_COMPARE(segnati.size(), 2);
    QCOMPARE(segnati.last().first().value<TEsitoServito>(), TEsitoServito::Cambiato);

    TLavoroAssenti assenti;
    QSignalSpy tutti(&assenti, &TLavoroAssenti::assentiSegnati);
    QVERIFY(assenti.SegnaAssentiPrima(Cartella(), adesso.date(), {1, 2}));
    QTRY_COMPARE(tutti.size(), 1);
    QCOMPARE(tutti.first().at(0).toLongLong(), 2);
    QCOMPARE(tutti.first().at(1).value<TMotivo>(), TMotivo::Nessuno);
    // An office without an archive this year got none.
    QVERIFY(!QFileInfo::exists(Cartella().File(QStringLiteral("2026.ufb"))));

    QVERIFY(lista.Carica(Archivio()));
    QTRY_COMPARE(caricate.size(), 2);
    QCOMPARE(lista.Righe(), QStringList{RigaAttesa(schede[2])});
}

// A journal that cannot be written: the tickets stand, the user is told once.
void TestLavori::diarioMancatoDettoUnaVolta()
{
    TAvvisoDiario::Istanza().Azzera();
    QSignalSpy mancati(&TAvvisoDiario::Istanza(), &TAvvisoDiario::mancato);
    QVERIFY(QDir(m_cartella->path()).mkdir(QStringLiteral("Diario%1.csv").arg(AnnoOggi())));
    const QString archivio = Cartella().ArchivioOggi(A());
    TLavoroBiglietto lavoro;
    QSignalSpy assegnati(&lavoro, &TLavoroBiglietto::assegnato);
    for (int i = 1; i <= 2; ++i) {
        QVERIFY(lavoro.Assegna(archivio, Modello(), QLatin1Char('A')));
        QTRY_COMPARE(assegnati.size(), i);
        QVERIFY(!assegnati.last().first().value<TAssegnazione>().DiarioScritto);
    }
    QCOMPARE(mancati.size(), 1);
    TAvvisoDiario::Istanza().Azzera();
}

int main(int argc, char **argv)
{
    TApplicazioneProva app(argc, argv);
    TestLavori prova;
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_lavori_coda.moc"
