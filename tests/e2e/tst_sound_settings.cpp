#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/outside_window_manager.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QJsonObject equalizerOf(AutomationClient& app)
{
    return app.state().value(QStringLiteral("equalizer")).toObject();
}

} // namespace

// The sound settings in the real program, driven through its automation socket.
class TestSoundSettings : public QObject {
    Q_OBJECT
private slots:
    void choicesApplyAndSurviveARestart();
    void refusesWhatIsNoChoice_data();
    void refusesWhatIsNoChoice();
    void levelFollowsThePlayingStation();
    void levelRestsWhileTheWindowIsUnmapped();
};

void TestSoundSettings::choicesApplyAndSurviveARestart()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    const QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service.origin());
    const QJsonArray own{0, 0, 0, 0, 0, 4.5, 0, 0, 0, -2};
    {
        AutomationClient app(env);
        QVERIFY(app.start());
        QVERIFY(app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("shellShown")).toBool(); }));
        const QJsonObject first = app.state();
        QVERIFY(first.value(QStringLiteral("loudnessLeveling")).toBool());
        QCOMPARE(first.value(QStringLiteral("equalizer")).toObject().value(QStringLiteral("preset")).toString(),
            QStringLiteral("flat"));
        QCOMPARE(first.value(QStringLiteral("audioDevice")).toString(), QStringLiteral("auto"));
        const QJsonArray devices = first.value(QStringLiteral("audioDevices")).toArray();
        QVERIFY(!devices.isEmpty());
        QCOMPARE(devices.first().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("auto"));
        QVERIFY(devices.first().toObject().contains(QStringLiteral("description")));

        QVERIFY(app.call(QStringLiteral("setLoudnessLeveling"), {false}).value(QStringLiteral("ok")).toBool());
        QVERIFY(!app.state().value(QStringLiteral("loudnessLeveling")).toBool());
        QVERIFY(
            app.call(QStringLiteral("setEqualizer"), {QStringLiteral("rock")}).value(QStringLiteral("ok")).toBool());
        QCOMPARE(equalizerOf(app).value(QStringLiteral("preset")).toString(), QStringLiteral("rock"));
        QVERIFY(
            app.call(QStringLiteral("setEqualizer"), QJsonArray{QJsonValue(own)}).value(QStringLiteral("ok")).toBool());
        QCOMPARE(equalizerOf(app).value(QStringLiteral("preset")).toString(), QStringLiteral("custom"));
        QCOMPARE(equalizerOf(app).value(QStringLiteral("gains")).toArray(), own);
        QVERIFY(
            app.call(QStringLiteral("setAudioDevice"), {QStringLiteral("auto")}).value(QStringLiteral("ok")).toBool());

        // The page shows the choices.
        QVERIFY(app.call(QStringLiteral("openPage"), {QStringLiteral("sound")}).value(QStringLiteral("ok")).toBool());
        const auto geometry = [&app](const char* name) {
            return app
                .send({{QStringLiteral("cmd"), QStringLiteral("geometry")},
                    {QStringLiteral("objectName"), QLatin1String(name)}})
                .value(QStringLiteral("result"))
                .toObject();
        };
        // Once the page has come in, its last band and its last preset lie inside the window.
        QTRY_COMPARE_WITH_TIMEOUT(geometry("soundPushedPage").value(QStringLiteral("x")).toDouble(), 0.0, 5000);
        for (const char* item : {"equalizerBand_9", "equalizerPreset_custom", "loudnessLevelingRow"}) {
            const QJsonObject box = geometry(item);
            QVERIFY2(!box.isEmpty(), item);
            QVERIFY2(box.value(QStringLiteral("x")).toDouble() + box.value(QStringLiteral("width")).toDouble() <= 1280,
                item);
        }
        QString shot = app.tempPath(QStringLiteral("sound.png"));
        if (qEnvironmentVariableIsSet("VELLORA_SOUND_SHOT"))
            shot = qEnvironmentVariable("VELLORA_SOUND_SHOT");
        QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), shot}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        QVERIFY(!QImage(shot).isNull());
        QCOMPARE(app.quit(), 0);
    }
    AutomationClient again(env);
    QVERIFY(again.start());
    QVERIFY(again.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("shellShown")).toBool(); }));
    QVERIFY(!again.state().value(QStringLiteral("loudnessLeveling")).toBool());
    QCOMPARE(equalizerOf(again).value(QStringLiteral("preset")).toString(), QStringLiteral("custom"));
    QCOMPARE(equalizerOf(again).value(QStringLiteral("gains")).toArray(), own);
    QCOMPARE(again.quit(), 0);
}

void TestSoundSettings::refusesWhatIsNoChoice_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QJsonArray>("args");
    QTest::newRow("leveling as a word") << "setLoudnessLeveling" << QJsonArray{QStringLiteral("yes")};
    QTest::newRow("unknown preset") << "setEqualizer" << QJsonArray{QStringLiteral("loudest")};
    QTest::newRow("two gains") << "setEqualizer" << QJsonArray{QJsonValue(QJsonArray{1, 2})};
    QTest::newRow("unknown device") << "setAudioDevice" << QJsonArray{QStringLiteral("alsa/nothing-here")};
}

void TestSoundSettings::refusesWhatIsNoChoice()
{
    QFETCH(QString, op);
    QFETCH(QJsonArray, args);
    AutomationClient app;
    QVERIFY(app.start());
    QVERIFY(app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("shellShown")).toBool(); }));
    const QJsonObject before = app.state();
    const QJsonObject answer = app.call(op, args);
    QVERIFY(!answer.value(QStringLiteral("ok")).toBool());
    QVERIFY(!answer.value(QStringLiteral("error")).toString().isEmpty());
    const QJsonObject after = app.state();
    for (const char* field : {"loudnessLeveling", "equalizer", "audioDevice"})
        QCOMPARE(after.value(QLatin1String(field)), before.value(QLatin1String(field)));
    QCOMPARE(app.quit(), 0);
}

// The snapshot's level rises while a station plays and paused or stopped it falls to rest.
void TestSoundSettings::levelFollowsThePlayingStation()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("shellShown")).toBool() && !s.value(QStringLiteral("catalogRevision")).isNull();
    }));
    QCOMPARE(app.state().value(QStringLiteral("outputLevel")).toDouble(-1), 0.0);
    // Station 4 of the demo catalog is an endless MP3 stream.
    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(
        app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("outputLevel")).toDouble() > 0.2; }));
    QString shot = app.tempPath(QStringLiteral("playing.png"));
    if (qEnvironmentVariableIsSet("VELLORA_SOUND_SHOT"))
        shot = qEnvironmentVariable("VELLORA_SOUND_SHOT");
    QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), shot}})
                .value(QStringLiteral("ok"))
                .toBool());
    QVERIFY(app.call(QStringLiteral("togglePlay")).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(
        [](const QJsonObject& s) { return s.value(QStringLiteral("outputLevel")).toDouble(-1) == 0; }));
    QVERIFY(app.call(QStringLiteral("togglePlay")).value(QStringLiteral("ok")).toBool());
    QVERIFY(
        app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("outputLevel")).toDouble() > 0.2; }));
    QVERIFY(app.call(QStringLiteral("stopPlayback")).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(
        [](const QJsonObject& s) { return s.value(QStringLiteral("outputLevel")).toDouble(-1) == 0; }));
    QCOMPARE(app.quit(), 0);
}

// Unmapped from outside, as a window manager minimizes it, the window shows no level and the meter
// rests while the station plays on; mapped again, the level comes back.
void TestSoundSettings::levelRestsWhileTheWindowIsUnmapped()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("shellShown")).toBool() && !s.value(QStringLiteral("catalogRevision")).isNull();
    }));
    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(
        app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("outputLevel")).toDouble() > 0.2; }));

    OutsideWindowManager manager;
    QVERIFY(manager.ok());
    const QList<quint32> windows = manager.mappedWindowsOf(app.process().processId());
    QVERIFY(!windows.isEmpty());
    manager.setMapped(windows, false);
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return !s.value(QStringLiteral("windowExposed")).toBool(true)
            && s.value(QStringLiteral("outputLevel")).toDouble(-1) == 0;
    }));
    QVERIFY(app.state().value(QStringLiteral("isPlaying")).toBool());

    manager.setMapped(windows, true);
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("windowExposed")).toBool()
            && s.value(QStringLiteral("outputLevel")).toDouble() > 0.2;
    }));
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestSoundSettings)
#include "tst_sound_settings.moc"
