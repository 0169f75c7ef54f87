/*
 * Checks how TimeshiftState sits between a preference store and a station player: minutes go from
 * the store through load() to the player, and the distance behind live comes back from the player
 * as a number and a text. Two tests run from tables of rows, the third plays a stream and lets
 * real time pass. That stream comes from the server started in initTestCase(), which all tests
 * share, while profile, store, player and state are built anew in each test that needs them.
 */
#include "../player/player_test_support.h"
#include "services/player/mpv_player.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/session/pref_keys.h"
#include "state/timeshift/timeshift_state.h"
#include "support/test_profile.h"

#include <QSignalSpy>
#include <QtTest>

using namespace PlayerTest;

// The timeshift part against the real preference store and the real engine.
class TestTimeshiftState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failed check here ends initTestCase(), and Qt Test then runs none of the test
        // functions.
        QVERIFY(startServer(m_server));
        StreamServer::Station mount;
        mount.file = QStringLiteral("tone.mp3");
        mount.timeCode = true;
        m_server.addStation(QStringLiteral("clock"), mount);
    }

    void behindTextAsTheBarShowsIt_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // Below half a second the text is empty, so 499 ms shows nothing and 500 ms already counts
        // as one second.
        QTest::newRow("live") << qint64(0) << QString();
        QTest::newRow("under half a second") << qint64(499) << QString();
        // The sign is U+2212, the true minus, not the ASCII hyphen; the comparison fails if the
        // two are mixed.
        QTest::newRow("rounded up") << qint64(500) << QStringLiteral("\u221200:01");
        QTest::newRow("two minutes fifteen") << qint64(135000) << QStringLiteral("\u221202:15");
        QTest::newRow("just under an hour") << qint64(3599000) << QStringLiteral("\u221259:59");
        // 3735 seconds are 1 hour, 2 minutes and 15 seconds; the hour has no leading zero, and
        // below an hour the field is absent.
        QTest::newRow("an hour and more") << qint64(3735000) << QStringLiteral("\u22121:02:15");
        QTest::newRow("negative is live") << qint64(-4000) << QString();
    }
    void behindTextAsTheBarShowsIt()
    {
        QFETCH(qint64, ms);
        QTEST(TimeshiftState::behindText(ms), "text");
    }

    void minutesAreKeptAndOnlyChoicesTaken_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("kept");
        QTest::newRow("off") << 0 << true << 0;
        QTest::newRow("thirty") << 30 << true << 30;
        // A refused choice must leave the earlier value in place, which in a fresh profile is the
        // default.
        QTest::newRow("not offered") << 7 << false << TimeshiftState::defaultMinutes;
        QTest::newRow("negative") << -1 << false << TimeshiftState::defaultMinutes;
    }
    void minutesAreKeptAndOnlyChoicesTaken()
    {
        QFETCH(int, asked);
        QFETCH(bool, taken);
        QFETCH(int, kept);
        TestProfile profile;
        {
            // The inner scope ends the first store, player and state before the second set opens
            // the same file. The state is declared last so that it goes before the two objects it
            // points to.
            SqlitePreferenceStore prefs(profile.prefsPath());
            QCoro::waitFor(prefs.open());
            StationPlayer player(&MpvPlayer::create, shortTiming());
            TimeshiftState state(&player, &prefs);
            state.load();
            QCOMPARE(state.minutes(), TimeshiftState::defaultMinutes);
            QCOMPARE(player.timeshiftMinutes(), TimeshiftState::defaultMinutes);
            QCOMPARE(QCoro::waitFor(state.changeMinutes(asked)), taken);
            QCOMPARE(player.timeshiftMinutes(), kept);
        }
        // A new start reads what was kept.
        SqlitePreferenceStore prefs(profile.prefsPath());
        QCoro::waitFor(prefs.open());
        StationPlayer player(&MpvPlayer::create, shortTiming());
        TimeshiftState state(&player, &prefs);
        state.load();
        // Only the file links the two halves of the test, so a value held just in memory would
        // fail here.
        QCOMPARE(state.minutes(), kept);
        QCOMPARE(player.timeshiftMinutes(), kept);
    }

    // While a station plays the figure follows the engine: a pause puts the listener behind, live
    // brings them back, a stop clears it.
    void followsHowFarBehindLive()
    {
        TestProfile profile;
        SqlitePreferenceStore prefs(profile.prefsPath());
        QCoro::waitFor(prefs.open());
        StationPlayer player(&MpvPlayer::create, shortTiming());
        TimeshiftState state(&player, &prefs);
        state.load();
        QVERIFY(await(player.playStation(
            station(72, QStringLiteral("Orologio"), m_server.url(QStringLiteral("/station/clock"))), false)));
        await(player.pause());
        // The distance grows with real time, so the pause has to last about three seconds before
        // this can hold.
        QTRY_VERIFY_WITH_TIMEOUT(state.behindLiveMs() >= 3000, 8000);
        // Only the first digits are compared because the figure keeps growing: 00:03 and 00:09
        // both pass.
        QVERIFY(state.behindLiveText().startsWith(QStringLiteral("\u221200:0")));
        await(player.resume());
        const Status live = await(state.moveToLive());
        QVERIFY2(live, qPrintable(live.error()));
        // Live playback may still trail a little, so up to a second is accepted; the message
        // prints the measured figure.
        QVERIFY2(state.behindLiveMs() <= 1000, qPrintable(QString::number(state.behindLiveMs())));
        await(player.stop());
        QTRY_COMPARE(state.behindLiveMs(), qint64(0));
        QVERIFY(state.behindLiveText().isEmpty());
    }

private:
    StreamServer m_server;
};

QTEST_GUILESS_MAIN(TestTimeshiftState)
#include "tst_timeshift_state.moc"
