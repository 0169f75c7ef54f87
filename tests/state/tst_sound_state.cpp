#include "../player/player_test_support.h"
#include "services/player/mpv_player.h"
#include "services/player/station_player.h"
#include "services/prefs/sqlite_preference_store.h"
#include "services/sound/equalizer_presets.h"
#include "services/sound/output_level.h"
#include "state/sound/sound_state.h"
#include "support/loudness_meter.h"
#include "support/private_home.h"
#include "support/test_profile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace PlayerTest;

namespace {

// A part with its own store and engine over one profile, as the program holds them.
struct SoundSetup {
    explicit SoundSetup(const TestProfile& profile)
        : prefs(profile.prefsPath())
        , player(&MpvPlayer::create, shortTiming())
        , sound(&prefs, &player)
    {
        QCoro::waitFor(prefs.open());
    }
    QString engine(const char* property)
    {
        return await(player.readPlayerProperty(QString::fromLatin1(property))).value();
    }

    SqlitePreferenceStore prefs;
    StationPlayer player;
    SoundState sound;
};

QString sinkFile(const QString& name)
{
    return QDir::home().filePath(name + QStringLiteral(".raw"));
}

QByteArray fileSink(const QString& name)
{
    return QStringLiteral("pcm.%1 {\n type file\n slave.pcm \"null\"\n file \"%2\"\n format \"raw\"\n"
                          " hint { show on description \"Sink %1\" }\n}\n")
        .arg(name, sinkFile(name))
        .toUtf8();
}

// The test's ALSA outputs: the default and two sinks, each of them writing to its own file, and
// `changes` (a sink's name: its definition, empty for none) in place of the usual ones.
bool writeAlsaConfig(const QHash<QString, QByteArray>& changes)
{
    QByteArray text = QByteArrayLiteral("pcm.!default {\n type file\n slave.pcm \"null\"\n file \"")
        + sinkFile(QStringLiteral("system_default")).toUtf8() + QByteArrayLiteral("\"\n format \"raw\"\n}\n");
    for (const QString& name : {QStringLiteral("vellora_first"), QStringLiteral("vellora_second")})
        text += changes.value(name, fileSink(name));
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        if (change.key() != QLatin1String("vellora_first") && change.key() != QLatin1String("vellora_second"))
            text += change.value();
    }
    // A new file, as an editor saves: alsa-lib reads it again.
    QSaveFile config(QDir::home().filePath(QStringLiteral(".asoundrc")));
    return config.open(QIODevice::WriteOnly) && config.write(text) == text.size() && config.commit();
}

qint64 sinkSize(const QString& name)
{
    return QFileInfo(sinkFile(name)).size();
}

QString devicesJson(const QStringList& names)
{
    QString json = QStringLiteral("[{\"name\":\"auto\",\"description\":\"Autoselect device\"}");
    for (const QString& name : names)
        json += QStringLiteral(",{\"name\":\"%1\",\"description\":\"%1 out\"}").arg(name);
    return json + QLatin1Char(']');
}

} // namespace

// The sound part against the real preference store and the real engine (libmpv's own properties).
class TestSoundState : public QObject {
    Q_OBJECT
private slots:
    // Two ALSA sinks that write to files, in this test's own profile, made before any libmpv core
    // of the process has read ALSA's configuration; the system's default writes to a third.
    void initTestCase()
    {
        QVERIFY(m_home.ok());
        QVERIFY(writeAlsaConfig({}));

        // Programmes for the level indicator: a 1 kHz tone at -9 dBFS RMS (the source's own is -21,
        // spread over two channels -24), the same 30 dB lower, and digital silence.
        QVERIFY(m_media.isValid());
        const QStringList mp3{
            QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k")};
        const std::pair<QString, QString> programmes[]
            = {{QStringLiteral("loud.mp3"), QStringLiteral("sine=f=1000:d=6,volume=15dB")},
                {QStringLiteral("quiet.mp3"), QStringLiteral("sine=f=1000:d=6,volume=-15dB")},
                {QStringLiteral("silent.mp3"), QStringLiteral("anullsrc=d=6")}};
        for (const auto& [name, graph] : programmes) {
            const QString path = m_media.filePath(name);
            QVERIFY(makeMedia(graph + QStringLiteral(",aformat=sample_rates=44100:channel_layouts=stereo"), path, mp3));
            QVERIFY(m_levelServer.addFile(name, path, "audio/mpeg"));
        }
        QVERIFY(m_levelServer.listen());
    }

    // The level follows what is heard at the end of the chain: a tone against silence, a tone 30 dB
    // lower, and a tone cut by the equalizer's band of its frequency.
    void levelFollowsWhatIsHeard_data()
    {
        QTest::addColumn<QString>("programme");
        QTest::addColumn<double>("bandGainDb");
        QTest::addColumn<double>("expectedDb");
        const double silent = -qInf();
        QTest::newRow("tone") << QStringLiteral("loud.mp3") << 0.0 << -9.0;
        QTest::newRow("tone 30 dB lower") << QStringLiteral("quiet.mp3") << 0.0 << -39.0;
        QTest::newRow("tone cut 12 dB by its band") << QStringLiteral("loud.mp3") << -12.0 << -21.0;
        QTest::newRow("silence") << QStringLiteral("silent.mp3") << 0.0 << silent;
    }

    void levelFollowsWhatIsHeard()
    {
        QFETCH(QString, programme);
        QFETCH(double, bandGainDb);
        QFETCH(double, expectedDb);
        TestProfile profile;
        SoundSetup s(profile);
        s.sound.setMetered(true);
        QCoro::waitFor(s.sound.load());
        // The leveller would lift the quiet tone: off, the figures are the programme's own.
        QVERIFY(QCoro::waitFor(s.sound.changeLoudnessLeveling(false)));
        QVariantList gains(EqualizerCurve::bandCount, 0.0);
        gains[5] = bandGainDb;
        QVERIFY(QCoro::waitFor(s.sound.changeEqualizerGains(gains)));
        // The meter comes last, after the band.
        const QString af = s.engine("af");
        QVERIFY2(af.indexOf(QStringLiteral("@vellora-meter:astats")) > af.indexOf(QStringLiteral("@vellora-eq16000")),
            qPrintable(af));
        QCOMPARE(s.sound.outputLevel(), 0.0);

        const Status played = await(s.player.playStation(
            station(1, programme, m_levelServer.url(QStringLiteral("/live/") + programme)), false));
        QVERIFY2(played.ok(), qPrintable(played.error()));
        const double expected = OutputLevel::fraction(expectedDb);
        // Within 2 dB of the RMS level the programme has after the band.
        const double slack = 2 / (OutputLevel::fullDb - OutputLevel::floorDb);
        if (expected > 0) {
            QTRY_VERIFY2_WITH_TIMEOUT(std::abs(s.sound.outputLevel() - expected) < slack,
                qPrintable(QStringLiteral("level %1, expected %2, meter %3")
                               .arg(s.sound.outputLevel())
                               .arg(expected)
                               .arg(s.engine("af-metadata/vellora-meter"))),
                8000);
        } else {
            // The meter has measured the silence; its level stays at rest.
            QTRY_VERIFY_WITH_TIMEOUT(s.player.isPlaying()
                    && OutputLevel::rmsDb(s.engine("af-metadata/vellora-meter")).value_or(0) <= OutputLevel::floorDb,
                8000);
            QCOMPARE(s.sound.outputLevel(), 0.0);
        }

        // Stopped, nothing is heard.
        await(s.player.stop());
        QTRY_COMPARE(s.sound.outputLevel(), 0.0);
    }

    // While nothing shows the level it is not read, and it comes back once it shows again.
    void levelRestsWhileNotShown()
    {
        TestProfile profile;
        SoundSetup s(profile);
        s.sound.setMetered(true);
        QCoro::waitFor(s.sound.load());
        QVERIFY(s.sound.levelShown());
        // Hidden before the sound starts: it never reads.
        s.sound.setLevelShown(false);
        const QString programme = QStringLiteral("loud.mp3");
        const Status played = await(s.player.playStation(
            station(1, programme, m_levelServer.url(QStringLiteral("/live/") + programme)), false));
        QVERIFY2(played.ok(), qPrintable(played.error()));
        QTRY_VERIFY(OutputLevel::rmsDb(s.engine("af-metadata/vellora-meter")).value_or(OutputLevel::floorDb)
            > OutputLevel::floorDb);
        QVERIFY(!s.sound.levelRead());
        QCOMPARE(s.sound.outputLevel(), 0.0);

        s.sound.setLevelShown(true);
        QVERIFY(s.sound.levelRead());
        QTRY_VERIFY_WITH_TIMEOUT(s.sound.outputLevel() > 0.5, 8000);

        // Hidden while it plays: the level rests at once.
        s.sound.setLevelShown(false);
        QVERIFY(!s.sound.levelRead());
        QCOMPARE(s.sound.outputLevel(), 0.0);
        QVERIFY(s.player.isPlaying());
        await(s.player.stop());
        // Shown again with nothing playing: still nothing to read.
        s.sound.setLevelShown(true);
        QVERIFY(!s.sound.levelRead());
    }

    void levelingIsOnAtFirstStart()
    {
        TestProfile profile;
        SoundSetup s(profile);
        QCoro::waitFor(s.sound.load());
        QVERIFY(s.sound.loudnessLeveling());
        QCOMPARE(s.sound.equalizerPreset(), QStringLiteral("flat"));
        QCOMPARE(s.sound.audioDevice(), QStringLiteral("auto"));
        QVERIFY(s.engine("af").contains(QStringLiteral("dynaudnorm")));
        QVERIFY(!s.engine("af").contains(QStringLiteral("equalizer")));
    }

    void choicesSurviveARestart()
    {
        TestProfile profile;
        {
            SoundSetup s(profile);
            QCoro::waitFor(s.sound.load());
            QVERIFY(QCoro::waitFor(s.sound.changeLoudnessLeveling(false)));
            QVERIFY(QCoro::waitFor(s.sound.changeEqualizerPreset(QStringLiteral("rock"))));
            s.prefs.flush().waitForFinished();
        }
        SoundSetup again(profile);
        QCoro::waitFor(again.sound.load());
        QVERIFY(!again.sound.loudnessLeveling());
        QCOMPARE(again.sound.equalizerPreset(), QStringLiteral("rock"));
        QCOMPARE(again.sound.equalizer(), *EqualizerPresets::curve(QStringLiteral("rock")));
        const QString af = again.engine("af");
        QVERIFY2(
            !af.contains(QStringLiteral("dynaudnorm")) && af.contains(QStringLiteral("equalizer")), qPrintable(af));
    }

    // Off and flat: nothing at all in the chain.
    void nothingToDoLeavesTheChainEmpty()
    {
        TestProfile profile;
        SoundSetup s(profile);
        QCoro::waitFor(s.sound.load());
        QVERIFY(QCoro::waitFor(s.sound.changeLoudnessLeveling(false)));
        QVERIFY(s.engine("af").isEmpty());
    }

    void equalizerChoices_data()
    {
        QTest::addColumn<QVariant>("curve");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QVariantList>("gains");
        const QVariantList flat(10, 0.0);
        QTest::newRow("a preset") << QVariant(QStringLiteral("bass")) << true << QStringLiteral("bass")
                                  << EqualizerPresets::curve(QStringLiteral("bass"))->toList();
        QTest::newRow("no such preset") << QVariant(QStringLiteral("loudest")) << false << QStringLiteral("flat")
                                        << flat;
        QTest::newRow("ten gains") << QVariant(QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) << true
                                   << QStringLiteral("custom")
                                   << QVariantList{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
        QTest::newRow("gains past the range")
            << QVariant(QVariantList{30, -30, 0, 0, 0, 0, 0, 0, 0, 0}) << true << QStringLiteral("custom")
            << QVariantList{12.0, -12.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        QTest::newRow("nine gains") << QVariant(QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9}) << false
                                    << QStringLiteral("flat") << flat;
        QTest::newRow("a word among the gains")
            << QVariant(QVariantList{1, 2, 3, 4, QStringLiteral("loud"), 6, 7, 8, 9, 10}) << false
            << QStringLiteral("flat") << flat;
        // A curve equal to a preset's is still the listener's own: it stays when presets change.
        QTest::newRow("all zero") << QVariant(flat) << true << QStringLiteral("custom") << flat;
    }

    void equalizerChoices()
    {
        QFETCH(QVariant, curve);
        QFETCH(bool, taken);
        QFETCH(QString, preset);
        QFETCH(QVariantList, gains);
        TestProfile profile;
        SoundSetup s(profile);
        QCoro::waitFor(s.sound.load());
        const bool answer = curve.typeId() == QMetaType::QVariantList
            ? QCoro::waitFor(s.sound.changeEqualizerGains(curve.toList()))
            : QCoro::waitFor(s.sound.changeEqualizerPreset(curve.toString()));
        QCOMPARE(answer, taken);
        QCOMPARE(s.sound.equalizerPreset(), preset);
        QCOMPARE(s.sound.equalizerGains(), gains);
    }

    // The listener's own curve comes back when "custom" is chosen again after a preset.
    void customCurveComesBack()
    {
        TestProfile profile;
        SoundSetup s(profile);
        QCoro::waitFor(s.sound.load());
        const QVariantList own{0, 0, 0, 0, 0, 3, 0, 0, 0, 0};
        QVERIFY(QCoro::waitFor(s.sound.changeEqualizerGains(own)));
        QVERIFY(QCoro::waitFor(s.sound.changeEqualizerPreset(QStringLiteral("pop"))));
        QVERIFY(QCoro::waitFor(s.sound.changeEqualizerPreset(QStringLiteral("custom"))));
        QCOMPARE(s.sound.equalizer().gain(5), 3.0);
        QVERIFY(s.engine("af").contains(QStringLiteral("g=3")));
    }

    // libmpv lists the outputs of this machine; here the devices come and go as a hot-plugging sound
    // server tells libmpv (no sound server runs on a test machine).
    void standsInForADeviceThatWentAway()
    {
        TestProfile profile;
        SoundSetup s(profile);
        QStringList offered{QStringLiteral("alsa/usb-dac")};
        s.sound.setDeviceLister([&offered]() -> QCoro::Task<Result<QString>> { co_return devicesJson(offered); });
        QCoro::waitFor(s.sound.load());
        QVERIFY(QCoro::waitFor(s.sound.changeAudioDevice(QStringLiteral("alsa/usb-dac"))));
        QCOMPARE(s.engine("audio-device"), QStringLiteral("alsa/usb-dac"));
        QVERIFY(!s.sound.audioDeviceMissing());

        offered.clear();
        QSignalSpy changed(&s.sound, &SoundState::audioDeviceChanged);
        QCoro::waitFor(s.sound.refreshAudioDevices());
        QVERIFY(s.sound.audioDeviceMissing());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.sound.audioDevice(), QStringLiteral("alsa/usb-dac"));
        QCOMPARE(s.sound.activeAudioDevice(), QStringLiteral("auto"));
        QCOMPARE(s.engine("audio-device"), QStringLiteral("auto"));
        // A device that is not offered cannot be chosen.
        QVERIFY(!QCoro::waitFor(s.sound.changeAudioDevice(QStringLiteral("alsa/usb-dac"))));

        offered.append(QStringLiteral("alsa/usb-dac"));
        QCoro::waitFor(s.sound.refreshAudioDevices());
        QVERIFY(!s.sound.audioDeviceMissing());
        QCOMPARE(s.engine("audio-device"), QStringLiteral("alsa/usb-dac"));
    }

    // The page's message names a missing device as the list showed it, also after a restart.
    void missingDeviceIsNamedByItsDescription()
    {
        TestProfile profile;
        {
            SoundSetup s(profile);
            QStringList offered{QStringLiteral("alsa/usb-dac")};
            s.sound.setDeviceLister([&offered]() -> QCoro::Task<Result<QString>> { co_return devicesJson(offered); });
            QCoro::waitFor(s.sound.load());
            QCOMPARE(s.sound.audioDeviceDescription(), QStringLiteral("Autoselect device"));
            QVERIFY(QCoro::waitFor(s.sound.changeAudioDevice(QStringLiteral("alsa/usb-dac"))));
            QCOMPARE(s.sound.audioDeviceDescription(), QStringLiteral("alsa/usb-dac out"));
            offered.clear();
            QCoro::waitFor(s.sound.refreshAudioDevices());
            QVERIFY(s.sound.audioDeviceMissing());
            QCOMPARE(s.sound.audioDeviceDescription(), QStringLiteral("alsa/usb-dac out"));
            s.prefs.flush().waitForFinished();
        }
        SoundSetup again(profile);
        again.sound.setDeviceLister([]() -> QCoro::Task<Result<QString>> { co_return devicesJson({}); });
        QCoro::waitFor(again.sound.load());
        QVERIFY(again.sound.audioDeviceMissing());
        QCOMPARE(again.sound.audioDeviceDescription(), QStringLiteral("alsa/usb-dac out"));
    }

    void missingDeviceAtStartPlaysOnTheDefault()
    {
        TestProfile profile;
        {
            SoundSetup s(profile);
            s.sound.setDeviceLister(
                []() -> QCoro::Task<Result<QString>> { co_return devicesJson({QStringLiteral("hdmi")}); });
            QCoro::waitFor(s.sound.load());
            QVERIFY(QCoro::waitFor(s.sound.changeAudioDevice(QStringLiteral("hdmi"))));
            s.prefs.flush().waitForFinished();
        }
        SoundSetup again(profile);
        again.sound.setDeviceLister([]() -> QCoro::Task<Result<QString>> { co_return devicesJson({}); });
        QCoro::waitFor(again.sound.load());
        QCOMPARE(again.sound.audioDevice(), QStringLiteral("hdmi"));
        QVERIFY(again.sound.audioDeviceMissing());
        QCOMPARE(again.engine("audio-device"), QStringLiteral("auto"));
    }

    // libmpv lists the test's ALSA sinks with their names, and the choice moves the playing sound
    // from one file to the other.
    void choiceMovesTheSound()
    {
        const QString first = sinkFile(QStringLiteral("vellora_first"));
        const QString second = sinkFile(QStringLiteral("vellora_second"));
        // The system's outputs, not the test's null output.
        const QByteArray ao = qgetenv("VELLORA_MPV_AO");
        qunsetenv("VELLORA_MPV_AO");
        StreamServer server;
        QVERIFY(startServer(server));
        TestProfile profile;
        SoundSetup s(profile);
        // The core is made off this thread; load() waits for it, and only then may the variable return.
        QCoro::waitFor(s.sound.load());
        qputenv("VELLORA_MPV_AO", ao);
        QStringList names;
        for (const AudioDevice& d : s.sound.audioDevices())
            names.append(d.name + QLatin1Char('=') + d.description);
        QCOMPARE(s.sound.audioDevices().first().name, QStringLiteral("auto"));
        QVERIFY2(names.contains(QStringLiteral("alsa/vellora_first=Sink vellora_first")), qPrintable(names.join(u',')));
        QVERIFY(names.contains(QStringLiteral("alsa/vellora_second=Sink vellora_second")));

        QVERIFY(QCoro::waitFor(s.sound.changeAudioDevice(QStringLiteral("alsa/vellora_first"))));
        const Status played = await(s.player.playStation(
            station(1, QStringLiteral("Tone"), server.url(QStringLiteral("/live/tone.mp3"))), false));
        QVERIFY2(played.ok(), qPrintable(played.error()));
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo(first).size() > 0,
            qPrintable(s.engine("current-ao") + QLatin1Char(' ') + s.engine("audio-device") + QLatin1Char(' ')
                + s.engine("af")),
            5000);
        QVERIFY(QCoro::waitFor(s.sound.changeAudioDevice(QStringLiteral("alsa/vellora_second"))));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(second).size() > 0, 5000);
        const qint64 firstSize = QFileInfo(first).size();
        const qint64 secondSize = QFileInfo(second).size();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(second).size() > secondSize + 100000, 5000);
        QCOMPARE(QFileInfo(first).size(), firstSize);
        QVERIFY(s.player.isPlaying());
    }

    // Playing on a device that is then unplugged: the sound goes to the system's default and the
    // missing device is named; plugged in again, the sound goes back to it.
    void unpluggedDeviceGivesWayAndComesBack()
    {
        const QString device = QStringLiteral("alsa/vellora_first");
        StreamServer server;
        QVERIFY(startServer(server));
        Playing p;
        QVERIFY(p.start(server));
        QVERIFY(QCoro::waitFor(p.s->sound.changeAudioDevice(device)));
        QVERIFY(soundGoesTo(QStringLiteral("vellora_first"), QStringLiteral("system_default")));

        QSignalSpy changed(&p.s->sound, &SoundState::audioDeviceChanged);
        QVERIFY(writeAlsaConfig({{QStringLiteral("vellora_first"), QByteArray()}}));
        QTRY_VERIFY_WITH_TIMEOUT(p.s->sound.audioDeviceMissing(), 5000);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(p.s->sound.audioDevice(), device);
        QCOMPARE(p.s->sound.audioDeviceDescription(), QStringLiteral("Sink vellora_first"));
        QCOMPARE(p.s->engine("audio-device"), QStringLiteral("auto"));
        QVERIFY(soundGoesTo(QStringLiteral("system_default"), QStringLiteral("vellora_first")));

        QVERIFY(writeAlsaConfig({}));
        QTRY_VERIFY_WITH_TIMEOUT(!p.s->sound.audioDeviceMissing(), 5000);
        QCOMPARE(p.s->engine("audio-device"), device);
        QVERIFY(soundGoesTo(QStringLiteral("vellora_first"), QStringLiteral("system_default")));
        QVERIFY(p.s->player.isPlaying());
    }

    // A device the system still lists but whose output fails counts as gone; once the system
    // changes and the device works, the sound goes back to it.
    void failingDeviceGivesWayAndComesBack()
    {
        const QString device = QStringLiteral("alsa/vellora_flaky");
        // An output on a sound card the machine does not have.
        const QByteArray broken = QByteArrayLiteral(
            "pcm.vellora_flaky {\n type hw\n card 29\n hint { show on description \"Sink vellora_flaky\" }\n}\n");
        QVERIFY(writeAlsaConfig({{QStringLiteral("vellora_flaky"), broken}}));
        StreamServer server;
        QVERIFY(startServer(server));
        Playing p;
        QVERIFY(p.start(server));
        QVERIFY(soundGoesTo(QStringLiteral("system_default"), QStringLiteral("vellora_flaky")));

        QVERIFY(QCoro::waitFor(p.s->sound.changeAudioDevice(device)));
        QTRY_VERIFY_WITH_TIMEOUT(p.s->sound.audioDeviceMissing(), 5000);
        QCOMPARE(p.s->sound.audioDevice(), device);
        QCOMPARE(p.s->sound.audioDeviceDescription(), QStringLiteral("Sink vellora_flaky"));
        QTRY_COMPARE_WITH_TIMEOUT(p.s->engine("audio-device"), QStringLiteral("auto"), 5000);
        QVERIFY(soundGoesTo(QStringLiteral("system_default"), QStringLiteral("vellora_flaky")));

        QVERIFY(writeAlsaConfig({{QStringLiteral("vellora_flaky"), fileSink(QStringLiteral("vellora_flaky"))}}));
        QTRY_VERIFY_WITH_TIMEOUT(!p.s->sound.audioDeviceMissing(), 5000);
        QCOMPARE(p.s->engine("audio-device"), device);
        QVERIFY(soundGoesTo(QStringLiteral("vellora_flaky"), QStringLiteral("system_default")));
    }

    void cleanup() { QVERIFY(writeAlsaConfig({})); }

private:
    // The sound arrives at `to` and no longer at `from`.
    static bool soundGoesTo(const QString& to, const QString& from)
    {
        const qint64 start = sinkSize(to);
        if (!QTest::qWaitFor([&] { return sinkSize(to) > start; }, 5000))
            return false;
        const qint64 fromSize = sinkSize(from);
        const qint64 toSize = sinkSize(to);
        // About a second of 44.1 kHz stereo s16.
        if (!QTest::qWaitFor([&] { return sinkSize(to) > toSize + 176400; }, 5000))
            return false;
        if (sinkSize(from) != fromSize)
            qWarning() << "sound still arrives at" << from;
        return sinkSize(from) == fromSize;
    }

    // The sound part on the system's outputs (not the tests' null output), playing a tone.
    struct Playing {
        TestProfile profile;
        std::unique_ptr<SoundSetup> s;
        bool start(StreamServer& server)
        {
            const QByteArray ao = qgetenv("VELLORA_MPV_AO");
            qunsetenv("VELLORA_MPV_AO");
            s = std::make_unique<SoundSetup>(profile);
            // The core is made off this thread; load() waits for it, and only then may the variable return.
            QCoro::waitFor(s->sound.load());
            qputenv("VELLORA_MPV_AO", ao);
            const Status played = await(s->player.playStation(
                station(1, QStringLiteral("Tone"), server.url(QStringLiteral("/live/tone.mp3"))), false));
            if (!played)
                qWarning().noquote() << played.error();
            return played.ok();
        }
    };

    PrivateHome m_home;
    QTemporaryDir m_media;
    StreamServer m_levelServer;
};

QTEST_GUILESS_MAIN(TestSoundState)
#include "tst_sound_state.moc"
