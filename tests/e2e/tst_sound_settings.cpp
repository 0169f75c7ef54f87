/*
 * Each test starts the program, changes sound settings or playback through the automation socket,
 * and reads the effect from state snapshots, item geometry or files. Settings are checked across a
 * restart on one profile, and refused values against a snapshot taken before the call. The level
 * tests wait for the reported output level to rise while a station plays and to reach exactly zero
 * when it is paused, stopped or its window is unmapped. The device test replaces the ALSA
 * configuration under the running program and tells from the growth of two raw files where the
 * sound goes. Tests that play wait for a catalog revision first, since a station id means nothing
 * before that.
 */
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/outside_window_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The program's ALSA outputs in its profile: the default and, while plugged in, a desk sink, each
// writing what it plays to a file.
bool writeOutputs(const QDir& home, bool deskPluggedIn)
{
    // Each sink is an ALSA "file" device over "null": the samples land in <name>.raw and no sound
    // card is needed. The three values are filled in by a single arg() call, so a percent sign in
    // the path is not taken for another placeholder.
    const auto sink = [&home](const QString& id, const QString& name, const QString& hint) {
        return QStringLiteral("pcm.%1 {\n type file\n slave.pcm \"null\"\n file \"%2\"\n format \"raw\"\n%3}\n")
            .arg(id, home.filePath(name + QStringLiteral(".raw")), hint)
            .toUtf8();
    };
    // In ALSA configuration the leading "!" replaces an existing definition of "default" instead
    // of merging with it.
    QByteArray text = sink(QStringLiteral("!default"), QStringLiteral("default"), QString());
    // The hint gives the device the description under which it is listed; the unplugging test
    // expects that same text back from the program.
    if (deskPluggedIn)
        text += sink(QStringLiteral("vellora_desk"), QStringLiteral("desk"),
            QStringLiteral(" hint { show on description \"Desk speakers\" }\n"));
    // QSaveFile writes to a temporary file and puts it in place on commit, so the running program
    // reads either the old configuration or the new one, never half of one.
    QSaveFile config(home.filePath(QStringLiteral(".asoundrc")));
    return config.open(QIODevice::WriteOnly) && config.write(text) == text.size() && config.commit();
}

// The sound arrives at sink `to` (a second of it) and no longer at `from`.
bool soundGoesTo(const QDir& home, const QString& to, const QString& from)
{
    // A new QFileInfo each time reads the size afresh instead of returning a cached one. A file
    // that does not exist yet has size 0, so a sink never played to can be measured as well.
    const auto size
        = [&home](const QString& name) { return QFileInfo(home.filePath(name + QStringLiteral(".raw"))).size(); };
    const qint64 start = size(to);
    // First wait until the new sink receives anything at all. Measuring earlier would count the
    // last samples still written to the old sink during the switch.
    if (!QTest::qWaitFor([&] { return size(to) > start; }, 10000))
        return false;
    const qint64 fromSize = size(from);
    const qint64 toSize = size(to);
    // One second of 16-bit stereo at 44100 Hz is 44100 * 2 * 2 = 176400 bytes. The old sink is
    // compared only after that second has arrived, so sound still going there would have had time
    // to show.
    return QTest::qWaitFor([&] { return size(to) > toSize + 176400; }, 10000) && size(from) == fromSize;
}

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
    void unpluggedDeviceGivesWayAndComesBack();
    void levelRestsWhileTheWindowIsUnmapped();
};

void TestSoundSettings::choicesApplyAndSurviveARestart()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    // Both runs get this same environment and with it the same profile; the second can only know
    // the choices from what the first stored there.
    const QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service.origin());
    // Ten gains, one per band. The fraction, the negative value and the unequal positions would
    // reveal rounding, a lost sign or a shifted band after saving and loading.
    const QJsonArray own{0, 0, 0, 0, 0, 4.5, 0, 0, 0, -2};
    {
        AutomationClient app(env);
        QVERIFY(app.start());
        QVERIFY(app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("shellShown")).toBool(); }));
        // A fresh profile, so this snapshot shows the defaults. The choices made below differ from
        // them, or the restart could not tell a stored choice from a default.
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
        // The list is wrapped in a QJsonValue so that it travels as one argument holding ten
        // gains, not as ten arguments.
        QVERIFY(
            app.call(QStringLiteral("setEqualizer"), QJsonArray{QJsonValue(own)}).value(QStringLiteral("ok")).toBool());
        // Nobody asked for "custom": setting gains directly must replace the name of the preset
        // chosen just before.
        QCOMPARE(equalizerOf(app).value(QStringLiteral("preset")).toString(), QStringLiteral("custom"));
        QCOMPARE(equalizerOf(app).value(QStringLiteral("gains")).toArray(), own);
        QVERIFY(
            app.call(QStringLiteral("setAudioDevice"), {QStringLiteral("auto")}).value(QStringLiteral("ok")).toBool());

        // The page shows the choices.
        QVERIFY(app.call(QStringLiteral("openPage"), {QStringLiteral("sound")}).value(QStringLiteral("ok")).toBool());
        // Geometry is a command of its own, sent with send() instead of call(). Its result is the
        // item's box, or an empty object when the answer carries none.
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
            // The right edge is x plus width: a box at 1200 that is 90 wide ends at 1290 and fails
            // against the window's 1280.
            QVERIFY2(box.value(QStringLiteral("x")).toDouble() + box.value(QStringLiteral("width")).toDouble() <= 1280,
                item);
        }
        QString shot = app.tempPath(QStringLiteral("sound.png"));
        // Setting the variable keeps the picture at a path of one's choice. Three tests use the
        // same variable, so run one at a time to keep its picture.
        if (qEnvironmentVariableIsSet("VELLORA_SOUND_SHOT"))
            shot = qEnvironmentVariable("VELLORA_SOUND_SHOT");
        QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), shot}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        // Loading the file shows that a readable image was written, which the "ok" of the command
        // alone does not.
        QVERIFY(!QImage(shot).isNull());
        QCOMPARE(app.quit(), 0);
    }
    AutomationClient again(env);
    QVERIFY(again.start());
    // Only the shell is awaited, as the settings come from the profile and not from the catalog.
    QVERIFY(again.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("shellShown")).toBool(); }));
    QVERIFY(!again.state().value(QStringLiteral("loudnessLeveling")).toBool());
    QCOMPARE(equalizerOf(again).value(QStringLiteral("preset")).toString(), QStringLiteral("custom"));
    QCOMPARE(equalizerOf(again).value(QStringLiteral("gains")).toArray(), own);
    QCOMPARE(again.quit(), 0);
}

void TestSoundSettings::refusesWhatIsNoChoice_data()
{
    // Operation and argument list are columns, so one test body serves three different calls.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QJsonArray>("args");
    QTest::newRow("leveling as a word") << "setLoudnessLeveling" << QJsonArray{QStringLiteral("yes")};
    QTest::newRow("unknown preset") << "setEqualizer" << QJsonArray{QStringLiteral("loudest")};
    // The inner array is a single argument with two gains, where the equalizer is given ten in the
    // test above.
    QTest::newRow("two gains") << "setEqualizer" << QJsonArray{QJsonValue(QJsonArray{1, 2})};
    // The name has the form of a real ALSA device, so it has to be refused for being unknown and
    // not for how it is written.
    QTest::newRow("unknown device") << "setAudioDevice" << QJsonArray{QStringLiteral("alsa/nothing-here")};
}

void TestSoundSettings::refusesWhatIsNoChoice()
{
    QFETCH(QString, op);
    QFETCH(QJsonArray, args);
    // No dev service is started: the settings are refused or accepted without a catalog, and
    // waiting for the shell is enough.
    AutomationClient app;
    QVERIFY(app.start());
    QVERIFY(app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("shellShown")).toBool(); }));
    const QJsonObject before = app.state();
    const QJsonObject answer = app.call(op, args);
    QVERIFY(!answer.value(QStringLiteral("ok")).toBool());
    QVERIFY(!answer.value(QStringLiteral("error")).toString().isEmpty());
    const QJsonObject after = app.state();
    // All three settings are compared in every row, so a refused call may change neither its own
    // setting nor one of the others.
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
    // The default of -1 makes a missing field fail; with the usual 0 it would look like silence.
    QCOMPARE(app.state().value(QStringLiteral("outputLevel")).toDouble(-1), 0.0);
    // Station 4 of the demo catalog is an endless MP3 stream.
    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    // The threshold lies well above zero, so a faint remainder does not count as playing, while
    // rest is checked below as exactly 0.
    QVERIFY(
        app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("outputLevel")).toDouble() > 0.2; }));
    QString shot = app.tempPath(QStringLiteral("playing.png"));
    if (qEnvironmentVariableIsSet("VELLORA_SOUND_SHOT"))
        shot = qEnvironmentVariable("VELLORA_SOUND_SHOT");
    QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), shot}})
                .value(QStringLiteral("ok"))
                .toBool());
    // The first toggle pauses and the second resumes. The level has to come back in between, or
    // the zero after stopping could be left over from the pause.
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

// Playing on a device that is unplugged, the program goes on on the default and says so on the
// sound page; plugged in again, the sound goes back to it.
void TestSoundSettings::unpluggedDeviceGivesWayAndComesBack()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service.origin());
    // The system's outputs, not the tests' null output.
    env.remove(QStringLiteral("VELLORA_MPV_AO"));
    // ALSA reads .asoundrc from the home folder, so the test relies on the program running with
    // this folder as its home.
    const QDir home(profile.filePath(QStringLiteral("home")));
    QVERIFY(QDir().mkpath(home.path()));
    // Written before the program starts, so the desk sink is already among its devices when it is
    // chosen below.
    QVERIFY(writeOutputs(home, true));
    AutomationClient app(env);
    QVERIFY(app.start());
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("shellShown")).toBool() && !s.value(QStringLiteral("catalogRevision")).isNull();
    }));
    // The name is the output driver, a slash, and the pcm name that writeOutputs() defines.
    const QString desk = QStringLiteral("alsa/vellora_desk");
    QVERIFY(app.call(QStringLiteral("setAudioDevice"), {desk}).value(QStringLiteral("ok")).toBool());
    // Station 4 of the demo catalog is an endless MP3 stream.
    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    // The desk file must grow while the default one stands still; that the call was accepted does
    // not yet show where the sound goes.
    QVERIFY(soundGoesTo(home, QStringLiteral("desk"), QStringLiteral("default")));

    // Taking the desk sink out of the configuration stands for pulling the plug while the station
    // plays.
    QVERIFY(writeOutputs(home, false));
    QVERIFY(
        app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("audioDeviceMissing")).toBool(); }));
    const QJsonObject gone = app.state();
    // The choice and the device in use are separate values: the choice stays on the desk while
    // "auto" plays. Overwriting the choice here would leave the program nothing to return to.
    QCOMPARE(gone.value(QStringLiteral("audioDevice")).toString(), desk);
    QCOMPARE(gone.value(QStringLiteral("activeAudioDevice")).toString(), QStringLiteral("auto"));
    // The configuration no longer holds this text, so the program has to have remembered it from
    // when the device was there.
    QCOMPARE(gone.value(QStringLiteral("audioDeviceDescription")).toString(), QStringLiteral("Desk speakers"));
    // The driver finds only shown items.
    const auto visible = [&app](const char* name) {
        // Here the "ok" of the geometry command is the answer itself: it fails for an item that is
        // not shown.
        return app
            .send({{QStringLiteral("cmd"), QStringLiteral("geometry")},
                {QStringLiteral("objectName"), QLatin1String(name)}})
            .value(QStringLiteral("ok"))
            .toBool();
    };
    // Said at once, on the page the listener is on.
    QTRY_VERIFY_WITH_TIMEOUT(visible("transientMessage"), 5000);
    // The two sinks have changed roles: now the default grows and the desk must stand still.
    QVERIFY(soundGoesTo(home, QStringLiteral("default"), QStringLiteral("desk")));
    QVERIFY(app.call(QStringLiteral("openPage"), {QStringLiteral("sound")}).value(QStringLiteral("ok")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(visible("audioDeviceMissing"), 5000);
    // Once the page has come in.
    QTRY_COMPARE_WITH_TIMEOUT(app.send({{QStringLiteral("cmd"), QStringLiteral("geometry")},
                                           {QStringLiteral("objectName"), QStringLiteral("soundPushedPage")}})
                                  .value(QStringLiteral("result"))
                                  .toObject()
                                  .value(QStringLiteral("x"))
                                  .toDouble(-1),
        0.0, 5000);
    // Tall enough to show the device rows below the equalizer.
    QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("resize")}, {QStringLiteral("width"), 1280},
                         {QStringLiteral("height"), 1100}})
                .value(QStringLiteral("ok"))
                .toBool());
    // The new size may arrive some time after the command is answered, so the frame's fourth
    // value, the height, is polled before the picture is taken.
    QTRY_VERIFY_WITH_TIMEOUT(app.state().value(QStringLiteral("windowFrame")).toArray().at(3).toInt() == 1100, 5000);
    QString shot = app.tempPath(QStringLiteral("unplugged.png"));
    if (qEnvironmentVariableIsSet("VELLORA_SOUND_SHOT"))
        shot = qEnvironmentVariable("VELLORA_SOUND_SHOT");
    QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), shot}})
                .value(QStringLiteral("ok"))
                .toBool());

    QVERIFY(writeOutputs(home, true));
    QVERIFY(
        app.waitForState([](const QJsonObject& s) { return !s.value(QStringLiteral("audioDeviceMissing")).toBool(); }));
    // Playing on the desk again without a new setAudioDevice call shows that the kept choice was
    // taken up by itself.
    QCOMPARE(app.state().value(QStringLiteral("activeAudioDevice")).toString(), desk);
    QVERIFY(soundGoesTo(home, QStringLiteral("desk"), QStringLiteral("default")));
    // The sound page is still open, so its notice has to go away without the page being opened
    // anew.
    QTRY_VERIFY_WITH_TIMEOUT(!visible("audioDeviceMissing"), 5000);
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
    // The level has to be up before the window is unmapped; otherwise the zero awaited below could
    // simply be a stream that has not started.
    QVERIFY(
        app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("outputLevel")).toDouble() > 0.2; }));

    OutsideWindowManager manager;
    QVERIFY(manager.ok());
    // The windows are found by the program's process id while they are mapped. The list is kept,
    // as the same ids are needed to map them again.
    const QList<quint32> windows = manager.mappedWindowsOf(app.process().processId());
    QVERIFY(!windows.isEmpty());
    manager.setMapped(windows, false);
    // Both defaults are chosen against the condition: a missing windowExposed counts as exposed
    // and a missing level as -1, so the wait ends only on values the program reports.
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return !s.value(QStringLiteral("windowExposed")).toBool(true)
            && s.value(QStringLiteral("outputLevel")).toDouble(-1) == 0;
    }));
    // Rules out that the level fell because playback stopped.
    QVERIFY(app.state().value(QStringLiteral("isPlaying")).toBool());

    manager.setMapped(windows, true);
    // Both must hold in the same snapshot: the window exposed again and the level up, with no call
    // to play in between.
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("windowExposed")).toBool()
            && s.value(QStringLiteral("outputLevel")).toDouble() > 0.2;
    }));
    QCOMPARE(app.quit(), 0);
}

// The test process itself opens no window, as the program under test runs separately, and QImage
// works without a GUI application.
QTEST_GUILESS_MAIN(TestSoundSettings)
#include "tst_sound_settings.moc"
