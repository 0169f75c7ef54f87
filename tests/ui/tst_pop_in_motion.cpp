/*
 * Checks the two ways an entry animation can run: in a surface of its own while the scene stands
 * still, or step by step in the scene. Each test loads the same small scene, lets it settle, then
 * activates a Loader whose bubble holds the motion, and polls until the motion can be found. A
 * free item gets a surface, a covered one does not, and one that is moved on its way loses it and
 * finishes in the scene.
 */
#include "render/pop_in_motion.h"
#include "render/pop_in_surface.h"
#include "ui_fixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Long enough that the surface is always ready in time, even on a busy machine.
const QByteArray view = R"(
Rectangle {
    width: 320; height: 200
    color: "#203040"
    property alias shown: loader.active
    property alias itemY: loader.y
    property alias covered: cover.visible
    Loader {
        id: loader
        active: false
        x: 20; y: 40
        sourceComponent: Rectangle {
            objectName: "bubble"
            width: 200; height: 36; radius: 14
            color: Qt.rgba(0.86, 0.15, 0.47, 0.18)
            border.color: "#DB2777"
            opacity: motion.entry
            transform: Translate { y: motion.rise }
            PopInMotion { id: motion; objectName: "motion"; duration: 1500; offset: 12 }
            Text { anchors.centerIn: parent; text: "ciao"; color: "white" }
        }
    }
    Rectangle { id: cover; visible: false; x: 0; y: 50; width: 320; height: 8; color: "white" }
})";

// Null until the Loader has made its item, so callers poll it.
PopInMotion* motionIn(QQuickView& window)
{
    return qobject_cast<PopInMotion*>(Ui::find(window, QStringLiteral("motion")));
}

} // namespace

class TestPopInMotion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void plainViewMovesInItsOwnSurface();
    void coveredItemMovesInTheScene();
    void itemThatMovesFinishesInTheScene();
};

void TestPopInMotion::plainViewMovesInItsOwnSurface()
{
    UiFixture f;
    auto window = f.showQml(view);
    Ui::settle(*window);
    QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
    window->rootObject()->setProperty("shown", true);
    PopInMotion* motion = nullptr;
    QTRY_VERIFY((motion = motionIn(*window)));
    // The height of 48 expected below is the bubble's 36 plus the offset of 12.
    QTRY_VERIFY(motion->surface());
    // The child window covers the item's way from its start, `offset` lower, to its place.
    QCOMPARE(motion->surface()->geometry(), QRect(20, 40, 200, 48));
    const qsizetype framesWhenShown = frames.size();
    QSignalSpy scene(motion, &PopInMotion::entryChanged);
    // Past half-way in the surface, the scene must show no trace of the motion: entry still 0, no
    // signal and no new frame.
    QTRY_VERIFY(motion->surface()->entry() > 0.5);
    QCOMPARE(motion->entry(), 0.0);
    QCOMPARE(scene.size(), 0);
    QCOMPARE(frames.size(), framesWhenShown);

    // At rest the scene draws the item, and the surface goes after that frame.
    QTRY_COMPARE(motion->entry(), 1.0);
    QTRY_VERIFY(!motion->surface());
    QCOMPARE(motion->rise(), 0.0);
    // A scene animated for the whole 1500 ms would swap far more than two frames, so this bound
    // tells the two ways apart.
    QVERIFY(frames.size() <= framesWhenShown + 2);
}

void TestPopInMotion::coveredItemMovesInTheScene()
{
    UiFixture f;
    auto window = f.showQml(view);
    QObject* root = window->rootObject();
    // The cover spans y 50 to 58 over the full width and the bubble rests at 40 to 76, so they
    // cross. It is shown before the item, which therefore starts out covered.
    root->setProperty("covered", true);
    Ui::settle(*window);
    root->setProperty("shown", true);
    PopInMotion* motion = nullptr;
    QTRY_VERIFY((motion = motionIn(*window)));
    QSignalSpy scene(motion, &PopInMotion::entryChanged);
    QTRY_COMPARE(motion->entry(), 1.0);
    // The spy starts only once the motion is found and can miss the first steps, so the check asks
    // for many changes, not an exact number.
    QVERIFY(scene.size() > 10);
    QVERIFY(!motion->surface());
}

void TestPopInMotion::itemThatMovesFinishesInTheScene()
{
    UiFixture f;
    auto window = f.showQml(view);
    QObject* root = window->rootObject();
    Ui::settle(*window);
    root->setProperty("shown", true);
    PopInMotion* motion = nullptr;
    QTRY_VERIFY((motion = motionIn(*window)));
    QTRY_VERIFY(motion->surface());

    // Takes the item from y 40 to 100 while its surface is still moving.
    root->setProperty("itemY", 100);
    QTRY_VERIFY(!motion->surface());
    // Strictly between the ends: the scene goes on from a part-way value, neither back at 0 nor
    // already at 1.
    QVERIFY(motion->entry() > 0);
    QVERIFY(motion->entry() < 1);
    QTRY_COMPARE(motion->entry(), 1.0);
}

QTEST_MAIN(TestPopInMotion)
#include "tst_pop_in_motion.moc"
