/*
 * Checks playback, now-playing, media session and recording in the application state against a
 * development service that runs as a separate process. The service starts once and is shared,
 * while tests that need a state build their own StateFixture on its origin. The table-driven tests
 * at the top call static functions of NowPlayingState and need no fixture. The others start a
 * station, wait for answers that arrive in the background and compare the state, its timers and
 * its snapshot. VELLORA_SERVICE_ORIGIN must name the right origin before a fixture is built; two
 * tests point it at a proxy and put it back afterwards.
 */
#include "player/scripted_player.h"
#include "services/api/api_client.h"
#include "services/media_session/media_session_bridge.h"
#include "services/player/mpv_player.h"
#include "services/player/recording_paths.h"
#include "services/player/station_player.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/fault_proxy.h"
#include "support/finished_replies.h"
#include "support/qml_task_wait.h"
#include "support/test_profile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Follows the station's name directly, hence the leading full stop: "Impossibile riprodurre Radio
// Guasta" plus this text is the full message.
const QString cannotPlay = QStringLiteral(". Controlla lo stream o riprova.");

using Fixture = StateFixture;

// A null pointer becomes an absent value, while "" would become a present but empty one. The
// tables rely on this to leave a field out of an answer.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// Builds a now-playing answer with just these three fields set; pass nullptr for a field the
// service did not send.
NowPlayingInfo answer(const char* artist, const char* title, const char* track)
{
    NowPlayingInfo::Fields f;
    f.artist = text(artist);
    f.title = text(title);
    f.track = text(track);
    return NowPlayingInfo(f);
}

// Builds a programme without a host. Weekdays count from 1 for Monday, and Sunday is 0.
StationProgram program(qint64 weekday, const QString& start, const QString& title)
{
    return StationProgram({title, std::nullopt, weekday, start});
}

// Seconds of listening the service recorded for `stationId`.
qint64 listenedSeconds(const DevServiceProcess& service, qint64 stationId)
{
    // The total is read from the service's own state file, so it shows what arrived there and not
    // what the client believes it sent.
    QFile file(service.dataPath(QStringLiteral("state.json")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Text that does not parse gives an empty object, and a missing station gives 0. A read that
    // comes too early therefore returns 0 instead of failing, and the QTRY macros simply read
    // again.
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    return state.value(QStringLiteral("listenSeconds")).toObject().value(QString::number(stationId)).toInteger();
}

// The platform's media session, which this platform lacks: it keeps what it was last given.
class RecordingBridge final : public MediaSessionBridge {
public:
    // These overrides do nothing: the test looks at the metadata and at the disposal, but the
    // interface requires the rest.
    void bindControls(Controls) override { }
    void bindBrowse(QObject*) override { }
    void notifyBrowseChanged() override { }
    void setPlayback(Status, double) override { }
    void setCanSkip(bool) override { }
    void setMetadata(
        const QString& artworkUrl, const QString& subtitle, const QString& title, const QString& stationName) override
    {
        // The order is artwork, subtitle, title, station name. The list that
        // mediaSessionFollowsTheAnswer expects must use the same order.
        last = {artworkUrl, subtitle, title, stationName};
    }
    void dispose() override { disposed = true; }

    QStringList last;
    bool disposed = false;
};

} // namespace

class TestAppStatePlayback : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, and cleanupTestCase once after the last. If a
    // check in here fails, the tests do not run.
    void initTestCase();
    void cleanupTestCase() { m_service.reset(); }

    void pickCurrentProgram_data();
    void pickCurrentProgram();
    void trackLine_data();
    void trackLine();
    void programLine_data();
    void programLine();

    void playPauseResumeAndStop();
    void lateAnswerAfterAStopIsDropped();
    void titleChangesAskTheServiceNothingMore();
    void togglePlayStopPlaysTheFirstFavourite();
    void volumeAndMute_data();
    void volumeAndMute();
    void watchChoicesAreStored();
    void failedPlaysEndWithAText_data();
    void failedPlaysEndWithAText();
    void failedVideoFallsBackToAudio();
    void playerErrorWithoutAStationIsShown();
    void mediaSessionFollowsTheAnswer();
    void listeningIsReportedEachPeriod();
    void recordingMessages();

private:
    // One service for the whole run. What it records, such as listening time, carries over from
    // test to test, so tests compare with a reading taken at their start and not with zero.
    std::unique_ptr<DevServiceProcess> m_service;
    // Kept so that the tests that redirect the environment variable to a proxy can restore it.
    QString m_origin;
};

void TestAppStatePlayback::initTestCase()
{
    // New stream titles every 2 seconds; titleChangesAskTheServiceNothingMore needs them to come
    // much faster than the now-playing poll.
    m_service = std::make_unique<DevServiceProcess>(QStringList{QStringLiteral("--title-period"), QStringLiteral("2")});
    // The service has to be listening before the first fixture connects to it.
    QVERIFY(m_service->waitForPort());
    m_origin = m_service->origin();
    // Relative stream paths resolve against this origin.
    qputenv("VELLORA_SERVICE_ORIGIN", m_origin.toUtf8());
}

void TestAppStatePlayback::pickCurrentProgram_data()
{
    QTest::addColumn<QList<StationProgram>>("programs");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");

    const QList<StationProgram> monday{program(1, QStringLiteral("06:00"), QStringLiteral("Alba")),
        program(1, QStringLiteral("09:00"), QStringLiteral("Mattino")),
        program(1, QStringLiteral("13:00"), QStringLiteral("Pranzo"))};
    // The date must really be a Monday, as the rows pick programmes by weekday.
    const QDate aMonday(2025, 3, 3);
    // At 08:59 the 09:00 programme has not begun, so the one from 06:00 is still on. The next row
    // moves one minute on and shows that the start time itself counts as started.
    QTest::newRow("last started") << monday << QDateTime(aMonday, QTime(8, 59)) << QStringLiteral("Alba");
    QTest::newRow("starts exactly now") << monday << QDateTime(aMonday, QTime(9, 0)) << QStringLiteral("Mattino");
    QTest::newRow("before the first: the first") << monday << QDateTime(aMonday, QTime(5, 0)) << QStringLiteral("Alba");
    // Tuesday has no entry here, so Monday's list is used as if it applied: at 10:00 the last one
    // started is that of 09:00.
    QTest::newRow("no programme today: the whole list")
        << monday << QDateTime(aMonday.addDays(1), QTime(10, 0)) << QStringLiteral("Mattino");
    const QList<StationProgram> sunday{program(7, QStringLiteral("00:00"), QStringLiteral("Mai")),
        program(0, QStringLiteral("10:00"), QStringLiteral("Domenica"))};
    // Qt numbers Sunday 7, while the schedule uses 0. If Qt's number were compared unchanged,
    // "Mai" would be picked instead of "Domenica".
    QTest::newRow("sunday is 0, 7 never matches")
        << sunday << QDateTime(QDate(2025, 3, 9), QTime(11, 0)) << QStringLiteral("Domenica");
    QTest::newRow("empty") << QList<StationProgram>() << QDateTime(aMonday, QTime(9, 0)) << QString();
}

void TestAppStatePlayback::pickCurrentProgram()
{
    QFETCH(QList<StationProgram>, programs);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    const std::optional<StationProgram> picked = NowPlayingState::pickCurrentProgram(programs, now);
    // An absent result and an empty title compare equal here, which is how the "empty" row states
    // that nothing is picked.
    QCOMPARE(picked ? picked->title() : QString(), expected);
}

void TestAppStatePlayback::trackLine_data()
{
    QTest::addColumn<QString>("streamTitle");
    QTest::addColumn<NowPlayingInfo>("info");
    QTest::addColumn<QString>("expected");

    // The title sent inside the stream beats the service's answer, and the spaces around it are
    // trimmed.
    QTest::newRow("stream title wins") << QStringLiteral("  Live Mix  ") << answer("A", "B", "T")
                                       << QStringLiteral("Live Mix");
    // With an artist and a title that differ, the track "T" is not used.
    QTest::newRow("artist and title") << QString() << answer("Queen", "Bohemian", "T")
                                      << QStringLiteral("Queen · Bohemian");
    // Artist and title are compared without regard to case, so "Queen" and "queen" count as the
    // same. The line then shows the title once, as it is written.
    QTest::newRow("artist equals title") << QString() << answer("Queen", "queen", nullptr) << QStringLiteral("queen");
    // When artist and title say the same thing, the track is the better text and is preferred to
    // the title.
    QTest::newRow("equal artist and title, with track")
        << QString() << answer("Queen", "QUEEN", "Queen - Live") << QStringLiteral("Queen - Live");
    // An artist without a title or a track gives no line at all, not the artist's name.
    QTest::newRow("artist alone") << QString() << answer("Queen", nullptr, nullptr) << QString();
    QTest::newRow("blank stream title falls through")
        << QStringLiteral("   ") << answer(nullptr, "Solo", nullptr) << QStringLiteral("Solo");
}

void TestAppStatePlayback::trackLine()
{
    QFETCH(QString, streamTitle);
    QFETCH(NowPlayingInfo, info);
    QFETCH(QString, expected);
    // The tables use a null QString for "no stream title". The row with three spaces is not null,
    // so it reaches trackLine as a present but blank title.
    const std::optional<QString> title = streamTitle.isNull() ? std::nullopt : std::optional<QString>(streamTitle);
    QCOMPARE(NowPlayingState::trackLine(title, info).value_or(QString()), expected);
}

void TestAppStatePlayback::programLine_data()
{
    QTest::addColumn<NowPlayingInfo>("info");
    QTest::addColumn<StationProgram>("scheduled");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("host");

    // The schedule's entry, with its own host, is the fallback for whatever the answer leaves out.
    const StationProgram withHost({QStringLiteral("Notturno"), QStringLiteral("Ada"), 1, QStringLiteral("00:00")});
    NowPlayingInfo::Fields onAir;
    onAir.program = QStringLiteral("Diretta");
    // Programme and host are chosen separately: the answer names "Diretta" but no host, so the
    // line joins it with "Ada" from the schedule.
    QTest::newRow("answer's programme, schedule's host")
        << NowPlayingInfo(onAir) << withHost << QStringLiteral("Diretta · Ada") << QStringLiteral("Ada");
    QTest::newRow("schedule only") << NowPlayingInfo() << withHost << QStringLiteral("Notturno · Ada")
                                   << QStringLiteral("Ada");
    // From here on the answer carries a host too, and nothing of the schedule is left in the
    // expected line.
    onAir.host = QStringLiteral("Bruno");
    QTest::newRow("answer's host wins") << NowPlayingInfo(onAir) << withHost << QStringLiteral("Diretta · Bruno")
                                        << QStringLiteral("Bruno");
    // Without a title on either side there is no line, and no host either.
    QTest::newRow("untitled programme") << NowPlayingInfo() << StationProgram() << QString() << QString();
}

void TestAppStatePlayback::programLine()
{
    QFETCH(NowPlayingInfo, info);
    QFETCH(StationProgram, scheduled);
    QFETCH(QString, line);
    QFETCH(QString, host);
    // The line includes the host, so both functions are checked on the same row; they must agree
    // on which host wins.
    QCOMPARE(NowPlayingState::programLine(info, scheduled).value_or(QString()), line);
    QCOMPARE(NowPlayingState::hostLine(info, scheduled).value_or(QString()), host);
}

void TestAppStatePlayback::playPauseResumeAndStop()
{
    Fixture f(m_origin);
    const Station radio = f.station(1);
    QCOMPARE(radio.id(), 1);
    f.play(1);
    QCOMPARE(f.state.playback()->playbackError(), std::nullopt);
    QJsonObject snapshot = f.state.snapshot();
    QCOMPARE(snapshot.value(QStringLiteral("currentStationId")).toInteger(), 1);
    QVERIFY(snapshot.value(QStringLiteral("isPlaying")).toBool());
    // Both timers belong to active playback. One drives the listening reports, the other the
    // now-playing poll, and the checks below follow them through pause, resume and stop.
    QVERIFY(f.state.timers().isRunning(QStringLiteral("listenTimer")));
    QVERIFY(f.state.timers().isRunning(QStringLiteral("nowPlayingTimer")));
    // The service's answer and the schedule arrive in the background.
    QTRY_VERIFY_WITH_TIMEOUT(f.state.nowPlaying()->nowPlaying().has_value(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(f.state.nowPlaying()->currentProgramStationId(), std::optional<qint64>(1), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(f.state.nowPlaying()->nowPlayingTrackLine().has_value(), 5000);
    // A snapshot is a plain JSON value from the moment of the call, so it has to be taken again to
    // see the answer that arrived since.
    snapshot = f.state.snapshot();
    QVERIFY(!snapshot.value(QStringLiteral("nowPlayingTrackLine")).toString().isEmpty());

    waitForQml(f.state.playback()->togglePlay());
    QVERIFY(!f.state.playback()->isPlaying());
    // Pausing keeps the station, which is what lets the next togglePlay resume it. The timers stop
    // all the same.
    QCOMPARE(f.state.playback()->currentStation()->id(), 1);
    QVERIFY(!f.state.timers().isRunning(QStringLiteral("listenTimer")));
    QVERIFY(!f.state.timers().isRunning(QStringLiteral("nowPlayingTimer")));
    QVERIFY(f.state.nowPlaying()->nowPlaying().has_value()); // paused: the last answer stays

    waitForQml(f.state.playback()->togglePlay());
    QVERIFY(f.state.playback()->isPlaying());
    QVERIFY(f.state.timers().isRunning(QStringLiteral("listenTimer")));

    // While something plays, togglePlayStop is a stop and not a pause: the station, the
    // now-playing answer and the current programme are all cleared.
    QCoro::waitFor(f.state.playback()->togglePlayStop());
    snapshot = f.state.snapshot();
    QVERIFY(snapshot.value(QStringLiteral("currentStationId")).isNull());
    QVERIFY(!snapshot.value(QStringLiteral("isPlaying")).toBool());
    QVERIFY(!f.state.nowPlaying()->nowPlaying());
    QVERIFY(!f.state.nowPlaying()->currentProgramStationId());
    QVERIFY(!f.state.timers().isRunning(QStringLiteral("listenTimer")));

    // The card asks for a station's programme once; stand-by records have none.
    QCoro::waitFor(f.state.nowPlaying()->ensureCurrentProgram(2));
    QCOMPARE(f.state.nowPlaying()->currentProgramStationId(), std::optional<qint64>(2));
    QCoro::waitFor(f.state.nowPlaying()->ensureCurrentProgram(0));
    // The id 0 of a stand-by record must not replace or clear the programme already held for
    // station 2.
    QCOMPARE(f.state.nowPlaying()->currentProgramStationId(), std::optional<qint64>(2));
}

void TestAppStatePlayback::lateAnswerAfterAStopIsDropped()
{
    FaultProxy proxy(m_origin);
    QVERIFY(proxy.start());
    // The pattern is anchored at both ends, so other requests for station 1 pass through the proxy
    // without the delay.
    const QString nowPlayingPath = QStringLiteral("^/api/stations/1/now-playing$");
    // The delay of 1.5 seconds leaves time to stop the station between the request and its answer.
    proxy.setFault(nowPlayingPath, Fault::delay(1500));
    qputenv("VELLORA_SERVICE_ORIGIN", proxy.origin().toUtf8());
    // A failed check returns from the test early, and the guard restores the origin on that path
    // too. It is declared before the fixture, so it runs after the fixture is gone.
    const auto restore = qScopeGuard([this] { qputenv("VELLORA_SERVICE_ORIGIN", m_origin.toUtf8()); });
    Fixture f(proxy.origin());
    // Created before playback starts, so that the now-playing reply cannot finish uncounted.
    const FinishedReplies replies;
    f.play(1);
    // Waits until the request has reached the proxy. Stopping sooner might mean that it was never
    // sent, and no late answer would exist to be dropped.
    QTRY_COMPARE_WITH_TIMEOUT(proxy.requestsFor(nowPlayingPath), 1, 5000);
    QCoro::waitFor(f.state.playback()->togglePlayStop());
    QVERIFY(!f.state.playback()->currentStation());
    // The answer asked for while the station played arrives now.
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(QStringLiteral("/api/stations/1/now-playing")), 1, 5000);
    // These checks prove something because the reply has finished by now. Made right after the
    // stop, they would pass even if the late answer were applied.
    QVERIFY(!f.state.nowPlaying()->nowPlaying());
    QVERIFY(!f.state.nowPlaying()->nowPlayingTrackLine());
}

void TestAppStatePlayback::titleChangesAskTheServiceNothingMore()
{
    FaultProxy proxy(m_origin);
    QVERIFY(proxy.start());
    const QString nowPlayingPath = QStringLiteral("^/api/stations/1/now-playing$");
    qputenv("VELLORA_SERVICE_ORIGIN", proxy.origin().toUtf8());
    const auto restore = qScopeGuard([this] { qputenv("VELLORA_SERVICE_ORIGIN", m_origin.toUtf8()); });
    Fixture f(proxy.origin());
    QSignalSpy titles(f.state.playback(), &PlaybackState::mediaTitleChanged);
    f.play(1);
    // The first request belongs to the start of playback and is the one the final count allows.
    QTRY_COMPARE_WITH_TIMEOUT(proxy.requestsFor(nowPlayingPath), 1, 5000);
    // The service titles its streams anew every 2 s; the poll's period is 25 s.
    const qsizetype before = titles.count();
    // Two further titles take about 4 seconds, well inside the 25-second poll period, so a second
    // request in that time could come just from a title change.
    QTRY_VERIFY_WITH_TIMEOUT(titles.count() >= before + 2, 10000);
    QCOMPARE(proxy.requestsFor(nowPlayingPath), 1);
    // The track line shows the new title without the service.
    const std::optional<QString> title = f.state.playback()->mediaTitle();
    QVERIFY(title && !title->trimmed().isEmpty());
    // The title is read once and compared with the line at once; both have to come from the same
    // stream title.
    QCOMPARE(f.state.nowPlaying()->nowPlayingTrackLine(), std::optional<QString>(title->trimmed()));
}

void TestAppStatePlayback::togglePlayStopPlaysTheFirstFavourite()
{
    // 999 is not in the catalog and is passed over.
    const QStringList favorites{QStringLiteral("999"), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("5")};
    // The empty second argument keeps the default timing; the third is stored as preferences
    // before the state starts.
    Fixture f(m_origin, {}, {{PrefKeys::favorites, favorites}});
    // The unknown id stays in the list of favourites. It is skipped when a station is chosen, not
    // removed at the start.
    QCOMPARE(f.state.session()->favoriteIds(), (QList<qint64>{999, 4, 2, 5}));
    QCoro::waitFor(f.state.playback()->togglePlayStop());
    QCOMPARE(f.state.playback()->currentStation()->id(), 4);
    QVERIFY(f.state.playback()->isPlaying());

    // Through the favourites, wrapping after the last; a non-favourite starts again at the first.
    QCoro::waitFor(f.state.playback()->playNextFavorite());
    // With favourites 999, 4, 2, 5 the steps go from 4 to 2, then to 5, then round past 999 to 4
    // again.
    QCOMPARE(f.state.playback()->currentStation()->id(), 2);
    QCoro::waitFor(f.state.playback()->playNextFavorite());
    QCOMPARE(f.state.playback()->currentStation()->id(), 5);
    QCoro::waitFor(f.state.playback()->playNextFavorite());
    QCOMPARE(f.state.playback()->currentStation()->id(), 4);
    f.play(1);
    QCoro::waitFor(f.state.playback()->playNextFavorite());
    // Station 1 is not among the favourites, so there is no place to continue from and the first
    // playable one, 4, is taken.
    QCOMPARE(f.state.playback()->currentStation()->id(), 4);

    waitForQml(f.state.playback()->togglePlay());
    QVERIFY(!f.state.playback()->isPlaying());
    // The same call that plays the first favourite when nothing is loaded must here keep the
    // paused station.
    QCoro::waitFor(f.state.playback()->togglePlayStop()); // paused: resumes
    QVERIFY(f.state.playback()->isPlaying());
    QCOMPARE(f.state.playback()->currentStation()->id(), 4);
}

void TestAppStatePlayback::volumeAndMute_data()
{
    // A step is either a number, passed to setVolume, or the word "mute", which calls toggleMute.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("beforeMute");

    QTest::newRow("above one") << QStringList{QStringLiteral("1.7")} << 1.0 << 1.0;
    // A level of -0.2 is clamped to 0. Since 0 is not audible, it does not replace the 0.6 that
    // unmuting should bring back.
    QTest::newRow("below zero keeps the level to restore")
        << QStringList{QStringLiteral("0.6"), QStringLiteral("-0.2")} << 0.0 << 0.6;
    QTest::newRow("mute") << QStringList{QStringLiteral("0.6"), QStringLiteral("mute")} << 0.0 << 0.6;
    QTest::newRow("mute and unmute") << QStringList{QStringLiteral("0.6"), QStringLiteral("mute"),
        QStringLiteral("mute")} << 0.6
                                     << 0.6;
    // At volume 0 the mute button unmutes, even though the slider and not the button caused the
    // silence. The level restored is 0.2, the last one above zero, and not the earlier 0.5.
    QTest::newRow("slider at zero, unmute restores the last audible level")
        << QStringList{QStringLiteral("0.5"), QStringLiteral("0.2"), QStringLiteral("0"), QStringLiteral("mute")} << 0.2
        << 0.2;
}

void TestAppStatePlayback::volumeAndMute()
{
    QFETCH(QStringList, steps);
    QFETCH(double, volume);
    QFETCH(double, beforeMute);
    Fixture f(m_origin);
    for (const QString& step : steps) {
        if (step == QLatin1String("mute"))
            waitForQml(f.state.playback()->toggleMute());
        else
            waitForQml(f.state.playback()->setVolume(step.toDouble()));
    }
    QCOMPARE(f.state.playback()->volume(), volume);
    QCOMPARE(f.state.playback()->volumeBeforeMute(), beforeMute);
    // The state works from 0 to 1 and the player from 0 to 100, so 0.6 here is 60 there.
    QCOMPARE(f.player.volume(), volume * 100);
    // The current level is stored even when it is 0. The next start turns that 0 into the audible
    // default.
    QCOMPARE(f.prefs.getDouble(PrefKeys::volume), volume);
}

void TestAppStatePlayback::watchChoicesAreStored()
{
    Fixture f(m_origin);
    // Takes a suitable station from the catalog instead of relying on a fixed id. YouTube videos
    // are left out of the search.
    const auto withVideo = std::find_if(f.state.catalog()->stations().cbegin(), f.state.catalog()->stations().cend(),
        [](const Station& s) { return s.hasVideo() && !s.isYouTubeVideo(); });
    QVERIFY(withVideo != f.state.catalog()->stations().cend());
    const Station video = *withVideo;
    QVERIFY(!f.state.playback()->wantsWatch(video));
    waitForQml(f.state.playback()->toggleWatch(video.id()));
    QVERIFY(f.state.playback()->wantsWatch(video));
    // Ids are stored as a list of strings, the form in which the start reads them back.
    QCOMPARE(f.prefs.getStringList(PrefKeys::watchStationIds), QStringList{QString::number(video.id())});
    waitForQml(f.state.playback()->toggleWatch(video.id()));
    QVERIFY(!f.state.playback()->wantsWatch(video));
    // The second toggle must also reach the preferences, or the choice would return at the next
    // start.
    QCOMPARE(f.prefs.getStringList(PrefKeys::watchStationIds), QStringList());

    const Station audioOnly = f.station(1);
    QVERIFY(!audioOnly.hasVideo());
    // A station without video cannot be marked for watching: the toggle completes but leaves the
    // set empty.
    waitForQml(f.state.playback()->toggleWatch(audioOnly.id()));
    QVERIFY(f.state.playback()->watchStationIds().isEmpty());
}

void TestAppStatePlayback::failedPlaysEndWithAText_data()
{
    QTest::addColumn<QString>("playUrl");
    QTest::addColumn<QString>("videoUrl");
    QTest::addColumn<bool>("video");
    QTest::newRow("failing stream") << QStringLiteral("/s/33") << QString() << false;
    // Here two attempts fail one after the other, the video and then the audio it falls back to.
    // The text must be the same as for a station without video.
    QTest::newRow("video and then audio fail") << QStringLiteral("/s/33") << QStringLiteral("/v/404") << true;
}

void TestAppStatePlayback::failedPlaysEndWithAText()
{
    QFETCH(QString, playUrl);
    QFETCH(QString, videoUrl);
    QFETCH(bool, video);
    Fixture f(m_origin);
    Station::Fields fields;
    fields.id = 33;
    fields.name = QStringLiteral("Radio Guasta");
    fields.playUrl = playUrl;
    fields.hasVideo = !videoUrl.isEmpty();
    if (fields.hasVideo)
        fields.videoPlayUrl = videoUrl;
    // The station is built by hand and passed in directly, so its broken paths need no entry in
    // the service's catalog.
    QCoro::waitFor(f.state.playback()->playStation(Station(fields), video));
    QCOMPARE(f.state.playback()->playbackError(),
        std::optional<QString>(QStringLiteral("Impossibile riprodurre Radio Guasta") + cannotPlay));
    QVERIFY(!f.state.playback()->isPlaying());
    QVERIFY(!f.state.timers().isRunning(QStringLiteral("listenTimer")));
    // Nothing plays, so a resume of the application keeps the failure on screen.
    f.state.playback()->clearTransientPlaybackError();
    // The counterpart is failedVideoFallsBackToAudio, where the audio plays and the same call does
    // remove the text.
    QVERIFY(f.state.playback()->playbackError());
}

void TestAppStatePlayback::failedVideoFallsBackToAudio()
{
    Fixture f(m_origin);
    Station::Fields fields;
    fields.id = 1;
    fields.name = QStringLiteral("Radio con video rotto");
    // The audio path is a working stream and just the video path fails, so the fallback has
    // something to play.
    fields.playUrl = QStringLiteral("/s/1");
    fields.hasVideo = true;
    fields.videoPlayUrl = QStringLiteral("/v/404");
    QCoro::waitFor(f.state.playback()->playStation(Station(fields), true));
    // The notice uses the same property as real errors, although playback is running. A text in
    // playbackError therefore does not mean that nothing plays.
    QCOMPARE(f.state.playback()->playbackError(),
        std::optional<QString>(QStringLiteral("Video non disponibile, riproduco l’audio.")));
    QVERIFY(f.state.playback()->isPlaying());
    QVERIFY(!f.state.playback()->videoMode());
    // Audio is playing, so the notice counts as transient and is cleared.
    f.state.playback()->clearTransientPlaybackError();
    QCOMPARE(f.state.playback()->playbackError(), std::nullopt);
}

void TestAppStatePlayback::playerErrorWithoutAStationIsShown()
{
    // Borrowed from the factory below. The player owns the object, so the pointer may be used just
    // while the player keeps that engine.
    ScriptedPlayer* scripted = nullptr;
    // Declared before the state that is given its address, so it outlives the state at the end of
    // the test.
    StationPlayer player(
        [&scripted](const MediaPlayer::Config& config) -> std::unique_ptr<MediaPlayer> {
            auto p = std::make_unique<ScriptedPlayer>(config);
            scripted = p.get();
            return p;
        },
        Fixture::playerTiming());
    TestProfile profile;
    SqlitePreferenceStore prefs(profile.prefsPath());
    MemoryCredentialStore credentials;
    ApiClient api(m_origin, QStringLiteral("key"));
    // No init is run here, so showing the player's error must not depend on it.
    AppState state(&api, &prefs, &credentials, &player);
    // The factory has to have run by this point, otherwise there is no engine to inject an error
    // into.
    QVERIFY(scripted);
    waitForQml(state.playback()->setVolume(0.5)); // the engine listens for errors once configured
    scripted->injectErrorLine(QStringLiteral("Failed to recognize file format."));
    QTRY_VERIFY_WITH_TIMEOUT(player.lastError().has_value(), 3000);
    // Without a station there is no name to mention, so the text carries the player's own message
    // after a general prefix.
    QCOMPARE(state.playback()->playbackError(),
        std::optional<QString>(QStringLiteral("Errore riproduzione: Failed to recognize file format.")));
    state.dispose();
}

void TestAppStatePlayback::mediaSessionFollowsTheAnswer()
{
    // Declared outside the inner scope because it must outlive the fixture: the fixture's end is
    // what should dispose the bridge, and the flag is read after that.
    RecordingBridge bridge;
    {
        Fixture f(m_origin);
        f.state.setMediaSession(&bridge);
        f.play(1);
        // The answer changes with the stream's titles; compare with the one the state holds now.
        const auto expected = [&f]() -> QStringList {
            const std::optional<NowPlayingInfo> info = f.state.nowPlaying()->nowPlaying();
            const std::optional<Station> station = f.state.playback()->currentStation();
            // An empty list means that there is nothing to compare yet. The wait below requires a
            // non-empty one, so an untouched bridge cannot match by accident.
            if (!info || !info->title() || !station)
                return {};
            // The artwork of the current track comes first, then the station's logo, then an empty
            // string.
            const QString artwork
                = f.state.nowPlaying()->nowPlayingArtworkUrl().value_or(station->logoUrl().value_or(QString()));
            // The subtitle is the artist, or the station's name when the answer has none.
            return {artwork, info->artist().value_or(station->name()), *info->title(), station->name()};
        };
        // The expectation is computed afresh at each attempt, because a new title may arrive
        // between two of them and change both sides.
        QTRY_VERIFY_WITH_TIMEOUT(!expected().isEmpty() && bridge.last == expected(), 5000);
    }
    QVERIFY(bridge.disposed);
}

void TestAppStatePlayback::listeningIsReportedEachPeriod()
{
    AppState::PlaybackTiming timing;
    // Shortens the period between reports to 1.5 seconds. The amount reported stays at 60 seconds
    // each time, so the totals below rise by 60 and then 120.
    timing.listenMs = 1500;
    Fixture f(m_origin, timing);
    // The service's total may already include time from earlier tests, so the test works with
    // differences.
    const qint64 before = listenedSeconds(*m_service, 2);
    f.play(2);
    QVERIFY(f.state.playback()->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(listenedSeconds(*m_service, 2), before + 60, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(listenedSeconds(*m_service, 2), before + 120, 10000);
    waitForQml(f.state.playback()->togglePlay());
    const qint64 paused = listenedSeconds(*m_service, 2);
    // Past a whole period and a report's way to the service: none may come while paused.
    QTest::qWait(timing.listenMs + 1000);
    QCOMPARE(listenedSeconds(*m_service, 2), paused);
}

void TestAppStatePlayback::recordingMessages()
{
    Fixture f(m_origin);
    // The result is the reason for a refusal; an empty optional means that the recording has
    // started.
    const std::optional<QString> refused = QCoro::waitFor(f.state.recording()->startRecording());
    QCOMPARE(
        refused, std::optional<QString>(QStringLiteral("Avvia la riproduzione di un'emittente prima di registrare.")));
    QVERIFY(!f.state.recording()->isRecording());

    f.play(3);
    QVERIFY(f.state.playback()->isPlaying());
    const std::optional<QString> started = QCoro::waitFor(f.state.recording()->startRecording());
    // Prints the refusal if there is one, since the reason is what explains a failure here.
    QVERIFY2(!started, qPrintable(started.value_or(QString())));
    QJsonObject snapshot = f.state.snapshot();
    QVERIFY(snapshot.value(QStringLiteral("isRecording")).toBool());
    const QString path = snapshot.value(QStringLiteral("recordingPath")).toString();
    QVERIFY(path.startsWith(f.state.recording()->recordingFolder()));
    // The message shows the bare file name, while the snapshot carries the whole path.
    QCOMPARE(f.state.recording()->recordingMessage(),
        std::optional<QString>(QStringLiteral("Registrazione avviata: ") + QFileInfo(path).fileName()));
    QVERIFY(f.state.timers().isRunning(QStringLiteral("recordingUiTimer")));
    QSignalSpy ticks(f.state.recording(), &RecordingState::progressChanged);
    // Waiting for two ticks checks the timer and also gives the stream time to deliver data for
    // the size check below.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, 8000);

    QCoro::waitFor(f.state.recording()->stopRecording());
    QVERIFY(!f.state.recording()->isRecording());
    QVERIFY(!f.state.timers().isRunning(QStringLiteral("recordingUiTimer")));
    // Two seconds of a flowing stream reach the file when the recording closes it.
    const qint64 size = QFileInfo(path).size();
    QVERIFY(size > 0);
    // The expected text is built from the size of the finished file, so the message must report
    // what is on disk after closing and not an earlier progress value.
    QCOMPARE(f.state.recording()->recordingMessage(),
        std::optional<QString>(QStringLiteral("Registrazione salvata (%1)").arg(RecordingPaths::formatBytes(size))));
}

QTEST_GUILESS_MAIN(TestAppStatePlayback)
#include "tst_app_state_playback.moc"
