/*
 * Runs the timers and start-up playback of a real AppState against a dev service process. The
 * service is started once in initTestCase(), and its origin goes into the environment before a
 * state is built. Each test then makes its own StateFixture, seeding it with stored preferences
 * where a previous run is needed. Tests of firing move a TestClock by hand and await
 * tickSchedule(), so what fires depends on the set time and not on the wall clock. Results are
 * read from the playback state, its stationStarted signal, the last fire key and the preference
 * store.
 */
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/qml_task_wait.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A fixed date makes the fire keys predictable: the tests compare them with texts such as
// 2025-3-5-07:30, where month and day have no leading zero.
const QDate aDay(2025, 3, 5);

// A clock the test sets; the state reads it at every tick.
struct TestClock {
    // 07:00 matches none of the timers in the tests that use this clock, so nothing is due until a
    // test moves it.
    QDateTime now{aDay, QTime(7, 0)};
    // Stays on aDay; a test that needs another day assigns now directly.
    void set(int hour, int minute, int second = 0) { now = QDateTime(aDay, QTime(hour, minute, second)); }
    // Both lambdas capture this, so the clock must outlive the state that reads it. The tests
    // declare the TestClock before the StateFixture, which is therefore destroyed first.
    std::function<void(AppState&)> install()
    {
        return [this](AppState& state) { state.schedule()->setClock([this] { return now; }); };
    }
};

// The extra text is pasted straight after the station id, so it must be empty or begin with a
// comma. Id 1, time 07:30 and station 3 give {"id":"1","time":"07:30","stationId":3}. No enabled
// field is written, and the tests expect such a timer to fire.
QString storedItem(const QString& id, const QString& time, qint64 stationId, const QString& extra = {})
{
    return QStringLiteral(R"({"id":"%1","time":"%2","stationId":%3%4})").arg(id, time).arg(stationId).arg(extra);
}

// Empty when there is no current station and also when there is one that is not playing, so a
// stopped station counts as none.
std::optional<qint64> playingId(const AppState& state)
{
    const std::optional<Station> station = state.playback()->currentStation();
    return station && state.playback()->isPlaying() ? std::optional<qint64>(station->id()) : std::nullopt;
}

// Keeps the order of the schedule, so comparing with a list such as 07:30/3, 18:00/2 checks the
// sorting as well as the content.
QStringList times(const ScheduleState& schedule)
{
    QStringList out;
    for (const ScheduleItem& item : schedule.schedule())
        out.append(item.time() + u'/' + QString::number(item.stationId()));
    return out;
}

} // namespace

// Timers and the station played at start, on the real state against the dev service and libmpv.
class TestAppStateSchedule : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_service.reset(); }

    void changesAreSortedStoredAndReadBack();
    void aTimerFiresOncePerMinuteAndOnlyTheFirst();
    void switchedOffTimersDoNotFire_data();
    void switchedOffTimersDoNotFire();
    void aStationGoneFromTheCatalogPlaysFromItsTimer();
    void aTimerDueAtStartPlaysOnce();
    void autoPlayAtStart_data();
    void autoPlayAtStart();
    void anUnreadableStoredScheduleIsSetAside_data();
    void anUnreadableStoredScheduleIsSetAside();
    void pickersOfferFavouritesFirst();
    void mergedStationsMoveTheirTimers();

private:
    // Held by pointer so that the process is created in initTestCase() and released in
    // cleanupTestCase(), independent of the life of the test object.
    std::unique_ptr<DevServiceProcess> m_service;
    QString m_origin;
};

void TestAppStateSchedule::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    // If this fails, the function returns here and Qt Test skips the test functions, which could
    // not reach a service.
    QVERIFY(m_service->waitForPort());
    m_origin = m_service->origin();
    qputenv("VELLORA_SERVICE_ORIGIN", m_origin.toUtf8());
}

void TestAppStateSchedule::changesAreSortedStoredAndReadBack()
{
    TestClock clock;
    StateFixture f(m_origin, {}, {}, clock.install());
    ScheduleState& schedule = *f.state.schedule();
    QSignalSpy edits(&schedule, &ScheduleState::cloudSettingsEdited);
    waitForQml(schedule.addSchedule(f.station(2), QStringLiteral("18:00")));
    waitForQml(schedule.addSchedule(f.station(3), QStringLiteral("07:30")));
    // Added in the same millisecond: still two timers with their own ids.
    waitForQml(schedule.addSchedule(f.station(4), QStringLiteral("19:05")));
    QCOMPARE(times(schedule), QStringList({"07:30/3", "18:00/2", "19:05/4"}));
    QCOMPARE(schedule.schedule().at(1).stationName(), f.station(2).name());
    QCOMPARE(schedule.schedule().at(1).streamUrl(), f.station(2).playUrl());
    QSet<QString> ids;
    for (const ScheduleItem& item : schedule.schedule())
        ids.insert(item.id());
    QCOMPARE(ids.size(), 3);

    // The indexes rely on the sorted order just checked: 0 is 07:30/3 and 2 is 19:05/4. The id is
    // copied because the item itself is about to be removed.
    const QString evening = schedule.schedule().at(2).id();
    waitForQml(schedule.setScheduleItemEnabled(schedule.schedule().at(0).id(), false));
    waitForQml(schedule.removeSchedule(evening));
    waitForQml(schedule.setScheduleEnabled(false));
    QCOMPARE(times(schedule), QStringList({"07:30/3", "18:00/2"}));
    // Of the two timers left, 07:30 is off and 18:00 is on. The master switch is already off here
    // and does not lower the count.
    QCOMPARE(schedule.enabledTimerCount(), 1);
    // One signal for each change: three additions, one timer switched off, one removal and the
    // master switch.
    QCOMPARE(edits.count(), 6);

    // A second store on the same file sees what was written there, not what the first one holds in
    // memory. No flush comes before it, so awaiting a change has to be enough for its write.
    SqlitePreferenceStore again(f.profile.prefsPath());
    QCoro::waitFor(again.open());
    const Result<QList<ScheduleItem>> stored
        = ScheduleItem::listFromJsonText(again.getString(PrefKeys::schedule).value_or(QString()));
    QVERIFY(stored.ok());
    QCOMPARE(stored->size(), 2);
    QVERIFY(!stored->at(0).enabled());
    QCOMPARE(stored->at(1).stationId(), 2);
    QCOMPARE(again.getBool(PrefKeys::scheduleEnabled), std::optional<bool>(false));
}

void TestAppStateSchedule::aTimerFiresOncePerMinuteAndOnlyTheFirst()
{
    TestClock clock;
    StateFixture f(m_origin, {}, {}, clock.install());
    ScheduleState& schedule = *f.state.schedule();
    waitForQml(schedule.addSchedule(f.station(2), QStringLiteral("07:30")));
    waitForQml(schedule.addSchedule(f.station(3), QStringLiteral("07:30")));
    QSignalSpy started(f.state.playback(), &PlaybackState::stationStarted);

    // One second early must neither start a station nor leave a fire key.
    clock.set(7, 29, 59);
    QCoro::waitFor(schedule.tickSchedule());
    QCOMPARE(started.count(), 0);
    QCOMPARE(schedule.lastScheduleFireKey(), std::nullopt);

    clock.set(7, 30, 5);
    QCoro::waitFor(schedule.tickSchedule());
    // Both timers match 07:30, yet one station starts: number 2, which was added first.
    QCOMPARE(started.count(), 1);
    QCOMPARE(playingId(f.state), std::optional<qint64>(2));
    QCOMPARE(schedule.lastScheduleFireKey(), std::optional<QString>(QStringLiteral("2025-3-5-07:30")));

    // The listener stops it; the rest of the minute leaves it stopped.
    QCoro::waitFor(f.player.stop());
    // The timer still matches at each of these seconds and the player is stopped, so the
    // remembered key is what keeps it from starting again.
    for (int second : {20, 35, 50}) {
        clock.set(7, 30, second);
        QCoro::waitFor(schedule.tickSchedule());
    }
    QCOMPARE(started.count(), 1);

    // The next day at the same time it fires again.
    clock.now = QDateTime(aDay.addDays(1), QTime(7, 30, 10));
    // The date is part of the key, so the same time on 6 March gives a key other than the
    // remembered one.
    QCoro::waitFor(schedule.tickSchedule());
    QCOMPARE(started.count(), 2);
}

void TestAppStateSchedule::switchedOffTimersDoNotFire_data()
{
    QTest::addColumn<bool>("itemOn");
    QTest::addColumn<bool>("masterOn");
    // Each row turns off one switch and leaves the other on, so each is shown to be enough by
    // itself.
    QTest::newRow("timer off") << false << true;
    QTest::newRow("schedule off") << true << false;
}

void TestAppStateSchedule::switchedOffTimersDoNotFire()
{
    QFETCH(bool, itemOn);
    QFETCH(bool, masterOn);
    TestClock clock;
    StateFixture f(m_origin, {}, {}, clock.install());
    ScheduleState& schedule = *f.state.schedule();
    waitForQml(schedule.addSchedule(f.station(2), QStringLiteral("07:30")));
    waitForQml(schedule.setScheduleItemEnabled(schedule.schedule().first().id(), itemOn));
    waitForQml(schedule.setScheduleEnabled(masterOn));
    clock.set(7, 30, 1);
    QCoro::waitFor(schedule.tickSchedule());
    QCOMPARE(playingId(f.state), std::nullopt);
    // A tick that was held back must not mark the minute as fired. The clock stays at 07:30:01, so
    // the last tick of this test could not play if it had.
    QCOMPARE(schedule.lastScheduleFireKey(), std::nullopt);
    // The master switch leaves the timers' own switches as they are.
    QCOMPARE(schedule.schedule().first().enabled(), itemOn);

    waitForQml(schedule.setScheduleEnabled(true));
    waitForQml(schedule.setScheduleItemEnabled(schedule.schedule().first().id(), true));
    QCoro::waitFor(schedule.tickSchedule());
    QCOMPARE(playingId(f.state), std::optional<qint64>(2));
}

void TestAppStateSchedule::aStationGoneFromTheCatalogPlaysFromItsTimer()
{
    // Station 9001 brings its own name and stream path, so its timer can play without a catalog
    // entry. 9002 has only its id.
    const QString stored = u'['
        + storedItem(QStringLiteral("1"), QStringLiteral("07:30"), 9001,
            QStringLiteral(R"(,"stationName":"Radio di Ieri","streamUrl":"/s/2")"))
        + u',' + storedItem(QStringLiteral("2"), QStringLiteral("07:31"), 9002) + u']';
    TestClock clock;
    StateFixture f(m_origin, {}, {{PrefKeys::schedule, stored}}, clock.install());
    ScheduleState& schedule = *f.state.schedule();
    QVERIFY(!f.state.catalog()->findStation(9001));

    clock.set(7, 30);
    QCoro::waitFor(schedule.tickSchedule());
    QCOMPARE(playingId(f.state), std::optional<qint64>(9001));
    QCOMPARE(f.state.playback()->currentStation()->name(), QStringLiteral("Radio di Ieri"));

    // A timer from the cloud knows no address: the usual failure, and the minute counts as fired.
    clock.set(7, 31);
    QCoro::waitFor(schedule.tickSchedule());
    // The item stores no station name, so the name's place in the message is empty and a space is
    // left before the full stop.
    QCOMPARE(f.state.playback()->playbackError(),
        std::optional<QString>(QStringLiteral("Impossibile riprodurre . Controlla lo stream o riprova.")));
    QCOMPARE(schedule.lastScheduleFireKey(), std::optional<QString>(QStringLiteral("2025-3-5-07:31")));
}

void TestAppStateSchedule::aTimerDueAtStartPlaysOnce()
{
    TestClock clock;
    // Set before the fixture is built, because the timer has to be due already while the state
    // starts.
    clock.set(7, 30, 20);
    const QString stored = u'[' + storedItem(QStringLiteral("1"), QStringLiteral("07:30"), 3) + u']';
    StateFixture f(m_origin, {}, {{PrefKeys::schedule, stored}}, clock.install());
    QTRY_COMPARE_WITH_TIMEOUT(playingId(f.state), std::optional<qint64>(3), 15000);
    QVERIFY(f.state.timers().isRunning(QStringLiteral("schedule")));

    // Created after the start-up play, so it counts later starts only. 07:30:35 is still the
    // minute that fired at 07:30:20.
    QSignalSpy started(f.state.playback(), &PlaybackState::stationStarted);
    QCoro::waitFor(f.player.stop());
    clock.set(7, 30, 35);
    QCoro::waitFor(f.state.schedule()->tickSchedule());
    QCOMPARE(started.count(), 0);
}

void TestAppStateSchedule::autoPlayAtStart_data()
{
    QTest::addColumn<StateFixture::Stored>("stored");
    QTest::addColumn<std::optional<qint64>>("plays");

    QTest::newRow("chosen station") << StateFixture::Stored{{PrefKeys::autoPlayEnabled, true},
        {PrefKeys::autoPlayStationId, qint64(4)}, {PrefKeys::autoPlayStationName, QStringLiteral("Laguna")}}
                                    << std::optional<qint64>(4);
    // Keeps the chosen station, so the switch alone decides; the next row does the reverse.
    QTest::newRow("switched off") << StateFixture::Stored{{PrefKeys::autoPlayEnabled, false},
        {PrefKeys::autoPlayStationId, qint64(4)}, {PrefKeys::autoPlayStationName, QStringLiteral("Laguna")}}
                                  << std::optional<qint64>();
    QTest::newRow("no station chosen") << StateFixture::Stored{{PrefKeys::autoPlayEnabled, true}}
                                       << std::optional<qint64>();
}

void TestAppStateSchedule::autoPlayAtStart()
{
    QFETCH(StateFixture::Stored, stored);
    QFETCH(std::optional<qint64>, plays);
    StateFixture f(m_origin, {}, stored);
    if (plays) {
        QTRY_COMPARE_WITH_TIMEOUT(playingId(f.state), plays, 15000);
        QVERIFY(f.state.schedule()->autoPlayAttempted());
    } else {
        // Absence needs a point in time: without this wait the check could pass merely because
        // start-up had not got far enough.
        QTRY_VERIFY_WITH_TIMEOUT(f.state.launchTracked(), 15000);
        QCOMPARE(playingId(f.state), std::nullopt);
    }
    // Once per run, however often start-up asks.
    QSignalSpy started(f.state.playback(), &PlaybackState::stationStarted);
    QCoro::waitFor(f.player.stop());
    // With the player stopped, the chosen station would start a second time here if the first
    // attempt were not remembered.
    QCoro::waitFor(f.state.schedule()->maybeAutoPlayOnLaunch());
    QCOMPARE(started.count(), 0);
}

void TestAppStateSchedule::anUnreadableStoredScheduleIsSetAside_data()
{
    // The column holds a preference value and not a text, so that the row with an integer fits in.
    QTest::addColumn<PreferenceStore::Value>("stored");
    // The rows fail at different depths: JSON that breaks off, a top level that is no list, an
    // item whose id has the wrong type, and a preference that is no text.
    QTest::newRow("not JSON") << PreferenceStore::Value(QStringLiteral("[{\"id\":"));
    QTest::newRow("an object") << PreferenceStore::Value(QStringLiteral(R"({"id":"1","time":"07:30"})"));
    QTest::newRow("numeric id") << PreferenceStore::Value(QStringLiteral(R"([{"id":1,"time":"07:30"}])"));
    QTest::newRow("not a text") << PreferenceStore::Value(qint64(7));
}

void TestAppStateSchedule::anUnreadableStoredScheduleIsSetAside()
{
    QFETCH(PreferenceStore::Value, stored);
    // Other tests fire timers without storing the master switch, so reading false below shows that
    // the stored value was loaded despite the bad schedule.
    StateFixture f(m_origin, {}, {{PrefKeys::schedule, stored}, {PrefKeys::scheduleEnabled, false}});
    QVERIFY(f.state.schedule()->schedule().isEmpty());
    // The rest of the start-up went on.
    QVERIFY(!f.state.schedule()->scheduleEnabled());
    QVERIFY(!f.state.catalog()->stations().isEmpty());
    f.prefs.flush().waitForFinished();
    QCOMPARE(f.prefs.value(PrefKeys::unreadableSchedule), std::optional<PreferenceStore::Value>(stored));
    // The value is moved, not copied: the schedule key is free again for new timers.
    QVERIFY(!f.prefs.contains(PrefKeys::schedule));

    // A new timer is stored as usual and the unreadable text stays aside.
    waitForQml(f.state.schedule()->addSchedule(f.station(2), QStringLiteral("08:00")));
    QCOMPARE(f.prefs.value(PrefKeys::unreadableSchedule), std::optional<PreferenceStore::Value>(stored));
}

void TestAppStateSchedule::pickersOfferFavouritesFirst()
{
    // Favourites keep their stored order, so 5 comes before 3. The id 9999 is in no catalog entry
    // and must not take up a place.
    StateFixture f(m_origin, {}, {{PrefKeys::favorites, QStringList{"5", "9999", "3"}}});
    const QList<Station> offered = f.state.schedule()->pickerStations();
    QCOMPARE(offered.size(), f.state.catalog()->stations().size());
    QCOMPARE(offered.at(0).id(), 5);
    QCOMPARE(offered.at(1).id(), 3);
    QSet<qint64> ids;
    for (const Station& station : offered)
        ids.insert(station.id());
    // Distinct ids and the same number as the catalog together show that moving favourites to the
    // front repeats no station.
    QCOMPARE(ids.size(), offered.size());
    QVERIFY(f.state.schedule()->hasPickerStations());
}

void TestAppStateSchedule::mergedStationsMoveTheirTimers()
{
    const QString stored = u'[' + storedItem(QStringLiteral("1"), QStringLiteral("07:30"), 5) + u','
        + storedItem(QStringLiteral("2"), QStringLiteral("08:30"), 6) + u']';
    StateFixture f(m_origin, {}, {{PrefKeys::schedule, stored}, {PrefKeys::autoPlayStationId, qint64(5)}});
    // The merges form a chain: 5 becomes 7 and 7 becomes 8, so the timer on 5 has to end at 8 and
    // not stop at 7. Station 6 is in no merge and stays. The auto-play station follows the same
    // chain.
    QCoro::waitFor(f.state.schedule()->applyIdMerges({{5, 7}, {7, 8}}));
    QCOMPARE(times(*f.state.schedule()), QStringList({"07:30/8", "08:30/6"}));
    QCOMPARE(f.state.schedule()->autoPlayStationId(), std::optional<qint64>(8));
    // The checks below read the store, so pending writes have to be finished first.
    f.prefs.flush().waitForFinished();
    QVERIFY(f.prefs.getString(PrefKeys::schedule)->contains(QStringLiteral(R"("stationId":8)")));
    QCOMPARE(f.prefs.getInt(PrefKeys::autoPlayStationId), std::optional<qint64>(8));
}

QTEST_MAIN(TestAppStateSchedule)
#include "tst_app_state_schedule.moc"
