/*
 * Measures what the filter chain does to sound as it leaves libmpv. Test media is generated once,
 * served over loopback HTTP and played through a fresh player whose output goes to a raw file,
 * which is then measured for loudness and peak. The tests compare two such captures or hold one
 * against fixed limits. The output driver is chosen through the environment before the first
 * player is made, and the capture options and the chain are set before each open.
 */
#include "player_test_support.h"
#include "services/player/mpv_names.h"
#include "services/player/mpv_player.h"
#include "services/sound/audio_filter_chain.h"
#include "services/sound/equalizer_presets.h"
#include "support/loudness_meter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace PlayerTest;

namespace {

// A programme of pink noise and a low tone whose level swells and falls every two seconds, at
// `gainDb` over its own level (-28.4 LUFS), 25 seconds long.
QString programme(double gainDb)
{
    // The fixed seed makes the noise the same in every run, so the measured levels can be compared
    // between runs. A gain of 15 dB puts the programme at about -13.4 LUFS and one of 5 dB at
    // about -23.4.
    return QStringLiteral("anoisesrc=c=pink:a=0.5:d=25:seed=7,lowpass=f=6000[n];sine=f=220:d=25[s];"
                          "[n][s]amix=inputs=2,tremolo=f=0.5:d=0.6,volume=%1dB,"
                          "aformat=sample_rates=44100:channel_layouts=stereo")
        .arg(gainDb);
}

const QStringList mp3Codec{
    QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k")};

} // namespace

// What the engine's filter chain does to the sound, measured on libmpv's output: the output is
// written to a file (ao=pcm) and measured by FFmpeg's ebur128 filter.
class TestSoundOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before any player exists in this process, so that the players made by the tests
        // write their sound to a file and need no audio device.
        qputenv("VELLORA_MPV_AO", "pcm");
        QVERIFY(m_dir.isValid());
        // One programme mastered 10 dB apart: about -13 and -23 LUFS.
        QVERIFY(makeMedia(programme(15), m_dir.filePath(QStringLiteral("loud.mp3")), mp3Codec));
        QVERIFY(makeMedia(programme(5), m_dir.filePath(QStringLiteral("quiet.mp3")), mp3Codec));
        QVERIFY(
            makeMedia(QStringLiteral("sine=f=1000:d=8,volume=0.5,aformat=sample_rates=44100:channel_layouts=stereo"),
                m_dir.filePath(QStringLiteral("tone.wav"))));
        QVERIFY(m_server.addFile(QStringLiteral("loud.mp3"), m_dir.filePath(QStringLiteral("loud.mp3")), "audio/mpeg"));
        QVERIFY(
            m_server.addFile(QStringLiteral("quiet.mp3"), m_dir.filePath(QStringLiteral("quiet.mp3")), "audio/mpeg"));
        QVERIFY(m_server.addFile(QStringLiteral("tone.wav"), m_dir.filePath(QStringLiteral("tone.wav")), "audio/wav"));
        QVERIFY(startServer(m_server));
        const auto loud = Loudness::ofFile(m_dir.filePath(QStringLiteral("loud.mp3")));
        const auto quiet = Loudness::ofFile(m_dir.filePath(QStringLiteral("quiet.mp3")));
        QVERIFY(loud && quiet);
        // Checks the material itself: the limits for the spread in the levelling test rest on this
        // gap of 10 LU, so a generator that gave another gap would make them meaningless.
        QVERIFY2(std::abs(loud->integratedLufs - quiet->integratedLufs - 10) < 0.5, "the masterings are 10 LU apart");
    }

    void levelsStreamsMasteredApart_data()
    {
        QTest::addColumn<bool>("leveling");
        QTest::addColumn<double>("minSpread");
        QTest::addColumn<double>("maxSpread");
        QTest::newRow("levelled") << true << 0.0 << 2.0;
        // Without the leveller the two stay as far apart as they were mastered.
        QTest::newRow("untouched") << false << 9.0 << 11.0;
    }

    void levelsStreamsMasteredApart()
    {
        QFETCH(bool, leveling);
        QFETCH(double, minSpread);
        QFETCH(double, maxSpread);
        // The equalizer is left flat, so the leveller alone decides the difference between the two
        // rows.
        const SoundChoice choice{leveling, EqualizerCurve()};
        // After the first 10 seconds, in which the leveller finds its gain.
        const auto loud = capture(QStringLiteral("loud.mp3"), choice, 10);
        const auto quiet = capture(QStringLiteral("quiet.mp3"), choice, 10);
        QVERIFY(loud && quiet);
        // With the leveller off, the gap of about 10 LU must survive within 9 to 11; with it on,
        // at most 2 may remain.
        const double spread = std::abs(loud->integratedLufs - quiet->integratedLufs);
        qInfo("loud %.1f LUFS (peak %.1f dBFS), quiet %.1f LUFS (peak %.1f dBFS)", loud->integratedLufs, loud->peakDbfs,
            quiet->integratedLufs, quiet->peakDbfs);
        QVERIFY2(spread >= minSpread && spread <= maxSpread, qPrintable(QString::number(spread)));
        if (leveling) {
            // Towards -16 LUFS, and no sample clips.
            QVERIFY(std::abs(loud->integratedLufs + 16) < 2.5);
            // Allows -18.5 to -13.5 LUFS. Two streams could both lie in that range and still be 5
            // LU apart, which is why the spread is checked as well.
            QVERIFY(std::abs(quiet->integratedLufs + 16) < 2.5);
            QVERIFY(loud->peakDbfs < -0.5);
            QVERIFY(quiet->peakDbfs < -0.5);
        }
    }

    void equalizerBandMovesATone_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("gainDb");
        QTest::addColumn<double>("expectedDb");
        QTest::addColumn<double>("toleranceDb");
        // The tone is at 1 kHz, the centre of band 5.
        QTest::newRow("its band raised") << 5 << 9.0 << 9.0 << 1.5;
        QTest::newRow("its band lowered") << 5 << -9.0 << -9.0 << 1.5;
        // The bands at either end of the curve must leave the 1 kHz tone within 1 dB of its level,
        // which shows that a band acts only around its own centre.
        QTest::newRow("a far band raised") << 9 << 9.0 << 0.0 << 1.0;
        QTest::newRow("a far band lowered") << 0 << -12.0 << 0.0 << 1.0;
    }

    void equalizerBandMovesATone()
    {
        QFETCH(int, band);
        QFETCH(double, gainDb);
        QFETCH(double, expectedDb);
        QFETCH(double, toleranceDb);
        const auto flat = capture(QStringLiteral("tone.wav"), SoundChoice{false, EqualizerCurve()}, 1);
        const auto shaped
            = capture(QStringLiteral("tone.wav"), SoundChoice{false, EqualizerCurve().withGain(band, gainDb)}, 1);
        QVERIFY(flat && shaped);
        // Subtracting the flat capture cancels the level of the tone itself, leaving what the band
        // did. For band 5 at +9 dB with a tolerance of 1.5, a change from 7.5 to 10.5 passes.
        const double change = shaped->integratedLufs - flat->integratedLufs;
        QVERIFY2(std::abs(change - expectedDb) <= toleranceDb, qPrintable(QString::number(change)));
    }

    // Every chain the settings can make is one libmpv takes.
    void libmpvTakesEveryChain_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("leveling");
        // Each preset name gives two rows, with and without the leveller, so a preset added to the
        // list is covered without a change here.
        for (const QString& name : EqualizerPresets::names()) {
            const QByteArray tag = name.toUtf8();
            QTest::newRow(tag + " levelled") << name << true;
            QTest::newRow(tag) << name << false;
        }
    }

    void libmpvTakesEveryChain()
    {
        QFETCH(QString, preset);
        QFETCH(bool, leveling);
        // A listed name that has no curve of its own falls back to one band lowered by 12 dB, so
        // its row tries a curve that is not a preset.
        const EqualizerCurve curve = EqualizerPresets::curve(preset).value_or(EqualizerCurve().withGain(3, -12.0));
        MpvPlayer player(MediaPlayer::Config{false});
        // No stream is open, so the status tells only whether libmpv accepts the chain, not how it
        // sounds.
        const Status set = await(
            player.setProperty(QString::fromLatin1(MpvNames::propAf), AudioFilterChain::filters({leveling, curve})));
        QVERIFY2(set.ok(), qPrintable(set.error()));
    }

    // A new chain takes over the playing stream: it goes on playing and its output goes on.
    void chainChangesWhilePlaying()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        const QString out = m_dir.filePath(QStringLiteral("live.raw"));
        configureCapture(player, out);
        const QString af = QString::fromLatin1(MpvNames::propAf);
        const SoundChoice rock{true, *EqualizerPresets::curve(QStringLiteral("rock"))};
        QVERIFY(await(player.setProperty(af, AudioFilterChain::filters(rock))).ok());
        QSignalSpy ended(&player, &MediaPlayer::playbackEnded);
        QVERIFY(await(player.open(m_server.url(QStringLiteral("/live/tone.mp3")), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && !player.buffering(), 5000);
        // Changes the curve alone, then switches the leveller off, then flattens the curve, and at
        // last returns to the starting choice, so parts of the chain both go and come back during
        // playback.
        const SoundChoice changes[] = {{true, *EqualizerPresets::curve(QStringLiteral("pop"))},
            {false, *EqualizerPresets::curve(QStringLiteral("pop"))}, {false, EqualizerCurve()}, rock};
        for (const SoundChoice& choice : changes) {
            // Read before the change, so the growth waited for below is counted from the old
            // chain's last known output.
            const qint64 before = QFileInfo(out).size();
            const Status set = await(player.setProperty(af, AudioFilterChain::filters(choice)));
            QVERIFY2(set.ok(), qPrintable(set.error()));
            // The file must grow by more than 44100 bytes, so a chain that is accepted but stops
            // the sound fails here even while the player still reports playing.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(out).size() > before + 44100, 5000);
            QVERIFY(player.playing());
        }
        QCOMPARE(ended.count(), 0);
    }

private:
    // Must run before the open, when the output file and its format are not yet in use. A failed
    // check returns only from this helper; the test is marked as failed but its caller runs on.
    void configureCapture(MpvPlayer& player, const QString& path)
    {
        // Without a wave header the file does not describe its own samples, so format, rate and
        // channels are taken from the same constants that belong to the measuring side.
        const std::pair<const char*, QString> options[] = {{"ao-pcm-file", path}, {"ao-pcm-waveheader", "no"},
            {"audio-format", QString::fromLatin1(Loudness::rawFormat)},
            {"audio-samplerate", QString::number(Loudness::rawRate)},
            {"audio-channels", QString::fromLatin1(Loudness::rawChannels)}};
        for (const auto& [name, value] : options) {
            const Status set = await(player.setProperty(QString::fromLatin1(name), value));
            QVERIFY2(set.ok(), qPrintable(set.error()));
        }
    }

    // Plays the whole file through the chain of `choice` and measures what came out.
    std::optional<Loudness> capture(const QString& file, const SoundChoice& choice, double skipSeconds)
    {
        // The counter goes up before it is used, giving out-1.raw, out-2.raw and so on, so two
        // captures in one test do not overwrite each other.
        const QString out = m_dir.filePath(QStringLiteral("out-%1.raw").arg(++m_captures));
        MpvPlayer player(MediaPlayer::Config{false});
        configureCapture(player, out);
        // A refused chain or a failed open gives no value, which the tests check before they read
        // a level.
        if (!await(player.setProperty(QString::fromLatin1(MpvNames::propAf), AudioFilterChain::filters(choice))).ok())
            return std::nullopt;
        QSignalSpy ended(&player, &MediaPlayer::playbackEnded);
        if (!await(player.open(m_server.url(QStringLiteral("/file/") + file), {})).ok())
            return std::nullopt;
        // The end may already have come while the open was awaited, and wait notices only later
        // signals, so the spy is looked at first. The limit of 60 seconds leaves ample room for 25
        // seconds of sound.
        if (ended.isEmpty() && !ended.wait(60000))
            return std::nullopt;
        (void)player.dispose();
        // Read only once the player has been disposed of, so the output is no longer being written
        // while it is measured.
        return Loudness::ofRawOutput(out, skipSeconds);
    }

    // Holds the generated media and the captures, and removes them when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    StreamServer m_server;
    int m_captures = 0;
};

QTEST_GUILESS_MAIN(TestSoundOutput)
#include "tst_sound_output.moc"
