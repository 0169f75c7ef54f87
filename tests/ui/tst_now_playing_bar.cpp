/*
 * Exercises the now-playing bar and the station sheet inside the real HomeShell, with a scripted
 * service behind them. A test scripts any special answers first, then syncs the catalogue, shows
 * the shell, and plays a station or opens its sheet; from there it presses items found by object
 * name and compares both the texts shown and the state behind them. Tests that need a running
 * stream ask the fixture for real playback. The last test leaves the shell out and counts how
 * often QML bindings are evaluated when the state objects signal.
 */
#include "state/session/pref_keys.h"
#include "support/finished_replies.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"
#include "widgets/station/station_actions.h"

#include <QJsonDocument>
#include <QtTest>

#include <QCoroTask>

namespace {

// A missing item gives a text that names it, so a failed comparison tells an absent item from an
// empty one. It also lets QTRY_COMPARE poll for an item that does not exist yet.
QString textOf(QQuickView& view, const char* name)
{
    QQuickItem* item = Ui::find(view, QLatin1String(name));
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Empty for a missing item, which matches none of the icon names the tests expect.
QString iconOf(QQuickView& view, const char* name)
{
    QQuickItem* item = Ui::find(view, QLatin1String(name));
    return item ? item->property("iconName").toString() : QString();
}

// What the bar grows by once a station plays: its programme and its listeners, answered and dealt with.
bool onAirArrived(const FinishedReplies& replies, int stationId)
{
    // Both requests must have finished: either one alone could still change the bar's layout under
    // a click.
    return replies.count(QStringLiteral("/api/stations/%1/now-playing").arg(stationId)) > 0
        && replies.count(QStringLiteral("/api/chat/presence/%1").arg(stationId)) > 0;
}

// Twenty programmes over Monday and Tuesday; every fourth has no host.
QByteArray twentyProgrammes()
{
    QJsonArray programs;
    // Programme 0 falls on weekday 1 at 04:00 and programme 11 on weekday 1 + 11 / 10 = 2 at 4 +
    // 11 % 10 = 5, written 05:00. The order is thus by day and then by hour.
    for (int i = 0; i < 20; ++i) {
        QJsonObject program{{QStringLiteral("title"), QStringLiteral("Show %1").arg(i)},
            {QStringLiteral("weekday"), 1 + i / 10},
            {QStringLiteral("startTime"), QStringLiteral("%1:00").arg(4 + i % 10, 2, 10, QLatin1Char('0'))}};
        // Without a host the key is still there, holding an empty string; the sheet must then
        // leave out the separator too.
        program.insert(QStringLiteral("host"), i % 4 == 0 ? QString() : QStringLiteral("Host %1").arg(i));
        programs.append(program);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("items"), programs}}).toJson(QJsonDocument::Compact);
}

} // namespace

// Counts how often each named binding is evaluated: QML calls `seen` with the value the binding reads.
class BindingProbe : public QObject {
    Q_OBJECT
public:
    // Takes the place of the plain property in a binding. QML reads the property to pass it as
    // `value`, so the binding still depends on it, and each evaluation passes through here once.
    Q_INVOKABLE QVariant seen(const QString& name, const QVariant& value)
    {
        // A name not seen before starts from zero, so its first evaluation counts as 1.
        ++counts[name];
        return value;
    }
    QHash<QString, int> counts;
};

class TestNowPlayingBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void barFollowsThePlayer();
    void detailLineSkipsTheStationName_data();
    void detailLineSkipsTheStationName();
    void recordingRefusalShowsAMessage();
    void aDroppedStreamShowsItsReconnection();
    void sleepTimerFromTheBar();
    void sheetShowsTwelveProgrammes();
    void sheetWithoutScheduleSaysSo();
    void bindingsWakeOnlyForWhatTheyRead();
};

void TestNowPlayingBar::barFollowsThePlayer()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    // Before anything plays the bar exists but takes up no height.
    QCOMPARE(Ui::find(*view, QStringLiteral("nowPlayingBar"))->height(), 0.0);

    // Made before play(), which sets off the requests that it is to count.
    const FinishedReplies replies;
    f.play(1);
    QTRY_COMPARE(textOf(*view, "barStationName"), QStringLiteral("Radio Jazz Roma"));
    QCOMPARE(textOf(*view, "barStatusLine"), QStringLiteral("In onda"));
    QCOMPARE(iconOf(*view, "barPlayButton"), QStringLiteral("pause_circle_filled"));
    QVERIFY(Ui::find(*view, QStringLiteral("barVisualizer"))->property("active").toBool());
    // Without a listener account the live chat cannot be hidden; stations without video offer none.
    QVERIFY(!Ui::find(*view, QStringLiteral("barChatVisibilityButton")));
    QVERIFY(!Ui::find(*view, QStringLiteral("barWatchButton")));
    QVERIFY(!Ui::find(*view, QStringLiteral("listenersLine")));

    // The bar grows as what is on air arrives: let it settle before pressing its buttons.
    QTRY_VERIFY(onAirArrived(replies, 1));
    Ui::settle(*view);
    Ui::click(Ui::find(*view, QStringLiteral("barFavoriteButton")));
    QTRY_COMPARE(iconOf(*view, "barFavoriteButton"), QStringLiteral("favorite"));
    // The favourite must reach both the session and the stored preferences, where the id 1 is kept
    // as the string "1".
    QCOMPARE(f.state().session()->favoriteIds(), QList<qint64>{1});
    QCOMPARE(f.prefs().getStringList(PrefKeys::favorites), QStringList{QStringLiteral("1")});

    // While the station plays, this same button pauses it.
    Ui::click(Ui::find(*view, QStringLiteral("barPlayButton")));
    QTRY_COMPARE(textOf(*view, "barStatusLine"), QStringLiteral("In pausa"));
    QVERIFY(!Ui::find(*view, QStringLiteral("barVisualizer"))->property("active").toBool());
}

// Each row pairs the service's answer with the detail line expected from it. An empty line means
// that the bar shows no such item; a programme with its host goes before the track.
void TestNowPlayingBar::detailLineSkipsTheStationName_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("line");
    QTest::newRow("track is the name") << QByteArray(R"({"track":"Radio Jazz Roma"})") << "";
    QTest::newRow("track") << QByteArray(R"({"track":"So What"})") << "So What";
    QTest::newRow("programme first") << QByteArray(R"({"program":"Jazz Club","host":"Ada","track":"So What"})")
                                     << "Jazz Club · Ada";
}

void TestNowPlayingBar::detailLineSkipsTheStationName()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, line);
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    // Scripted before the station is played, so that the first now-playing request already gets
    // this answer.
    f.answer(QStringLiteral("/api/stations/1/now-playing"), answer);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    f.play(1);
    // The check below dereferences this optional, so the answer has to be in first.
    QTRY_VERIFY(f.state().nowPlaying()->nowPlaying().has_value());
    // A title in the stream itself would take the track's place.
    if (f.state().nowPlaying()->nowPlayingTrackLine() != f.state().nowPlaying()->nowPlaying()->track())
        QSKIP("the stream announced a title of its own");
    if (line.isEmpty())
        QTRY_VERIFY(!Ui::find(*view, QStringLiteral("barDetailLine")));
    else
        QTRY_COMPARE(textOf(*view, "barDetailLine"), line);
}

void TestNowPlayingBar::aDroppedStreamShowsItsReconnection()
{
    using namespace std::chrono_literals;
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    f.play(1);
    QTRY_COMPARE(textOf(*view, "barStatusLine"), QStringLiteral("In onda"));

    // Cuts the stream under a player already on air, so what follows is a reconnection and not a
    // first start.
    f.streams().interruptLive(3s);
    // This wait and the one for the return are longer than QTRY's usual five seconds, since a real
    // player has to notice the loss and then recover.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*view, "barStatusLine"), QStringLiteral("Riconnessione…"), 10000);
    QCOMPARE(textOf(*view, "barStationName"), QStringLiteral("Radio Jazz Roma"));
    // A pause is what the button offers: it would end the reconnection.
    QCOMPARE(iconOf(*view, "barPlayButton"), QStringLiteral("pause_circle_filled"));
    QVERIFY(!Ui::find(*view, QStringLiteral("playbackError")));

    QTRY_COMPARE_WITH_TIMEOUT(textOf(*view, "barStatusLine"), QStringLiteral("In onda"), 20000);
    // Nothing was pressed in between: the player came back by itself.
    QVERIFY(f.state().playback()->isPlaying());
    QVERIFY(!Ui::find(*view, QStringLiteral("playbackError")));
}

void TestNowPlayingBar::sleepTimerFromTheBar()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    const FinishedReplies replies;
    f.play(1);
    QTRY_VERIFY(onAirArrived(replies, 1));
    Ui::settle(*view);
    QVERIFY(!Ui::find(*view, QStringLiteral("barSleepRemaining")));

    Ui::click(Ui::find(*view, QStringLiteral("barSleepButton")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("sleepChoice_30")));
    // The scripted service has no schedule, so no end of a programme is known.
    QVERIFY(!Ui::find(*view, QStringLiteral("sleepChoiceProgramEnd")));
    QVERIFY(!Ui::find(*view, QStringLiteral("sleepChoiceOff")));
    // The choice can be found while the sheet is still moving into place; a click aimed too early
    // could miss it.
    Ui::settle(*view);
    Ui::click(Ui::find(*view, QStringLiteral("sleepChoice_30")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("barSleepRemaining")));
    // Read once, because the countdown goes on: a second may already have passed, so both 30:00
    // and 29:xx are right.
    const QString shown = textOf(*view, "barSleepRemaining");
    QVERIFY2(shown == QStringLiteral("30:00") || shown.startsWith(QStringLiteral("29:")), qPrintable(shown));
    QVERIFY(f.state().playback()->isPlaying());

    // Turned off from the same sheet, once it has gone with its shade.
    QObject* sheet
        = Ui::find(*view, QStringLiteral("nowPlayingBar"))->findChild<QObject*>(QStringLiteral("sleepTimerSheet"));
    // Looked up as a plain child object, since the test needs its `visible` property after the
    // sheet has closed.
    QVERIFY(sheet);
    QTRY_VERIFY(!sheet->property("visible").toBool());
    Ui::click(Ui::find(*view, QStringLiteral("barSleepButton")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("sleepChoiceOff")));
    Ui::settle(*view);
    Ui::click(Ui::find(*view, QStringLiteral("sleepChoiceOff")));
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("barSleepRemaining")));
    // No value at all, rather than zero, is what stands for a timer that is off.
    QCOMPARE(f.state().sleepTimer()->sleepRemaining(), std::nullopt);
    QVERIFY(f.state().playback()->isPlaying());
}

// A paused station is still the current one, but that is not enough to record: the press must give
// a message and start nothing.
void TestNowPlayingBar::recordingRefusalShowsAMessage()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    const FinishedReplies replies;
    f.play(2);
    // togglePlay() returns a task, which is waited for here; the player's state and the bar's text
    // may follow later, hence the retries below.
    waitForQml(f.state().playback()->togglePlay());
    QTRY_VERIFY(!f.state().playback()->isPlaying());
    QTRY_COMPARE(textOf(*view, "barStatusLine"), QStringLiteral("In pausa"));
    QTRY_VERIFY(onAirArrived(replies, 2));
    Ui::settle(*view);

    Ui::click(Ui::find(*view, QStringLiteral("barRecordButton")));
    QTRY_COMPARE(textOf(*view, "transientMessageText"),
        QStringLiteral("Avvia la riproduzione di un'emittente prima di registrare."));
    QVERIFY(!f.state().recording()->isRecording());
}

void TestNowPlayingBar::sheetShowsTwelveProgrammes()
{
    UiFixture f;
    // Twenty programmes are offered so that the sheet's limit of twelve shows.
    f.answer(QStringLiteral("/api/stations/3/schedule"), twentyProgrammes());
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    // Station 3 is in the catalogue only after the sync; the result is dereferenced without a
    // check.
    f.actions().showStationSheet(*f.state().catalog()->findStation(3));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("sheetStationName")));
    // The lines come with the schedule's answer, later than the sheet itself, so their number is
    // waited for before any is read.
    QTRY_COMPARE(Ui::findAll(view->contentItem(), QStringLiteral("scheduleLine")).size(), 12);
    const QList<QQuickItem*> lines = Ui::findAll(view->contentItem(), QStringLiteral("scheduleLine"));
    QCOMPARE(lines.at(0)->property("text").toString(), QStringLiteral("Lun 04:00 — Show 0"));
    QCOMPARE(lines.at(1)->property("text").toString(), QStringLiteral("Lun 05:00 — Show 1 · Host 1"));
    QCOMPARE(lines.at(11)->property("text").toString(), QStringLiteral("Mar 05:00 — Show 11 · Host 11"));
    QVERIFY(!Ui::find(*view, QStringLiteral("emptySchedule")));
}

void TestNowPlayingBar::sheetWithoutScheduleSaysSo()
{
    UiFixture f;
    // The request fails with status 500, and the sheet must word that like a station that
    // publishes no schedule.
    f.answer(QStringLiteral("/api/stations/3/schedule"), "{}", 500);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    f.actions().showStationSheet(*f.state().catalog()->findStation(3));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("emptySchedule")));
    QCOMPARE(textOf(*view, "emptySchedule"), QStringLiteral("Nessun palinsesto pubblicato"));
    // The loading sign has to give way as well: a failure must not leave the sheet waiting.
    QVERIFY(!Ui::find(*view, QStringLiteral("scheduleLoading")));
    QVERIFY(Ui::findAll(view->contentItem(), QStringLiteral("scheduleLine")).isEmpty());
}

// A recording's second tick and a now-playing answer re-run the bindings that read them, and no other.
void TestNowPlayingBar::bindingsWakeOnlyForWhatTheyRead()
{
    UiFixture f;
    // Declared before the view so that it outlives it: the view's bindings call into it.
    BindingProbe probe;
    auto view = f.showQml(R"(
Item {
    required property AppState appState
    required property QtObject probe
    readonly property var volume: probe.seen("volume", appState.playback.volume)
    readonly property var station: probe.seen("station", appState.playback.currentStation)
    readonly property var duration: probe.seen("duration", appState.recording.recordingDurationMs)
    readonly property var track: probe.seen("track", appState.nowPlaying.nowPlayingTrackLine)
    readonly property var query: probe.seen("query", appState.catalog.query)
}
)",
        {{QStringLiteral("probe"), QVariant::fromValue(static_cast<QObject*>(&probe))}});
    QVERIFY(view->rootObject());
    // A copy, which keeps the counts from loading while the probe goes on counting.
    const QHash<QString, int> first = probe.counts;
    QCOMPARE(first.value(QStringLiteral("volume")), 1);

    // The signals are sent by hand with no value changed: a notification alone re-runs the
    // bindings that read the property, and does so before emit returns, so no wait is needed.
    emit f.state().recording()->progressChanged();
    emit f.state().nowPlaying()->nowPlayingChanged();
    QCOMPARE(probe.counts.value(QStringLiteral("duration")), first.value(QStringLiteral("duration")) + 1);
    QCOMPARE(probe.counts.value(QStringLiteral("track")), first.value(QStringLiteral("track")) + 1);
    for (const char* other : {"volume", "station", "query"})
        QCOMPARE(probe.counts.value(QLatin1String(other)), first.value(QLatin1String(other)));

    // The parts do signal what they own: a new volume wakes its binding alone.
    waitForQml(f.state().playback()->setVolume(0.3));
    QCOMPARE(probe.counts.value(QStringLiteral("volume")), first.value(QStringLiteral("volume")) + 1);
    QCOMPARE(probe.counts.value(QStringLiteral("query")), first.value(QStringLiteral("query")));
}

QTEST_MAIN(TestNowPlayingBar)
#include "tst_now_playing_bar.moc"
