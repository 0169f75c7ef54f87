// Catalog store benchmark: save, loadCached and derivePopular of 5,000 and 50,000 generated stations,
// next to the floor (the same text parsed by simdjson, every field walked), and the longest stretch
// for which loadCached and save hold the UI thread.
#include "generated_catalog.h"
#include "goals/goal_line.h"
#include "models/catalog/country_names.h"
#include "models/catalog/station.h"
#include "models/json_map.h"
#include "models/json_object_array.h"
#include "services/catalog/catalog_store.h"
#include "services/prefs/sqlite_preference_store.h"
#include "util/heap_release.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <QCoroTask>

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Measures the longest gap between two turns of the UI thread's event loop while it runs: in wall time,
// and in the UI thread's own CPU time, which leaves out the time the system gave to other processes.
class SliceMonitor {
public:
    SliceMonitor()
    {
        // With a precise 1 ms timer a free event loop ticks about every millisecond, so a clearly
        // longer gap means that something held the thread.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    // Clears the previous maxima, so one monitor can serve many rounds. The thread's CPU clock
    // does not begin at zero here, so its present value is the starting point.
    void start()
    {
        m_maxWall = m_maxCpu = 0;
        m_clock.start();
        m_lastWall = 0;
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    // The longest wall-clock gap, in ms.
    double stopMs()
    {
        m_timer.stop();
        // Counts the stretch since the last timer turn. Without it, work that never went back to
        // the event loop would leave no gap at all.
        tick();
        return double(m_maxWall) / 1e6;
    }
    // The longest gap in the UI thread's CPU time, in ms (after stopMs).
    double cpuMs() const { return double(m_maxCpu) / 1e6; }

private:
    static qint64 threadCpuNs()
    {
#ifdef CLOCK_THREAD_CPUTIME_ID
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
#else
        // Without a per-thread CPU clock the CPU figures all come out as 0.
        return 0;
#endif
    }
    // Ticks at 1, 2 and 9 ms give a longest gap of 7 ms. The wall and CPU maxima are kept apart
    // and may come from different turns.
    void tick()
    {
        const qint64 wall = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        m_maxWall = std::max(m_maxWall, wall - m_lastWall);
        m_maxCpu = std::max(m_maxCpu, cpu - m_lastCpu);
        m_lastWall = wall;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastWall = 0;
    qint64 m_lastCpu = 0;
    qint64 m_maxWall = 0;
    qint64 m_maxCpu = 0;
};

// The floor: parse with simdjson's DOM parser and visit every field of every station.
double floorParseMs(const QByteArray& utf8, qint64& checksum)
{
    static simdjson::dom::parser parser;
    const simdjson::padded_string padded(utf8.constData(), size_t(utf8.size()));
    QElapsedTimer t;
    t.start();
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc) != simdjson::SUCCESS)
        qFatal("simdjson rejected the catalog text");
    qint64 sum = 0;
    for (simdjson::dom::object station : doc.get_array()) {
        for (auto [key, value] : station) {
            sum += qint64(key.size());
            switch (value.type()) {
            case simdjson::dom::element_type::STRING:
                sum += qint64(std::string_view(value).size());
                break;
            case simdjson::dom::element_type::INT64:
                sum += int64_t(value);
                break;
            case simdjson::dom::element_type::DOUBLE:
                sum += qint64(double(value));
                break;
            case simdjson::dom::element_type::BOOL:
                sum += bool(value) ? 1 : 0;
                break;
            default:
                break;
            }
        }
    }
    checksum = sum;
    return double(t.nsecsElapsed()) / 1e6;
}
const char* const floorName = "simdjson 3.0.1 DOM";

struct Figures {
    QString label;
    std::optional<Spread> load, floor;
    double loadBestMs, floorBestMs, loadFirstMs, openMs;
    double saveMs, encodeMs, saveSliceMs, saveCpuSliceMs, loadCpuSliceMs, loadMs, loadSliceMs, floorMs, floorWithUtf8Ms,
        decodeMs, buildMs, qtJsonMs, popularMs, megabytes;
};

// Each figure gets a line of its own, such as "bench: catalog.save5k_ms = 12.34 ms".
void print(const QString& name, double value, const char* unit)
{
    std::printf("bench: catalog.%s = %.2f %s\n", qPrintable(name), value, unit);
}

Figures run(int count, const QString& label, int rounds)
{
    QTemporaryDir dir;
    const QList<Station> stations = generate(count, 20250305u + quint32(count));
    const QList<Station> popular = CatalogStore::derivePopular(stations);
    const Timestamp syncedAt = Timestamp::fromMicrosSinceEpoch(1741132800123456);
    Figures f{};
    f.label = label;

    SliceMonitor monitor;
    // The store that saves is closed before the next one reads, as between two runs of the program: the
    // last connection to close moves the written pages into the main file.
    {
        SqlitePreferenceStore prefs(dir.filePath(QStringLiteral("preferences.sqlite")));
        QCoro::waitFor(prefs.open());
        CatalogStore store(&prefs);

        std::vector<double> save, saveSlice, saveCpu;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            monitor.start();
            t.start();
            const Status saved
                = QCoro::waitFor(store.save(stations, popular, QStringLiteral("paged:%1:17").arg(count), syncedAt));
            save.push_back(double(t.nsecsElapsed()) / 1e6);
            saveSlice.push_back(monitor.stopMs());
            saveCpu.push_back(monitor.cpuMs());
            if (!saved.ok())
                qFatal("save failed: %s", qPrintable(saved.error()));
        }
        f.saveMs = median(save);
        std::vector<double> encode;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            const QString text = CatalogStore::encodeStations(stations);
            encode.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        f.encodeMs = median(encode);
        f.saveSliceMs = *std::max_element(saveSlice.begin(), saveSlice.end());
        f.saveCpuSliceMs = *std::max_element(saveCpu.begin(), saveCpu.end());
    }

    // Opened and read back through a fresh store each, as at the next start.
    const QString path = dir.filePath(QStringLiteral("preferences.sqlite"));
    const QStringList readWhenAsked{CatalogStore::stationsKey};
    std::vector<double> opening;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        SqlitePreferenceStore opened(path, readWhenAsked);
        QCoro::waitFor(opened.open());
        opening.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    f.openMs = median(opening);
    SqlitePreferenceStore reopened(path, readWhenAsked);
    QCoro::waitFor(reopened.open());
    CatalogStore loader(&reopened);
    std::vector<double> load, loadSlice, loadCpu;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        monitor.start();
        t.start();
        const auto catalog = QCoro::waitFor(loader.loadCached());
        load.push_back(double(t.nsecsElapsed()) / 1e6);
        loadSlice.push_back(monitor.stopMs());
        loadCpu.push_back(monitor.cpuMs());
        if (!catalog || catalog->stations.size() != count)
            qFatal("loadCached gave back the wrong catalog");
        // The decoded maps are freed on a pool thread; let that finish before the next round (without
        // waitForDone, which ends the pool's threads).
        while (QThreadPool::globalInstance()->activeThreadCount() > 0)
            QThread::msleep(1);
    }
    f.loadMs = median(load);
    f.load = spreadOf(load);
    f.loadBestMs = *std::min_element(load.begin(), load.end());
    f.loadFirstMs = load.front();
    f.loadSliceMs = *std::max_element(loadSlice.begin(), loadSlice.end());
    f.loadCpuSliceMs = *std::max_element(loadCpu.begin(), loadCpu.end());

    const QString text = *reopened.getString(CatalogStore::stationsKey);
    f.megabytes = double(text.toUtf8().size()) / 1e6;
    std::vector<double> floor, floorUtf8, decode, build, qtJson;
    qint64 checksum = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const QByteArray utf8 = text.toUtf8();
        const double conversion = double(t.nsecsElapsed()) / 1e6;
        const double parse = floorParseMs(utf8, checksum);
        floor.push_back(parse);
        floorUtf8.push_back(parse + conversion);

        t.restart();
        const auto maps = parseJsonMapArray(utf8);
        decode.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        qsizetype built = 0;
        for (const JsonMap& map : *maps)
            built += Station::fromJson(map).ok();
        build.push_back(double(t.nsecsElapsed()) / 1e6);
        if (built != count)
            qFatal("stations failed to build");

        t.restart();
        const QJsonDocument doc = QJsonDocument::fromJson(utf8);
        qtJson.push_back(double(t.nsecsElapsed()) / 1e6 + conversion);
        if (doc.array().size() != count)
            qFatal("Qt rejected the catalog text");
    }
    f.floorMs = median(floor);
    f.floor = spreadOf(floor);
    f.floorBestMs = *std::min_element(floor.begin(), floor.end());
    f.floorWithUtf8Ms = median(floorUtf8);
    f.decodeMs = median(decode);
    f.buildMs = median(build);
    f.qtJsonMs = median(qtJson);

    std::vector<double> popularRuns;
    for (int r = 0; r < rounds * 3; ++r) {
        QElapsedTimer t;
        t.start();
        const QList<Station> derived = CatalogStore::derivePopular(stations);
        popularRuns.push_back(double(t.nsecsElapsed()) / 1e6);
        if (derived.size() != 15)
            qFatal("derivePopular gave %d stations", int(derived.size()));
    }
    f.popularMs = median(popularRuns);

    print(QStringLiteral("save%1_ms").arg(label), f.saveMs, "ms");
    print(QStringLiteral("save%1_encode_ms").arg(label), f.encodeMs, "ms");
    print(QStringLiteral("save%1_ui_max_slice_ms").arg(label), f.saveSliceMs, "ms");
    print(QStringLiteral("save%1_ui_max_slice_cpu_ms").arg(label), f.saveCpuSliceMs, "ms");
    // Opening the preference store that holds the cache, before the load can start.
    print(QStringLiteral("store_open%1_ms").arg(label), f.openMs, "ms");
    print(QStringLiteral("load%1_ms").arg(label), f.loadMs, "ms");
    print(QStringLiteral("load%1_floor_ms").arg(label), f.floorMs, "ms");
    print(QStringLiteral("load%1_floor_with_utf8_ms").arg(label), f.floorWithUtf8Ms, "ms");
    print(QStringLiteral("load%1_vs_floor").arg(label), f.loadMs / f.floorMs, "x");
    // Each median with the spread of its rounds, taken in the same rounds.
    std::printf("bench: catalog.load%s_spread_ms = %.2f..%.2f ms over %d rounds (floor %.2f..%.2f ms)\n",
        qPrintable(label), f.load->low, f.load->high, rounds, f.floor->low, f.floor->high);
    const QByteArray goalName = QStringLiteral("catalog.load%1_ms").arg(label).toUtf8();
    if (count == 50000)
        printGoal({goalName.constData(), f.loadMs, "ms", "simdjson floor", f.floorMs, 2.0});
    print(QStringLiteral("load%1_best_ms").arg(label), f.loadBestMs, "ms");
    print(QStringLiteral("load%1_floor_best_ms").arg(label), f.floorBestMs, "ms");
    print(QStringLiteral("load%1_best_vs_floor_best").arg(label), f.loadBestMs / f.floorBestMs, "x");
    // The first load of its size in the process, as at a start (the 5k run's threads and heaps serve the
    // 50k run's first load): the heaps of the reading threads grow while it runs.
    print(QStringLiteral("load%1_first_ms").arg(label), f.loadFirstMs, "ms");
    print(QStringLiteral("load%1_ui_max_slice_ms").arg(label), f.loadSliceMs, "ms");
    print(QStringLiteral("load%1_ui_max_slice_cpu_ms").arg(label), f.loadCpuSliceMs, "ms");
    print(QStringLiteral("load%1_decode_ms").arg(label), f.decodeMs, "ms");
    print(QStringLiteral("load%1_build_ms").arg(label), f.buildMs, "ms");
    print(QStringLiteral("load%1_qtjson_parse_ms").arg(label), f.qtJsonMs, "ms");
    print(QStringLiteral("derive_popular%1_ms").arg(label), f.popularMs, "ms");
    print(QStringLiteral("text%1_mb").arg(label), f.megabytes, "MB");
    std::fflush(stdout);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    // The allocator as the program sets it.
    limitRetainedHeap();
    QCoreApplication app(argc, argv);
    std::printf("catalog benchmark; floor parser: %s; %d threads\n", floorName, QThread::idealThreadCount());
    std::vector<Figures> all;
    all.push_back(run(5000, QStringLiteral("5k"), 7));
    all.push_back(run(50000, QStringLiteral("50k"), 5));

    std::printf("\n%-5s %6s | %7s %7s %6s %6s | %7s %6s %6s %6s %6s %6s %6s | %7s %7s\n", "size", "MB", "save",
        "encode", "slice", "cpu", "load", "floor", "ratio", "decode", "build", "slice", "cpu", "Qt JSON", "popular");
    for (const Figures& f : all)
        std::printf("%-5s %6.2f | %7.1f %7.1f %6.1f %6.1f | %7.1f %6.1f %6.2f %6.1f %6.1f %6.1f %6.1f | "
                    "%7.1f %7.2f\n",
            qPrintable(f.label), f.megabytes, f.saveMs, f.encodeMs, f.saveSliceMs, f.saveCpuSliceMs, f.loadMs,
            f.floorMs, f.loadMs / f.floorMs, f.decodeMs, f.buildMs, f.loadSliceMs, f.loadCpuSliceMs, f.qtJsonMs,
            f.popularMs);
    std::printf("(ms; ratio = load / floor; slice = longest stretch without an event-loop turn on the UI\n"
                " thread, in wall time and in the UI thread's own CPU time; decode and build measured alone)\n");
    return 0;
}
