#include "player_test_support.h"
#include "services/player/mpv_names.h"
#include "services/player/mpv_player.h"
#include "services/timeshift/timeshift_budget.h"
#include "services/timeshift/timeshift_window.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace PlayerTest;

// The timeshift on real libmpv against a station whose titles tell the second of the stream they
// were sent at: what is heard after a pause or a jump is read off the title libmpv tells.
class TestTimeshift : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(startServer(m_server));
        StreamServer::Station mount;
        mount.file = QStringLiteral("tone.mp3");
        mount.timeCode = true;
        m_server.addStation(QStringLiteral("clock"), mount);
        m_server.addStation(QStringLiteral("clock-2"), mount);
        mount.bytesPerSecond = 20 * 24000;
        m_server.addStation(QStringLiteral("flood"), mount);
    }

    void budgetFollowsMinutesAndRate_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("bitsPerSecond");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<qint64>("back");
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<int>("aheadSeconds");
        const qint64 cap = TimeshiftBudget::defaultCapBytes;
        const qint64 offBack = TimeshiftBudget::offBackBytes;
        const qint64 offAhead = TimeshiftBudget::offAheadBytes;
        QTest::newRow("off keeps the flat cache") << 0 << 128000 << cap << offBack << offAhead << 10;
        QTest::newRow("negative is off") << -5 << 128000 << cap << offBack << offAhead << 10;
        QTest::newRow("15 min at 128k") << 15 << 128000 << cap << qint64(14400000) << qint64(14400000) << 900;
        QTest::newRow("unknown rate takes 320k") << 5 << 0 << cap << qint64(12000000) << qint64(12000000) << 300;
        QTest::newRow("capped") << 120 << 320000 << cap << cap << cap << 7200;
        QTest::newRow("past the longest") << 1000 << 320000 << cap << cap << cap << 7200;
        QTest::newRow("a low rate keeps the floors") << 1 << 24000 << cap << offBack << offAhead << 60;
        QTest::newRow("a cap under the off values wins")
            << 15 << 128000 << qint64(2000000) << qint64(2000000) << qint64(2000000) << 900;
        const qint64 least = TimeshiftBudget::leastCapBytes;
        QTest::newRow("a tiny cap is raised to the least") << 15 << 128000 << qint64(1000) << least << least << 900;
    }
    void budgetFollowsMinutesAndRate()
    {
        QFETCH(int, minutes);
        QFETCH(int, bitsPerSecond);
        QFETCH(qint64, cap);
        const TimeshiftBudget budget = TimeshiftBudget::forStream(minutes, bitsPerSecond, cap);
        QTEST(budget.backBytes, "back");
        QTEST(budget.aheadBytes, "ahead");
        QTEST(budget.aheadSeconds, "aheadSeconds");
        QCOMPARE(budget.enabled(), minutes > 0);
    }

    void windowReadFromTheCacheState_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        const QByteArray one = R"({"seekable-ranges":[{"start":3.5,"end":41.0}],"cache-end":41.0})";
        QTest::newRow("one range") << one << 20.0 << true << 3.5 << 41.0;
        QTest::newRow("at the live edge") << one << 41.0 << true << 3.5 << 41.0;
        QTest::newRow("position outside") << one << 90.0 << false << 0.0 << 0.0;
        QTest::newRow("the range that holds the position")
            << QByteArray(R"({"seekable-ranges":[{"start":0,"end":5},{"start":10,"end":30}]})") << 12.0 << true << 10.0
            << 30.0;
        QTest::newRow("no range") << QByteArray(R"({"seekable-ranges":[]})") << 1.0 << false << 0.0 << 0.0;
        QTest::newRow("not json") << QByteArray("(unavailable)") << 1.0 << false << 0.0 << 0.0;
        QTest::newRow("text for numbers")
            << QByteArray(R"({"seekable-ranges":[{"start":"a","end":"b"}]})") << 1.0 << false << 0.0 << 0.0;
        QTest::newRow("reversed range") << QByteArray(R"({"seekable-ranges":[{"start":9,"end":2}]})") << 5.0 << false
                                        << 0.0 << 0.0;
    }
    void windowReadFromTheCacheState()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, position);
        QFETCH(bool, found);
        const std::optional<TimeshiftWindow> window = TimeshiftWindow::fromCacheState(json, position);
        QCOMPARE(window.has_value(), found);
        if (!found)
            return;
        QTEST(window->start, "start");
        QTEST(window->end, "end");
    }

    void movesStayWithinTheWindow_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("target");
        QTest::addColumn<qint64>("behindAfter");
        // 20 s kept behind a position 10 s behind live (with 2 s of read-ahead at the live edge).
        QTest::newRow("back within") << -5.0 << 25.0 << qint64(15000);
        QTest::newRow("back past the oldest") << -30.0 << 10.0 << qint64(30000);
        QTest::newRow("forward within") << 5.0 << 35.0 << qint64(5000);
        QTest::newRow("forward past live") << 30.0 << 40.0 << qint64(0);
    }
    void movesStayWithinTheWindow()
    {
        QFETCH(double, offset);
        QFETCH(double, target);
        const TimeshiftWindow window{10.0, 42.0, 30.0};
        const double lead = 2.0;
        QCOMPARE(window.behindLiveMs(lead), qint64(10000));
        QCOMPARE(window.targetFor(offset, lead), target);
        const TimeshiftWindow after{window.start, window.end, target};
        QTEST(after.behindLiveMs(lead), "behindAfter");
    }

    // Off, the engine keeps today's flat-memory cache and nothing is behind live.
    void offKeepsTheFlatCache()
    {
        StationPlayer p(&MpvPlayer::create, shortTiming());
        QVERIFY(play(p, QStringLiteral("clock")));
        QCOMPARE(readInt(p, MpvNames::optDemuxerMaxBackBytes), TimeshiftBudget::offBackBytes);
        QCOMPARE(readInt(p, MpvNames::optCacheSecs), qint64(TimeshiftBudget::offAheadSeconds));
        const Result<qint64> behind = await(p.behindLiveMs());
        QVERIFY(behind);
        QCOMPARE(behind.value(), qint64(0));
        QVERIFY(!await(p.seekLive(-5)));
        await(p.stop());
    }

    // The pause keeps receiving: what is heard after it is what was sent at the pause, and the
    // listener is as far behind live as the pause lasted.
    void resumeContinuesFromThePause()
    {
        StationPlayer p(&MpvPlayer::create, shortTiming());
        p.setTimeshiftMinutes(2);
        QVERIFY(play(p, QStringLiteral("clock")));
        // The cache is sized from the stream's own rate (192 kbit/s) once libmpv knows it.
        QSignalSpy sized(&p.timeshift(), &StreamTimeshift::sized);
        QVERIFY(sized.wait(8000));
        const qint64 back = readInt(p, MpvNames::optDemuxerMaxBackBytes);
        QVERIFY2(std::abs(back - 2 * 60 * 24000) < 2 * 60 * 24000 / 100, qPrintable(QString::number(back)));
        QTRY_VERIFY_WITH_TIMEOUT(second(p) >= 3, 10000);
        const int atPause = second(p);
        await(p.pause());
        QElapsedTimer paused;
        paused.start();
        // The pause itself: the stream goes on meanwhile.
        QTest::qWait(5000);
        const qint64 pausedMs = paused.elapsed();
        await(p.resume());
        const Result<qint64> behind = await(p.behindLiveMs());
        QVERIFY2(behind, qPrintable(behind.error()));
        QVERIFY2(std::abs(behind.value() - pausedMs) <= 1000, qPrintable(QString::number(behind.value())));
        // The next title heard continues from the pause, not from the live edge.
        QTRY_VERIFY_WITH_TIMEOUT(second(p) != atPause, 4000);
        QVERIFY2(second(p) >= atPause && second(p) <= atPause + 1, qPrintable(QString::number(second(p))));
        await(p.stop());
    }

    // "−30 s" lands 30 s earlier in what was received, and "live" back on the newest second.
    void seeksBackAndGoesLive()
    {
        StationPlayer p(&MpvPlayer::create, shortTiming());
        p.setTimeshiftMinutes(2);
        QVERIFY(play(p, QStringLiteral("clock")));
        QTRY_VERIFY_WITH_TIMEOUT(second(p) >= 33, 45000);
        const int live = second(p);
        QElapsedTimer sinceLive;
        sinceLive.start();
        const Status back = await(p.seekLive(-30));
        QVERIFY2(back, qPrintable(back.error()));
        QTRY_VERIFY_WITH_TIMEOUT(second(p) <= live - 28, 4000);
        QVERIFY2(std::abs(second(p) - (live - 30)) <= 1, qPrintable(QString::number(second(p))));
        const Result<qint64> behind = await(p.behindLiveMs());
        QVERIFY(behind);
        QVERIFY2(std::abs(behind.value() - 30000) <= 1000, qPrintable(QString::number(behind.value())));

        // Going back further than the buffer holds stops at its oldest moment.
        QVERIFY(await(p.seekLive(-600)));
        QTRY_VERIFY_WITH_TIMEOUT(second(p) <= 1, 4000);

        const Status toLive = await(p.goLive());
        QVERIFY2(toLive, qPrintable(toLive.error()));
        const Result<qint64> atLive = await(p.behindLiveMs());
        QVERIFY(atLive);
        QVERIFY2(atLive.value() <= 1000, qPrintable(QString::number(atLive.value())));
        // What is heard live moved on with the clock since it was sampled.
        QTRY_VERIFY_WITH_TIMEOUT(second(p) > 2, 4000);
        const int expected = live + int(sinceLive.elapsed() / 1000);
        QVERIFY2(std::abs(second(p) - expected) <= 1,
            qPrintable(QStringLiteral("%1 against %2").arg(second(p)).arg(expected)));
        await(p.stop());
    }

    // A pause longer than the buffer fills it up to its cap and no further: a station that sends
    // twenty times faster than it plays would hand over 3.8 MB in the eight seconds watched.
    void bufferStaysWithinItsCap()
    {
        StationPlayer p(&MpvPlayer::create, shortTiming());
        p.setTimeshiftMinutes(15);
        const qint64 cap = 512 * 1024;
        p.timeshift().setCapBytes(cap);
        QVERIFY(play(p, QStringLiteral("flood")));
        QCOMPARE(readInt(p, MpvNames::optDemuxerMaxBytes), cap);
        QCOMPARE(readInt(p, MpvNames::optDemuxerMaxBackBytes), cap);
        await(p.pause());
        qint64 most = 0;
        QElapsedTimer watched;
        watched.start();
        while (watched.elapsed() < 8000) {
            most = std::max(most, cachedBytes(p));
            QTest::qWait(250);
        }
        // Full, and no more than both sides with a block of slack.
        QVERIFY2(most >= cap / 2, qPrintable(QString::number(most)));
        QVERIFY2(most <= 2 * cap + 256 * 1024, qPrintable(QString::number(most)));
        await(p.stop());
    }

    // Another station starts with an empty buffer: nothing of the last one is behind it.
    void switchingStationEmptiesTheBuffer()
    {
        StationPlayer p(&MpvPlayer::create, shortTiming());
        p.setTimeshiftMinutes(2);
        QVERIFY(play(p, QStringLiteral("clock")));
        QTRY_VERIFY_WITH_TIMEOUT(second(p) >= 4, 10000);
        QVERIFY(play(p, QStringLiteral("clock-2")));
        QVERIFY(await(p.seekLive(-60)));
        QTRY_VERIFY_WITH_TIMEOUT(p.mediaTitle().has_value(), 4000);
        QVERIFY2(second(p) <= 2, qPrintable(QString::number(second(p))));
        await(p.stop());
    }

private:
    bool play(StationPlayer& p, const QString& mount)
    {
        const Status started = await(p.playStation(
            station(71, QStringLiteral("Orologio"), m_server.url(QStringLiteral("/station/") + mount)), false));
        if (!started)
            qWarning() << started.error();
        return started.ok();
    }
    // The second of the stream heard now; -1 before its first title.
    static int second(const StationPlayer& p)
    {
        return p.mediaTitle() ? StreamServer::timeCodeOf(*p.mediaTitle()).value_or(-1) : -1;
    }
    static qint64 readInt(StationPlayer& p, const char* name)
    {
        const Result<QString> value = await(p.readPlayerProperty(QString::fromLatin1(name)));
        return value ? qint64(value.value().toDouble()) : -1;
    }
    static qint64 cachedBytes(StationPlayer& p)
    {
        const Result<QString> state = await(p.readPlayerProperty(QString::fromLatin1(MpvNames::propDemuxerCacheState)));
        if (!state)
            return -1;
        return QJsonDocument::fromJson(state.value().toUtf8()).object().value(QLatin1String("total-bytes")).toInteger();
    }

    StreamServer m_server;
};

QTEST_GUILESS_MAIN(TestTimeshift)
#include "tst_timeshift.moc"
