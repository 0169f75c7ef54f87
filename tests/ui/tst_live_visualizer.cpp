/*
 * Watches a real window to see where the visualizer draws and when it stops. Once active, it
 * paints its moving bars on a surface of its own, so the window need not redraw; inactive or
 * unmapped, it has no surface. Both tests load the same small scene, find the item by object name
 * and compare counters for paints, frames and target changes. They need an X11 session, because
 * the window is unmapped through xcb.
 */
#include "ui_fixture.h"
#include "widgets/live_visualizer.h"
#include "widgets/visualizer_surface.h"

#include <QSignalSpy>
#include <QtTest>

#include <xcb/xcb.h>

namespace {

// Position and height are repeated in the geometry check below. The width is not set here, so that
// check reads it from the item.
const QByteArray view = R"(
Rectangle {
    color: "black"
    LiveVisualizer { objectName: "visualizer"; x: 10; y: 10; bars: 4; height: 100 }
})";

// Maps or unmaps the window from outside, as a window manager does when it minimizes or restores it.
void setMapped(QWindow& window, bool mapped)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    if (mapped)
        xcb_map_window(x11->connection(), xcb_window_t(window.winId()));
    else
        xcb_unmap_window(x11->connection(), xcb_window_t(window.winId()));
    // xcb buffers requests, so without the flush the server might not see the change while the
    // test waits for it.
    xcb_flush(x11->connection());
}

} // namespace

class TestLiveVisualizer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void movingBarsRepaintOnlyTheirOwnSurface();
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
    const VisualizerSurface* surface = visualizer->surface();
    QCOMPARE(surface->geometry(), QRect(10, 10, int(visualizer->width()), 100));
    // The bars keep moving in the child window while the window itself draws no frame.
    QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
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

void TestLiveVisualizer::nothingMovesOrDrawsWhileUnmapped()
{
    UiFixture f;
    auto window = f.showQml(view);
    auto* visualizer = qobject_cast<LiveVisualizer*>(Ui::find(*window, QStringLiteral("visualizer")));
    QVERIFY(visualizer);
    visualizer->setActive(true);
    QTRY_VERIFY(visualizer->surface());

    setMapped(*window, false);
    QTRY_VERIFY(!window->isExposed());
    QVERIFY(!visualizer->surface());
    // Both spies start after the window is no longer exposed; what came before does not count
    // against the half second of silence. They also serve below, where a count above zero must
    // come from after the window was mapped again.
    QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
    QSignalSpy moves(visualizer, &LiveVisualizer::targetsChanged);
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
