// The real program's controls over a station's own video: they show when the pointer moves over the
// video and are gone without it; full screen fills the window with the video alone, and Escape, F and
// the button bring back the same layout; Space pauses.
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/picture_checks.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Passed to both the play and toggleWatch calls and to ShownState::playing, so the waits are for
// the same station that was started.
constexpr qint64 videoStation = 7;

// The item's frame in the window, null when no visible item has that name.
QRect frameOf(AutomationClient& app, const QString& objectName)
{
    // The program is asked anew on each call and nothing is cached, so the tests can poll this
    // function until an item appears or goes.
    const QJsonObject answer
        = app.send({{QStringLiteral("cmd"), QStringLiteral("geometry")}, {QStringLiteral("objectName"), objectName}});
    // A failed answer becomes a null QRect, which is why the tests read isNull() as "not shown"
    // and its negation as "shown".
    if (!answer.value(QStringLiteral("ok")).toBool())
        return {};
    const QJsonObject g = answer.value(QStringLiteral("result")).toObject();
    // QJsonValue::toInt gives 0 for an absent field and for a number with a fraction, so the exact
    // comparisons below rely on whole numbers in the answer.
    return QRect(g.value(QStringLiteral("x")).toInt(), g.value(QStringLiteral("y")).toInt(),
        g.value(QStringLiteral("width")).toInt(), g.value(QStringLiteral("height")).toInt());
}

// Sends a command with one named field and reduces the answer to its ok flag; an answer without
// the flag counts as a failure. Hover and click pass objectName, key passes key, and screenshot
// passes path.
bool send(AutomationClient& app, const QString& cmd, const QString& field, const QString& value)
{
    return app.send({{QStringLiteral("cmd"), cmd}, {field, value}}).value(QStringLiteral("ok")).toBool();
}

// A plain function, so that it can be handed to waitForState as it is and negated in a lambda. A
// state without the field counts as windowed.
bool fullScreen(const QJsonObject& s)
{
    return s.value(QStringLiteral("windowFullScreen")).toBool();
}

} // namespace

class TestVideoControls : public QObject {
    Q_OBJECT
private slots:
    // One long scenario, because the checks after full screen compare with the pane and window
    // frames measured before it.
    void controlsShowAndFullScreenComesBack();
};

void TestVideoControls::controlsShowAndFullScreenComesBack()
{
    // Locals are destroyed in reverse order, so the client goes first, then its profile folder,
    // and the service last.
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    QVERIFY(app.call(QStringLiteral("play"), {videoStation}, 60000).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(videoStation)));
    QVERIFY(app.call(QStringLiteral("toggleWatch"), {videoStation}, 60000).value(QStringLiteral("ok")).toBool());
    // Both flags must hold in the same state, so a video mode with playback stopped does not pass.
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("isPlaying")).toBool() && s.value(QStringLiteral("videoMode")).toBool();
    }));
    // The state can change before the item is laid out, so the surface is polled first. The pane
    // is then measured once, as the reference for the layout that Escape must restore.
    QTRY_VERIFY_WITH_TIMEOUT(!frameOf(app, QStringLiteral("stationVideoSurface")).isNull(), 15000);
    const QRect pane = frameOf(app, QStringLiteral("stationVideoPane"));
    QVERIFY(!pane.isNull());
    const QJsonArray windowed = app.state().value(QStringLiteral("windowFrame")).toArray();

    // Xvfb's pointer may rest over the video from the start; left alone, the controls go.
    QTRY_VERIFY_WITH_TIMEOUT(frameOf(app, QStringLiteral("videoControls")).isNull(), 10000);
    QVERIFY(send(app, QStringLiteral("hover"), QStringLiteral("objectName"), QStringLiteral("stationVideoArea")));
    QTRY_VERIFY_WITH_TIMEOUT(!frameOf(app, QStringLiteral("videoControls")).isNull(), 5000);
    const QRect controls = frameOf(app, QStringLiteral("videoControls"));
    // QRect::contains accepts shared edges, so controls that span the full width of the pane still
    // pass.
    QVERIFY2(pane.contains(controls), "the controls lie outside the video");
    QVERIFY(!frameOf(app, QStringLiteral("videoPlayPause")).isNull());
    QVERIFY(!frameOf(app, QStringLiteral("videoFullScreen")).isNull());
    // QRect::contains is false for a null rectangle, so this also fails when the volume control is
    // not shown.
    QVERIFY(controls.contains(frameOf(app, QStringLiteral("videoVolume"))));
    // The pointer has not moved since the hover, so the controls must go although it still rests
    // over the video.
    QTRY_VERIFY_WITH_TIMEOUT(frameOf(app, QStringLiteral("videoControls")).isNull(), 10000);

    // The button fills the window with the video alone.
    QVERIFY(send(app, QStringLiteral("hover"), QStringLiteral("objectName"), QStringLiteral("topBar")));
    // The pointer was already over the video, so it goes to the top bar first; coming back is then
    // a real movement that shows the controls again.
    QVERIFY(send(app, QStringLiteral("hover"), QStringLiteral("objectName"), QStringLiteral("stationVideoArea")));
    QTRY_VERIFY_WITH_TIMEOUT(!frameOf(app, QStringLiteral("videoFullScreen")).isNull(), 5000);
    QVERIFY(send(app, QStringLiteral("click"), QStringLiteral("objectName"), QStringLiteral("videoFullScreen")));
    QVERIFY(app.waitForState(fullScreen));
    // windowFrame holds x, y, width and height, so indexes 2 and 3 are the size; item frames are
    // relative to the window and must start at 0, 0. Both are read on each poll, since the new
    // size can arrive after the full-screen flag.
    const auto fillsTheWindow = [&app] {
        const QJsonArray window = app.state().value(QStringLiteral("windowFrame")).toArray();
        return frameOf(app, QStringLiteral("stationVideoArea"))
            == QRect(0, 0, window.at(2).toInt(), window.at(3).toInt());
    };
    QTRY_VERIFY_WITH_TIMEOUT(fillsTheWindow(), 5000);
    QVERIFY(frameOf(app, QStringLiteral("videoPaneRadio")).isNull());
    const QString shot = app.tempPath(QStringLiteral("full.png"));
    QVERIFY(send(app, QStringLiteral("screenshot"), QStringLiteral("path"), shot));
    // The geometry would be right for a black picture too, so the pixels are checked as well.
    QVERIFY(Pictures::inspect(QImage(shot)).nonBlack > 0.3);

    // Escape brings back the same layout.
    QVERIFY(send(app, QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("Escape")));
    QVERIFY(app.waitForState([](const QJsonObject& s) { return !fullScreen(s); }));
    // The area is compared with the frame taken from stationVideoPane, so it must fill its pane
    // exactly once the window is back to normal.
    QTRY_COMPARE_WITH_TIMEOUT(frameOf(app, QStringLiteral("stationVideoArea")), pane, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(app.state().value(QStringLiteral("windowFrame")).toArray(), windowed, 5000);
    QVERIFY(!frameOf(app, QStringLiteral("videoPaneRadio")).isNull());

    // From the keyboard: F in and out, Space pauses and resumes.
    QVERIFY(send(app, QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("F")));
    // Waiting here keeps the two key presses apart. Without it the wait for the windowed state
    // could pass at once, before the first F had taken effect.
    QVERIFY(app.waitForState(fullScreen));
    QVERIFY(send(app, QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("F")));
    QVERIFY(app.waitForState([](const QJsonObject& s) { return !fullScreen(s); }));
    QVERIFY(send(app, QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("Space")));
    QVERIFY(app.waitForState([](const QJsonObject& s) { return !s.value(QStringLiteral("isPlaying")).toBool(); }));
    QVERIFY(send(app, QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("Space")));
    QVERIFY(app.waitForState(ShownState::playing(videoStation)));
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestVideoControls)
#include "tst_video_controls.moc"
