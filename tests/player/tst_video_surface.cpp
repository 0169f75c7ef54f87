/*
 * Plays a test station in a QML window and judges video by images grabbed from that window, and
 * audio by the titles that arrive. One server, one player and one view are built in initTestCase
 * and shared by the slots. Qt Test runs the slots in the order they are declared, so the early
 * ones switch a single engine between video and audio and back. Two helpers start the station in
 * either mode and check the result.
 */
#include "player_test_support.h"
#include "render/scene_backend.h"
#include "services/player/mpv_player.h"
#include "services/player/video_controller.h"
#include "services/player/video_surface.h"
#include "support/picture_checks.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace PlayerTest;
using Pictures::changedShare;
using Pictures::inspect;

namespace {

// The Loader lets a test destroy and recreate the surface while the window stays. The object names
// are what findChild looks for, so they must match the strings in the slots.
const char* const surfaceQml = R"(
import QtQuick
import Vellora

Item {
    id: root
    required property var player
    width: 480
    height: 360
    Loader {
        objectName: "loader"
        anchors.fill: parent
        sourceComponent: VideoSurface {
            objectName: "surface"
            controller: root.player.videoController
        }
    }
}
)";

// QT_QUICK_BACKEND=software runs the same checks on the software scene graph.
bool softwareScene()
{
    // With the variable unset this compares an empty string, gives false, and the run uses OpenGL.
    return qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
}

} // namespace

// The video surface in a real window under Xvfb: libmpv's OpenGL render API draws the engine's video,
// or its software render API on the software scene graph.
class TestVideoSurface : public QObject {
    Q_OBJECT
public:
    // Qt Test calls this before it creates the application object. The graphics API has to be
    // chosen before the first window sets up its scene graph.
    static void initMain()
    {
        QQuickWindow::setGraphicsApi(softwareScene() ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startServer(m_server));
        m_player = std::make_unique<StationPlayer>(&MpvPlayer::create, shortTiming());
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(m_view->engine());
        component.setData(surfaceQml, QUrl(QStringLiteral("qrc:/VelloraTest/Surface.qml")));
        if (component.isLoading())
            QTRY_VERIFY(!component.isLoading());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The QML root declares player as required, so it must be set during creation; setting it
        // afterwards would be too late.
        QObject* root
            = component.createWithInitialProperties({{QStringLiteral("player"), QVariant::fromValue(m_player.get())}});
        QVERIFY(root);
        m_view->setContent(QUrl(), &component, root);
        m_view->resize(480, 360);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Stops the run if the scene graph that came up is not the one asked for. A failed
        // initTestCase keeps the other slots from running.
        QCOMPARE(SceneBackend::isSoftware(m_view.get()), softwareScene());
        // The station carries an audio address and a video address; the flag given to playStation
        // chooses the mode.
        m_station = station(40, QStringLiteral("Tele Test"), m_server.url(QStringLiteral("/live/tone.mp3")),
            m_server.url(QStringLiteral("/live/video.ts")));
    }

    void cleanupTestCase()
    {
        // The window and its surface go first, then the engine (the renderer shares the core).
        m_view.reset();
        m_player.reset();
    }

    void showsMovingPictures() { playVideoAndCheckPictures(); }

    void audioAfterVideoStillFollowsTitles() { playAudioAndCheckTitles(); }

    void videoAgainAfterAudio() { playVideoAndCheckPictures(); }

    void audioAgainStillFollowsTitles() { playAudioAndCheckTitles(); }

    void surfaceCanGoWhileVideoPlays()
    {
        playVideoAndCheckPictures();
        QObject* loader = m_view->rootObject()->findChild<QObject*>(QStringLiteral("loader"));
        QVERIFY(loader);
        VideoController* controller = m_player->videoController();
        QVERIFY(controller);
        // An inactive Loader lets go of its item, but the deletion may wait for the event loop, so
        // the checks below poll instead of looking once.
        loader->setProperty("active", false);
        // Freeing the render context drops libmpv's video track: playback must go on without it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->rootObject()->findChild<QQuickItem*>(QStringLiteral("surface")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!controller->renderReady(), 5000);
        QVERIFY(m_player->isPlaying());
        // A new surface takes the video up again.
        loader->setProperty("active", true);
        // This is the controller fetched before the surface went: the new surface has to make the
        // same one ready again.
        QTRY_VERIFY_WITH_TIMEOUT(controller->renderReady(), 5000);
        Pictures::Summary p;
        // The condition assigns p on every try, so the values logged below belong to the last
        // image grabbed.
        QTRY_VERIFY_WITH_TIMEOUT((p = inspect(m_view->grabWindow())).nonBlack > 0.5, 10000);
        qInfo() << "after a new surface:" << p.nonBlack << p.colours;
        QVERIFY(p.nonBlack > 0.5);
        QVERIFY(m_player->isPlaying());
        playAudioAndCheckTitles();
    }

    // The pictures are drawn at the surface's size: a larger window is filled to its corners.
    void picturesFollowTheSurfaceSize()
    {
        playVideoAndCheckPictures();
        // A QQuickView by default does not resize its root item with the window, so both are set.
        // The corner checked below starts at x = 0.8 * 640 = 512 and y = 0.8 * 480 = 384, wholly
        // outside the old 480 x 360 area.
        m_view->rootObject()->setSize(QSizeF(640, 480));
        m_view->resize(640, 480);
        const auto filled = [](const QImage& picture) {
            return picture.size() == QSize(640, 480) && Pictures::brightness(picture, QRectF(0.8, 0.8, 0.2, 0.2)) > 40
                && inspect(picture).nonBlack > 0.5;
        };
        QTRY_VERIFY_WITH_TIMEOUT(filled(m_view->grabWindow()), 10000);
        m_view->rootObject()->setSize(QSizeF(480, 360));
        m_view->resize(480, 360);
        QTRY_VERIFY_WITH_TIMEOUT(showsVideo(m_view->grabWindow()), 10000);
    }

private:
    // A failed check returns from this helper only; the calling slot goes on with its next line.
    void playVideoAndCheckPictures()
    {
        const Status started = await(m_player->playStation(m_station, true));
        QVERIFY2(started.ok(), qPrintable(started.error()));
        QVERIFY(m_player->videoMode());
        QVERIFY(m_player->videoController());
        QVERIFY(m_player->videoController()->renderReady());
        // The first pictures, then the next one that differs from them.
        QImage first;
        // Each try grabs the window anew, and first keeps the last grab, which is the one that
        // passed.
        QTRY_VERIFY_WITH_TIMEOUT(showsVideo(first = m_view->grabWindow()), 10000);
        QImage second;
        QTRY_VERIFY_WITH_TIMEOUT(changedShare(first, second = m_view->grabWindow()) > 0.005, 10000);
        const Pictures::Summary a = inspect(first);
        const Pictures::Summary b = inspect(second);
        const double moved = changedShare(first, second);
        qInfo() << "non-black" << a.nonBlack << b.nonBlack << "colours" << a.colours << b.colours << "changed" << moved;
        QVERIFY(a.nonBlack > 0.5);
        // The wait above asks only for a difference, which a picture gone black would also give,
        // so the second image is checked for content too.
        QVERIFY(b.nonBlack > 0.5);
        QVERIFY(a.colours > 20);
        QVERIFY(moved > 0.005);
    }

    void playAudioAndCheckTitles()
    {
        const Status started = await(m_player->playStation(m_station, false));
        QVERIFY2(started.ok(), qPrintable(started.error()));
        QVERIFY(!m_player->videoMode());
        QVERIFY(!m_player->videoController());
        QTRY_VERIFY_WITH_TIMEOUT(m_player->mediaTitle().has_value(), 8000);
        const QString first = *m_player->mediaTitle();
        // A second, different title shows that the stream is still being read, not just that it
        // was opened.
        QTRY_VERIFY_WITH_TIMEOUT(m_player->mediaTitle() != first, 8000);
        QVERIFY(m_player->mediaTitle()->startsWith(QStringLiteral("Titolo ")));
        // The surface lost its controller and shows black.
        QTRY_VERIFY_WITH_TIMEOUT(inspect(m_view->grabWindow()).nonBlack < 0.05, 5000);
    }

    // Both limits are needed: a plain coloured fill passes the first but has too few colours for
    // the second.
    static bool showsVideo(const QImage& picture)
    {
        const Pictures::Summary summary = inspect(picture);
        return summary.nonBlack > 0.5 && summary.colours > 20;
    }

    // Members are destroyed in reverse order, so the server declared first outlasts the player and
    // the view that use it.
    StreamServer m_server;
    std::unique_ptr<StationPlayer> m_player;
    std::unique_ptr<QQuickView> m_view;
    Station m_station;
};

QTEST_MAIN(TestVideoSurface)
#include "tst_video_surface.moc"
