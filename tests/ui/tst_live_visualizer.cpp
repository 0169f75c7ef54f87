/*
 * Checks that an active LiveVisualizer draws its bars in a child window of their own, so that
 * moving them costs the QML scene no frames. Three tests load a small QML view through UiFixture,
 * find the item by its object name and follow its surface(), which is null while the item is off
 * or its window is unmapped. The fourth drives a bare VisualizerSurface without QML and counts its
 * paints. The tests run on X11, as one of them unmaps the window through xcb.
 */
#include "render/live_visualizer.h"
#include "render/visualizer_surface.h"
#include "ui_fixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <xcb/xcb.h>

namespace {

// Neither width nor active is set: the item keeps the width it gives itself, and the tests turn it
// on when they are ready.
const QByteArray view = R"(
Rectangle {
    color: "black"
    LiveVisualizer { objectName: "visualizer"; x: 10; y: 10; bars: 4; height: 100; level: 0.6 }
})";

// A row that leaves the bars more room than they take, as the now-playing card does.
const QByteArray wideView = R"(
Rectangle {
    color: "black"
    LiveVisualizer { objectName: "visualizer"; x: 10; y: 10; bars: 4; width: 600; height: 40; active: true; level: 0.6 }
})";

// Maps or unmaps the window from outside, as a window manager does when it minimizes or restores it.
void setMapped(QWindow& window, bool mapped)
{
    // Null on any platform but X11, where the requests below would have no connection to go to.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    if (mapped)
        xcb_map_window(x11->connection(), xcb_window_t(window.winId()));
    else
        xcb_unmap_window(x11->connection(), xcb_window_t(window.winId()));
    // xcb only queues requests; without the flush the server might not see this one while the
    // caller already waits for its effect.
    xcb_flush(x11->connection());
}

} // namespace

class TestLiveVisualizer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void movingBarsRepaintOnlyTheirOwnSurface();
    void surfaceCoversOnlyTheBars();
    void surfaceRepaintsOnlyWhatChanges_data();
    void surfaceRepaintsOnlyWhatChanges();
    void nothingMovesOrDrawsWhileUnmapped();
};

void TestLiveVisualizer::movingBarsRepaintOnlyTheirOwnSurface()
{
    UiFixture f;
    auto window = f.showQml(view);
    auto* visualizer = qobject_cast<LiveVisualizer*>(Ui::find(*window, QStringLiteral("visualizer")));
    QVERIFY(visualizer);
    Ui::settle(*window);
    QVERIFY(!visualizer->surface());

    visualizer->setActive(true);
    QTRY_VERIFY(visualizer->surface());
    // Held on to because surface() gives null once the item is off, while the last check still
    // asks this very window whether it is hidden.
    const VisualizerSurface* surface = visualizer->surface();
    QCOMPARE(surface->geometry(), QRect(10, 10, int(visualizer->width()), 100));
    // The bars keep moving in the child window while the window itself draws no frame.
    QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
    // Both are starting points: more than ten further paints show lasting movement, and changed
    // targets show that the bars were not just redrawn in place.
    const int paints = surface->paints();
    const QList<double> targets = visualizer->targets();
    QTRY_VERIFY(surface->paints() > paints + 10);
    QVERIFY(visualizer->targets() != targets);
    QCOMPARE(frames.size(), 0);

    // Still, the bars are the scene's again.
    visualizer->setActive(false);
    QVERIFY(!visualizer->surface());
    QVERIFY(!surface->isVisible());
}

// The item is 600 pixels wide, yet its surface is 24: 4 × 3.5 + 3 × 3 = 23, plus one pixel for the
// edge.
void TestLiveVisualizer::surfaceCoversOnlyTheBars()
{
    UiFixture f;
    auto window = f.showQml(wideView);
    auto* visualizer = qobject_cast<LiveVisualizer*>(Ui::find(*window, QStringLiteral("visualizer")));
    QVERIFY(visualizer);
    QTRY_VERIFY(visualizer->surface());
    // Four bars of 3.5 px with gaps of 3 px, and the last one's smoothed edge.
    QCOMPARE(visualizer->surface()->geometry(), QRect(10, 10, 24, 40));
}

void TestLiveVisualizer::surfaceRepaintsOnlyWhatChanges_data()
{
    QTest::addColumn<QList<QRectF>>("next");
    QTest::addColumn<bool>("newBackdrop");
    QTest::addColumn<bool>("painted");

    // Each bar is left, top, width, height. Both stand on the bottom of a surface 40 high: 10 + 30
    // and 20 + 20.
    const QList<QRectF> bars{{0, 10, 3.5, 30}, {6.5, 20, 3.5, 20}};
    QTest::newRow("same bars") << bars << false << false;
    QTest::newRow("less than a quarter pixel lower")
        << QList<QRectF>{{0, 10.1, 3.5, 29.9}, {6.5, 20, 3.5, 20}} << false << false;
    // The top goes from 10 to 9.75, exactly a quarter pixel, which already counts as a change; the
    // 0.1 of the row before does not.
    QTest::newRow("a quarter pixel higher")
        << QList<QRectF>{{0, 9.75, 3.5, 30.25}, {6.5, 20, 3.5, 20}} << false << true;
    QTest::newRow("one bar gone") << QList<QRectF>{{0, 10, 3.5, 30}, {6.5, 40, 3.5, 0}} << false << true;
    QTest::newRow("same bars on a new backdrop") << bars << true << true;
}

void TestLiveVisualizer::surfaceRepaintsOnlyWhatChanges()
{
    QFETCH(QList<QRectF>, next);
    QFETCH(bool, newBackdrop);
    QFETCH(bool, painted);

    QWindow window;
    window.resize(100, 100);
    VisualizerSurface surface(&window);
    surface.setGeometry(10, 10, 20, 40);
    window.show();
    surface.show();
    // Painting needs an exposed window, so the bars are handed over only after this.
    QTRY_VERIFY(surface.isExposed());
    const VisualizerSurface::Look look{3.5, Qt::red, Qt::green, Qt::blue};
    QImage backdrop(20, 40, QImage::Format_RGB32);
    backdrop.fill(Qt::black);
    surface.setBackdrop(backdrop);
    surface.setBars({{0, 10, 3.5, 30}, {6.5, 20, 3.5, 20}}, look);
    // The first paint has to be over before the count is taken, or it would be mistaken for one
    // caused by the change.
    QTRY_VERIFY(surface.paints() > 0);
    const int paints = surface.paints();

    if (newBackdrop) {
        backdrop.fill(Qt::darkGray);
        surface.setBackdrop(backdrop);
    }
    surface.setBars(next, look);
    // No event loop runs before this check, so the paint must happen within the calls above. A new
    // backdrop and the bars after it add one paint together, not two.
    QCOMPARE(surface.paints(), painted ? paints + 1 : paints);
}

void TestLiveVisualizer::nothingMovesOrDrawsWhileUnmapped()
{
    UiFixture f;
    auto window = f.showQml(view);
    auto* visualizer = qobject_cast<LiveVisualizer*>(Ui::find(*window, QStringLiteral("visualizer")));
    QVERIFY(visualizer);
    visualizer->setActive(true);
    QTRY_VERIFY(visualizer->surface());

    // The item stays active throughout: only the window's disappearance may stop it.
    setMapped(*window, false);
    QTRY_VERIFY(!window->isExposed());
    QVERIFY(!visualizer->surface());
    // Both spies start once the window is known to be hidden, so that frames and moves on the way
    // there are not counted.
    QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
    QSignalSpy moves(visualizer, &LiveVisualizer::targetsChanged);
    // Several of the bars' periods go by unseen: none may draw or move.
    QTest::qWait(500);
    QCOMPARE(frames.size(), 0);
    QCOMPARE(moves.size(), 0);

    // Shown again, it draws and moves again.
    setMapped(*window, true);
    QTRY_VERIFY(window->isExposed());
    QTRY_VERIFY(frames.size() > 0);
    QTRY_VERIFY(moves.size() > 0);
    QTRY_VERIFY(visualizer->surface());
}

QTEST_MAIN(TestLiveVisualizer)
#include "tst_live_visualizer.moc"
