#include "render/live_visualizer.h"
#include "render/visualizer_clock.h"
#include "ui_fixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <set>

namespace {

// Four bars 100 pixels high on black, 10 pixels in from the window's corner.
const QByteArray visualizerView = R"(
Rectangle {
    color: "black"
    LiveVisualizer { objectName: "visualizer"; x: 10; y: 10; bars: 4; height: 100; level: 0.6 }
})";

// Null when the item is missing or is of another type, so the tests verify the pointer before
// using it.
LiveVisualizer* visualizerIn(QQuickView& view)
{
    return qobject_cast<LiveVisualizer*>(Ui::find(view, QStringLiteral("visualizer")));
}

// qFuzzyCompare() works relative to the size of its operands, so `level` must not be zero. An
// empty list counts as being at any level.
bool allAt(const QList<double>& values, double level)
{
    return std::all_of(values.cbegin(), values.cend(), [level](double v) { return qFuzzyCompare(v, level); });
}

// Allows up to 15 of 255 in each channel, so a trace of colour from smoothing at an edge still
// counts as black.
bool isBlack(const QColor& c)
{
    return c.red() < 16 && c.green() < 16 && c.blue() < 16;
}

} // namespace

class TestNowPlayingWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void visualizerFollowsActive();
    void visualizerBarsFollowTheLevel_data();
    void visualizerBarsFollowTheLevel();
    void visualizerHoldsStillInSilence();
    void visualizerSizeFollowsBars_data();
    void visualizerSizeFollowsBars();
    void visualizerDrawsGradientBarsFromTheBottom();
    void volumeControlReportsDragAndMute();
};

void TestNowPlayingWidgets::visualizerFollowsActive()
{
    UiFixture f;
    auto view = f.showQml(visualizerView);
    LiveVisualizer* visualizer = visualizerIn(*view);
    QVERIFY(visualizer);
    QCOMPARE(visualizer->targets(), QList<double>(4, 0.25));

    visualizer->setActive(true);
    // A set keeps distinct lists of targets, so five entries prove five different positions and
    // not five looks at the same one.
    std::set<QList<double>> seen;
    bool inRange = true;
    // The lambda is called again on every poll and takes a new sample each time. `inRange` stays
    // false after one bad sample, so the check after the loop covers all the samples taken. Lists
    // still at the starting level of 0.25 are not counted as movement.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<double> targets = visualizer->targets();
            inRange = inRange
                && std::all_of(targets.cbegin(), targets.cend(), [](double t) { return t >= 0.12 && t <= 1.0; });
            if (!allAt(targets, 0.25))
                seen.insert(targets);
            return seen.size() >= 5;
        }(),
        5000);
    QVERIFY(inRange);
    // The drawn bars follow the targets.
    QTRY_VERIFY(visualizer->barRect(0).height() != 25.0);

    // The targets drop to 0.18 at once, while the drawn bars need time to follow.
    visualizer->setActive(false);
    QVERIFY(allAt(visualizer->targets(), 0.18));
    // The bars glide down rather than jump: every level while moving was at least 0.25.
    QVERIFY(visualizer->barRect(3).height() > 18.0);
    // A target of 0.18 on a height of 100 is 18 pixels. The glide is accepted when it comes within
    // a hundredth of a pixel.
    QTRY_VERIFY(std::abs(visualizer->barRect(3).height() - 18.0) < 0.01);
    // Still: nothing moves the targets once the indicator stopped, over more than one of its periods.
    QTest::qWait(200);
    QVERIFY(allAt(visualizer->targets(), 0.18));

    // Active again, it moves again.
    visualizer->setActive(true);
    QTRY_VERIFY(!allAt(visualizer->targets(), 0.18));
}

void TestNowPlayingWidgets::visualizerBarsFollowTheLevel_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("higher");
    QTest::newRow("faint and moderate") << 0.1 << 0.4;
    QTest::newRow("moderate and loud") << 0.4 << 0.9;
    QTest::newRow("past the top counts as full") << 0.5 << 7.0;
}

// Every bar of a level twice as loud stands over every bar of the quieter one, wherever the wave is.
void TestNowPlayingWidgets::visualizerBarsFollowTheLevel()
{
    QFETCH(double, lower);
    QFETCH(double, higher);
    UiFixture f;
    auto view = f.showQml(visualizerView);
    LiveVisualizer* visualizer = visualizerIn(*view);
    QVERIFY(visualizer);
    visualizer->setActive(true);
    const auto targetsAt = [&](double level) {
        visualizer->setLevel(level);
        QSignalSpy moved(visualizer, &LiveVisualizer::targetsChanged);
        // Two periods: the first may have begun before the level changed.
        while (moved.size() < 2 && moved.wait(2000)) { }
        return visualizer->targets();
    };
    const QList<double> quiet = targetsAt(lower);
    const QList<double> loud = targetsAt(higher);
    QCOMPARE(loud.size(), 4);
    QVERIFY2(*std::min_element(loud.cbegin(), loud.cend()) > *std::max_element(quiet.cbegin(), quiet.cend()),
        qPrintable(QStringLiteral("%1 over %2").arg(loud.first()).arg(quiet.first())));
    QVERIFY(std::all_of(loud.cbegin(), loud.cend(), [](double t) { return t > 0.18 && t <= 1.0; }));
    // The drawn bars follow the targets.
    QTRY_VERIFY(std::abs(visualizer->barRect(0).height() - 100 * visualizer->targets().first()) < 25);
}

// Playing silence: the bars come down to rest and stay there, through the periods that follow.
void TestNowPlayingWidgets::visualizerHoldsStillInSilence()
{
    UiFixture f;
    auto view = f.showQml(visualizerView);
    LiveVisualizer* visualizer = visualizerIn(*view);
    QVERIFY(visualizer);
    visualizer->setActive(true);
    QTRY_VERIFY(!allAt(visualizer->targets(), 0.25));
    visualizer->setLevel(0);
    QTRY_VERIFY(allAt(visualizer->targets(), 0.18));
    QTRY_VERIFY(std::abs(visualizer->barRect(3).height() - 18.0) < 0.01);
    QSignalSpy moved(visualizer, &LiveVisualizer::targetsChanged);
    QSignalSpy steps(VisualizerClock::of(view.get()), &VisualizerClock::stepped);
    // The clock still runs while the indicator is on; many steps pass and no target moves.
    QTRY_VERIFY(steps.size() > 12);
    QCOMPARE(moved.size(), 0);
    QVERIFY(visualizer->active());
}

void TestNowPlayingWidgets::visualizerSizeFollowsBars_data()
{
    QTest::addColumn<int>("bars");
    QTest::addColumn<bool>("slim");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("thirdBarLeft");
    // Eight bars of 3.5 with seven gaps of 3 make 28 + 21 = 49. The third bar starts after two
    // steps of 3.5 + 3, at 13.
    QTest::newRow("wide bar") << 8 << false << 8 * 3.5 + 7 * 3.0 << 2 * 6.5;
    QTest::newRow("narrow bar") << 6 << false << 6 * 3.5 + 5 * 3.0 << 2 * 6.5;
    // Slim bars are 2.4 wide with gaps of 1.5: 19.2 + 10.5 = 29.7 in all, and the third bar starts
    // at 2 * 3.9 = 7.8.
    QTest::newRow("slim") << 8 << true << 8 * 2.4 + 7 * 1.5 << 2 * 3.9;
}

void TestNowPlayingWidgets::visualizerSizeFollowsBars()
{
    QFETCH(int, bars);
    QFETCH(bool, slim);
    QFETCH(double, width);
    QFETCH(double, thirdBarLeft);
    UiFixture f;
    auto view = f.showQml(R"(
Item {
    property int count
    property bool thin
    LiveVisualizer { objectName: "visualizer"; bars: parent.count; slim: parent.thin; height: 22 }
})",
        {{QStringLiteral("count"), bars}, {QStringLiteral("thin"), slim}});
    LiveVisualizer* visualizer = visualizerIn(*view);
    QVERIFY(visualizer);
    QCOMPARE(visualizer->implicitWidth(), width);
    // The QML sets no width, so the item takes its implicit one.
    QCOMPARE(visualizer->width(), width);
    const QRectF third = visualizer->barRect(2);
    QCOMPARE(third.left(), thirdBarLeft);
    QCOMPARE(third.width(), slim ? 2.4 : 3.5);
    // Aligned at the bottom, a quarter of the height at first.
    QCOMPARE(third.bottom(), 22.0);
    // A quarter of 22 is 5.5 pixels, so the bar reaches from 16.5 down to 22.
    QCOMPARE(third.height(), 22 * 0.25);
    QCOMPARE(visualizer->targets().size(), bars);
}

void TestNowPlayingWidgets::visualizerDrawsGradientBarsFromTheBottom()
{
    UiFixture f;
    auto view = f.showQml(visualizerView);
    QVERIFY(visualizerIn(*view));
    Ui::settle(*view);
    // Still and new: every bar is 25 pixels high, from y 85 to the bottom at 110.
    const QImage shown = view->grabWindow();
    // The bars cover x from 10 to 13.5, 16.5 to 20, 23 to 26.5 and 29.5 to 33. The columns tested
    // after the loop, 15, 21, 28 and 34, lie outside them. Item coordinates are used as image
    // pixels, which fits a device pixel ratio of 1.
    for (int bar = 0; bar < 4; ++bar) {
        // Half a bar is 1.75, and the cast cuts off the fraction: the centres are 11, 18, 24 and
        // 31.
        const int centre = int(10 + bar * 6.5 + 1.75);
        // Row 107 is just above the bottom edge at 110 and row 87 just below the top edge at 85,
        // so the samples sit near the two ends of the gradient.
        const QColor low = shown.pixelColor(centre, 107);
        const QColor high = shown.pixelColor(centre, 87);
        // Pink at the bottom, cyan towards the top.
        QVERIFY2(low.red() > 180 && low.red() > low.green(), qPrintable(low.name()));
        QVERIFY2(high.green() > 150 && high.red() < 100, qPrintable(high.name()));
        QVERIFY2(isBlack(shown.pixelColor(centre, 82)), "above the bar");
        QVERIFY2(isBlack(shown.pixelColor(centre, 112)), "below the bar");
    }
    // The gaps between the bars and the space after the last stay empty.
    for (int x : {15, 21, 28, 34})
        QVERIFY2(isBlack(shown.pixelColor(x, 100)), qPrintable(QString::number(x)));
}

void TestNowPlayingWidgets::volumeControlReportsDragAndMute()
{
    UiFixture f;
    auto view = f.showQml(R"(
VolumeControl {
    property int moves: 0
    objectName: "volume"
    volume: 0.2
    onChanged: moves++
})");
    QQuickItem* control = Ui::find(*view, QStringLiteral("volume"));
    QVERIFY(control);
    Ui::settle(*view);
    // Signals declared in QML have no C++ member to point to, so the spies need the string form.
    QSignalSpy changes(control, SIGNAL(changed(double)));
    QSignalSpy mutes(control, SIGNAL(toggleMute()));
    QQuickItem* mute = Ui::find(control, QStringLiteral("volumeMute"));
    QCOMPARE(mute->property("iconName").toString(), QStringLiteral("volume_down"));
    QCOMPARE(mute->property("tooltip").toString(), QStringLiteral("Disattiva audio"));
    QCOMPARE(Ui::find(control, QStringLiteral("volumeLabel"))->property("text").toString(), QStringLiteral("20"));

    // Drag the thumb from 0.2 towards the right end, step by step.
    QQuickItem* slider = Ui::find(control, QStringLiteral("volumeSlider"));
    QQuickItem* handle = slider->property("handle").value<QQuickItem*>();
    QVERIFY(handle);
    // The mouse events go to the window, so the middle of the thumb is converted from its own
    // coordinates to those of the scene.
    const QPointF start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
    // Six moves of 30 pixels end at 180, where the button is let go. A single jump would not show
    // that changes are reported during the drag.
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(view.get(), (start + QPointF(step * 30, 0)).toPoint());
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, (start + QPointF(180, 0)).toPoint());
    // One of the six moves may pass without a change.
    QVERIFY2(changes.size() >= 5, qPrintable(QString::number(changes.size())));
    double previous = 0.2;
    // Dragging to the right must raise the value with each report, without repeats and without
    // passing 1.0.
    for (const QList<QVariant>& change : changes) {
        const double value = change.at(0).toDouble();
        QVERIFY(value > previous && value <= 1.0);
        previous = value;
    }
    // The last change is where the thumb was let go, well to the right of where it started.
    QCOMPARE(previous, slider->property("value").toDouble());
    QVERIFY(previous > 0.4);
    // The handler written in QML ran as often as the spy recorded the signal.
    QCOMPARE(control->property("moves").toInt(), changes.size());

    Ui::click(mute);
    QCOMPARE(mutes.size(), 1);

    // The owner's new volume is what the control shows.
    control->setProperty("volume", 0.0);
    QCOMPARE(mute->property("iconName").toString(), QStringLiteral("volume_off"));
    QCOMPARE(mute->property("tooltip").toString(), QStringLiteral("Riattiva audio"));
    QCOMPARE(Ui::find(control, QStringLiteral("volumeLabel"))->property("text").toString(), QStringLiteral("Mute"));
    // The drag has moved the slider itself, yet it must still follow the volume set from outside.
    QCOMPARE(slider->property("value").toDouble(), 0.0);
}

QTEST_MAIN(TestNowPlayingWidgets)
#include "tst_now_playing_widgets.moc"
