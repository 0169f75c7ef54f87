/*
 * Grabs frames of the window and compares pixels to prove that the visualizer's bars and the
 * pop-in are drawn by the software scene graph itself. The backend is chosen before the
 * application object exists. Both tests then confirm it, load a small QML view and wait until the
 * picture or the animation is where it should be. The expected places come from the controls' own
 * geometry or from the numbers in the QML text, so a change to those views has to be carried over
 * to the checks.
 */
#include "render/live_visualizer.h"
#include "render/pop_in_motion.h"
#include "render/scene_backend.h"
#include "support/picture_checks.h"
#include "ui_fixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The black ground makes stray paint visible, and the margin of 10 leaves room to look for it. The
// middle property hands the theme's colour to the C++ side, so the test does not repeat its value.
const QByteArray visualizerView = R"(
Rectangle {
    color: "black"
    property color middle: Theme.visualizer.middle
    LiveVisualizer { objectName: "visualizer"; x: 10; y: 10; bars: 4; height: 100; level: 0.6 }
})";

// The loader starts inactive, and the alias lets the test switch it on once the window has
// settled. Otherwise the motion could be over before anything watches it. At rest the bubble
// covers x from 20 to 220 and y from 40 to 76.
const QByteArray popInView = R"(
Rectangle {
    width: 320; height: 200
    color: "#203040"
    property alias shown: loader.active
    Loader {
        id: loader
        active: false
        x: 20; y: 40
        sourceComponent: Rectangle {
            objectName: "bubble"
            width: 200; height: 36; radius: 14
            color: "#DB2777"
            opacity: motion.entry
            transform: Translate { y: motion.rise }
            PopInMotion { id: motion; objectName: "motion"; duration: 600; offset: 12 }
        }
    }
})";

// Adds up the differences of red, green and blue and leaves alpha out, so the result runs from 0
// to 765. The bubble's #DB2777 and the ground's #203040 are 187 + 9 + 55 = 251 apart, which a
// tolerance of 12 cannot confuse.
int distance(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

} // namespace

// The level indicator and the feed's pop-in on Qt Quick's software scene graph, which draws no custom
// geometry and has no OpenGL frame to read back: both stay in the scene there.
class TestSoftwareSceneMotion : public QObject {
    Q_OBJECT
public:
    // Qt Test calls initMain before it creates the application object. The graphics API has to be
    // set before the first window exists, so initTestCase would be a riskier place for it.
    static void initMain() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void barsAreDrawnByTheScene_data();
    void barsAreDrawnByTheScene();
    void popInPlaysInTheScene();
};

void TestSoftwareSceneMotion::barsAreDrawnByTheScene_data()
{
    QTest::addColumn<bool>("active");
    QTest::newRow("still") << false;
    QTest::newRow("moving") << true;
}

void TestSoftwareSceneMotion::barsAreDrawnByTheScene()
{
    QFETCH(bool, active);
    UiFixture f;
    auto window = f.showQml(visualizerView);
    // Without this check the test could pass on another backend and say nothing about the software
    // one.
    QVERIFY(SceneBackend::isSoftware(window.get()));
    auto* visualizer = qobject_cast<LiveVisualizer*>(Ui::find(*window, QStringLiteral("visualizer")));
    QVERIFY(visualizer);
    const QColor middle = window->rootObject()->property("middle").value<QColor>();
    visualizer->setActive(active);
    Ui::settle(*window);

    // Tells whether one picture shows all the bars. A bar lower than 8 pixels fails, as its middle
    // would be too close to its ends to judge. The centre is rounded to a whole pixel, so the
    // colour only has to be near.
    const auto barsShown = [&](const QImage& picture) {
        for (int i = 0; i < visualizer->bars(); ++i) {
            // Halfway up a bar its gradient passes the theme's middle colour.
            const QRectF bar = visualizer->mapRectToScene(visualizer->barRect(i));
            if (bar.height() < 8)
                return false;
            if (distance(picture.pixel(bar.center().toPoint()), middle) > 60)
                return false;
        }
        return true;
    };
    // The retry evaluates the whole expression again, so each attempt looks at a newly grabbed
    // frame.
    QTRY_VERIFY(barsShown(window->grabWindow()));
    // Nothing is painted beside or above the bars.
    const QImage picture = window->grabWindow();
    const QRectF area = visualizer->mapRectToScene(QRectF(0, 0, visualizer->width(), visualizer->height()));
    QCOMPARE(picture.pixel(QPoint(int(area.right()) + 4, int(area.center().y()))), qRgb(0, 0, 0));
    const QRectF first = visualizer->mapRectToScene(visualizer->barRect(0));
    QCOMPARE(picture.pixel(QPoint(int(first.center().x()), int(first.top()) - 3)), qRgb(0, 0, 0));
    QVERIFY(!visualizer->surface());
    if (!active)
        return;
    // Moving, the bars the scene shows follow their targets.
    QImage next;
    // The assignment inside the check grabs a new frame at each attempt and compares it with the
    // same earlier picture, until enough of it has changed.
    QTRY_VERIFY(Pictures::changedShare(picture, next = window->grabWindow()) > 0.0005);
    QVERIFY(!visualizer->surface());
}

void TestSoftwareSceneMotion::popInPlaysInTheScene()
{
    UiFixture f;
    auto window = f.showQml(popInView);
    QVERIFY(SceneBackend::isSoftware(window.get()));
    Ui::settle(*window);
    window->rootObject()->setProperty("shown", true);
    PopInMotion* motion = nullptr;
    // The loader's content may not be there at once, so the pointer is assigned inside the retried
    // expression and is valid from here on.
    QTRY_VERIFY((motion = qobject_cast<PopInMotion*>(Ui::find(*window, QStringLiteral("motion")))));
    QSignalSpy steps(motion, &PopInMotion::entryChanged);
    QTRY_COMPARE(motion->entry(), 1.0);
    // A jump straight to the end would give a single change. More than five show that the motion
    // was played in steps, even if some passed before the spy was attached.
    QVERIFY(steps.size() > 5);
    QVERIFY(!motion->surface());
    QCOMPARE(motion->rise(), 0.0);
    // At rest the bubble stands in its place, fully drawn.
    const QImage picture = window->grabWindow();
    // The bubble's centre is at x = 20 + 200 / 2 = 120 and y = 40 + 36 / 2 = 58. The second point
    // lies 10 pixels above its top edge, where just the ground may show.
    QVERIFY(distance(picture.pixel(120, 58), QColor("#DB2777")) < 12);
    QVERIFY(distance(picture.pixel(120, 30), QColor("#203040")) < 12);
}

QTEST_MAIN(TestSoftwareSceneMotion)
#include "tst_software_scene_motion.moc"
