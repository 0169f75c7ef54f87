/*
 * Feeds keepsGrowing series computed from fixed formulas or written out by hand, and compares its
 * answer with the one each row expects. The rows vary the readings and the margin, while the count
 * of 5 passed as second argument stays the same.
 */
#include "support/process_readings.h"

#include <QtTest>

// The soak's verdict on a series of readings taken a minute apart.
class TestKeepsGrowing : public QObject {
    Q_OBJECT
private slots:
    void verdict_data();
    void verdict();
};

namespace {

QList<double> series(int count, const std::function<double(int)>& at)
{
    QList<double> out;
    for (int i = 0; i < count; ++i)
        out << at(i);
    return out;
}

} // namespace

void TestKeepsGrowing::verdict_data()
{
    QTest::addColumn<QList<double>>("readings");
    QTest::addColumn<double>("margin");
    QTest::addColumn<bool>("growing");

    // The noise repeats -2, 0, 2, -1, 1, which sums to zero, so it adds no trend of its own.
    const auto noise = [](int i) { return double((i * 7) % 5) - 2.0; };
    QTest::newRow("level with noise") << series(31, [&](int i) { return 180.0 + noise(i); }) << 2.0 << false;
    // The climb 120, 132, 144, 156, 168 ends before index 5.
    QTest::newRow("caches fill during the warm-up")
        << series(31, [&](int i) { return (i < 5 ? 120.0 + 12 * i : 180.0) + noise(i); }) << 2.0 << false;
    QTest::newRow("one step up, then level")
        << series(31, [&](int i) { return (i < 15 ? 180.0 : 200.0) + noise(i); }) << 2.0 << false;
    QTest::newRow("half a megabyte a minute")
        << series(31, [&](int i) { return 180.0 + 0.5 * i + noise(i); }) << 2.0 << true;
    // Integer division holds each value for four readings: 40 four times, then 41, up to 47 at i =
    // 30.
    QTest::newRow("a descriptor every few minutes") << series(31, [](int i) { return 40.0 + i / 4; }) << 0.5 << true;
    QTest::newRow("descriptors steady") << series(31, [](int i) { return 40.0 + i % 2; }) << 0.5 << false;
    QTest::newRow("too short to tell") << QList<double>{1, 2, 3, 4, 5, 6, 7} << 0.5 << false;
}

void TestKeepsGrowing::verdict()
{
    QFETCH(QList<double>, readings);
    QFETCH(double, margin);
    QFETCH(bool, growing);
    QCOMPARE(keepsGrowing(readings, 5, margin), growing);
}

QTEST_GUILESS_MAIN(TestKeepsGrowing)
#include "tst_keeps_growing.moc"
