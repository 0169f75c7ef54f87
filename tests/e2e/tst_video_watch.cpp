/*
 * Drives the started program by commands and judges its video from screenshots cropped to the
 * pane's rectangle. Each step first waits for the reported state, since a command's reply alone
 * doesn't show that playback has changed. The pane is measured only after video mode is on, and
 * its rectangle then serves every crop. One crop shows that there is a picture, a second one that
 * differs shows that it moves, and a last one shows which way up it is.
 */
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/picture_checks.h"

#include <QImage>
#include <QJsonArray>
#include <QtTest>

// The real program against the real dev service: watching the video station shows moving pictures in
// the station video pane, and returning to the radio removes the pane.
class TestVideoWatch : public QObject {
    Q_OBJECT
private slots:
    void watchShowsMovingVideo();

private:
    // The program writes the shot to a file, which is then loaded here and cut to the pane. A
    // refused command gives a null image, so a caller can simply try again.
    QImage paneShot(AutomationClient& app, const QRect& pane, const QString& name)
    {
        const QString path = app.tempPath(name);
        if (!app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), path}})
                 .value(QStringLiteral("ok"))
                 .toBool())
            return {};
        return QImage(path).copy(pane);
    }
    // A black pane fails on the 30 % share of non-black, and a pane filled with one flat colour
    // fails on the count of colours.
    static bool showsVideo(const QImage& shot)
    {
        const Pictures::Summary summary = Pictures::inspect(shot);
        return !shot.isNull() && summary.nonBlack > 0.3 && summary.colours > 10;
    }
};

void TestVideoWatch::watchShowsMovingVideo()
{
    constexpr qint64 videoStation = 7;
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service.origin());
    env.insert(QStringLiteral("VELLORA_YOUTUBE_EMBED_ORIGIN"), service.origin());
    AutomationClient app(env);
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));

    QVERIFY(app.call(QStringLiteral("play"), {videoStation}, 60000).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(videoStation)));
    // Watching replays the station with video; the pane appears while the player changes its output.
    QVERIFY(app.call(QStringLiteral("toggleWatch"), {videoStation}, 60000).value(QStringLiteral("ok")).toBool());
    // All three must hold in one state. The radio playing from the step before already satisfies
    // isPlaying, so that alone would end the wait too early.
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("isPlaying")).toBool() && s.value(QStringLiteral("videoMode")).toBool()
            && s.value(QStringLiteral("watchStationIds")).toArray().contains(videoStation);
    }));
    QVERIFY2(app.state().value(QStringLiteral("playbackError")).isNull(),
        qPrintable(app.state().value(QStringLiteral("playbackError")).toString()));

    // A reply without a result reads as zeros, which makes an empty rectangle that the size check
    // below rejects.
    const QJsonObject geometry = app.send({{QStringLiteral("cmd"), QStringLiteral("geometry")},
                                              {QStringLiteral("objectName"), QStringLiteral("stationVideoPane")}})
                                     .value(QStringLiteral("result"))
                                     .toObject();
    const QRect pane(geometry.value(QStringLiteral("x")).toInt(), geometry.value(QStringLiteral("y")).toInt(),
        geometry.value(QStringLiteral("width")).toInt(), geometry.value(QStringLiteral("height")).toInt());
    QVERIFY2(pane.width() > 100 && pane.height() > 50, "the video pane is not on screen");
    // Leave out the rounded corners and the pill over the top-right corner.
    const QRect inner = pane.adjusted(16, 48, -16, -16);

    // The first pictures in the pane, then the next shot that differs from them.
    QImage first;
    // The assignment sits inside the macro because the macro evaluates its expression again on
    // each try: every try takes a new shot, and the one that passed stays in `first`.
    QTRY_VERIFY_WITH_TIMEOUT(showsVideo(first = paneShot(app, inner, QStringLiteral("first.png"))), 15000);
    QImage second;
    // `first` stays fixed while `second` is retaken, so slow movement adds up until more than half
    // a percent differs. The null test comes first and keeps a failed shot out of the comparison.
    QTRY_VERIFY_WITH_TIMEOUT(!(second = paneShot(app, inner, QStringLiteral("second.png"))).isNull()
            && Pictures::changedShare(first, second) > 0.005,
        15000);
    QVERIFY(!first.isNull() && !second.isNull());
    const Pictures::Summary a = Pictures::inspect(first);
    const Pictures::Summary b = Pictures::inspect(second);
    const double moved = Pictures::changedShare(first, second);
    qInfo() << "pane" << pane << "non-black" << a.nonBlack << b.nonBlack << "colours" << a.colours << b.colours
            << "changed" << moved;
    QVERIFY(a.nonBlack > 0.3);
    // The second shot was accepted for being different only, and a pane gone black would differ
    // too.
    QVERIFY(b.nonBlack > 0.3);
    QVERIFY(a.colours > 10);
    QVERIFY(moved > 0.005);
    QVERIFY2(Pictures::testCardUpright(paneShot(app, pane, QStringLiteral("whole.png"))), "the picture is upside down");

    // Back to the radio: the audio plays on and the pane is gone.
    QVERIFY(app.call(QStringLiteral("toggleWatch"), {videoStation}, 60000).value(QStringLiteral("ok")).toBool());
    // Playing without video mode: stopping altogether would not pass.
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("isPlaying")).toBool() && !s.value(QStringLiteral("videoMode")).toBool();
    }));
    // Here the refusal is the expected answer: no object of that name is left to measure.
    QVERIFY(!app.send({{QStringLiteral("cmd"), QStringLiteral("geometry")},
                          {QStringLiteral("objectName"), QStringLiteral("stationVideoPane")}})
                 .value(QStringLiteral("ok"))
                 .toBool());
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestVideoWatch)
#include "tst_video_watch.moc"
