#include "main_window.h"
#include "splash_overlay.h"

#include <QGuiApplication>
#include <QtTest>

#include <atomic>

namespace {

// The native splash over `window`, or null once it has gone.
SplashOverlay* splashOver(QWindow& window)
{
    for (QWindow* candidate : QGuiApplication::allWindows()) {
        if (candidate->parent() == &window) {
            if (auto* splash = dynamic_cast<SplashOverlay*>(candidate))
                return splash;
        }
    }
    return nullptr;
}

} // namespace

// The host's main window under a real display: the native splash covers it until its first frame.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void splashLeavesAtTheFirstDrawnFrame();
};

void TestMainWindow::splashLeavesAtTheFirstDrawnFrame()
{
    MainWindow window;
    std::atomic<int> frames = 0;
    // Counted on the render thread as each frame is swapped.
    connect(
        &window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; }, Qt::DirectConnection);
    window.showWithSplash();

    SplashOverlay* splash = splashOver(window);
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->geometry(), QRect(QPoint(0, 0), window.size()));
    int framesWhenGone = -1;
    connect(splash, &QObject::destroyed, this, [&frames, &framesWhenGone] { framesWhenGone = frames; });

    QTRY_VERIFY(!splashOver(window));
    QVERIFY2(framesWhenGone >= 1, "the splash left before the window had drawn a frame");
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
