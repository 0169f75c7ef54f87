// Times the player engine from playStation to playing for a local stream (median of 10), next to a
// bare `mpv --ao=null` starting the same stream (from its own log), and measures the CPU share of the
// engine while it plays audio for 10 s with no window. The stream server runs in a child process
// (this program with --serve), so that its work does not count.
#include "models/station.h"
#include "services/player/station_player.h"
#include "support/stream_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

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

// From a verbose mpv log: seconds from the start of loading the file (right after "Done loading
// scripts.") to "playback restart complete", and from the log's start (the process) to the restart.
std::optional<std::pair<double, double>> mpvStart(const QString& mpv, const QString& url, const QString& logPath)
{
    QFile::remove(logPath);
    QProcess process;
    process.start(mpv,
        {QStringLiteral("--no-config"), QStringLiteral("--ao=null"), QStringLiteral("--no-terminal"),
            QStringLiteral("--length=0.5"), QStringLiteral("-v"), QStringLiteral("--log-file=") + logPath, url});
    if (!process.waitForStarted(5000))
        return std::nullopt;
    // The server answers from this process's event loop, so wait without blocking it.
    QDeadlineTimer deadline(15000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        spin(20);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression stamp(QStringLiteral("^\\[\\s*([0-9.]+)\\]"));
    std::optional<double> playing;
    std::optional<double> restart;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine());
        const auto m = stamp.match(line);
        if (!m.hasMatch())
            continue;
        const double t = m.captured(1).toDouble();
        if (!playing && line.contains(QLatin1String("[cplayer] Done loading scripts.")))
            playing = t;
        if (!restart && line.contains(QLatin1String("playback restart complete")))
            restart = t;
    }
    if (!playing || !restart)
        return std::nullopt;
    return std::make_pair(*restart - *playing, *restart);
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

    QList<double> starts;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const Status started = await(player.playStation(station, false));
        const double ms = clock.nsecsElapsed() / 1e6;
        if (!started) {
            std::fprintf(stderr, "bench_player: play failed: %s\n", qPrintable(started.error()));
            return 1;
        }
        starts << ms;
        await(player.stop());
        spin(200);
    }
    std::printf("bench: play.start_ms = %.1f ms\n", median(starts));
    std::fflush(stdout);
    std::sort(starts.begin(), starts.end());
    std::fprintf(stderr, "bench_player: starts (ms, sorted):");
    for (double v : starts)
        std::fprintf(stderr, " %.1f", v);
    std::fprintf(stderr, "\n");

    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty()) {
        std::printf("bench_player: mpv is not installed (scripts/bootstrap installs it); no floor\n");
    } else {
        QTemporaryDir dir;
        QList<double> floors;
        QList<double> processStarts;
        for (int i = 0; i < runs; ++i) {
            const auto s = mpvStart(mpv, url, dir.filePath(QStringLiteral("mpv.log")));
            if (!s) {
                std::fprintf(stderr, "bench_player: mpv run %d gave no start in its log\n", i + 1);
                continue;
            }
            floors << s->first * 1000;
            processStarts << s->second * 1000;
        }
        if (!floors.isEmpty()) {
            std::printf("bench: play.mpv_floor_ms = %.1f ms\n", median(floors));
            std::printf("bench: play.mpv_process_start_ms = %.1f ms\n", median(processStarts));
            std::fflush(stdout);
        }
    }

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
