// The shared folder's clock as a desk learns it: the offset from one sample
// of the server's time, applied to the desk's own time (the test's clock
// too) only past a round trip's blur, the latest sample winning, the date
// moving with it across midnight, and nothing applied before a sample or
// after it is forgotten.

#include "supporto/OrologioProva.h"

#include "data/Orologio.h"

#include <QTest>

namespace {
// A moment this desk's real clock may read: 2026-06-15, in milliseconds.
constexpr qint64 Locale = 1'781'481'600'000;
} // namespace

class TestOrologio : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Orologio::DimenticaOraCondivisa(); }

    void nienteImparato()
    {
        TOrologioProva orologio(QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
        QVERIFY(!Orologio::ScartoCondivisoMs());
        QCOMPARE(Orologio::AdessoCondiviso(), QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
        const QDateTime qualsiasi(QDate(2026, 1, 2), QTime(23, 59, 59));
        QCOMPARE(Orologio::InOraCondivisa(qualsiasi), qualsiasi);
    }

    // `server` is the server's time less this desk's at one sample; the
    // desk's own 23:55 then reads as `atteso` on the shared folder's clock.
    void scarto_data()
    {
        QTest::addColumn<qint64>("server");
        QTest::addColumn<QDateTime>("atteso");
        const QDate giorno(2026, 12, 31);
        QTest::newRow("same clock") << qint64(0) << QDateTime(giorno, QTime(23, 55));
        QTest::newRow("a round trip ahead") << Orologio::ScartoTrascurabileMs << QDateTime(giorno, QTime(23, 55));
        QTest::newRow("a round trip behind") << -Orologio::ScartoTrascurabileMs << QDateTime(giorno, QTime(23, 55));
        QTest::newRow("just past the blur") << Orologio::ScartoTrascurabileMs + 1
                                            << QDateTime(giorno, QTime(23, 55, 2, 1));
        QTest::newRow("desk 10 minutes ahead") << qint64(-600'000) << QDateTime(giorno, QTime(23, 45));
        // The date moves with the time: the line is the new year's.
        QTest::newRow("desk 10 minutes behind") << qint64(600'000)
                                                << QDateTime(QDate(2027, 1, 1), QTime(0, 5));
        QTest::newRow("desk a day and an hour behind")
            << qint64(25 * 3'600'000) << QDateTime(QDate(2027, 1, 2), QTime(0, 55));
    }
    void scarto()
    {
        QFETCH(qint64, server);
        QFETCH(QDateTime, atteso);
        const QDateTime adesso(QDate(2026, 12, 31), QTime(23, 55));
        TOrologioProva orologio(adesso);
        Orologio::ImparaOraCondivisa(Locale + server, Locale);
        QCOMPARE(Orologio::ScartoCondivisoMs(), std::optional<qint64>(server));
        QCOMPARE(Orologio::InOraCondivisa(adesso), atteso);
        QCOMPARE(Orologio::AdessoCondiviso(), atteso);
        // The desk's own time is never moved.
        QCOMPARE(Orologio::Adesso(), adesso);
    }

    // A desk whose clock was put right learns so at its next sample; a
    // forgotten sample applies nothing.
    void ultimoCampione()
    {
        TOrologioProva orologio(QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
        Orologio::ImparaOraCondivisa(Locale - 600'000, Locale);
        QCOMPARE(Orologio::AdessoCondiviso(), QDateTime(QDate(2026, 6, 15), QTime(9, 20)));
        Orologio::ImparaOraCondivisa(Locale + 60'000 + 300, Locale + 60'000);
        QCOMPARE(Orologio::ScartoCondivisoMs(), std::optional<qint64>(300));
        QCOMPARE(Orologio::AdessoCondiviso(), QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
        Orologio::ImparaOraCondivisa(Locale + 180'000, Locale);
        Orologio::DimenticaOraCondivisa();
        QVERIFY(!Orologio::ScartoCondivisoMs());
        QCOMPARE(Orologio::AdessoCondiviso(), QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
    }
};

QTEST_GUILESS_MAIN(TestOrologio)
#include "tst_data_orologio.moc"
