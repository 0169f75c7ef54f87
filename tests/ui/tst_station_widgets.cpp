/*
 * Loads single station controls from short QML texts and checks what they show, what they request
 * from the network and what they report. A test builds its stations in code and hands them to the
 * QML root as properties. Clicks come back as signals of the fixture's StationActions object, and
 * the playing station is set on that same object, so the controls are tested without a player.
 * Logos come from the fixture's HTTP server, whose record of requests shows whether an image was
 * fetched again.
 */
#include "ui_fixture.h"
#include "widgets/station/station_actions.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a station with just the fields the controls need. The play address follows from the id,
// so id 3 gives "/s/3". A logo left out is std::nullopt, which is a different case from a logo
// made of blanks.
Station station(qint64 id, const QString& name, std::optional<QString> logo = std::nullopt,
    std::optional<QString> shortName = std::nullopt)
{
    Station::Fields f;
    f.id = id;
    f.name = name;
    f.playUrl = QStringLiteral("/s/%1").arg(id);
    f.logoUrl = std::move(logo);
    f.shortName = std::move(shortName);
    f.genre = QStringLiteral("Jazz");
    f.country = QStringLiteral("Italia");
    return Station(std::move(f));
}

// The image has one colour throughout and PNG loses nothing, so the logo can be scaled to another
// size and its centre still compared exactly.
QByteArray pngLogo()
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(0x22, 0xd3, 0xee));
    QByteArray bytes;
    // The buffer writes straight into the byte array, and it has to be open for writing before the
    // image is saved to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Compares the path alone, so the count covers all requests for one address, whatever else the
// server was asked.
int requestsFor(const TestHttpServer& server, const QString& path)
{
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path() == path ? 1 : 0;
    return count;
}

// The logo takes its station from the root item, because the root is where showQml sets the
// properties.
const QByteArray logoView = R"(
Item {
    property var station
    StationLogo { objectName: "logo"; station: parent.station; size: 64 }
})";

} // namespace

class TestStationWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void blankLogoMakesNoRequest_data();
    void blankLogoMakesNoRequest();
    void logoIsKeptOnDisk();
    void failedLogoShowsInitialsQuietly();
    void tileActions();
    void tileHeartFollowsFavourites();
    void playButtonFollowsPlayback();
    void livePillOnlyOnThePlayingAvatar();
    void badgeKinds();
};

// Both ways of having no logo lead to initials. Without a short name they are the first three
// letters of the name in capitals: "Coastline" gives "COA". A short name takes precedence, so "k2"
// gives "K2" and not "RAD".
void TestStationWidgets::blankLogoMakesNoRequest_data()
{
    QTest::addColumn<Station>("station");
    QTest::addColumn<QString>("initials");
    QTest::newRow("spaces only") << station(1, QStringLiteral("Coastline"), QStringLiteral("   ")) << "COA";
    QTest::newRow("no logo") << station(2, QStringLiteral("Radio"), std::nullopt, QStringLiteral("k2")) << "K2";
}

void TestStationWidgets::blankLogoMakesNoRequest()
{
    QFETCH(Station, station);
    QFETCH(QString, initials);
    UiFixture f;
    auto view = f.showQml(logoView, {{QStringLiteral("station"), QVariant::fromValue(station)}});
    QQuickItem* logo = Ui::find(*view, QStringLiteral("logo"));
    QVERIFY(logo);
    // A logo of three blanks has to end up as an empty address, just like a missing one.
    QCOMPARE(logo->property("url").toString(), QString());
    QCOMPARE(Ui::find(logo, QStringLiteral("logoInitials"))->property("text").toString(), initials);
    QVERIFY(!Ui::find(logo, QStringLiteral("logoSpinner")));
    // Time enough for a request to reach the server: none may come.
    QTest::qWait(100);
    QVERIFY(f.server().requests().isEmpty());
}

void TestStationWidgets::logoIsKeptOnDisk()
{
    UiFixture f;
    const QByteArray png = pngLogo();
    ScriptedResponse answer = ScriptedResponse::text(200, png, "image/png");
    // The spinner shows while the image is on its way.
    answer.headDelay = std::chrono::milliseconds(300);
    // One answer is queued for the whole test, because the second view must not ask for the logo
    // again.
    f.server().enqueue(answer);
    // The blank at the end of the address is deliberate. The requests are counted under "/l.png",
    // so the blank must be gone before the request is sent.
    const Station withLogo = station(3, QStringLiteral("Radio Logo"), f.server().origin() + QStringLiteral("/l.png "));
    {
        // This view belongs to the inner block and is destroyed at its end, before the second view
        // is created.
        auto view = f.showQml(logoView, {{QStringLiteral("station"), QVariant::fromValue(withLogo)}});
        QQuickItem* logo = Ui::find(*view, QStringLiteral("logo"));
        // The three states are checked in order: a spinner and no initials while loading, then the
        // image with no fallback behind it.
        QTRY_VERIFY(Ui::find(logo, QStringLiteral("logoSpinner")));
        QVERIFY(!Ui::find(logo, QStringLiteral("logoInitials")));
        QTRY_VERIFY(logo->property("loaded").toBool());
        QVERIFY(Ui::find(logo, QStringLiteral("logoImage")));
        QVERIFY(!Ui::find(logo, QStringLiteral("logoFallback")));
        const QImage shown = view->grabWindow();
        // The logo is 64 wide, so (32, 32) is its middle. The point is mapped to the scene because
        // the grabbed picture covers the whole window.
        const QPoint centre = logo->mapToScene(QPointF(32, 32)).toPoint();
        QCOMPARE(shown.pixelColor(centre), QColor(0x22, 0xd3, 0xee));
        // The rounded corner shows what is behind the logo, not the image.
        const QPoint corner = logo->mapToScene(QPointF(0.5, 0.5)).toPoint();
        QVERIFY(shown.pixelColor(corner) != QColor(0x22, 0xd3, 0xee));
    }
    QCOMPARE(requestsFor(f.server(), QStringLiteral("/l.png")), 1);

    // A new engine (as after a restart) reads the logo from the disk cache. Another size keeps the
    // process's decoded images out of it.
    auto again = f.showQml(R"(
Item {
    property var station
    StationLogo { objectName: "logo"; station: parent.station; size: 40 }
})",
        {{QStringLiteral("station"), QVariant::fromValue(withLogo)}});
    QTRY_VERIFY(Ui::find(*again, QStringLiteral("logo"))->property("loaded").toBool());
    // The count still stands at one from the first view, so the logo shown now did not come from
    // the server.
    QCOMPARE(requestsFor(f.server(), QStringLiteral("/l.png")), 1);
}

void TestStationWidgets::failedLogoShowsInitialsQuietly()
{
    UiFixture f;
    f.server().enqueue(ScriptedResponse::text(404, "missing"));
    // From here on any warning fails the test. The rule is set before the view is created, so it
    // also covers what is logged while the logo is loading and failing.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const Station broken = station(4, QStringLiteral("Broken"), f.server().origin() + QStringLiteral("/gone.png"));
    auto view = f.showQml(logoView, {{QStringLiteral("station"), QVariant::fromValue(broken)}});
    QQuickItem* logo = Ui::find(*view, QStringLiteral("logo"));
    // Waiting for the request first shows that the initials follow a real failed fetch and not a
    // logo that was never asked for.
    QTRY_COMPARE(requestsFor(f.server(), QStringLiteral("/gone.png")), 1);
    QTRY_VERIFY(Ui::find(logo, QStringLiteral("logoInitials")));
    QCOMPARE(Ui::find(logo, QStringLiteral("logoInitials"))->property("text").toString(), QStringLiteral("BRO"));
    QVERIFY(!Ui::find(logo, QStringLiteral("logoImage")));
}

void TestStationWidgets::tileActions()
{
    UiFixture f;
    const Station s = station(5, QStringLiteral("Tile Radio"));
    // The tile is itself the root here, so the station is set directly on it.
    auto view = f.showQml(R"(
StationTile { objectName: "tile"; width: 600 })",
        {{QStringLiteral("station"), QVariant::fromValue(s)}});
    StationActions* actions = &f.actions();
    // The spies are attached before the first click and are never cleared, so the counts below are
    // totals over the whole test.
    QSignalSpy play(actions, &StationActions::playRequested);
    QSignalSpy favourite(actions, &StationActions::favoriteToggleRequested);
    QSignalSpy sheet(actions, &StationActions::stationSheetRequested);

    QQuickItem* tile = Ui::find(*view, QStringLiteral("tile"));
    Ui::click(Ui::find(tile, QStringLiteral("tileInfo")));
    QCOMPARE(sheet.size(), 1);
    QCOMPARE(sheet.at(0).at(0).value<Station>().id(), 5);
    Ui::click(Ui::find(tile, QStringLiteral("tileFavorite")));
    QCOMPARE(favourite.size(), 1);
    // The heart lies on a row that plays when clicked, so its click must stop at the heart and not
    // start playback as well.
    QCOMPARE(play.size(), 0);
    Ui::click(Ui::find(tile, QStringLiteral("tilePlay")));
    // Anywhere else on the row plays too.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, tile->mapToScene(QPointF(200, 36)).toPoint());
    // One request comes from the play button and one from the row. The other two counts are still
    // one, so neither of these clicks opened the sheet or changed the favourite.
    QCOMPARE(play.size(), 2);
    QCOMPARE(play.at(1).at(0).value<Station>().id(), 5);
    QCOMPARE(sheet.size(), 1);
    QCOMPARE(favourite.size(), 1);
}

void TestStationWidgets::tileHeartFollowsFavourites()
{
    UiFixture f;
    // Favourites are stored as a list of ids in text form. They have to be written before init()
    // runs, because that is when the state reads them.
    f.prefs().setStringList(QStringLiteral("favorites"), {QStringLiteral("6")});
    QCoro::waitFor(f.state().init(AppState::Progress()));
    const Station s = station(6, QStringLiteral("Loved"));
    auto view = f.showQml(R"(
StationTile { objectName: "tile"; width: 600 })",
        {{QStringLiteral("station"), QVariant::fromValue(s)}});
    QQuickItem* heart = Ui::find(*view, QStringLiteral("tileFavorite"));
    QCOMPARE(heart->property("iconName").toString(), QStringLiteral("favorite"));
    QCOMPARE(heart->property("tooltip").toString(), QStringLiteral("Preferiti"));
}

// The button has two jobs. If its station is the one playing it asks to toggle playback, otherwise
// it asks to play its station, even while another one is on. Both card forms show the same station
// and have to behave alike.
void TestStationWidgets::playButtonFollowsPlayback()
{
    UiFixture f;
    const Station s = station(7, QStringLiteral("Action Radio"));
    auto view = f.showQml(R"(
Column {
    property var station
    StationActionCard { objectName: "wide"; width: 600; station: parent.station }
    StationActionCard { objectName: "compact"; width: 300; station: parent.station; compact: true }
})",
        {{QStringLiteral("station"), QVariant::fromValue(s)}});
    StationActions* actions = &f.actions();
    QSignalSpy play(actions, &StationActions::playRequested);
    QSignalSpy toggle(actions, &StationActions::togglePlayRequested);
    for (const char* form : {"wide", "compact"}) {
        QQuickItem* card = Ui::find(*view, QLatin1String(form));
        QQuickItem* button = Ui::find(card, QStringLiteral("playButton"));
        QCOMPARE(button->property("tooltip").toString(), QStringLiteral("Action Radio"));
        QCOMPARE(button->property("iconName").toString(), QStringLiteral("play_circle_filled"));
        actions->setPlayingStation(7);
        QCOMPARE(button->property("tooltip").toString(), QStringLiteral("In onda"));
        QCOMPARE(button->property("iconName").toString(), QStringLiteral("pause_circle_filled"));
        Ui::click(button);
        QCOMPARE(toggle.size(), 1);
        // Another station is on now: the button goes back to offering its own, and the click is a
        // play request instead of a toggle.
        actions->setPlayingStation(8);
        QCOMPARE(button->property("tooltip").toString(), QStringLiteral("Action Radio"));
        Ui::click(button);
        QCOMPARE(play.size(), 1);
        // Both forms share the actions object and the spies. Clearing them here lets the second
        // form start with nothing playing and with counts of zero.
        actions->setPlayingStation(std::nullopt);
        toggle.clear();
        play.clear();
    }
    // The compact card has the icon-only playlist button, the wide one the text button.
    QVERIFY(Ui::find(Ui::find(*view, QStringLiteral("compact")), QStringLiteral("playlistButton")));
    QVERIFY(!Ui::find(Ui::find(*view, QStringLiteral("compact")), QStringLiteral("playlistTextButton")));
    QVERIFY(Ui::find(Ui::find(*view, QStringLiteral("wide")), QStringLiteral("playlistTextButton")));
}

void TestStationWidgets::livePillOnlyOnThePlayingAvatar()
{
    UiFixture f;
    auto view = f.showQml(R"(
Row {
    property var first
    property var second
    StationAvatar { objectName: "first"; station: parent.first; large: true }
    StationAvatar { objectName: "second"; station: parent.second }
})",
        {{QStringLiteral("first"), QVariant::fromValue(station(9, QStringLiteral("Nine")))},
            {QStringLiteral("second"), QVariant::fromValue(station(10, QStringLiteral("Ten")))}});
    QQuickItem* first = Ui::find(*view, QStringLiteral("first"));
    QQuickItem* second = Ui::find(*view, QStringLiteral("second"));
    // The search covers the whole window, so it would find a pill on either avatar.
    QCOMPARE(Ui::findAll(view->contentItem(), QStringLiteral("livePill")).size(), 0);
    f.actions().setPlayingStation(10);
    QVERIFY(!Ui::find(first, QStringLiteral("livePill")));
    QVERIFY(Ui::find(second, QStringLiteral("livePill")));
    // Paused: the player reports no playing station.
    f.actions().setPlayingStation(std::nullopt);
    QCOMPARE(Ui::findAll(view->contentItem(), QStringLiteral("livePill")).size(), 0);
    // Each avatar is 8 wider than the size expected here: 104 in all for the large one and 72 for
    // the other.
    QCOMPARE(first->width() - 8, 96.0);
    QCOMPARE(second->width() - 8, 64.0);
}

void TestStationWidgets::badgeKinds()
{
    UiFixture f;
    // The kind outweighs the label: "Rock" as a country gets the country icon. The second label
    // shows that blanks around a genre do not keep its icon from being found.
    auto view = f.showQml(R"(
Row {
    GenreIcon { objectName: "country"; label: "Rock"; kind: GenreIconKind.Country }
    GenreIcon { objectName: "genre"; label: "  Jazz  " }
})");
    QCOMPARE(Ui::find(*view, QStringLiteral("country"))->property("iconName").toString(), QStringLiteral("public"));
    QCOMPARE(Ui::find(*view, QStringLiteral("genre"))->property("iconName").toString(), QStringLiteral("nightlife"));
}

QTEST_MAIN(TestStationWidgets)
#include "tst_station_widgets.moc"
