// Scrolling the catalog's results through 50,000 stations: frame times of the real page (station rows
// with logos served over loopback) while the list moves 40 logical pixels a frame, next to the floor,
// the same list with plain one-line delegates; and the time from a search that shows every station to
// the first frame of the results.
#include "app_entry.h"
#include "engine/cached_network_access_factory.h"
#include "goals/goal_line.h"
#include "l10n/texts_source.h"
#include "screens/shell/shell_view_model.h"
#include "services/api/api_client.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "support/test_http_server.h"
#include "support/test_profile.h"
#include "widgets/station/station_actions.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Also the count both lists must report before they are scrolled, so the two figures come from
// lists of equal length.
constexpr int stationCount = 50000;
// Counts intervals, not swaps: 600 intervals need 601 swaps.
constexpr int framesMeasured = 600;
constexpr double stepPerFrame = 40;

// generate() picks from these two arrays with the literal moduli 8 and 6, so a change in their
// length must be made there too.
const char* const genres[] = {"Pop", "Rock", "Jazz", "News, Talk", "Dance / House", "Classical", "Latin", "80s"};
const char* const countries[] = {"Italia", "France", "United States", "España", "Deutschland", "Brasil"};

// Every name contains "Radio", which is what lets one search show the whole catalog. For i = 10
// the station has id 11, name "Radio Deutschland 10", a logo under /missing/, genre "Jazz" and
// country "France" (10 / 7 = 1).
QList<Station> generate(const QString& logoOrigin)
{
    QList<Station> stations;
    stations.reserve(stationCount);
    for (int i = 0; i < stationCount; ++i) {
        Station::Fields f;
        f.id = i + 1;
        f.name = QStringLiteral("Radio %1 %2").arg(QLatin1String(countries[i % 6])).arg(i);
        f.playUrl = QStringLiteral("/s/%1").arg(f.id);
        // A tenth of the logos fail, as real catalogs' do.
        f.logoUrl = i % 10 == 0 ? logoOrigin + QStringLiteral("/missing/%1.png").arg(f.id)
                                : logoOrigin + QStringLiteral("/logos/%1.png").arg(f.id);
        f.genre = QString::fromLatin1(genres[i % 8]);
        f.country = QString::fromLatin1(countries[(i / 7) % 6]);
        stations.append(Station(std::move(f)));
    }
    return stations;
}

// One image serves all the logos that load, though each station asks for it under its own address.
QByteArray logoPng()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(QColor(0x1e, 0x3a, 0x8a));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Picks the nearest rank rather than interpolating. For 600 values, p = 0.95 gives 0.95 * 599 +
// 0.5 = 569.55, so index 569, and p = 1.0 gives the last one. An empty series gives 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

void print(const char* name, double value, const char* unit)
{
    std::printf("bench: %s = %.2f %s\n", name, value, unit);
    // Lets each figure out at once, even when the output goes to a pipe and a later part ends
    // early.
    std::fflush(stdout);
}

// Moves `list` by a fixed step each frame and records the intervals between drawn frames.
std::vector<double> scroll(QQuickWindow& window, QQuickItem* list)
{
    std::vector<qint64> swaps;
    swaps.reserve(framesMeasured + 1);
    QMutex mutex;
    QElapsedTimer clock;
    clock.start();
    // With a threaded render loop this signal comes from the render thread. The direct connection
    // runs the lambda there, so the time is that of the swap and not of a later turn of the event
    // loop; that is why swaps needs the mutex.
    const auto connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            QMutexLocker lock(&mutex);
            swaps.push_back(clock.nsecsElapsed());
        },
        Qt::DirectConnection);
    // Emitted on the GUI thread before the scene is handed to the renderer, so the new position
    // belongs to the frame about to be drawn.
    const auto step = QObject::connect(&window, &QQuickWindow::afterAnimating, list, [list] {
        const double end = list->property("contentHeight").toDouble() - list->height();
        const double next = list->property("contentY").toDouble() + stepPerFrame;
        // Starts again from the top instead of running past the end. With 2000 pixels of content
        // in a list 720 high, end is 1280: a step to 1280 is kept, one to 1320 becomes 0.
        list->setProperty("contentY", next > end ? 0.0 : next);
    });
    while (true) {
        {
            QMutexLocker lock(&mutex);
            if (swaps.size() > size_t(framesMeasured))
                break;
        }
        // Asks for another frame on each turn, so the swaps the loop is counting keep coming.
        window.update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The lambda refers to this function's local variables, so the connection must not outlive the
    // call.
    QObject::disconnect(connection);
    QObject::disconnect(step);
    std::vector<double> intervals;
    // The first swap only opens the first interval; what came before it, from the start of the
    // clock, is left out.
    for (size_t i = 1; i < swaps.size(); ++i)
        intervals.push_back(double(swaps[i] - swaps[i - 1]) / 1e6);
    return intervals;
}

void report(const char* prefix, const std::vector<double>& frames)
{
    const QByteArray p50 = QByteArray(prefix) + "_frame_p50_ms";
    const QByteArray p95 = QByteArray(prefix) + "_frame_p95_ms";
    const QByteArray worst = QByteArray(prefix) + "_frame_max_ms";
    print(p50.constData(), percentile(frames, 0.5), "ms");
    print(p95.constData(), percentile(frames, 0.95), "ms");
    print(worst.constData(), percentile(frames, 1.0), "ms");
    // Which frame it was: on llvmpipe with a fresh shader cache the first frame that draws a logo
    // compiles the rounded mask's pipeline (some 90 ms); with Mesa's cache kept from an earlier run
    // (MESA_SHADER_CACHE_DIR) it does not.
    const QByteArray worstAt = QByteArray(prefix) + "_frame_max_index";
    // The index counts intervals from 0, so 0 is the time between the first two swaps. Among equal
    // maxima the earliest is reported.
    print(worstAt.constData(), double(std::max_element(frames.begin(), frames.end()) - frames.begin()), "frame");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    AppEntry::prepareToolkit();

    TestHttpServer logos;
    const QByteArray png = logoPng();
    // Only addresses under /logos/ get the image. The /missing/ ones that generate() hands out end
    // in the 404.
    logos.setHandler([&png](const RecordedRequest& request) {
        if (request.path().startsWith(QLatin1String("/logos/")))
            return ScriptedResponse::text(200, png, "image/png");
        return ScriptedResponse::text(404, "missing");
    });
    logos.start();

    TestProfile profile;
    SqlitePreferenceStore prefs(profile.prefsPath());
    // Runs the event loop until the coroutine ends, so the steps that follow find the store
    // opened.
    QCoro::waitFor(prefs.open());
    ApiClient api(logos.origin(), QStringLiteral("bench"));
    MemoryCredentialStore credentials;
    AppState state(&api, &prefs, &credentials, nullptr);
    StationActions actions(&state);
    TextsSource texts(state.settings());
    QList<Station> stations = generate(logos.origin());
    // The stations reach the catalog through the local store: saved here, then read back by
    // loadLocalCatalog().
    if (!QCoro::waitFor(state.catalogStore().save(stations, {}, QStringLiteral("bench"), Timestamp::nowUtc()))) {
        std::fprintf(stderr, "bench: cannot cache the catalog\n");
        return 1;
    }
    QCoro::waitFor(state.catalog()->loadLocalCatalog());

    // The engine does not take ownership of this factory, so it is declared outside the block and
    // outlives the view that uses it.
    CachedNetworkAccessFactory imageCache(profile.path(QStringLiteral("images")));
    // Filled inside the block and read after it. The block's end destroys the first window, so it
    // is not drawing while the plain list is measured.
    std::vector<double> real;
    {
        QQuickView view;
        view.engine()->setNetworkAccessManagerFactory(&imageCache);
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        StationActions::provide(view.engine(), &actions);
        TextsSource::provide(view.engine(), &texts);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 720);
        // Initial properties are applied when the root object is created, so they have to be set
        // before setSource().
        view.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&state)}});
        view.setSource(QUrl(QStringLiteral("qrc:/Vellora/screens/shell/HomeShell.qml")));
        view.show();
        view.rootObject()->findChild<ShellViewModel*>()->selectTab(ShellViewModel::Catalog);
        // Lets the page change settle first, so that its work stays out of the search time.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        QElapsedTimer shown;
        shown.start();
        bool drawn = false;
        // The receiver lives on the GUI thread, so a swap signalled from the render thread is
        // queued to it. The flag is then touched by one thread only and needs no lock.
        const auto once = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&drawn] { drawn = true; });
        state.catalog()->search(QStringLiteral("radio"));
        view.update();
        while (!drawn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(once);
        print("ui.catalog_results_50k_ms", double(shown.nsecsElapsed()) / 1e6, "ms");

        // Checks that the search really showed every station; a shorter list would make both the
        // time above and the scrolling figures meaningless.
        auto* list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("catalogList"));
        if (!list || list->property("count").toInt() != stationCount) {
            std::fprintf(stderr, "the results list does not hold %d stations\n", stationCount);
            return 1;
        }
        real = scroll(view, list);
    }
    report("ui.catalog_scroll", real);

    std::vector<double> floor;
    {
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 720);
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        // Gets the same state as the real page, with the search for "radio" already made.
        view.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&state)}});
        view.setSource(QUrl(QStringLiteral("qrc:/bench/FloorList.qml")));
        view.show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (view.rootObject()->property("count").toInt() != stationCount) {
            std::fprintf(stderr, "the plain list does not hold %d stations\n", stationCount);
            return 1;
        }
        // Here the root object is itself the list, so it is passed straight to scroll().
        floor = scroll(view, view.rootObject());
    }
    report("ui.catalog_scroll_floor", floor);
    printGoal(
        {"ui.catalog_scroll_frame_max_ms", percentile(real, 1.0), "ms", "plain list", percentile(floor, 1.0), 2.0});
    printGoal(
        {"ui.catalog_scroll_frame_p95_ms", percentile(real, 0.95), "ms", "plain list", percentile(floor, 0.95), 1.2});
    // Done while the API client, the preferences and the credentials given to the state still
    // exist; they are destroyed only when main returns.
    state.dispose();
    return 0;
}
