// The statistics window over a planted year: the figures of office A and of
// the total as worked out by hand, the busiest hour where the data puts it,
// the CSV export, the printout, and every ticket left from past days marked
// at once.

#include "supporto/CartellaProgramma.h"
#include "supporto/Lavori.h"
#include "supporto/PaginaStampata.h"
#include "supporto/Piantagione.h"

#include "supporto/Principale.h"
#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/StatisticheTesti.h"
#include "data/Uffici.h"
#include "reports/DialogoStampa.h"
#include "setup/DialogoFile.h"
#include "statistiche/frmStatistiche.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QToolButton>
#include "app/kit/CampoData.h"
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <unistd.h>

namespace {
// A cell as a spreadsheet took it: its type ("float", "time", "date",
// "string") and its value ("6", "PT00H12M30S", "2026-03-10", the text).
struct TCella {
    QString Tipo;
    QString Valore;
    bool operator==(const TCella &altra) const { return Tipo == altra.Tipo && Valore == altra.Valore; }
};

// The rows of the first sheet of a flat OpenDocument spreadsheet.
QList<QList<TCella>> RigheFoglio(const QString &percorso)
{
    QFile file(percorso);
    QList<QList<TCella>> righe;
    if (!file.open(QIODevice::ReadOnly))
        return righe;
    QXmlStreamReader xml(&file);
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("table-row")) {
            righe.append(QList<TCella>());
        } else if (xml.name() == QLatin1String("table-cell") && !righe.isEmpty()) {
            const QXmlStreamAttributes a = xml.attributes();
            TCella cella{a.value(office, QStringLiteral("value-type")).toString(), QString()};
            for (const char *campo : {"value", "time-value", "date-value"})
                if (a.hasAttribute(office, QLatin1String(campo)))
                    cella.Valore = a.value(office, QLatin1String(campo)).toString();
            const int ripetute = qMax(1, a.value(table, QStringLiteral("number-columns-repeated")).toInt());
            if (cella.Tipo == QLatin1String("string"))
                cella.Valore = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            for (int i = 0; i < ripetute && i < 64; ++i)
                righe.last().append(cella);
        }
    }
    return righe;
}

// The user's documents folder, or the home folder where there is none.
QString Documenti()
{
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documenti).isDir() ? documenti : QDir::homePath();
}

// A cell with no item becomes an empty string, so the list has one entry per column and a gap
// shows up as a mismatch instead of a null dereference.
QStringList RigaTabella(const QTableWidget *tabella, int riga)
{
    QStringList celle;
    for (int c = 0; c < tabella->columnCount(); ++c)
        celle << (tabella->item(riga, c) ? tabella->item(riga, c)->text() : QString());
    return celle;
}
} // namespace

class TestFinestraStatistiche : public QObject {
    Q_OBJECT

    std::unique_ptr<TCartellaProgramma> m_cartella;

    // Office A: A1-A3 on 10/03 with their journal (waits 10, 20 and 60
    // minutes, services 10 and 15), A4 still waiting from 10/03, A5 served and A6 waiting on
    // 11/03 written by a copy without journal. Office B: B1, B2 on 10/03
    // in the afternoon (waits 2 and 15 minutes).
    void Pianta()
    {
        const char *a = "UFFICIO A";
        const char *b = "UFFICIO B";
        // Order matters: assentiDeiGiorniPassati reads the records back by position, 2 for A3, 3
        // for A4 and 5 for A6. A served ticket carries its time of service (A1 09:20), a waiting
        // one its time of issue (A3 09:30).
        QByteArray archivioA = Scheda("A1", a, "10/03/2026", "09:20:00", StatoServito).Codifica()
                               + Scheda("A2", a, "10/03/2026", "09:40:00", StatoServito).Codifica()
                               + Scheda("A3", a, "10/03/2026", "09:30:00", StatoPrenotato).Codifica()
                               + Scheda("A4", a, "10/03/2026", "10:15:00", StatoPrenotato).Codifica()
                               + Scheda("A5", a, "11/03/2026", "15:00:00", StatoServito).Codifica()
                               + Scheda("A6", a, "11/03/2026", "16:10:00", StatoPrenotato).Codifica();
        QByteArray archivioB = Scheda("B1", b, "10/03/2026", "14:10:00", StatoServito).Codifica()
                               + Scheda("B2", b, "10/03/2026", "14:30:00", StatoServito).Codifica();
        // Waits run from EMESSO to CHIAMATO, services from CHIAMATO to SERVITO: A1 waits 09:00 to
        // 09:10 and is served by 09:20. A3 is called at 10:30 but has no SERVITO row, so it adds a
        // wait and no service. A5 and A6 have no rows and can only add to the counts.
        QByteArray diario = Diario::Intestazione() + Riga("EMESSO", a, "A1", 1, "10/03/2026", "09:00:00")
                            + Riga("EMESSO", a, "A2", 2, "10/03/2026", "09:05:00")
                            + Riga("CHIAMATO", a, "A1", 1, "10/03/2026", "09:10:00")
                            + Riga("SERVITO", a, "A1", 1, "10/03/2026", "09:20:00")
                            + Riga("CHIAMATO", a, "A2", 2, "10/03/2026", "09:25:00")
                            + Riga("EMESSO", a, "A3", 3, "10/03/2026", "09:30:00")
                            + Riga("SERVITO", a, "A2", 2, "10/03/2026", "09:40:00")
                            + Riga("EMESSO", a, "A4", 4, "10/03/2026", "10:15:00")
                            + Riga("CHIAMATO", a, "A3", 3, "10/03/2026", "10:30:00")
                            + Riga("EMESSO", b, "B1", 1, "10/03/2026", "14:00:00")
                            + Riga("CHIAMATO", b, "B1", 1, "10/03/2026", "14:02:00")
                            + Riga("EMESSO", b, "B2", 2, "10/03/2026", "14:05:00")
                            + Riga("SERVITO", b, "B1", 1, "10/03/2026", "14:10:00")
                            + Riga("CHIAMATO", b, "B2", 2, "10/03/2026", "14:20:00")
                            + Riga("SERVITO", b, "B2", 2, "10/03/2026", "14:30:00");
        // The three files close when this function returns, which flushes them to disk before a
        // test opens the window.
        QFile fa(m_cartella->File(QStringLiteral("2026.ufa")));
        QVERIFY(fa.open(QIODevice::WriteOnly) && fa.write(archivioA) == archivioA.size());
        QFile fb(m_cartella->File(QStringLiteral("2026.ufb")));
        QVERIFY(fb.open(QIODevice::WriteOnly) && fb.write(archivioB) == archivioB.size());
        QFile fd(m_cartella->File(QStringLiteral("Diario2026.csv")));
        QVERIFY(fd.open(QIODevice::WriteOnly) && fd.write(diario) == diario.size());
    }

    // The window shown, its period set to 10/03-11/03 and worked out.
    std::unique_ptr<TfrmStatistiche> Apri()
    {
        auto finestra = std::make_unique<TfrmStatistiche>();
        finestra->show();
        AttendiLavori();
        finestra->cboPeriodo->setCurrentIndex(int(TTipoPeriodo::Intervallo));
        finestra->dtpDal->ImpostaData(QDate(2026, 3, 10));
        finestra->dtpAl->ImpostaData(QDate(2026, 3, 11));
        QTest::mouseClick(finestra->btnCalcola, Qt::LeftButton);
        AttendiLavori();
        return finestra;
    }

private slots:
    void init()
    {
        // The folder comes first, since both the clock and the planted files go through it.
        m_cartella = std::make_unique<TCartellaProgramma>();
        QVERIFY(m_cartella->Valida());
        // Fixes today as 11/03/2026: A3 and A4 of 10/03 then belong to a past day, while A6 of
        // 16:10 is a ticket of today.
        m_cartella->ImpostaAdesso(QDateTime(QDate(2026, 3, 11), QTime(17, 0)));
        Pianta();
    }
    void cleanup()
    {
        // Runs even when a check has failed halfway. The responder set by esportaCsv captures a
        // local variable by reference, so it must not stay installed for the next test.
        DialogoFile::RimuoviRisponditore();
        // Destroying the folder object also puts back the real clock and the program's own folder
        // and message handling.
        m_cartella.reset();
    }

    void figureDellUfficioA()
    {
        auto finestra = Apri();
        const QTableWidget *tabella = finestra->tblRisultati;
        // Offices A to L, then the total.
        QCOMPARE(tabella->rowCount(), 11);
        QCOMPARE(RigaTabella(tabella, 0), (QStringList{QStringLiteral("UFFICIO A"), QStringLiteral("6"),
                                                       QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("3"),
                                                       QStringLiteral("0:30:00"), QStringLiteral("0:20:00"),
                                                       QStringLiteral("1:00:00"), QStringLiteral("0:12:30")}));
        QCOMPARE(RigaTabella(tabella, 2).mid(1), (QStringList{QStringLiteral("0"), QStringLiteral("0"),
                                                              QStringLiteral("0"), QStringLiteral("0"),
                                                              QStringLiteral("n.d."), QStringLiteral("n.d."),
                                                              QStringLiteral("n.d."), QStringLiteral("n.d.")}));
        // Waits 600, 1200, 3600, 120, 900 s; services 600, 900, 480, 600 s.
        QCOMPARE(RigaTabella(tabella, 10), (QStringList{QStringLiteral("Totale"), QStringLiteral("8"),
                                                        QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("3"),
                                                        QStringLiteral("0:21:24"), QStringLiteral("0:15:00"),
                                                        QStringLiteral("1:00:00"), QStringLiteral("0:10:45")}));
        QCOMPARE(finestra->lblPeriodo->text(), QStringLiteral("Dal 10/03/2026 al 11/03/2026"));

        // Tickets per hour: the busiest is 9 o'clock (A1, A2, A3), then 14 (B1, B2).
        const auto *serie = qobject_cast<QBarSeries *>(finestra->chtOre->chart()->series().value(0));
        QVERIFY(serie);
        const QBarSet *ore = serie->barSets().value(0);
        auto *etichette = qobject_cast<QBarCategoryAxis *>(finestra->chtOre->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(ore && etichette);
        QCOMPARE(etichette->categories().size(), ore->count());
        QMap<QString, qreal> perOra;
        int piena = 0;
        for (int i = 0; i < ore->count(); ++i) {
            perOra[etichette->categories().at(i)] = ore->at(i);
            if (ore->at(i) > ore->at(piena))
                piena = i;
        }
        QCOMPARE(etichette->categories().at(piena), QStringLiteral("9"));
        QCOMPARE(perOra.value(QStringLiteral("9")), 3.0);
        QCOMPARE(perOra.value(QStringLiteral("14")), 2.0);
        QCOMPARE(perOra.value(QStringLiteral("10")), 1.0);
        QCOMPARE(perOra.value(QStringLiteral("16")), 1.0);
        // Per day: 6 on 10/03, 2 on 11/03.
        const auto *giorni = qobject_cast<QBarSeries *>(finestra->chtGiorni->chart()->series().value(0));
        QVERIFY(giorni);
        QCOMPARE(giorni->barSets().value(0)->count(), 2);
        QCOMPARE(giorni->barSets().value(0)->at(0), 6.0);
        QCOMPARE(giorni->barSets().value(0)->at(1), 2.0);

        if (qEnvironmentVariableIsSet("SM_SCHERMATE_STATISTICHE"))
            finestra->grab().save(qEnvironmentVariable("SM_SCHERMATE_STATISTICHE"));
    }

    // A day on which the desks' clocks disagreed: the waits and service
    // times that come out below zero are left out and said under the
    // table, per office and in total, and in the export and the printout.
    void tempiNonValidi()
    {
        const char *a = "UFFICIO A";
        const char *b = "UFFICIO B";
        // A7, A8, B3 called before their issue; A9 served before its call.
        // The lines in the order the desks wrote them.
        const QByteArray archivioA = Scheda("A7", a, "12/03/2026", "09:05:00", StatoServito).Codifica()
                                     + Scheda("A8", a, "12/03/2026", "09:16:00", StatoServito).Codifica()
                                     + Scheda("A9", a, "12/03/2026", "09:25:00", StatoServito).Codifica();
        const QByteArray archivioB = Scheda("B3", b, "12/03/2026", "10:08:00", StatoServito).Codifica()
                                     + Scheda("B4", b, "12/03/2026", "10:25:00", StatoServito).Codifica();
        const QByteArray diario = Riga("EMESSO", a, "A7", 7, "12/03/2026", "09:00:00")
                                  + Riga("CHIAMATO", a, "A7", 7, "12/03/2026", "08:55:00")
                                  + Riga("SERVITO", a, "A7", 7, "12/03/2026", "09:05:00")
                                  + Riga("EMESSO", a, "A8", 8, "12/03/2026", "09:10:00")
                                  + Riga("CHIAMATO", a, "A8", 8, "12/03/2026", "09:06:00")
                                  + Riga("SERVITO", a, "A8", 8, "12/03/2026", "09:16:00")
                                  + Riga("EMESSO", a, "A9", 9, "12/03/2026", "09:20:00")
                                  + Riga("CHIAMATO", a, "A9", 9, "12/03/2026", "09:30:00")
                                  + Riga("SERVITO", a, "A9", 9, "12/03/2026", "09:25:00")
                                  + Riga("EMESSO", b, "B3", 3, "12/03/2026", "10:00:00")
                                  + Riga("CHIAMATO", b, "B3", 3, "12/03/2026", "09:58:00")
                                  + Riga("EMESSO", b, "B4", 4, "12/03/2026", "10:05:00")
                                  + Riga("SERVITO", b, "B3", 3, "12/03/2026", "10:08:00")
                                  + Riga("CHIAMATO", b, "B4", 4, "12/03/2026", "10:15:00")
                                  + Riga("SERVITO", b, "B4", 4, "12/03/2026", "10:25:00");
        for (const auto &[nome, dati] : {std::pair{"2026.ufa", archivioA}, std::pair{"2026.ufb", archivioB},
                                         std::pair{"Diario2026.csv", diario}}) {
            QFile file(m_cartella->File(QLatin1String(nome)));
            QVERIFY(file.open(QIODevice::Append) && file.write(dati) == dati.size());
        }
        m_cartella->ImpostaAdesso(QDateTime(QDate(2026, 3, 12), QTime(17, 0)));
        auto finestra = std::make_unique<TfrmStatistiche>();
        finestra->show();
        AttendiLavori();
        QCOMPARE(finestra->lblPeriodo->text(), QStringLiteral("Giorno 12/03/2026"));

        // A's times: A9's wait, A7's and A8's services; in total B4's
        // wait and B3's and B4's services too.
        QCOMPARE(RigaTabella(finestra->tblRisultati, 0).mid(1),
                 (QStringList{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0:10:00"), QStringLiteral("0:10:00"), QStringLiteral("0:10:00"),
                              QStringLiteral("0:10:00")}));
        QCOMPARE(RigaTabella(finestra->tblRisultati, 10).mid(1),
                 (QStringList{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0:10:00"), QStringLiteral("0:10:00"), QStringLiteral("0:10:00"),
                              QStringLiteral("0:10:00")}));
        const QString attese = QStringLiteral("Attese non valide (orologi non allineati): 3 (A 2, B 1), con la "
                                              "chiamata prima della stampa del biglietto: non sono contate nei "
                                              "tempi.");
        const QString servizi = QStringLiteral("Tempi di servizio non validi (orologi non allineati): 1 (A 1), con "
                                               "il servizio prima della chiamata: non sono contati nei tempi.");
        const QString nota = finestra->lblNota->text();
        QVERIFY2(nota.startsWith(attese + QLatin1Char(' ') + servizi + QLatin1Char(' ')), qPrintable(nota));
        // Shown whole: the label's lines all fit in it.
        QVERIFY2(finestra->lblNota->heightForWidth(finestra->lblNota->width()) <= finestra->lblNota->height(),
                 qPrintable(nota));
        if (qEnvironmentVariableIsSet("SM_SCHERMATE_STATISTICHE"))
            finestra->grab().save(qEnvironmentVariable("SM_SCHERMATE_STATISTICHE") + QStringLiteral(".nonvalidi.png"));

        // The printout: the notes under the table, no wider than it.
        const QStringList stampa = StatisticheTesti::RigheInColonne(finestra->Statistiche());
        for (const QString &riga : stampa)
            QVERIFY2(riga.size() <= stampa.first().size(), qPrintable(riga));
        QVERIFY(stampa.join(QLatin1Char(' ')).simplified().contains(attese + QLatin1Char(' ') + servizi));

        // The export: per office after the table's columns, then in total.
        QTemporaryDir documenti;
        const QString percorso = documenti.filePath(QStringLiteral("nonvalidi.csv"));
        DialogoFile::ImpostaRisponditore([&](const DialogoFile::TRichiesta &) { return std::optional<QString>(percorso); });
        QTest::mouseClick(finestra->btnEsporta, Qt::LeftButton);
        AttendiLavori();
        const QList<QByteArray> righe = TCartellaProgramma::Leggi(percorso).split('\n');
        QCOMPARE(righe.value(1), QByteArray("Ufficio;Emessi;Serviti;Non presenti;In attesa;Attesa media;Attesa mediana;"
                                            "Attesa 90%;Servizio medio;Chiamati in un giorno successivo;Attese non "
                                            "valide (orologi non allineati);Tempi di servizio non validi (orologi non "
                                            "allineati)\r"));
        const auto coda = [&](const QByteArray &primo) {
            for (const QByteArray &riga : righe)
                if (riga.startsWith(QByteArray(primo + ';')))
                    return riga.split(';').mid(1).join(';').trimmed();
            return QByteArray();
        };
        QVERIFY(coda("UFFICIO A").endsWith(";0;2;1"));
        QVERIFY(coda("UFFICIO B").endsWith(";0;1;0"));
        QVERIFY(coda("UFFICIO C").endsWith(";0;0;0"));
        QVERIFY(coda("Totale").endsWith(";0;3;1"));
        QCOMPARE(coda("Attese non valide (orologi non allineati, attesa non contata)"), QByteArray("3"));
        QCOMPARE(coda("Tempi di servizio non validi (orologi non allineati, servizio non contato)"), QByteArray("1"));
    }

    // However many offices have times left out, the note under the table
    // shows them all: every office with a dozen waits and services below
    // zero, and tickets called the next day.
    void notaDiOgniUfficio()
    {
        QByteArray diario = Diario::Intestazione();
        for (const TUfficio &ufficio : Uffici::Tutti()) {
            const QByteArray nome = ufficio.NomeVisualizzato.toLatin1();
            QByteArray archivio;
            for (int i = 1; i <= 13; ++i) {
                const QByteArray numero = QByteArray(1, char(ufficio.Lettera.unicode())) + QByteArray::number(i);
                const auto ora = [](int minuti) {
                    return QStringLiteral("09:%1:00").arg(minuti, 2, 10, QLatin1Char('0')).toLatin1();
                };
                const QByteArray emesso = ora(i + 10), chiamato = ora(i + 5), servito = ora(i);
                if (i == 13) {
                    archivio += Scheda(numero.constData(), nome.constData(), "13/03/2026", "17:00:00",
                                       StatoPrenotato)
                                    .Codifica();
                    diario += Riga("EMESSO", nome.constData(), numero.constData(), i, "13/03/2026", "17:00:00")
                              + Riga("CHIAMATO", nome.constData(), numero.constData(), i, "14/03/2026", "08:00:00");
                    continue;
                }
                archivio += Scheda(numero.constData(), nome.constData(), "13/03/2026", servito.constData(),
                                   StatoServito)
                                .Codifica();
                diario += Riga("EMESSO", nome.constData(), numero.constData(), i, "13/03/2026", emesso.constData())
                          + Riga("CHIAMATO", nome.constData(), numero.constData(), i, "13/03/2026",
                                 chiamato.constData())
                          + Riga("SERVITO", nome.constData(), numero.constData(), i, "13/03/2026",
                                 servito.constData());
            }
            QFile file(m_cartella->File(QStringLiteral("2026") + ufficio.Estensione));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(archivio) == archivio.size());
        }
        QFile file(m_cartella->File(QStringLiteral("Diario2026.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(diario) == diario.size());
        file.close();
        m_cartella->ImpostaAdesso(QDateTime(QDate(2026, 3, 13), QTime(18, 0)));
        auto finestra = std::make_unique<TfrmStatistiche>();
        finestra->show();
        AttendiLavori();
        const QString nota = finestra->lblNota->text();
        for (const char *parte : {"Chiamati in un giorno successivo: 10 ",
                                  "Attese non valide (orologi non allineati): 120 (A 12, B 12, C 12, D 12, E 12, F 12, "
                                  "G 12, H 12, I 12, L 12)",
                                  "Tempi di servizio non validi (orologi non allineati): 120 (A 12, B 12, C 12, D 12, "
                                  "E 12, F 12, G 12, H 12, I 12, L 12)",
                                  "I tempi \"n.d.\""})
            QVERIFY2(nota.contains(QString::fromUtf8(parte)), qPrintable(nota));
        QVERIFY2(finestra->lblNota->heightForWidth(finestra->lblNota->width()) <= finestra->lblNota->height(),
                 qPrintable(nota));
        if (qEnvironmentVariableIsSet("SM_SCHERMATE_STATISTICHE"))
            finestra->grab().save(qEnvironmentVariable("SM_SCHERMATE_STATISTICHE") + QStringLiteral(".ogniufficio.png"));
    }

    // Only the offices chosen, and their own total.
    void soloUfficiScelti()
    {
        auto finestra = std::make_unique<TfrmStatistiche>();
        finestra->show();
        AttendiLavori();
        for (QCheckBox *scelta : finestra->chkUffici)
            scelta->setChecked(scelta->objectName() == QLatin1String("chkUfficio02"));
        finestra->cboPeriodo->setCurrentIndex(int(TTipoPeriodo::Anno));
        finestra->dtpDal->ImpostaData(QDate(2026, 6, 1));
        QTest::mouseClick(finestra->btnCalcola, Qt::LeftButton);
        AttendiLavori();
        QCOMPARE(finestra->tblRisultati->rowCount(), 2);
        QCOMPARE(RigaTabella(finestra->tblRisultati, 1).mid(0, 3),
                 (QStringList{QStringLiteral("Totale"), QStringLiteral("2"), QStringLiteral("2")}));
        QCOMPARE(finestra->lblPeriodo->text(), QStringLiteral("Dal 01/01/2026 al 31/12/2026"));
    }

    // Into a folder of the user's: written whole, said, and a second export
    // over the same file replaces it only after a Yes.
    // Dates typed as people type them: what the field shows is the period
    // used, and the fields then show its first and last day.
    void dateScritte_data()
    {
        QTest::addColumn<int>("periodo");
        QTest::addColumn<QString>("modo");   // clic: a click then typing; tutto: Ctrl+A; giorno: over the day only
        QTest::addColumn<QString>("dal");    // typed
        QTest::addColumn<QString>("al");     // typed, when the field is open
        QTest::addColumn<QString>("atteso"); // the summary, or the start of the refusal
        const int intervallo = int(TTipoPeriodo::Intervallo);
        QTest::newRow("clic") << intervallo << "clic" << "02/12/2026" << "05/12/2026" << "Dal 02/12/2026 al 05/12/2026";
        QTest::newRow("Ctrl+A senza barre") << intervallo << "tutto" << "02122026" << "05122026"
                                            << "Dal 02/12/2026 al 05/12/2026";
        QTest::newRow("sopra il giorno") << intervallo << "giorno" << "15" << "" << "Dal 11/03/2026 al 15/03/2026";
        QTest::newRow("giorno impossibile") << intervallo << "clic" << "31/02/2026" << ""
                                            << "La data \"31/02/2026\" del campo \"Dal\" non è valida";
        QTest::newRow("data incompleta") << intervallo << "clic" << "0212" << ""
                                         << "La data \"02/12/____\" del campo \"Dal\" non è valida";
        QTest::newRow("mese") << int(TTipoPeriodo::Mese) << "clic" << "15/11/2025" << ""
                              << "Dal 01/11/2025 al 30/11/2025";
        QTest::newRow("settimana") << int(TTipoPeriodo::Settimana) << "tutto" << "31/12/2026" << ""
                                   << "Dal 28/12/2026 al 03/01/2027";
    }
    void dateScritte()
    {
        QFETCH(int, periodo);
        QFETCH(QString, modo);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, atteso);
        auto finestra = Apri();
        finestra->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(finestra.get()));
        finestra->cboPeriodo->setCurrentIndex(periodo);
        const auto scrivi = [&](TCampoData *campo, const QString &testo) {
            QTest::mouseClick(campo->txtData, Qt::LeftButton, {}, QPoint(6, campo->txtData->height() / 2));
            QCoreApplication::processEvents();
            if (modo == QLatin1String("tutto")) {
                QTest::keyClick(campo->txtData, Qt::Key_End);
                QTest::keyClick(campo->txtData, Qt::Key_A, Qt::ControlModifier);
            } else if (modo == QLatin1String("giorno")) {
                QTest::keyClick(campo->txtData, Qt::Key_Home);
            }
            QTest::keyClicks(campo->txtData, testo);
        };
        scrivi(finestra->dtpDal, dal);
        if (!al.isEmpty())
            scrivi(finestra->dtpAl, al);
        const QString prima = finestra->lblPeriodo->text();
        m_cartella->Azzera();
        QTest::mouseClick(finestra->btnCalcola, Qt::LeftButton);
        AttendiLavori();
        if (atteso.startsWith(QLatin1String("Dal "))) {
            QVERIFY2(m_cartella->Testi().isEmpty(), qPrintable(m_cartella->Testi().join(QLatin1Char('|'))));
            QCOMPARE(finestra->lblPeriodo->text(), atteso);
            const QStringList parti = atteso.split(QLatin1Char(' '));
            QCOMPARE(finestra->dtpDal->Testo(), parti.at(1));
            QCOMPARE(finestra->dtpAl->Testo(), parti.at(3));
        } else {
            QCOMPARE(m_cartella->Testi().size(), 1);
            QVERIFY2(m_cartella->Testi().at(0).startsWith(atteso), qPrintable(m_cartella->Testi().at(0)));
            QCOMPARE(finestra->lblPeriodo->text(), prima);
        }
    }

    // The calendar beside a date speaks Italian and starts on Monday; a day
    // chosen in it is the date of the field.
    void calendarioItaliano()
    {
        auto finestra = Apri();
        TCampoData *campo = finestra->dtpDal;
        QTest::mouseClick(campo->btnCalendario, Qt::LeftButton);
        QVERIFY(campo->Finestrella()->isVisible());
        QCalendarWidget *calendario = campo->Calendario();
        QCOMPARE(calendario->firstDayOfWeek(), Qt::Monday);
        auto *mese = calendario->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(mese);
        QCOMPARE(mese->text(), QStringLiteral("marzo"));
        if (qEnvironmentVariableIsSet("SM_SCHERMATE_STATISTICHE"))
            campo->Finestrella()->grab().save(qEnvironmentVariable("SM_SCHERMATE_STATISTICHE") + QStringLiteral(".calendario.png"));
        calendario->setSelectedDate(QDate(2026, 3, 4));
        emit calendario->activated(QDate(2026, 3, 4));
        QVERIFY(!campo->Finestrella()->isVisible());
        QCOMPARE(campo->Testo(), QStringLiteral("04/03/2026"));
        QCOMPARE(campo->Data(), std::optional<QDate>(QDate(2026, 3, 4)));
    }

    // Over a month, two months or a year the labels under the days never
    // crowd into each other, and every axis says what it counts.
    void etichetteDeiGiorni_data()
    {
        QTest::addColumn<int>("periodo");
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<QString>("prima"); // the first label
        QTest::newRow("settimana") << int(TTipoPeriodo::Settimana) << QDate(2026, 3, 10) << QDate() << "09/03";
        QTest::newRow("mese") << int(TTipoPeriodo::Mese) << QDate(2026, 3, 10) << QDate() << "02/03";
        QTest::newRow("due mesi") << int(TTipoPeriodo::Intervallo) << QDate(2026, 3, 1) << QDate(2026, 4, 30) << "02/03";
        QTest::newRow("anno") << int(TTipoPeriodo::Anno) << QDate(2026, 3, 10) << QDate() << "gen";
        QTest::newRow("due anni") << int(TTipoPeriodo::Intervallo) << QDate(2025, 1, 1) << QDate(2026, 12, 31)
                                  << "gen 25";
    }
    void etichetteDeiGiorni()
    {
        QFETCH(int, periodo);
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(QString, prima);
        auto finestra = Apri();
        finestra->cboPeriodo->setCurrentIndex(periodo);
        finestra->dtpDal->ImpostaData(dal);
        if (al.isValid())
            finestra->dtpAl->ImpostaData(al);
        QTest::mouseClick(finestra->btnCalcola, Qt::LeftButton);
        AttendiLavori();
        QCoreApplication::processEvents();
        QChart *grafico = finestra->chtGiorni->chart();
        auto *asse = qobject_cast<QCategoryAxis *>(grafico->axes(Qt::Horizontal).value(0));
        QVERIFY(asse);
        const QStringList etichette = asse->categoriesLabels();
        QVERIFY(etichette.size() >= 2);
        QCOMPARE(etichette.first(), prima);
        const qreal larghezza = grafico->plotArea().width();
        QVERIFY(larghezza > 100);
        const qreal perUnita = larghezza / (asse->max() - asse->min());
        const QFontMetricsF misure(asse->labelsFont());
        for (qsizetype i = 0; i + 1 < etichette.size(); ++i) {
            const qreal spazio = (asse->endValue(etichette.at(i + 1)) - asse->endValue(etichette.at(i))) * perUnita;
            const qreal serve = (misure.horizontalAdvance(etichette.at(i)) + misure.horizontalAdvance(etichette.at(i + 1))) / 2;
            QVERIFY2(spazio >= serve, qPrintable(QStringLiteral("%1 and %2: %3 px for %4")
                                                     .arg(etichette.at(i), etichette.at(i + 1))
                                                     .arg(spazio)
                                                     .arg(serve)));
        }
        for (QChartView *vista : {finestra->chtOre, finestra->chtGiorni})
            for (QAbstractAxis *a : vista->chart()->axes())
                QVERIFY2(!a->titleText().isEmpty(), qPrintable(vista->objectName()));
        if (qEnvironmentVariableIsSet("SM_SCHERMATE_STATISTICHE"))
            finestra->chtGiorni->grab().save(qEnvironmentVariable("SM_SCHERMATE_STATISTICHE") + QLatin1Char('.')
                                             + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
                                             + QStringLiteral(".png"));
    }

    void esportaCsv()
    {
        auto finestra = Apri();
        QTemporaryDir documenti;
        const QString percorso = documenti.filePath(QStringLiteral("uscita"));
        DialogoFile::TRichiesta chiesta;
        DialogoFile::ImpostaRisponditore([&](const DialogoFile::TRichiesta &r) {
            chiesta = r;
            return std::optional<QString>(percorso);
        });
        m_cartella->Azzera();
        QTest::mouseClick(finestra->btnEsporta, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(chiesta.Salvataggio);
        QCOMPARE(chiesta.Nome, QStringLiteral("Statistiche 10-03-2026 11-03-2026.csv"));
        QCOMPARE(QFileInfo(chiesta.Cartella), QFileInfo(Documenti()));
        QFile file(percorso + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        file.close();
        QVERIFY(csv.startsWith("\xEF\xBB\xBFPeriodo;10/03/2026;11/03/2026\r\n"));
        QCOMPARE(m_cartella->Testi().size(), 1);
        QVERIFY2(m_cartella->Testi().at(0).startsWith(QStringLiteral("Le statistiche sono state salvate nel file")),
                 qPrintable(m_cartella->Testi().at(0)));

        // Over it: asked; No keeps it, Yes replaces it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("mio") == 3);
        file.close();
        m_cartella->Azzera();
        m_cartella->RispondiConferma(false);
        QTest::mouseClick(finestra->btnEsporta, Qt::LeftButton);
        AttendiLavori();
        QCOMPARE(m_cartella->Messaggi().size(), 1);
        QCOMPARE(m_cartella->Messaggi().at(0).Tipo, Messaggi::TTipo::Conferma);
        QCOMPARE(TCartellaProgramma::Leggi(file.fileName()), QByteArray("mio"));
        m_cartella->Azzera();
        m_cartella->RispondiConferma(true);
        QTest::mouseClick(finestra->btnEsporta, Qt::LeftButton);
        AttendiLavori();
        QCOMPARE(TCartellaProgramma::Leggi(file.fileName()), csv);
        // No temporary file left beside it.
        QCOMPARE(QDir(documenti.path()).entryList(QDir::Files), QStringList{QStringLiteral("uscita.csv")});
    }

    // The exported file opened by a real spreadsheet on an Italian system
    // (LibreOffice Calc, headless): durations are durations of minutes, not
    // hours; dates are days; counts are numbers; the tables behind the charts
    // and the operators are there.
    void csvNelFoglioDiCalcolo()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        QVERIFY2(!soffice.isEmpty(), "LibreOffice (soffice) is not installed");
        auto finestra = Apri();
        QTemporaryDir documenti;
        const QString csv = documenti.filePath(QStringLiteral("statistiche.csv"));
        DialogoFile::ImpostaRisponditore([&](const DialogoFile::TRichiesta &) { return std::optional<QString>(csv); });
        QTest::mouseClick(finestra->btnEsporta, Qt::LeftButton);
        AttendiLavori();
        QVERIFY(QFileInfo::exists(csv));
        // ';' between fields, '"' around text, UTF-8, from the first line,
        // standard columns, Italian (1040), special numbers (dates, times) detected.
        QProcess calc;
        calc.setProcessChannelMode(QProcess::MergedChannels);
        calc.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("-env:UserInstallation=file://") + documenti.filePath(QStringLiteral("profilo")),
                             QStringLiteral("--infilter=CSV:59,34,76,1,,1040,false,true"),
                             QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"),
                             documenti.path(), csv});
        QVERIFY(calc.waitForFinished(120000));
        const QString fods = documenti.filePath(QStringLiteral("statistiche.fods"));
        QVERIFY2(QFileInfo::exists(fods), calc.readAll().constData());
        const QList<QList<TCella>> righe = RigheFoglio(fods);
        const auto riga = [&](const QString &primo, int da = 0) -> QList<TCella> {
            for (int i = da; i < righe.size(); ++i)
                if (!righe.at(i).isEmpty() && righe.at(i).at(0).Valore == primo)
                    return righe.at(i);
            return {};
        };
        const auto numero = [](const char *v) { return TCella{QStringLiteral("float"), QLatin1String(v)}; };
        const auto durata = [](const char *v) { return TCella{QStringLiteral("time"), QLatin1String(v)}; };
        const auto giorno = [](const char *v) { return TCella{QStringLiteral("date"), QLatin1String(v)}; };
        QCOMPARE(riga(QStringLiteral("Periodo")).mid(1, 2), (QList<TCella>{giorno("2026-03-10"), giorno("2026-03-11")}));
        // 0:30:00, 0:20:00, 1:00:00, 0:12:30 as stored by the spreadsheet.
        QCOMPARE(riga(QStringLiteral("UFFICIO A")).mid(1, 8),
                 (QList<TCella>{numero("6"), numero("3"), numero("0"), numero("3"), durata("PT00H30M00S"),
                                durata("PT00H20M00S"), durata("PT01H00M00S"), durata("PT00H12M30S")}));
        QCOMPARE(riga(QStringLiteral("Totale")).mid(1, 1), QList<TCella>{numero("8")});
        QCOMPARE(riga(QStringLiteral("Rossi")).mid(1, 4),
                 (QList<TCella>{numero("4"), numero("0"), durata("PT00H21M24S"), durata("PT00H10M45S")}));
        QCOMPARE(riga(QStringLiteral("Chiamati in un giorno successivo (attesa non contata)")).mid(1, 1),
                 QList<TCella>{numero("0")});
        // The days: the first column a date, then issued, served, not present, mean wait.
        QList<TCella> dieci;
        for (const QList<TCella> &r : righe)
            if (!r.isEmpty() && r.at(0) == giorno("2026-03-10"))
                dieci = r;
        QCOMPARE(dieci.mid(1, 4), (QList<TCella>{numero("6"), numero("4"), numero("0"), durata("PT00H21M24S")}));
        // The hours: 9 o'clock had three tickets.
        QList<TCella> nove;
        for (const QList<TCella> &r : righe)
            if (!r.isEmpty() && r.at(0) == durata("PT09H00M00S"))
                nove = r;
        QCOMPARE(nove.mid(1, 1), QList<TCella>{numero("3")});
    }

    // The dialog the user sees is a save dialog, in Italian, in the documents.
    void dialogoDiSalvataggio()
    {
        auto finestra = Apri();
        QString pulsante;
        QFileDialog::AcceptMode modo = QFileDialog::AcceptOpen;
        QString cartella;
        QTimer::singleShot(0, this, [&] {
            auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialogo)
                return;
            modo = dialogo->acceptMode();
            if (qEnvironmentVariableIsSet("SM_SCHERMATE_STATISTICHE"))
                dialogo->grab().save(qEnvironmentVariable("SM_SCHERMATE_STATISTICHE") + QStringLiteral(".salva.png"));
            cartella = dialogo->directory().absolutePath();
            if (auto *scatola = dialogo->findChild<QDialogButtonBox *>())
                for (QAbstractButton *b : scatola->buttons())
                    if (scatola->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        pulsante = b->text();
            dialogo->reject();
        });
        QTest::mouseClick(finestra->btnEsporta, Qt::LeftButton);
        QCOMPARE(modo, QFileDialog::AcceptSave);
        QCOMPARE(pulsante.remove(QLatin1Char('&')), QStringLiteral("Salva"));
        QCOMPARE(QFileInfo(cartella), QFileInfo(Documenti()));
    }

    // No file of the program folder is ever replaced, even after a Yes: not
    // the journal, an archive, the settings, the password store, the logo,
    // the executable, nor a new name there, nor a link leading there.
    void esportaNonCostaUnFile_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("collegamento"); // a link in the documents leading to it
        QTest::newRow("diario") << QStringLiteral("Diario2026.csv") << false;
        QTest::newRow("diario senza estensione") << QStringLiteral("Diario2026") << false;
        QTest::newRow("archivio") << QStringLiteral("2026.ufa") << false;
        QTest::newRow("impostazioni") << QStringLiteral("Smistaturni.ini") << false;
        QTest::newRow("password") << QStringLiteral("unins000.dll") << false;
        QTest::newRow("logo") << QStringLiteral("Logo.jpg") << false;
        QTest::newRow("guida") << QStringLiteral("Guida.pdf") << false;
        QTest::newRow("nome nuovo") << QStringLiteral("nuovo.csv") << false;
        QTest::newRow("collegamento al diario") << QStringLiteral("Diario2026.csv") << true;
        QTest::newRow("eseguibile") << QString() << false;
    }
    void esportaNonCostaUnFile()
    {
        QFETCH(QString, nome);
        QFETCH(bool, collegamento);
        auto finestra = Apri();
        for (const char *f : {"Smistaturni.ini", "unins000.dll", "Logo.jpg", "Guida.pdf"}) {
            QFile file(m_cartella->File(QLatin1String(f)));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(f) > 0);
        }
        const auto istantanea = [](const QString &cartella) {
            QMap<QString, QByteArray> file;
            for (const QString &n : QDir(cartella).entryList(QDir::Files | QDir::Hidden))
                file[n] = TCartellaProgramma::Leggi(cartella + QLatin1Char('/') + n);
            return file;
        };
        const QString eseguibile = QCoreApplication::applicationFilePath();
        const QByteArray primaEseguibile = TCartellaProgramma::Leggi(eseguibile);
        const auto prima = istantanea(m_cartella->Cartella());
        QTemporaryDir documenti;
        QString scelto = nome.isEmpty() ? eseguibile : m_cartella->File(nome);
        if (collegamento) {
            const QString link = documenti.filePath(QStringLiteral("collegamento.csv"));
            QVERIFY(QFile::link(scelto, link));
            scelto = link;
        }
        DialogoFile::ImpostaRisponditore([&](const DialogoFile::TRichiesta &) { return std::optional<QString>(scelto); });
        m_cartella->Azzera();
        for (int i = 0; i < 3; ++i)
            m_cartella->RispondiConferma(true);
        QTest::mouseClick(finestra->btnEsporta, Qt::LeftButton);
        AttendiLavori();
        QCOMPARE(istantanea(m_cartella->Cartella()), prima);
        QCOMPARE(TCartellaProgramma::Leggi(eseguibile), primaEseguibile);
        const QStringList testi = m_cartella->Testi();
        QVERIFY2(!testi.isEmpty() && testi.last().contains(QStringLiteral("cartella del programma")),
                 qPrintable(testi.join(QLatin1Char('|'))));
    }

    // A disk that fills during the export leaves the old file as it was, no
    // temporary beside it, and says that nothing was written.
    void esportaSuDiscoPieno()
    {
        if (::geteuid() != 0)
            QSKIP("a tmpfs of its own needs root");
        auto finestra = Apri();
        QTemporaryDir base;
        const QString punto = base.filePath(QStringLiteral("piccolo"));
        QVERIFY(QDir().mkpath(punto));
        QProcess monta;
        monta.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=16k"), QStringLiteral("tmpfs"), punto});
        QVERIFY(monta.waitForFinished(10000));
        if (monta.exitCode() != 0)
            QSKIP("tmpfs cannot be mounted here");
        const auto smonta = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), punto});
        });
        const QString percorso = punto + QStringLiteral("/statistiche.csv");
        {
            QFile vecchio(percorso);
            QVERIFY(vecchio.open(QIODevice::WriteOnly) && vecchio.write("vecchio") == 7 && vecchio.flush());
            vecchio.close();
            QFile zavorra(punto + QStringLiteral("/zavorra"));
            QVERIFY(zavorra.open(QIODevice::WriteOnly));
            const QByteArray blocco(1024, 'x');
            while (zavorra.write(blocco) == blocco.size() && zavorra.flush()) {
            }
        }
        DialogoFile::ImpostaRisponditore([&](const DialogoFile::TRichiesta &) { return std::optional<QString>(percorso); });
        m_cartella->Azzera();
        m_cartella->RispondiConferma(true);
        QTest::mouseClick(finestra->btnEsporta, Qt::LeftButton);
        AttendiLavori();
        QCOMPARE(TCartellaProgramma::Leggi(percorso), QByteArray("vecchio"));
        QCOMPARE(QDir(punto).entryList(QDir::Files), (QStringList{QStringLiteral("statistiche.csv"), QStringLiteral("zavorra")}));
        QVERIFY2(m_cartella->Testi().last().startsWith(QStringLiteral("Il file CSV non è stato scritto.")),
                 qPrintable(m_cartella->Testi().last()));
    }

    // Printed through the report engine: the period, the table and both
    // charts on one A4 page.
    void stampa()
    {
        auto finestra = Apri();
        const QString pdf = m_cartella->File(QStringLiteral("statistiche.pdf"));
        DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(pdf));
        QTest::mouseClick(finestra->btnStampa, Qt::LeftButton);
        AttendiLavori();
        DialogoStampa::RimuoviRisponditore();
        QCOMPARE(PaginaStampata::Pagine(pdf), 1);
        // Read as laid out, so each table row stays one line.
        QProcess lettura;
        lettura.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(lettura.waitForFinished(30000) && lettura.exitCode() == 0);
        const QString testo = QString::fromUtf8(lettura.readAllStandardOutput()).simplified();
        for (const char *atteso : {"STATISTICHE - Dal 10/03/2026 al 11/03/2026", "Attesa mediana",
                                   "UFFICIO A 6 3 0 3 0:30:00 0:20:00 1:00:00 0:12:30",
                                   "Totale 8 5 0 3 0:21:24 0:15:00 1:00:00 0:10:45", "Rossi 4 0 0:21:24 0:10:45"})
            QVERIFY2(testo.contains(QLatin1String(atteso)), qPrintable(testo));
        // The charts are pictures: ink in both halves under the title.
        const QImage pagina = PaginaStampata::Immagine(pdf, 50);
        QVERIFY(!pagina.isNull());
        const int mezzo = pagina.width() / 2;
        const QRect sinistra(0, pagina.height() / 10, mezzo, pagina.height() / 5);
        const QRect destra(mezzo, pagina.height() / 10, mezzo, pagina.height() / 5);
        QVERIFY(!PaginaStampata::Inchiostro(pagina, sinistra).isEmpty());
        QVERIFY(!PaginaStampata::Inchiostro(pagina, destra).isEmpty());
        if (qEnvironmentVariableIsSet("SM_SCHERMATE_STATISTICHE"))
            pagina.save(qEnvironmentVariable("SM_SCHERMATE_STATISTICHE") + QStringLiteral(".stampa.png"));
    }

    // A printer that does not start: the error report's words, from the
    // window itself, nothing thrown through the click.
    void stampaFallita()
    {
        auto finestra = Apri();
        const QString pdf = m_cartella->File(QStringLiteral("manca/statistiche.pdf"));
        DialogoStampa::ImpostaRisponditore(DialogoStampa::VersoPdf(pdf));
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        m_cartella->Azzera();
        const int eccezioni = TApplicazione::ErroriIntercettati();
        QTest::mouseClick(finestra->btnStampa, Qt::LeftButton);
        AttendiLavori();
        DialogoStampa::RimuoviRisponditore();
        QCOMPARE(TApplicazione::ErroriIntercettati(), eccezioni);
        QCOMPARE(m_cartella->Testi(), QStringList{QStringLiteral("Impossibile avviare la stampa su \"%1\".").arg(pdf)});
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // After a confirmation, A3 and A4 (10/03) are marked, A6 (today) stays;
    // the figures are worked out again.
    void assentiDeiGiorniPassati()
    {
        auto finestra = Apri();
        // Empties the recorded messages, since the checks below count them and pick one by
        // position.
        m_cartella->Azzera();
        m_cartella->RispondiConferma(true);
        QTest::mouseClick(finestra->btnAssenti, Qt::LeftButton);
        AttendiLavori();
        // The confirmation comes first and the report second, hence index 1 below.
        QCOMPARE(m_cartella->Testi().size(), 2);
        QCOMPARE(m_cartella->Testi().at(1),
                 QStringLiteral("2 biglietti dei giorni passati sono stati segnati come non presenti."));
        // Not present goes from 0 to 2 and waiting from 3 to 1, while issued and served stay as
        // they were. The Calcola button is not clicked again, so the window has refreshed by
        // itself.
        QCOMPARE(RigaTabella(finestra->tblRisultati, 0).mid(1, 4),
                 (QStringList{QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
        // Opened anew from disk, to check what was stored and not just what the window shows.
        TArchivio archivio(m_cartella->File(QStringLiteral("2026.ufa")));
        QVERIFY(archivio.ApriInLettura());
        const auto schede = archivio.LeggiTutte();
        QVERIFY(schede);
        QCOMPARE(schede->at(2).Scheda.Stato, StatoAssente);
        QCOMPARE(schede->at(3).Scheda.Stato, StatoAssente);
        QCOMPARE(schede->at(5).Scheda.Stato, StatoPrenotato);

        // Refused: nothing changes.
        m_cartella->Azzera();
        m_cartella->RispondiConferma(false);
        QTest::mouseClick(finestra->btnAssenti, Qt::LeftButton);
        AttendiLavori();
        // One text against the two of the accepted run: nothing follows the first.
        QCOMPARE(m_cartella->Testi().size(), 1);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included after it; without that
// include the test would not link.
SM_TEST_MAIN(TestFinestraStatistiche)
#include "tst_statistiche_finestra.moc"
