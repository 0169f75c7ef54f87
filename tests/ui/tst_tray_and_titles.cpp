/*
 * Drives the tray and the title notifications through a UiFixture per test, with real playback in
 * all but the settings test. Each test calls load() on the tray or the title notifications before
 * using them, so that preferences written beforehand count. Playback, title and most preference
 * changes arrive asynchronously and are polled with the QTRY macros, while menu contents and the
 * two window signals are checked at once. The same stored preferences are reached from two sides:
 * directly through the state objects, and through the switches of the settings page.
 */
#include "screens/shell/shell_view_model.h"
#include "state/session/pref_keys.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

// The tray's menu and tooltip, and the notifications of new titles, over a real state whose stations
// stream an endless tone with a new ICY title every 1.5 seconds.
class TestTrayAndTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void menuAndToolTipFollowPlayback();
    void recentStationsAreStoredNewestFirst();
    void titleChangesAreToldAtMostOncePerInterval();
    void noNoticeWhenSwitchedOffOrInFront_data();
    void noNoticeWhenSwitchedOffOrInFront();
    void settingsRowsShowTheChoices();
};

namespace {

using Kind = TrayMenuEntry::Kind;

// Reduces a menu to its sequence of kinds, so that one comparison covers order, presence and
// absence together.
QList<Kind> kinds(const QList<TrayMenuEntry>& menu)
{
    QList<Kind> out;
    for (const TrayMenuEntry& entry : menu)
        out << entry.kind;
    return out;
}

// Returns a copy of the first entry that matches both the kind and the station id. The default id
// of 0 suits entries that stand for no station. With no match the result is empty and must not be
// dereferenced, so callers ask for kinds they know to be in the menu.
std::optional<TrayMenuEntry> entryOf(const QList<TrayMenuEntry>& menu, Kind kind, qint64 stationId = 0)
{
    for (const TrayMenuEntry& entry : menu)
        if (entry.kind == kind && entry.stationId == stationId)
            return entry;
    return std::nullopt;
}

} // namespace

void TestTrayAndTitles::menuAndToolTipFollowPlayback()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    TrayState& tray = *f.state().tray();
    tray.load();
    QCOMPARE(tray.toolTip(), QStringLiteral("Vellora"));
    // With no recent stations the heading and its station entries are left out altogether, while
    // play and stop stay in place but disabled.
    QCOMPARE(kinds(tray.menu()), (QList<Kind>{Kind::ShowWindow, Kind::PlayPause, Kind::Stop, Kind::Songs, Kind::Quit}));
    QVERIFY(!entryOf(tray.menu(), Kind::PlayPause)->enabled);
    QVERIFY(!entryOf(tray.menu(), Kind::Stop)->enabled);

    // Two stations fill the recent list; the one played last, 3, is the current one and 2 is
    // merely recent.
    f.play(2);
    f.play(3);
    const QString second = f.state().catalog()->findStation(2)->name();
    const QString third = f.state().catalog()->findStation(3)->name();
    QCOMPARE(kinds(tray.menu()),
        (QList<Kind>{Kind::ShowWindow, Kind::PlayPause, Kind::Stop, Kind::Heading, Kind::Station, Kind::Station,
            Kind::Songs, Kind::Quit}));
    QCOMPARE(entryOf(tray.menu(), Kind::PlayPause)->label, QStringLiteral("Pausa"));
    QVERIFY(entryOf(tray.menu(), Kind::Station, 3)->current);
    QVERIFY(!entryOf(tray.menu(), Kind::Station, 2)->current);
    QCOMPARE(entryOf(tray.menu(), Kind::Station, 2)->label, second);
    // The title on air joins the station's name once the stream announces one.
    QTRY_VERIFY_WITH_TIMEOUT(tray.toolTip().startsWith(third + QStringLiteral("\nTitolo ")), 10000);

    // A recent station plays from the menu.
    tray.trigger(*entryOf(tray.menu(), Kind::Station, 2));
    QTRY_COMPARE_WITH_TIMEOUT(f.state().playback()->currentStation()->id(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f.state().playback()->isPlaying(), 10000);

    // The same entry pauses or resumes depending on the playback state. Here it pauses, so its
    // label turns to the resume action and the tooltip's second line says paused instead of giving
    // the title.
    tray.trigger(*entryOf(tray.menu(), Kind::PlayPause));
    QTRY_VERIFY_WITH_TIMEOUT(!f.state().playback()->isPlaying(), 10000);
    QCOMPARE(tray.toolTip(), second + QStringLiteral("\nIn pausa"));
    QCOMPARE(entryOf(tray.menu(), Kind::PlayPause)->label, QStringLiteral("Riproduci"));

    // Menu and tooltip are read again after the switch: their texts must follow the locale without
    // any new playback event.
    waitForQml(f.state().settings()->setLocale(QStringLiteral("en")));
    QCOMPARE(entryOf(tray.menu(), Kind::PlayPause)->label, QStringLiteral("Play"));
    QCOMPARE(tray.toolTip(), second + QStringLiteral("\nPaused"));

    // Stopping differs from pausing in that the current station goes away, which brings the
    // tooltip back to the bare application name.
    tray.trigger(*entryOf(tray.menu(), Kind::Stop));
    QTRY_VERIFY_WITH_TIMEOUT(!f.state().playback()->currentStation(), 10000);
    QCOMPARE(tray.toolTip(), QStringLiteral("Vellora"));

    // A spy records only what is emitted after its creation, so both exist before the triggers.
    // The counts are read without waiting, so trigger() has to emit directly.
    QSignalSpy shown(&tray, &TrayState::showWindowRequested);
    QSignalSpy quit(&tray, &TrayState::quitRequested);
    tray.trigger(*entryOf(tray.menu(), Kind::ShowWindow));
    tray.trigger(*entryOf(tray.menu(), Kind::Quit));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(quit.count(), 1);
}

void TestTrayAndTitles::recentStationsAreStoredNewestFirst()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    // A stored list with a duplicate, a station the catalog lacks and a stray text; more than five.
    f.prefs()
        .setStringList(PrefKeys::recentStationIds, {"4", "4", "999", "x", "5", "6", "7", "8", "9"})
        .waitForFinished();
    TrayState& tray = *f.state().tray();
    // Loading must follow the finished write above. From the stored list the second 4 and the x
    // drop out, leaving 4, 999, 5, 6, 7, 8, 9; the first five are kept, so 8 and 9 are cut.
    tray.load();
    QList<qint64> ids;
    for (const Station& station : tray.recentStations())
        ids << station.id();
    // 999 keeps its place among the five (the catalog may know it later) but is not shown.
    QCOMPARE(ids, (QList<qint64>{4, 5, 6, 7}));

    // Station 6 is already in the list, so it moves to the front instead of being added: 4, 999,
    // 5, 6, 7 becomes 6, 4, 999, 5, 7, and nothing falls off the end.
    f.play(6);
    ids.clear();
    for (const Station& station : tray.recentStations())
        ids << station.id();
    QCOMPARE(ids, (QList<qint64>{6, 4, 5, 7}));
    // The list in memory changes at once, but the write to the preferences finishes later and is
    // polled. An absent preference reads as an empty list.
    QTRY_COMPARE(f.prefs().getStringList(PrefKeys::recentStationIds).value_or(QStringList()),
        (QStringList{"6", "4", "999", "5", "7"}));
}

void TestTrayAndTitles::titleChangesAreToldAtMostOncePerInterval()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    TitleNotifications& titles = *f.state().titleNotifications();
    titles.load();
    QVERIFY(!titles.enabled());
    waitForQml(titles.setEnabled(true));
    QCOMPARE(f.prefs().getBool(PrefKeys::titleNotifications), std::optional<bool>(true));
    // Longer than the 1.5 seconds between titles, so the limit has to hold back some changes; a
    // shorter interval would let each of them through.
    const std::chrono::milliseconds interval(2500);
    titles.setInterval(interval);

    QList<qint64> at;
    QElapsedTimer clock;
    clock.start();
    QStringList told;
    connect(
        &titles, &TitleNotifications::notice, this, [&](const QString& title, const QString& stationName, const QUrl&) {
            at << clock.elapsed();
            told << title;
            QCOMPARE(stationName, f.state().catalog()->findStation(2)->name());
        });
    // Playback starts only after the handler is connected, so the first notice is not missed. A
    // comparison that fails inside the handler leaves just the handler, yet still marks the test
    // as failed.
    f.play(2);
    // Titles change every 1.5 s: the first is told, the next ones once each interval has passed.
    QTRY_VERIFY2_WITH_TIMEOUT(told.size() >= 3, qPrintable(told.join(QLatin1Char('|'))), 20000);
    // Each gap must reach 2450 ms, with 50 ms allowed for timer jitter. Notices sent for each
    // title would lie about 1500 ms apart and fail here.
    for (qsizetype i = 1; i < at.size(); ++i)
        QVERIFY2(
            at.at(i) - at.at(i - 1) >= interval.count() - 50, qPrintable(QString::number(at.at(i) - at.at(i - 1))));
    for (const QString& title : std::as_const(told))
        QVERIFY2(title.startsWith(QStringLiteral("Titolo ")), qPrintable(title));
    // A set drops repeats, so equal sizes prove that no title was told twice.
    QCOMPARE(QSet<QString>(told.begin(), told.end()).size(), told.size());
}

void TestTrayAndTitles::noNoticeWhenSwitchedOffOrInFront_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("inFront");
    // Each row leaves a single reason for silence: here the switch, as the window is not in front;
    // in the next row the window, as the switch is on.
    QTest::newRow("switched off") << false << false;
    QTest::newRow("window in front") << true << true;
}

void TestTrayAndTitles::noNoticeWhenSwitchedOffOrInFront()
{
    QFETCH(bool, enabled);
    QFETCH(bool, inFront);
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    TitleNotifications& titles = *f.state().titleNotifications();
    titles.load();
    waitForQml(titles.setEnabled(enabled));
    // Far below the time between titles, so the rate limit cannot be what keeps the notices away.
    titles.setInterval(std::chrono::milliseconds(100));
    titles.setWindowInFront([inFront] { return inFront; });
    QSignalSpy notices(&titles, &TitleNotifications::notice);
    f.play(2);
    // Two title changes go by.
    const QString first = f.state().nowPlaying()->nowPlayingTrackLine().value_or(QString());
    // A missing line falls back to the old value and so counts as unchanged. If no title was known
    // at the start, the first one to arrive is the first change.
    QTRY_VERIFY_WITH_TIMEOUT(f.state().nowPlaying()->nowPlayingTrackLine().value_or(first) != first, 10000);
    const QString second = f.state().nowPlaying()->nowPlayingTrackLine().value_or(QString());
    QTRY_VERIFY_WITH_TIMEOUT(f.state().nowPlaying()->nowPlayingTrackLine().value_or(second) != second, 10000);
    QCOMPARE(notices.count(), 0);
}

void TestTrayAndTitles::settingsRowsShowTheChoices()
{
    UiFixture f;
    f.sync();
    f.state().tray()->load();
    f.state().titleNotifications()->load();
    auto view = f.show(QStringLiteral("HomeShell"), {1280, 1600});
    Ui::shell(*view)->selectTab(ShellViewModel::Settings);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("settingsPage")));
    Ui::settle(*view);

    // Without a tray the choice cannot be made, and the row says why.
    QQuickItem* trayRow = Ui::find(*view, QStringLiteral("closeToTrayRow"));
    QVERIFY(trayRow);
    QVERIFY(!trayRow->isEnabled());
    QCOMPARE(trayRow->property("subtitle").toString(), QStringLiteral("Questo desktop non ha un'area di notifica."));
    // Availability is set by hand, so the row can be tested on a machine with or without a tray.
    f.state().tray()->setAvailable(true);
    QTRY_VERIFY(trayRow->isEnabled());
    Ui::click(Ui::find(*view, QStringLiteral("closeToTrayRowSwitch")));
    QTRY_VERIFY(f.state().tray()->closeToTray());
    // Staying alive on close is checked with both a tray available and the choice switched on.
    QVERIFY(f.state().tray()->keepsRunningOnClose());
    QTRY_COMPARE(f.prefs().getBool(PrefKeys::closeToTray), std::optional<bool>(true));

    QQuickItem* titleSwitch = Ui::find(*view, QStringLiteral("titleNotificationsRowSwitch"));
    QVERIFY(titleSwitch);
    QVERIFY(!titleSwitch->property("on").toBool());
    Ui::click(titleSwitch);
    // The state is polled first and the stored value after it, since the click has to reach both.
    QTRY_VERIFY(f.state().titleNotifications()->enabled());
    QTRY_COMPARE(f.prefs().getBool(PrefKeys::titleNotifications), std::optional<bool>(true));
}

QTEST_MAIN(TestTrayAndTitles)
#include "tst_tray_and_titles.moc"
