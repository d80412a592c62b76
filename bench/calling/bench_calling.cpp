// Speed of the calling windows (run by hand, e.g. bench_calling -median 9):
// - filling the waiting list from an archive of 100,000 records, 50,000 of
//   them waiting, against reading the same archive through the data layer;
// - one tick of the call display on a full settings file.

#include "supporto/Principale.h"
#include "calling/MediaPlayer.h"
#include "calling/frmDisplayChiamate.h"
#include "calling/frmInAttesa.h"
#include "data/Archivio.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Tabellone.h"
#include "data/Uffici.h"
#include "supporto/Lavori.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class BenchCalling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void letturaArchivio();
    void riempimentoListaInAttesa();
    void aperturaListaInAttesa();
    void tickDisplay();

private:
    QString Archivio() const { return m_cartella.filePath(QStringLiteral("2021.ufb")); }
    QTemporaryDir m_cartella;
};

void BenchCalling::initTestCase()
{
    QVERIFY(m_cartella.isValid());
    TCartella::ImpostaProgramma(m_cartella.path());
    // No sound, but the file must be there.
    TMediaPlayer::ImpostaOsservatore([](const QString &) {});
    QFile avviso(m_cartella.filePath(QStringLiteral("Avviso.mp3")));
    QVERIFY(avviso.open(QIODevice::WriteOnly));
    avviso.close();

    // 100,000 records, every other one served, written in one go.
    QByteArray dati;
    dati.reserve(100000 * DimensioneScheda);
    for (int i = 1; i <= 100000; ++i) {
        const TScheda scheda{QStringLiteral("Dott.ssa Laura Bianchi"),
                             QStringLiteral("Dichiarazioni dei redditi, IMU e successioni"),
                             QStringLiteral("B%1").arg(i),
                             QStringLiteral("UFFICIO B"),
                             QStringLiteral("14/12/2021"),
                             QStringLiteral("09:05:33"),
                             i % 2 ? StatoPrenotato : StatoServito};
        dati += scheda.Codifica();
    }
    QFile file(Archivio());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(dati), dati.size());
    file.close();
    // One read before measuring, so the first benchmark does not pay for
    // the process's first large allocations.
    {
        TArchivio archivio(Archivio());
        QVERIFY(archivio.Apri());
        QVERIFY(archivio.LeggiTutte());
    }

    // A full settings file: organisation, ten offices, a full board.
    const TCartella cartella(m_cartella.path());
    TImpostazioni impostazioni(cartella);
    QVERIFY(impostazioni.ScriviDatiEnte({QStringLiteral("STUDIO ASSOCIATO ROSSI & BIANCHI"),
                                         QStringLiteral("Via Giuseppe Verdi 12 - 20121 Milano"),
                                         QStringLiteral("Tel. 02 1234567 - info@studio.it"),
                                         QStringLiteral("dal lunedì al venerdì 9:00-13:00 e 15:00-18:30")}));
    for (const TUfficio &ufficio : Uffici::Tutti())
        QVERIFY(impostazioni.ScriviUfficio(ufficio,
                                           {QStringLiteral("Operatore dell'") + ufficio.NomeVisualizzato,
                                            QString(60, QLatin1Char('S'))}));
    for (int i = 1; i <= 6; ++i)
        QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO C"), QStringLiteral("Avv. Marco Neri"),
                                 QStringLiteral("Contratti"), QStringLiteral("C%1").arg(i)));
}

void BenchCalling::cleanupTestCase()
{
    TMediaPlayer::RimuoviOsservatore();
    TCartella::RipristinaProgramma();
}

void BenchCalling::letturaArchivio()
{
    qsizetype prenotati = 0;
    QBENCHMARK
    {
        TArchivio archivio(Archivio());
        QVERIFY(archivio.Apri());
        const auto schede = archivio.LeggiTutte();
        archivio.Chiudi();
        QVERIFY(schede);
        prenotati = schede->size();
    }
    QCOMPARE(prenotati, 100000);
}

void BenchCalling::riempimentoListaInAttesa()
{
    TfrmInAttesa lista;
    lista.lblFile->setText(Archivio());
    QBENCHMARK
    {
        lista.FormShow();
        AttendiLavori();
    }
    QCOMPARE(lista.lstRecords->model()->rowCount(), 50000);
}

void BenchCalling::aperturaListaInAttesa()
{
    // As the counter window does it: a new window, shown, filled; then gone.
    int righe = 0;
    QBENCHMARK
    {
        TfrmInAttesa lista;
        lista.lblFile->setText(Archivio());
        lista.show();
        AttendiLavori();
        righe = lista.lstRecords->model()->rowCount();
        lista.hide();
    }
    QCOMPARE(righe, 50000);
}

void BenchCalling::tickDisplay()
{
    TfrmDisplayChiamate display;
    display.tmrAggiorna->stop();
    display.tmrAggiornaTimer(); // the first tick alerts; the measured ones do not
    AttendiLavori();
    QBENCHMARK
    {
        display.tmrAggiornaTimer();
        AttendiLavori();
    }
    QCOMPARE(display.txtNumeroNew->text(), QStringLiteral("C6"));
}

SM_TEST_MAIN(BenchCalling)
#include "bench_calling.moc"
