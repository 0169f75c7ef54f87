// Times the player engine from the play request until the stream is heard (libmpv's playback
// restart; median of 10), next to a warm libmpv core of this process loading the same stream, and
// measures the CPU share of the engine while it plays audio for 10 s with no window. The stream server runs in a child
// process (this program with --serve), so that its work does not count.
#include "models/catalog/station.h"
#include "services/player/station_player.h"
#include "support/stream_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <QCoroTask>

#include <mpv/client.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int runs = 10;

template <typename T> T await(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    auto run = [](QCoro::Task<T> inner, std::optional<T>* out) -> QCoro::Task<void> {
        out->emplace(co_await std::move(inner));
    };
    QCoro::waitFor(run(std::move(task), &result));
    return std::move(*result);
}

void await(QCoro::Task<void>&& task)
{
    QCoro::waitFor(std::move(task));
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

int serve()
{
    StreamServer server;
    const QString dir = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
    if (!server.addFile(QStringLiteral("tone.mp3"), dir + QStringLiteral("/tone.mp3"), "audio/mpeg")
        || !server.listen()) {
        std::fprintf(stderr, "bench_player: the stream server did not start\n");
        return 1;
    }
    std::printf("listening on %d\n", server.port());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// The floor: a warm libmpv core of this process, set up like the engine's for audio, from loadfile
// to its playback restart, the moment its output begins.
std::optional<double> coreFloorMs(mpv_handle* core, const QByteArray& url)
{
    QElapsedTimer clock;
    clock.start();
    const char* load[] = {"loadfile", url.constData(), nullptr};
    if (mpv_command(core, load) < 0)
        return std::nullopt;
    std::optional<double> began;
    while (!began && clock.elapsed() < 15000) {
        const mpv_event* event = mpv_wait_event(core, 1.0);
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
            began = clock.nsecsElapsed() / 1e6;
        else if (event->event_id == MPV_EVENT_END_FILE)
            return std::nullopt;
    }
    const char* stop[] = {"stop", nullptr};
    mpv_command(core, stop);
    for (const mpv_event* event = mpv_wait_event(core, 5.0);
         event->event_id != MPV_EVENT_NONE && event->event_id != MPV_EVENT_END_FILE;
         event = mpv_wait_event(core, 5.0)) { }
    return began;
}

mpv_handle* warmCore()
{
    mpv_handle* core = mpv_create();
    if (!core)
        return nullptr;
    for (const auto& [name, value] : {std::pair{"vo", "null"}, {"vid", "no"}, {"ao", "null"}, {"idle", "yes"},
             {"terminal", "no"}, {"ytdl", "no"}, {"load-scripts", "no"}})
        mpv_set_option_string(core, name, value);
    if (mpv_initialize(core) < 0) {
        mpv_terminate_destroy(core);
        return nullptr;
    }
    return core;
}

void printSorted(const char* what, QList<double> values)
{
    std::sort(values.begin(), values.end());
    std::fprintf(stderr, "bench_player: %s (ms, sorted):", what);
    for (double v : values)
        std::fprintf(stderr, " %.1f", v);
    std::fprintf(stderr, "\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--serve")))
        return serve();

    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_player: no stream server\n");
        return 1;
    }
    const QByteArray first = server.readLine().trimmed();
    const QString url
        = QStringLiteral("http://127.0.0.1:%1/live/tone.mp3").arg(QString::fromLatin1(first.split(' ').last()));

    Station::Fields fields;
    fields.id = 1;
    fields.name = QStringLiteral("Bench Radio");
    fields.playUrl = url;
    const Station station = Station(fields).withResolvedUrl();

    StationPlayer player;
    // The engine exists before the first play, as in the program; its setup is not timed.
    await(player.setVolume(0.8));

    // From the play request to the engine's playback restart: the listener hears the stream.
    QList<double> audible;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        std::optional<double> began;
        const QMetaObject::Connection watch
            = QObject::connect(&player, &StationPlayer::playbackBegan, &player, [&clock, &began] {
                  if (!began)
                      began = clock.nsecsElapsed() / 1e6;
              });
        clock.start();
        const Status started = await(player.playStation(station, false));
        if (!started) {
            std::fprintf(stderr, "bench_player: play failed: %s\n", qPrintable(started.error()));
            return 1;
        }
        for (QDeadlineTimer deadline(10000); !began && !deadline.hasExpired();)
            spin(1);
        QObject::disconnect(watch);
        if (!began) {
            std::fprintf(stderr, "bench_player: the stream was never heard\n");
            return 1;
        }
        audible << *began;
        await(player.stop());
        spin(200);
    }

    QList<double> floors;
    if (mpv_handle* core = warmCore()) {
        // The first load warms the core (its demuxers and the audio output), as the engine is warm.
        coreFloorMs(core, url.toUtf8());
        for (int i = 0; i < runs; ++i) {
            if (const auto ms = coreFloorMs(core, url.toUtf8()))
                floors << *ms;
        }
        mpv_terminate_destroy(core);
    }
    std::printf("bench: play.audible_ms = %.1f ms\n", median(audible));
    if (!floors.isEmpty()) {
        std::printf("bench: play.audible_floor_ms = %.1f ms\n", median(floors));
        std::printf("bench: play.audible_ratio = %.2f\n", median(audible) / median(floors));
    }
    std::fflush(stdout);
    printSorted("audible", audible);
    printSorted("floor", floors);

    const Status playing = await(player.playStation(station, false));
    if (!playing) {
        std::fprintf(stderr, "bench_player: play failed: %s\n", qPrintable(playing.error()));
        return 1;
    }
    spin(1000);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    spin(10000);
    const double cpu = cpuSeconds() - cpu0;
    const double seconds = wall.nsecsElapsed() / 1e9;
    std::printf("bench: play.cpu_pct = %.2f %%\n", 100.0 * cpu / seconds);
    std::fflush(stdout);
    await(player.stop());
    player.dispose();

    server.kill();
    server.waitForFinished();
    return 0;
}
