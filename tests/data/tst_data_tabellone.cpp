// The call board in the settings file.

#include "supporto/FileProva.h"

#include "data/Errori.h"
#include "data/Ini.h"
#include "data/Tabellone.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
QStringList Valori(const TTabellone &t)
{
    return {t.Ufficio, t.Operatore, t.Servizi, t.Numero, t.Prima, t.Seconda, t.Terza, t.Quarta};
}
QStringList Lista(std::initializer_list<const char *> testi)
{
    QStringList lista;
    for (const char *t : testi)
        lista << QString::fromUtf8(t);
    return lista;
}
} // namespace

class TestTabellone : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_temporanea;
    TCartella Cartella() const { return TCartella(m_temporanea->path()); }

private slots:
    void init()
    {
        m_temporanea = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temporanea->isValid());
    }
    void cleanup()
    {
        FileProva::Scrivibile(m_temporanea->path());
        m_temporanea.reset();
    }

    void senzaFile()
    {
        QCOMPARE(Valori(LeggiTabellone(Cartella())), QStringList(8, QString()));
    }

    // The first call of a new board pushes nothing into the history; the keys
    // go into the file in the order they are written, the number last.
    void primaChiamata()
    {
        QVERIFY(FileProva::Scrivi(Cartella().Impostazioni(), "[Dati Ente]\r\nDenominazione=Studio\r\n"));
        PubblicaChiamata(Cartella(), QStringLiteral("UFFICIO A"), QStringLiteral("Rossi"), QStringLiteral("Paghe"),
                         QStringLiteral("A12"));
        QCOMPARE(FileProva::Leggi(Cartella().Impostazioni()),
                 QByteArray("[Dati Ente]\r\nDenominazione=Studio\r\n[Chiamata Corrente]\r\nUfficio=UFFICIO A\r\n"
                            "Operatore=Rossi\r\nServizi=Paghe\r\nNumero=A12\r\n"));
        PubblicaChiamata(Cartella(), QStringLiteral("UFFICIO B"), QStringLiteral("Bianchi"), QStringLiteral("IVA"),
                         QStringLiteral("B7"));
        QCOMPARE(FileProva::Leggi(Cartella().Impostazioni()),
                 QByteArray("[Dati Ente]\r\nDenominazione=Studio\r\n[Chiamata Corrente]\r\nUfficio=UFFICIO B\r\n"
                            "Operatore=Bianchi\r\nServizi=IVA\r\nNumero=B7\r\n[Chiamata Precedente]\r\nQuarta=\r\n"
                            "Terza=\r\nSeconda=\r\nPrima=UFFICIO A - Biglietto n. A12\r\n"));
        QCOMPARE(Valori(LeggiTabellone(Cartella())),
                 (QStringList{QStringLiteral("UFFICIO B"), QStringLiteral("Bianchi"), QStringLiteral("IVA"),
                              QStringLiteral("B7"), QStringLiteral("UFFICIO A - Biglietto n. A12"), QString(),
                              QString(), QString()}));
    }

    void pubblicazione_data()
    {
        QTest::addColumn<QStringList>("prima"); // the board before: eight values
        QTest::addColumn<QStringList>("chiamata");
        QTest::addColumn<QStringList>("dopo");
        const QStringList piena = Lista({"UFFICIO C", "Verdi", "Visure", "C3", "UFFICIO A - Biglietto n. A2",
                                   "UFFICIO B - Biglietto n. B1", "UFFICIO A - Biglietto n. A1", "UFFICIO L - Biglietto n. L9"});
        QTest::newRow("storia piena: la quarta esce")
            << piena << Lista({"UFFICIO D", "Neri", "Paghe", "D1"})
            << Lista({"UFFICIO D", "Neri", "Paghe", "D1", "UFFICIO C - Biglietto n. C3",
                           "UFFICIO A - Biglietto n. A2", "UFFICIO B - Biglietto n. B1", "UFFICIO A - Biglietto n. A1"});
        QTest::newRow("stesso numero due volte")
            << Lista({"UFFICIO B", "x", "y", "B7", "", "", "", ""}) << Lista({"UFFICIO B", "x", "y", "B7"})
            << Lista({"UFFICIO B", "x", "y", "B7", "UFFICIO B - Biglietto n. B7", "", "", ""});
        QTest::newRow("valori rifilati")
            << Lista({"UFFICIO A", "", "", "A1", "", "", "", ""})
            << Lista({"  UFFICIO B ", "\tBianchi ", " ", " B2  "})
            << Lista({"UFFICIO B", "Bianchi", "", "B2", "UFFICIO A - Biglietto n. A1", "", "", ""});
        QTest::newRow("corrente vuota: storia intatta")
            << Lista({"", "Rossi", "Paghe", " ", "UFFICIO A - Biglietto n. A1", "", "", ""})
            << Lista({"UFFICIO B", "Bianchi", "IVA", "B1"})
            << Lista({"UFFICIO B", "Bianchi", "IVA", "B1", "UFFICIO A - Biglietto n. A1", "", "", ""});
        QTest::newRow("solo il numero: entra nella storia")
            << Lista({"", "", "", "A5", "", "", "", ""}) << Lista({"UFFICIO B", "", "", "B1"})
            << Lista({"UFFICIO B", "", "", "B1", "- Biglietto n. A5", "", "", ""});
    }
    void pubblicazione()
    {
        QFETCH(QStringList, prima);
        QFETCH(QStringList, chiamata);
        QFETCH(QStringList, dopo);
        TIniFile(Cartella().Impostazioni())
            .WriteStrings({{QStringLiteral("Chiamata Corrente"), QStringLiteral("Ufficio"), prima[0]},
                           {QStringLiteral("Chiamata Corrente"), QStringLiteral("Operatore"), prima[1]},
                           {QStringLiteral("Chiamata Corrente"), QStringLiteral("Servizi"), prima[2]},
                           {QStringLiteral("Chiamata Corrente"), QStringLiteral("Numero"), prima[3]},
                           {QStringLiteral("Chiamata Precedente"), QStringLiteral("Prima"), prima[4]},
                           {QStringLiteral("Chiamata Precedente"), QStringLiteral("Seconda"), prima[5]},
                           {QStringLiteral("Chiamata Precedente"), QStringLiteral("Terza"), prima[6]},
                           {QStringLiteral("Chiamata Precedente"), QStringLiteral("Quarta"), prima[7]}});
        PubblicaChiamata(Cartella(), chiamata[0], chiamata[1], chiamata[2], chiamata[3]);
        QCOMPARE(Valori(LeggiTabellone(Cartella())), dopo);
    }

    // Keys written by hand in other letter case are found and replaced, not doubled.
    void chiaviAMano()
    {
        QVERIFY(FileProva::Scrivi(Cartella().Impostazioni(),
                                  "[chiamata corrente]\r\nnumero=A1\r\nufficio=UFFICIO A\r\n"));
        PubblicaChiamata(Cartella(), QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B1"));
        const TTabellone t = LeggiTabellone(Cartella());
        QCOMPARE(t.Numero, QStringLiteral("B1"));
        QCOMPARE(t.Prima, QStringLiteral("UFFICIO A - Biglietto n. A1"));
        QCOMPARE(FileProva::Leggi(Cartella().Impostazioni()).count("umero="), 1);
    }

    // A failed publication changes nothing: no half-shifted history.
    void pubblicazioneFallita()
    {
        PubblicaChiamata(Cartella(), QStringLiteral("UFFICIO A"), QString(), QString(), QStringLiteral("A1"));
        const QByteArray prima = FileProva::Leggi(Cartella().Impostazioni());
        QVERIFY(FileProva::SolaLettura(Cartella().Impostazioni()));
        try {
            PubblicaChiamata(Cartella(), QStringLiteral("UFFICIO B"), QString(), QString(), QStringLiteral("B1"));
            QFAIL("the write did not fail");
        } catch (const EErrore &e) {
            QCOMPARE(e.Messaggio(), QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(Cartella().Impostazioni()));
        }
        QCOMPARE(FileProva::Leggi(Cartella().Impostazioni()), prima);
    }
};

QTEST_GUILESS_MAIN(TestTabellone)
#include "tst_data_tabellone.moc"
