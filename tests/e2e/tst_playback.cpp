#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QJsonArray>
#include <QtTest>

// The real program against the real dev service: a station played through the automation socket
// reaches the playing state and stops again.
class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    void playThenStop();
};

void TestPlayback::playThenStop()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), profile.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), profile.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("VELLORA_SERVICE_ORIGIN"), service.origin());
    AutomationClient app(env);
    QVERIFY(app.start());
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("shellShown")).toBool() && !s.value(QStringLiteral("catalogRevision")).isNull();
    }));
    QVERIFY(app.state().value(QStringLiteral("currentStationId")).isNull());

    const auto call = [&app](const QString& op, const QJsonArray& args = {}) {
        return app.send({{QStringLiteral("cmd"), QStringLiteral("call")}, {QStringLiteral("op"), op},
                            {QStringLiteral("args"), args}},
            30000);
    };
    QVERIFY(call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("isPlaying")).toBool()
            && s.value(QStringLiteral("currentStationId")).toInt() == 4;
    }));
    QVERIFY(app.state().value(QStringLiteral("playbackError")).isNull());
    // The service's now-playing answer arrives while the station plays.
    QVERIFY(app.waitForState(
        [](const QJsonObject& s) { return !s.value(QStringLiteral("nowPlayingTrackLine")).toString().isEmpty(); }));

    QVERIFY(call(QStringLiteral("stopPlayback")).value(QStringLiteral("ok")).toBool());
    const QJsonObject stopped = app.state();
    QVERIFY(!stopped.value(QStringLiteral("isPlaying")).toBool());
    QVERIFY(stopped.value(QStringLiteral("currentStationId")).isNull());
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
