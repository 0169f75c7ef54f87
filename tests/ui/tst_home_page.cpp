/*
 * Drives the home page inside the whole shell: the featured card, the favourites row, the popular
 * grid, the update banner and the error line. Server answers are set before sync() loads the
 * catalog, and the shell is shown after that. The tests then click items found by name, or change
 * the application state directly, and expect the page to follow. Waiting checks are used where a
 * change passes through the network, playback or an animation.
 */
#include "screens/shell/shell_view_model.h"
#include "services/desktop/process_control.h"
#include "services/updater/install_location.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QtTest>

#include <QCoroTask>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// A missing item gives a text such as "<missing cardStatus>" instead of an empty one, so a failed
// comparison names the item that was not found.
QString textOf(QQuickView& view, const char* name)
{
    QQuickItem* item = Ui::find(view, QLatin1String(name));
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

QByteArray items(const QJsonArray& stations)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("items"), stations}}).toJson(QJsonDocument::Compact);
}

// Counts the requests whose path matches exactly: for station 3 that is /api/stations/3/schedule.
// A matching comparison adds 1 and any other adds 0.
int scheduleRequests(UiFixture& f, qint64 stationId)
{
    const QString path = QStringLiteral("/api/stations/%1/schedule").arg(stationId);
    int count = 0;
    for (const RecordedRequest& request : f.server().requests())
        count += request.path() == path;
    return count;
}

// Records the restart that the banner's button asks for, instead of leaving the test.
class RecordingProcess final : public ProcessControl {
public:
    // Starts nothing but reports success, so the caller carries on as if the restart were under
    // way. The last argument is kept as the script's path, so the argument list must not be empty.
    bool startDetached(const QString&, const QStringList& arguments, const QString&) override
    {
        scripts.append(arguments.last());
        return true;
    }
    // Does nothing, so the test outlives the restart and can look at what was recorded.
    void exit(int) override { }
    QStringList scripts;
};

} // namespace

class TestHomePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void cardWithoutAnyStationIsEmpty();
    void cardPlaysThenPausesTheFeaturedStation();
    void popularHeaderLeadsToTheChartsWithoutStations();
    void favoritesRowScrollsStepByStepToItsEnd();
    void popularGridFollowsTheWindow_data();
    void popularGridFollowsTheWindow();
    void updateBannerFollowsTheUpdater();
    void errorLineRetries();
};

void TestHomePage::cardWithoutAnyStationIsEmpty()
{
    // With an empty catalog the card has no station to feature and must show its fallback texts,
    // with no logo.
    UiFixture f(QJsonArray{});
    auto view = f.show(QStringLiteral("HomeShell"));
    QCOMPARE(textOf(*view, "cardStationName"), QStringLiteral("VELLORA"));
    QCOMPARE(textOf(*view, "cardStatus"), QStringLiteral("PRONTO"));
    QCOMPARE(textOf(*view, "cardOnAirLine"), QStringLiteral("In onda: In diretta"));
    QVERIFY(!Ui::find(*view, QStringLiteral("cardLogo")));
    QVERIFY(!Ui::find(*view, QStringLiteral("stationOfTheDayCard")));
    // The play button can still be clicked, but must not produce a current station.
    Ui::click(Ui::find(*view, QStringLiteral("cardPlayButton")));
    QVERIFY(!f.state().playback()->currentStation());
}

void TestHomePage::popularHeaderLeadsToTheChartsWithoutStations()
{
    UiFixture f(QJsonArray{});
    auto view = f.show(QStringLiteral("HomeShell"));
    Ui::settle(*view);
    // Confirms the precondition: the header has to be there and lead to the charts even when there
    // are no popular stations to show.
    QVERIFY(f.state().catalog()->popularStations().isEmpty());
    QQuickItem* seeAll = Ui::find(*view, QStringLiteral("homeSeeAllPopular"));
    QVERIFY(seeAll);
    Ui::click(seeAll);
    QTRY_COMPARE(Ui::shell(*view)->tabIndex(), int(ShellViewModel::Charts));
}

void TestHomePage::cardPlaysThenPausesTheFeaturedStation()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    // The popular answer starts with the catalog's third entry, station 3. The card is thus
    // expected to feature the first popular station, not the first one of the catalog.
    f.answer(QStringLiteral("/api/stations/popular"), items({f.catalog().at(2), f.catalog().at(0)}));
    f.answer(
        QStringLiteral("/api/stations/3/now-playing"), R"({"program":"Rock Block","host":"Ada","track":"rock block"})");
    // The stream's own title, the track line's first choice, is the programme's title too.
    f.streams().titles = {QStringLiteral("rock block")};
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));

    // Nothing plays: the most played station is featured, and its programme is asked for once.
    QCOMPARE(textOf(*view, "cardStationName"), QStringLiteral("Rock Nation"));
    QCOMPARE(textOf(*view, "cardStatus"), QStringLiteral("PRONTO"));
    QTRY_COMPARE(scheduleRequests(f, 3), 1);
    // Both signals are emitted by hand although nothing changed, to make the card update itself.
    // The schedule already asked for must not be requested again.
    emit f.state().nowPlaying()->nowPlayingChanged();
    emit f.state().playback()->currentStationChanged();
    // Time enough for a second request to reach the server: none may come.
    QTest::qWait(100);
    QCOMPARE(scheduleRequests(f, 3), 1);

    Ui::click(Ui::find(*view, QStringLiteral("cardPlayButton")));
    // Playback is real here, so starting gets up to ten seconds, and a failure prints the player's
    // own error, or "?" when there is none.
    QTRY_VERIFY2_WITH_TIMEOUT(
        f.state().playback()->isPlaying(), qPrintable(f.state().playback()->playbackError().value_or("?")), 10000);
    QCOMPARE(f.state().playback()->currentStation()->id(), 3);
    QTRY_COMPARE(textOf(*view, "cardStatus"), QStringLiteral("ON AIR"));
    QCOMPARE(Ui::find(*view, QStringLiteral("cardPlayIcon"))->property("name").toString(), QStringLiteral("pause"));
    // The track is the programme's title: the host takes the second line.
    QTRY_COMPARE(textOf(*view, "cardOnAirLine"), QStringLiteral("In onda: Rock Block · Ada"));
    QCOMPARE(textOf(*view, "cardSecondLine"), QStringLiteral("con Ada"));

    Ui::click(Ui::find(*view, QStringLiteral("cardPlayButton")));
    QTRY_VERIFY(!f.state().playback()->isPlaying());
    // Pausing keeps the station current; only the status and the icon go back to what they were
    // before playing.
    QCOMPARE(f.state().playback()->currentStation()->id(), 3);
    QTRY_COMPARE(textOf(*view, "cardStatus"), QStringLiteral("PRONTO"));
    QCOMPARE(
        Ui::find(*view, QStringLiteral("cardPlayIcon"))->property("name").toString(), QStringLiteral("play_arrow"));
}

void TestHomePage::favoritesRowScrollsStepByStepToItsEnd()
{
    UiFixture f;
    f.sync();
    // The window is narrow on purpose, so that twelve favourites cannot fit in the row.
    auto view = f.show(QStringLiteral("HomeShell"), {640, 720});
    QCOMPARE(textOf(*view, "homeFavoritesAction"), QStringLiteral("Vedi tutti >"));
    QCOMPARE(textOf(*view, "homeEmptyFavorites"), QStringLiteral("Nessun preferito"));

    // The result of findStation is dereferenced unchecked, so the default catalog must hold the
    // ids 1 to 12.
    for (qint64 id = 1; id <= 12; ++id)
        waitForQml(f.state().session()->toggleFavorite(*f.state().catalog()->findStation(id)));
    QTRY_COMPARE(textOf(*view, "homeFavoritesAction"), QStringLiteral("Scorri >"));
    QQuickItem* row = Ui::find(*view, QStringLiteral("favoritesRow"));
    QVERIFY(row);
    Ui::settle(*view);
    // The furthest scroll position is the content's width less the visible width: 1000 of content
    // in a row of 600 would end at 400.
    const double end = row->property("contentWidth").toDouble() - row->width();
    // The end must lie beyond one step of 220, otherwise the first press would already stop short
    // and the check for 220 below would fail.
    QVERIFY2(end > 220, "twelve avatars overflow the row");
    const QList<QObject*> children = row->children();
    // The scroll animation is found by its base class among the row's children; the loop below
    // needs it to know when a step is over.
    const auto scroll = std::find_if(children.cbegin(), children.cend(),
        [](const QObject* child) { return child->inherits("QQuickAbstractAnimation"); });
    QVERIFY(scroll != children.cend());

    QList<double> stops;
    for (int press = 0; press < 5; ++press) {
        Ui::click(Ui::find(*view, QStringLiteral("homeFavoritesAction")));
        // The position is read only once the animation has stopped, as it would otherwise be some
        // value between two stops.
        QTRY_VERIFY(!(*scroll)->property("running").toBool());
        stops.append(row->property("contentX").toDouble());
    }
    // Each press moves 220 further, up to the end. With an end at 500 the five stops would be 220,
    // 440, 500, 500, 500, so further presses at the end must not move the row.
    QCOMPARE(stops.at(0), 220.0);
    QCOMPARE(stops.at(1), std::min(440.0, end));
    QCOMPARE(stops.last(), end);
    // The shell keeps the position across a change of tab.
    QCOMPARE(Ui::shell(*view)->homeScroll(), end);
}

void TestHomePage::popularGridFollowsTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("compact");
    // The two widths lie on either side of the breakpoint: at 1199 there are three rows of two
    // cards, at 1200 two rows of four compact ones.
    QTest::newRow("1199") << 1199 << 2 << 6 << false;
    QTest::newRow("1200") << 1200 << 4 << 8 << true;
}

void TestHomePage::popularGridFollowsTheWindow()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, cards);
    QFETCH(bool, compact);
    UiFixture f;
    // The whole catalog is given as popular, so the number of cards is limited by the grid and not
    // by the answer.
    f.answer(QStringLiteral("/api/stations/popular"), items(f.catalog()));
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"), {width, 720});
    QQuickItem* grid = Ui::find(*view, QStringLiteral("popularGrid"));
    QVERIFY(grid);
    QCOMPARE(grid->property("columns").toInt(), columns);
    QList<QQuickItem*> shown;
    for (QQuickItem* child : grid->childItems()) {
        // Only children that carry a station are cards; anything else in the grid is left out of
        // the count.
        if (child->property("station").isValid())
            shown.append(child);
    }
    QCOMPARE(shown.size(), cards);
    QCOMPARE(shown.first()->property("compact").toBool(), compact);
}

void TestHomePage::updateBannerFollowsTheUpdater()
{
    UiFixture f;
    RecordingProcess process;
    // Must be in place before the banner is clicked, so that a restart is recorded instead of
    // carried out.
    f.state().updates()->updater()->setProcessControl(&process);
    auto view = f.show(QStringLiteral("HomeShell"));
    QVERIFY(!Ui::find(*view, QStringLiteral("updateBanner")));

    // A known newer version wins over an older status text. Started without a launcher, applying it
    // asks for one.
    f.state().updates()->setPendingUpdate(UpdateInfo({.version = QStringLiteral("1.4.0"), .build = 40}));
    // The banner joins version and build with a plus sign: 1.4.0 and 40 become 1.4.0+40.
    QTRY_COMPARE(textOf(*view, "updateBannerText"), QStringLiteral("Nuova versione disponibile: 1.4.0+40"));
    Ui::click(Ui::find(*view, QStringLiteral("updateBannerButton")));
    QTRY_COMPARE(f.state().updates()->updateMessage(),
        QStringLiteral("Aggiornamento 1.4.0 disponibile. Riavvia da %1 per installarlo.")
            .arg(InstallLocation::launcherFileName()));
    QVERIFY(!f.state().updates()->updateMessage().value_or(QString()).contains(QLatin1String(".exe")));

    // The progress is a fraction shown as a rounded percentage: 0.456 is 45.6 and reads 46%. There
    // is no button to press while the download runs.
    f.state().updates()->setUpdaterStatus(UpdatePhase::Downloading, 0.456);
    QTRY_COMPARE(textOf(*view, "updateBannerText"), QStringLiteral("Download aggiornamento… 46%"));
    QVERIFY(!Ui::find(*view, QStringLiteral("updateBannerButton")));

    f.state().updates()->setUpdaterStatus(UpdatePhase::Ready, 1);
    f.state().updates()->setUpdateReady(true);
    QTRY_COMPARE(textOf(*view, "updateBannerText"), QStringLiteral("Aggiornamento pronto: riavvia Vellora"));
    // An empty file under the launcher's name is enough for this second click to ask for a
    // restart, where the first one only left a message.
    QTemporaryDir home;
    QFile launcher(home.filePath(InstallLocation::launcherFileName()));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.close();
    qputenv("VELLORA_HOME", home.path().toUtf8());
    Ui::click(Ui::find(*view, QStringLiteral("updateBannerButton")));
    // Unset straight after the click, so that later tests do not see this temporary folder.
    qunsetenv("VELLORA_HOME");
    // One script after two clicks: the first, made without a launcher, must not have started
    // anything.
    QCOMPARE(process.scripts.size(), 1);
    // Removing succeeds only if the script was really written, so this line both checks the file
    // and tidies it up.
    QVERIFY(QFile::remove(process.scripts.first()));
}

void TestHomePage::errorLineRetries()
{
    UiFixture f;
    // The failing answer has to be set before sync(), so that the catalog already holds its error
    // when the page appears.
    f.setCatalogAnswer(500);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    QVERIFY(f.state().catalog()->error());
    QCOMPARE(textOf(*view, "homeError"), *f.state().catalog()->error());
    f.setCatalogAnswer(200);
    // The record is emptied before the click, so a request seen afterwards comes from the retry
    // and not from the first load.
    f.server().clearRequests();
    Ui::click(Ui::find(*view, QStringLiteral("homeRetry")));
    QTRY_VERIFY(!f.server().requests().isEmpty());
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("homeError")));
}

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
