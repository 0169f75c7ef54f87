/*
 * Checks how a saved window frame and mode become the ones to open with, and how a placement is
 * written to JSON and read back. Slots work in pairs: the data slot fills a table and the test
 * slot runs once per row, fetching the columns by name. The rows for choose() fix which saved
 * frames are kept, resized or replaced by the first-start frame on a given set of screens. The
 * JSON tests fix that a damaged text yields no placement at all, while a whole one comes back
 * unchanged.
 */
#include "services/window/window_placement.h"
#include "services/window/window_placement_rules.h"

#include <QtTest>

Q_DECLARE_METATYPE(WindowPlacement)

// Where the main window opens again, and how its place is written down.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
    void readsOnlyWholePlacements_data();
    void readsOnlyWholePlacements();
    void roundTrips_data();
    void roundTrips();
};

namespace {

using Mode = WindowPlacement::Mode;

// The second screen begins at x 1920, just where the first one ends. A 900 wide frame at x 2100
// thus lies wholly on it, ending at 3000 of 3200.
const QRect left(0, 0, 1920, 1040);
const QRect right(1920, 0, 1280, 1000);

} // namespace

void TestWindowPlacement::choose_data()
{
    QTest::addColumn<WindowPlacement>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<WindowPlacement>("expected");
    const QRect first = WindowPlacementRules::firstStartFrame;
    const QList<QRect> both{left, right};

    QTest::newRow("on its screen") << WindowPlacement{{200, 150, 900, 600}, Mode::normal} << both
                                   << WindowPlacement{{200, 150, 900, 600}, Mode::normal};
    QTest::newRow("on the second screen") << WindowPlacement{{2100, 40, 900, 600}, Mode::maximized} << both
                                          << WindowPlacement{{2100, 40, 900, 600}, Mode::maximized};
    QTest::newRow("the second screen is gone") << WindowPlacement{{2100, 40, 900, 600}, Mode::normal}
                                               << QList<QRect>{left} << WindowPlacement{first, Mode::normal};
    // Only the frame falls back; the saved mode is kept whatever becomes of the frame.
    QTest::newRow("gone, full screen stays") << WindowPlacement{{2100, 40, 900, 600}, Mode::fullScreen}
                                             << QList<QRect>{left} << WindowPlacement{first, Mode::fullScreen};
    QTest::newRow("no screen at all") << WindowPlacement{{200, 150, 900, 600}, Mode::normal} << QList<QRect>{}
                                      << WindowPlacement{first, Mode::normal};
    // Mostly off to the left, but its title bar can still be taken.
    QTest::newRow("mostly off, top edge reachable") << WindowPlacement{{-700, 100, 900, 600}, Mode::normal} << both
                                                    << WindowPlacement{{-700, 100, 900, 600}, Mode::normal};
    // 900 wide at x -860 leaves 40 pixels on the screen, against 200 in the row before, so the
    // limit lies above 40 and no higher than 200.
    QTest::newRow("only a sliver shows") << WindowPlacement{{-860, 100, 900, 600}, Mode::normal} << both
                                         << WindowPlacement{first, Mode::normal};
    // The lowest 10 pixels still show (-590 + 600), but the top edge is out of reach, so the frame
    // is given up.
    QTest::newRow("title bar above the screen")
        << WindowPlacement{{200, -590, 900, 600}, Mode::normal} << both << WindowPlacement{first, Mode::normal};
    // Both sides exceed the screen, so the size is cut to 1920 by 1040, and the corner has to move
    // to 0, 0 for that size to fit.
    QTest::newRow("larger than its screen shrinks onto it") << WindowPlacement{{100, 50, 2500, 1400},
        Mode::normal} << QList<QRect>{left} << WindowPlacement{{0, 0, 1920, 1040}, Mode::normal};
    // As in the sliver row only 40 pixels of width show, yet the corner is kept and just the size
    // is raised.
    QTest::newRow("too small grows") << WindowPlacement{{100, 50, 40, 30}, Mode::normal} << both
                                     << WindowPlacement{{100, 50, WindowPlacementRules::minimumWidth,
                                                            WindowPlacementRules::minimumHeight},
                                            Mode::normal};
}

void TestWindowPlacement::choose()
{
    QFETCH(WindowPlacement, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(WindowPlacement, expected);
    const WindowPlacement chosen = WindowPlacementRules::choose(saved, screens);
    QCOMPARE(chosen.frame, expected.frame);
    // Compared as int so that a mismatch prints both values.
    QCOMPARE(int(chosen.mode), int(expected.mode));
}

void TestWindowPlacement::readsOnlyWholePlacements_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("not json") << "10,10,800,600";
    QTest::newRow("an array") << "[10,10,800,600]";
    QTest::newRow("no height") << R"({"x":1,"y":2,"width":800,"mode":"normal"})";
    QTest::newRow("a number as text") << R"({"x":"1","y":2,"width":800,"height":600,"mode":"normal"})";
    // Coordinates are whole pixels: 1.5 is refused, not rounded.
    QTest::newRow("a fraction") << R"({"x":1.5,"y":2,"width":800,"height":600,"mode":"normal"})";
    QTest::newRow("zero width") << R"({"x":1,"y":2,"width":0,"height":600,"mode":"normal"})";
    QTest::newRow("negative height") << R"({"x":1,"y":2,"width":800,"height":-600,"mode":"normal"})";
    // A whole number, but far beyond the range of int.
    QTest::newRow("huge") << R"({"x":1e300,"y":2,"width":800,"height":600,"mode":"normal"})";
    QTest::newRow("unknown mode") << R"({"x":1,"y":2,"width":800,"height":600,"mode":"minimized"})";
    QTest::newRow("no mode") << R"({"x":1,"y":2,"width":800,"height":600})";
}

void TestWindowPlacement::readsOnlyWholePlacements()
{
    QFETCH(QString, text);
    QCOMPARE(WindowPlacement::fromJson(text), std::nullopt);
}

void TestWindowPlacement::roundTrips_data()
{
    QTest::addColumn<WindowPlacement>("placement");
    QTest::newRow("normal") << WindowPlacement{{120, 90, 900, 600}, Mode::normal};
    // Negative coordinates are valid, unlike negative sizes, since a screen may lie left of or
    // above the first one.
    QTest::newRow("maximized, left of the first screen") << WindowPlacement{{-1800, -20, 1280, 720}, Mode::maximized};
    QTest::newRow("full screen") << WindowPlacement{{10, 10, 1280, 720}, Mode::fullScreen};
}

void TestWindowPlacement::roundTrips()
{
    QFETCH(WindowPlacement, placement);
    const std::optional<WindowPlacement> read = WindowPlacement::fromJson(placement.toJson());
    // A failed check returns from the test, so an absent value is not read below.
    QVERIFY(read);
    QCOMPARE(read->frame, placement.frame);
    QCOMPARE(int(read->mode), int(placement.mode));
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
