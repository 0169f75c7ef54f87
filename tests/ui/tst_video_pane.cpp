#include "app_entry.h"
#include "screens/video_pane/video_pane_rules.h"
#include "ui_fixture.h"

#include <QDesktopServices>
#include <QTcpServer>
#include <QtTest>

// The station video pane and its YouTube pane in a real window, against pages served on loopback.
namespace {

// The id becomes the last part of the embed path: "good" is requested as /embed/good?autoplay=1.
// Tests therefore choose a server answer by choosing an id.
Station youtubeStation(const QString& youtubeId)
{
    Station::Fields f;
    f.id = 21;
    f.name = QStringLiteral("Tele Canzoni");
    f.playUrl = QStringLiteral("/s/21");
    f.hasVideo = true;
    f.videoKind = QStringLiteral("youtube");
    f.youtubeId = youtubeId;
    return Station(std::move(f));
}

// Has a video URL and no YouTube id, so the video pane must not create the YouTube pane for it.
Station streamStation()
{
    Station::Fields f;
    f.id = 7;
    f.name = QStringLiteral("Tele Test");
    f.playUrl = QStringLiteral("/s/7");
    f.hasVideo = true;
    f.videoKind = QStringLiteral("stream");
    f.videoPlayUrl = QStringLiteral("http://127.0.0.1:9/v/7");
    return Station(std::move(f));
}

// The station is a required property, so it has to be handed over when the root item is created.
// The object name is what pane() searches for.
const QByteArray youtubePaneQml = R"(
Item {
    id: root
    required property var station
    WindowsYoutubePane {
        objectName: "pane"
        width: 640
        height: 360
        station: root.station
    }
}
)";

// Only the width is given, because the pane works out its own height, which a test checks. The
// radios counter makes the pane's radio signal readable from C++.
const QByteArray videoPaneQml = R"(
Item {
    id: root
    objectName: "root"
    required property var station
    required property AppState appState
    property int radios: 0
    StationVideoPane {
        objectName: "stationVideoPane"
        appState: root.appState
        width: 640
        station: root.station
        onRadio: root.radios++
    }
}
)";

// A port on which nothing listens.
quint16 refusedPort()
{
    // With no port named, listen() gets a free one from the system. Closing the probe gives it
    // back, so a later connection is refused as long as no other process takes the port in
    // between.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Takes the URLs that the desktop services would hand the browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by name through the desktop services, so it must stay a slot that takes a single
    // QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

class TestVideoPane : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it creates the application object, which makes it the place for
    // setup that would come too late in initTestCase().
    static void initMain() { AppEntry::prepareProcess(); }

private slots:
    void initTestCase();
    void cleanup();
    void webViewShowsTheEmbedOnceLoaded();
    void failingOriginLeavesTheFallback_data();
    void failingOriginLeavesTheFallback();
    void hidingReleasesTheWebView();
    void pageStaysOnTheEmbedOrigin_data();
    void pageStaysOnTheEmbedOrigin();
    void fallbackOpensTheEmbedInTheBrowser();
    void withoutWebViewOnlyTheFallback();
    void pillReturnsToTheRadio_data();
    void pillReturnsToTheRadio();

private:
    std::unique_ptr<QQuickView> showYoutubePane(const QString& embedOrigin, const QString& youtubeId);
    // Counts only paths below /embed/, so that side requests of a web engine, such as one for a
    // page icon, do not upset the exact counts.
    int embedRequests() const
    {
        return int(std::count_if(m_pages.requests().cbegin(), m_pages.requests().cend(),
            [](const RecordedRequest& r) { return r.path().startsWith(QLatin1String("/embed/")); }));
    }
    QQuickItem* pane(QQuickView& view) { return view.findChild<QQuickItem*>(QStringLiteral("pane")); }

    // Built in initTestCase() rather than with the class, once the toolkit has been prepared.
    std::unique_ptr<UiFixture> m_ui;
    TestHttpServer m_pages;
    TestHttpServer m_elsewhere; // another origin: same host, another port
    BrowserStandIn m_browser;
};

void TestVideoPane::initTestCase()
{
    Ui::prepareToolkit();
    m_ui = std::make_unique<UiFixture>();
    m_elsewhere.setHandler(
        [](const RecordedRequest&) { return ScriptedResponse::text(200, "elsewhere", "text/html"); });
    QVERIFY(m_elsewhere.start());
    // The other server must be running already: its origin contains the port, known only after
    // start(), and is copied into the handler here.
    m_pages.setHandler([elsewhere = m_elsewhere.origin().toUtf8()](const RecordedRequest& request) {
        const auto page = [](const QByteArray& script) {
            // After the load, as a page's link or player would.
            return ScriptedResponse::text(200,
                "<html><body><script>addEventListener('load', () => setTimeout(() => { " + script
                    + " }, 50));</script></body></html>",
                "text/html");
        };
        if (request.path() == QLatin1String("/embed/leave"))
            return page("location.href = '" + elsewhere + "/away';");
        if (request.path() == QLatin1String("/embed/popup"))
            return page("window.open('" + elsewhere + "/window');");
        // A relative address stays on the embed origin, unlike the two cases above.
        if (request.path() == QLatin1String("/embed/hop"))
            return page("location.href = '/embed/good';");
        if (request.path() == QLatin1String("/embed/good"))
            return ScriptedResponse::text(200,
                "<html><body style=\"background:#202040;color:white\"><h1>good</h1></body></html>",
                "text/html; charset=utf-8");
        // A failing status with a readable body: a web engine can display this page, so the pane
        // cannot judge by whether something was rendered.
        if (request.path() == QLatin1String("/embed/gone"))
            return ScriptedResponse::text(404, "<html><body>Video non trovato</body></html>", "text/html");
        // Catches the remaining paths, among them /embed/missing, with an empty body.
        return ScriptedResponse::text(404, "");
    });
    QVERIFY(m_pages.start());
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
}

// Runs after each data row as well as each plain test, so the exact request counts and browser
// lists start from nothing.
void TestVideoPane::cleanup()
{
    m_pages.clearRequests();
    m_elsewhere.clearRequests();
    m_browser.opened.clear();
}

std::unique_ptr<QQuickView> TestVideoPane::showYoutubePane(const QString& embedOrigin, const QString& youtubeId)
{
    // Set before the QML is created, so that the new pane sees the origin of this test and not
    // that of an earlier one.
    qputenv("VELLORA_YOUTUBE_EMBED_ORIGIN", embedOrigin.toUtf8());
    return m_ui->showQml(youtubePaneQml, {{QStringLiteral("station"), QVariant::fromValue(youtubeStation(youtubeId))}});
}

void TestVideoPane::webViewShowsTheEmbedOnceLoaded()
{
    if (!VideoPaneRules::webViewAvailable())
        QSKIP("built without the web view");
    auto view = showYoutubePane(m_pages.origin(), QStringLiteral("good"));
    QQuickItem* youtube = pane(*view);
    QVERIFY(youtube);
    // Ready and failed are the two outcomes of a load, which starts a web engine and so gets a
    // generous 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(youtube->property("ready").toBool(), 20000);
    QVERIFY(!youtube->property("failed").toBool());
    QVERIFY(Ui::find(*view, QStringLiteral("youtubeWebView")));
    QVERIFY(!Ui::find(*view, QStringLiteral("youtubeOpenInBrowser")));
    QCOMPARE(embedRequests(), 1);
    // Taking value(0) yields a default request if the list is empty, so the comparison fails
    // normally instead of reading out of bounds.
    QCOMPARE(m_pages.requests().value(0).target, QByteArray("/embed/good?autoplay=1"));
}

void TestVideoPane::failingOriginLeavesTheFallback_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("youtubeId");
    // The three rows fail at different depths: no connection at all, an HTTP error without
    // content, and an HTTP error that brings its own page. Server origins can be used here because
    // initTestCase() runs before the data functions.
    QTest::newRow("refused port") << QStringLiteral("http://127.0.0.1:%1").arg(refusedPort()) << "missing";
    QTest::newRow("404") << m_pages.origin() << "missing";
    QTest::newRow("404 with a page") << m_pages.origin() << "gone";
}

void TestVideoPane::failingOriginLeavesTheFallback()
{
    if (!VideoPaneRules::webViewAvailable())
        QSKIP("built without the web view");
    QFETCH(QString, origin);
    QFETCH(QString, youtubeId);
    auto view = showYoutubePane(origin, youtubeId);
    QQuickItem* youtube = pane(*view);
    QVERIFY(youtube);
    QTRY_VERIFY_WITH_TIMEOUT(youtube->property("failed").toBool(), 20000);
    // After a failure the web view must be gone, not just covered, with the button in its place.
    QVERIFY(!Ui::find(*view, QStringLiteral("youtubeWebView")));
    QVERIFY(Ui::find(*view, QStringLiteral("youtubeOpenInBrowser")));
}

void TestVideoPane::hidingReleasesTheWebView()
{
    if (!VideoPaneRules::webViewAvailable())
        QSKIP("built without the web view");
    auto view = showYoutubePane(m_pages.origin(), QStringLiteral("good"));
    QQuickItem* youtube = pane(*view);
    QVERIFY(youtube);
    QTRY_VERIFY_WITH_TIMEOUT(youtube->property("ready").toBool(), 20000);
    youtube->setVisible(false);
    // Looks for the object itself, since a web view that is merely invisible would keep its page
    // alive.
    QTRY_VERIFY(!youtube->findChild<QObject*>(QStringLiteral("youtubeWebView")));
    QVERIFY(!youtube->property("ready").toBool());
    // Shown again, the pane makes a new web view and loads the page anew.
    youtube->setVisible(true);
    QTRY_VERIFY_WITH_TIMEOUT(youtube->property("ready").toBool(), 20000);
    QVERIFY(Ui::find(*view, QStringLiteral("youtubeWebView")));
    // One request for each showing: the second load went to the server again instead of reviving
    // the old page.
    QCOMPARE(embedRequests(), 2);
}

void TestVideoPane::pageStaysOnTheEmbedOrigin_data()
{
    QTest::addColumn<QString>("youtubeId");
    // An empty value also selects the branch of the test that expects no browser call.
    QTest::addColumn<QString>("browserOpens"); // a path on the other origin, or empty
    QTest::addColumn<QString>("shownPath");
    QTest::newRow("page moves to another origin") << "leave"
                                                  << "/away"
                                                  << "/embed/leave";
    QTest::newRow("page opens a window") << "popup"
                                         << "/window"
                                         << "/embed/popup";
    QTest::newRow("page moves within the embed origin") << "hop" << QString() << "/embed/good";
}

void TestVideoPane::pageStaysOnTheEmbedOrigin()
{
    if (!VideoPaneRules::webViewAvailable())
        QSKIP("built without the web view");
    QFETCH(QString, youtubeId);
    QFETCH(QString, browserOpens);
    QFETCH(QString, shownPath);
    auto view = showYoutubePane(m_pages.origin(), youtubeId);
    QQuickItem* youtube = pane(*view);
    QVERIFY(youtube);
    // The page scripts act 50 ms after the load event, so readiness concerns the first page,
    // before or around the move it attempts.
    QTRY_VERIFY_WITH_TIMEOUT(youtube->property("ready").toBool(), 20000);
    QObject* web = youtube->findChild<QObject*>(QStringLiteral("youtubeWebView"));
    QVERIFY(web);
    // For "hop" this waits until /embed/leave-style moves within the origin have gone through,
    // ending at /embed/good. For the other rows the address is right from the start, so this alone
    // proves little and is repeated below.
    QTRY_COMPARE_WITH_TIMEOUT(web->property("url").toUrl().path(), shownPath, 20000);
    if (browserOpens.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_pages.requests().cbegin(), m_pages.requests().cend(),
                                     [](const RecordedRequest& r) { return r.path() == QLatin1String("/embed/good"); }),
            20000);
        QVERIFY(m_browser.opened.isEmpty());
        return;
    }
    // Comparing the whole list demands exactly one URL: for "leave" the other origin followed by
    // /away, and for "popup" the same origin followed by /window.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.opened, QList<QUrl>{QUrl(m_elsewhere.origin() + browserOpens)}, 20000);
    // By now the script has run and its URL has been handed over, so an unchanged address shows
    // that the page really stayed.
    QCOMPARE(web->property("url").toUrl().path(), shownPath);
    QVERIFY(m_elsewhere.requests().isEmpty());
    // A navigation sent to the browser must not be taken for a failed load, which would replace
    // the working page with the fallback.
    QVERIFY(youtube->property("ready").toBool());
    QVERIFY(!youtube->property("failed").toBool());
}

void TestVideoPane::fallbackOpensTheEmbedInTheBrowser()
{
    // The refused port keeps the page from loading, so the button is there in builds with and
    // without the web view, and the test needs no skip.
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(refusedPort());
    auto view = showYoutubePane(origin, QStringLiteral("jfKfPfyJRdk"));
    QQuickItem* button = Ui::find(*view, QStringLiteral("youtubeOpenInBrowser"));
    QVERIFY(button);
    Ui::settle(*view);
    Ui::click(button);
    QTRY_COMPARE(m_browser.opened.size(), 1);
    // The browser receives the same address the web view would load, including the autoplay query.
    QCOMPARE(m_browser.opened.first(), QUrl(origin + QStringLiteral("/embed/jfKfPfyJRdk?autoplay=1")));
}

void TestVideoPane::withoutWebViewOnlyTheFallback()
{
    if (VideoPaneRules::webViewAvailable())
        QSKIP("built with the web view");
    // This page would load well, so a missing web view is due to the build and not to the origin.
    auto view = showYoutubePane(m_pages.origin(), QStringLiteral("good"));
    QQuickItem* youtube = pane(*view);
    QVERIFY(youtube);
    QVERIFY(Ui::find(*view, QStringLiteral("youtubeOpenInBrowser")));
    QObject* loader = youtube->findChild<QObject*>(QStringLiteral("youtubeWebLoader"));
    QVERIFY(loader);
    // The loader itself exists but stays inactive, so no web view is ever created.
    QVERIFY(!loader->property("active").toBool());
    QVERIFY(!youtube->findChild<QObject*>(QStringLiteral("youtubeWebView")));
}

void TestVideoPane::pillReturnsToTheRadio_data()
{
    QTest::addColumn<Station>("station");
    QTest::addColumn<bool>("youtube");
    // The flag tells whether the YouTube pane is expected inside the video pane.
    QTest::newRow("video stream, no video output") << streamStation() << false;
    QTest::newRow("YouTube") << youtubeStation(QStringLiteral("good")) << true;
}

void TestVideoPane::pillReturnsToTheRadio()
{
    QFETCH(Station, station);
    QFETCH(bool, youtube);
    // This test builds the outer pane itself instead of using showYoutubePane(), so it must set
    // the origin too.
    qputenv("VELLORA_YOUTUBE_EMBED_ORIGIN", m_pages.origin().toUtf8());
    auto view = m_ui->showQml(videoPaneQml, {{QStringLiteral("station"), QVariant::fromValue(station)}});
    QQuickItem* videoPane = Ui::find(*view, QStringLiteral("stationVideoPane"));
    QVERIFY(videoPane);
    // The height follows from the width at 16:9: 640 × 9 / 16 = 360.
    QCOMPARE(videoPane->height(), 360.0);
    QCOMPARE(bool(Ui::find(*view, QStringLiteral("windowsYoutubePane"))), youtube);
    // Without a video-mode player there is no surface to show.
    QVERIFY(!Ui::find(*view, QStringLiteral("stationVideoSurface")));

    QQuickItem* pill = Ui::find(*view, QStringLiteral("videoPaneRadio"));
    QVERIFY(pill);
    Ui::settle(*view);
    // Maps the pill's top right corner into the pane's coordinates. In a pane 640 wide it must lie
    // at (632, 8), 8 from the right edge and 8 from the top.
    const QPointF topRight = pill->mapToItem(videoPane, QPointF(pill->width(), 0));
    QCOMPARE(topRight, QPointF(videoPane->width() - 8, 8));
    Ui::click(pill);
    // The counter starts at 0, so 1 means that one click sent the radio signal exactly once.
    QCOMPARE(view->findChild<QQuickItem*>(QStringLiteral("root"))->property("radios").toInt(), 1);
}

QTEST_MAIN(TestVideoPane)
#include "tst_video_pane.moc"
