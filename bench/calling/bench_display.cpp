// The call display on a large screen (run by hand, e.g. bench_display -median 9):
// one tick of the poll timer with the repaint it causes (the clock changes
// every second), and one painting of the whole window, at 995 x 692 and at
// 3840 x 2160. `rapporto` prints the 3840 x 2160 figures as multiples of the
// 995 x 692 ones.

#include "supporto/Principale.h"
#include "calling/MediaPlayer.h"
#include "calling/frmDisplayChiamate.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/Tabellone.h"
#include "supporto/Lavori.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {
// Counts the paintings of one control, to be sure a repaint really happened.
class TContaDipinti : public QObject {
public:
    int Dipinti = 0;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++Dipinti;
        return QObject::eventFilter(oggetto, evento);
    }
};
} // namespace

class BenchDisplay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void tickERidisegno_data();
    void tickERidisegno();
    void ridisegnoIntero_data();
    void ridisegnoIntero();
    void rapporto();

private:
    std::unique_ptr<TfrmDisplayChiamate> Display(QSize finestra);
    // One tick and the painting of what it changed.
    void Tick(TfrmDisplayChiamate &display);
    // The whole window painted again, as when it is uncovered.
    void Intero(TfrmDisplayChiamate &display);
    // Median of `volte` runs of `azione`, in microseconds.
    static double Mediana(int volte, const std::function<void()> &azione);

    QTemporaryDir m_cartella;
    QDateTime m_adesso = QDateTime(QDate(2021, 12, 14), QTime(9, 0, 0));
};

void BenchDisplay::initTestCase()
{
    QVERIFY(m_cartella.isValid());
    TCartella::ImpostaProgramma(m_cartella.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       m_cartella.filePath(QStringLiteral("utente")));
    TMediaPlayer::ImpostaOsservatore([](const QString &) {});
    QFile avviso(m_cartella.filePath(QStringLiteral("Avviso.mp3")));
    QVERIFY(avviso.open(QIODevice::WriteOnly));
    avviso.close();
    // A clock one second on at each reading: every tick changes the clock.
    Orologio::Imposta([this] {
        m_adesso = m_adesso.addSecs(1);
        return m_adesso;
    });
    const TCartella cartella(m_cartella.path());
    QVERIFY(TImpostazioni(cartella).ScriviDatiEnte(
                {QStringLiteral("STUDIO ASSOCIATO ROSSI & BIANCHI"),
                 QStringLiteral("Via Giuseppe Verdi 12 - 20121 Milano"),
                 QStringLiteral("Tel. 02 1234567 - info@studio.it"),
                 QStringLiteral("dal lunedì al venerdì 9:00-13:00 e 15:00-18:30")}));
    for (int i = 1; i <= 6; ++i)
        QVERIFY(PubblicaChiamata(cartella, QStringLiteral("UFFICIO C"), QStringLiteral("Avv. Marco Neri"),
                                 QStringLiteral("Contratti"), QStringLiteral("C%1").arg(i)));
}

void BenchDisplay::cleanupTestCase()
{
    Orologio::Ripristina();
    TMediaPlayer::RimuoviOsservatore();
    TCartella::RipristinaProgramma();
}

std::unique_ptr<TfrmDisplayChiamate> BenchDisplay::Display(QSize finestra)
{
    auto display = std::make_unique<TfrmDisplayChiamate>();
    display->tmrAggiorna->stop();
    display->resize(finestra);
    display->show();
    if (!QTest::qWaitForWindowExposed(display.get()))
        return nullptr;
    display->tmrAggiornaTimer(); // the first tick alerts; the measured ones do not
    AttendiLavori();
    display->tmrAggiornaTimer();
    AttendiLavori();
    QCoreApplication::processEvents();
    return display;
}

void BenchDisplay::Tick(TfrmDisplayChiamate &display)
{
    display.tmrAggiornaTimer();
    AttendiLavori();
    // The repaint the tick asked for, now rather than at the next frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

void BenchDisplay::Intero(TfrmDisplayChiamate &display)
{
    display.update();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

double BenchDisplay::Mediana(int volte, const std::function<void()> &azione)
{
    std::vector<double> tempi;
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer t;
        t.start();
        azione();
        tempi.push_back(t.nsecsElapsed() / 1000.0);
    }
    std::sort(tempi.begin(), tempi.end());
    return tempi[tempi.size() / 2];
}

void BenchDisplay::tickERidisegno_data()
{
    QTest::addColumn<QSize>("finestra");
    QTest::newRow("995x692") << QSize(995, 692);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
}

void BenchDisplay::tickERidisegno()
{
    QFETCH(QSize, finestra);
    auto display = Display(finestra);
    QVERIFY(display);
    TContaDipinti conta;
    display->txtOra->installEventFilter(&conta);
    QBENCHMARK { Tick(*display); }
    QVERIFY(conta.Dipinti > 0);
    QCOMPARE(display->txtNumeroNew->text(), QStringLiteral("C6"));
    QVERIFY(display->panAvviso->isHidden());
}

void BenchDisplay::ridisegnoIntero_data() { tickERidisegno_data(); }

void BenchDisplay::ridisegnoIntero()
{
    QFETCH(QSize, finestra);
    auto display = Display(finestra);
    QVERIFY(display);
    TContaDipinti conta;
    display->findChild<QWidget *>(QStringLiteral("imgNumero"))->installEventFilter(&conta);
    QBENCHMARK { Intero(*display); }
    QVERIFY(conta.Dipinti > 0);
}

void BenchDisplay::rapporto()
{
    const int volte = 200;
    double tick[2] = {};
    double intero[2] = {};
    int dipinti[2] = {};
    int interi[2] = {};
    const QSize dimensioni[2] = {QSize(995, 692), QSize(3840, 2160)};
    for (int i = 0; i < 2; ++i) {
        auto display = Display(dimensioni[i]);
        QVERIFY(display);
        TContaDipinti conta;
        display->txtOra->installEventFilter(&conta);
        tick[i] = Mediana(volte, [&] { Tick(*display); });
        dipinti[i] = conta.Dipinti;
        TContaDipinti contaInteri;
        display->findChild<QWidget *>(QStringLiteral("imgNumero"))->installEventFilter(&contaInteri);
        intero[i] = Mediana(volte / 4, [&] { Intero(*display); });
        interi[i] = contaInteri.Dipinti;
    }
    // Each measured run really painted.
    QVERIFY(dipinti[0] >= volte && dipinti[1] >= volte);
    QVERIFY(interi[0] >= volte / 4 && interi[1] >= volte / 4);
    qInfo().noquote() << QStringLiteral(
                             "tick + its repaint: %1 us at 995x692, %2 us at 3840x2160: x%3")
                             .arg(tick[0], 0, 'f', 1)
                             .arg(tick[1], 0, 'f', 1)
                             .arg(tick[1] / tick[0], 0, 'f', 2);
    qInfo().noquote() << QStringLiteral("whole repaint: %1 us at 995x692, %2 us at 3840x2160: x%3")
                             .arg(intero[0], 0, 'f', 1)
                             .arg(intero[1], 0, 'f', 1)
                             .arg(intero[1] / intero[0], 0, 'f', 2);
}

SM_TEST_MAIN(BenchDisplay)
#include "bench_display.moc"
