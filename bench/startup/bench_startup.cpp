// Times the real program from process start to its first drawn frame and to the home shell, next to a
// minimal Qt Quick window, and prints the medians; then the same start with 50,000 stations in the
// catalog cache, beside a profile that holds none (the seed catalog), both without the service.
#include "catalog/bench_profile.h"
#include "goals/goal_line.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

namespace {

// Reads the system clock rather than a steady one because the result is subtracted from times
// another process prints. Those must count microseconds from the same epoch.
qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The marks seen in one start, in milliseconds since just before the process was launched. A field
// stays empty when its mark never came.
struct Run {
    std::optional<double> firstFrameMs;
    std::optional<double> shellMs;
};

// Takes complete lines only; a half-received one waits in the buffer for the next call. With
// startUs at 1000000, the line "startup: shell 1450000" gives 450 ms. The first "first_frame"
// counts, while a later "shell" replaces an earlier one.
void readMarks(QProcess& process, qint64 startUs, Run& run)
{
    while (process.canReadLine()) {
        const QList<QByteArray> parts = process.readLine().trimmed().split(' ');
        if (parts.size() != 3 || parts[0] != "startup:")
            continue;
        const double ms = (parts[2].toLongLong() - startUs) / 1000.0;
        if (parts[1] == "first_frame" && !run.firstFrameMs)
            run.firstFrameMs = ms;
        else if (parts[1] == "shell")
            run.shellMs = ms;
    }
}

// A profile, when given, holds what the program reads; the service is then out of reach.
Run runOnce(const QString& program, bool app, const BenchProfile* profile = nullptr)
{
    // Declared before the process, so the folder with the socket is removed only after the process
    // object is gone.
    QTemporaryDir dir;
    QProcess process;
    // The marks arrive on standard error; canReadLine, readLine and waitForReadyRead all work on
    // the channel chosen here.
    process.setReadChannel(QProcess::StandardError);
    QProcessEnvironment env = profile ? profile->environment(QStringLiteral("http://127.0.0.1:9"))
                                      : QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLORA_TRACE_STARTUP"), QStringLiteral("1"));
    const QString socketPath = dir.filePath(QStringLiteral("a.sock"));
    if (app)
        env.insert(QStringLiteral("VELLORA_AUTOMATION_SOCKET"), socketPath);
    process.setProcessEnvironment(env);
    Run run;
    // Taken before start(), so that creating the process is part of the measured time.
    const qint64 startUs = nowUs();
    process.start(program, {});
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        // Waiting here also moves the child's output into the buffer, as no event loop is running.
        // The 50 ms step does not blur the result, because each mark carries its own time.
        process.waitForReadyRead(50);
        readMarks(process, startUs, run);
        if (!app && run.firstFrameMs)
            break;
        if (app && run.firstFrameMs && run.shellMs)
            break;
    }
    // The program keeps running after its marks and has to be told to quit; the floor window quits
    // by itself shortly after its first frame.
    if (app) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(2000)) {
            socket.write("{\"cmd\":\"quit\"}\n");
            socket.waitForBytesWritten(1000);
        }
    }
    if (!process.waitForFinished(10000))
        process.kill();
    // Collects the process after a kill. If it has already finished, this returns at once.
    process.waitForFinished(2000);
    return run;
}

// An empty series gives no value instead of a made-up zero. Seven samples give the one at index 3;
// an even count averages the middle two, so 10, 20, 30 and 40 give 25.
std::optional<double> median(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void print(const char* name, std::optional<double> value)
{
    if (value)
        std::printf("bench: %s = %.1f ms\n", name, *value);
    else
        std::printf("bench: %s = n/a\n", name);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString vellora = dir + QStringLiteral("/../bin/vellora");
    const QString floor = dir + QStringLiteral("/bench_floor_window");
    const int runs = 7;

    // One warm-up each: QML and shader caches are part of every start but the very first.
    runOnce(vellora, true);
    runOnce(floor, false);

    std::vector<double> firstFrame, shell, floorFrame;
    // The two programs take turns, so a slow change in the machine's load falls on both series.
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(vellora, true);
        // A start without its mark adds no sample, which leaves the series shorter than runs; the
        // exit status below depends on that length.
        if (r.firstFrameMs)
            firstFrame.push_back(*r.firstFrameMs);
        if (r.shellMs)
            shell.push_back(*r.shellMs);
        const Run f = runOnce(floor, false);
        if (f.firstFrameMs)
            floorFrame.push_back(*f.firstFrameMs);
    }
    std::printf("startup over %d runs (median)\n", runs);
    print("startup.first_frame_ms", median(firstFrame));
    print("startup.shell_ms", median(shell));
    print("startup.floor_first_frame_ms", median(floorFrame));
    printGoal({"startup.first_frame_ms", median(firstFrame), "ms", "bare window", median(floorFrame), 1.1});

    const BenchProfile seedOnly;
    BenchProfile cached;
    if (!cached.cacheCatalog(50000))
        qFatal("the catalog cache could not be written");
    // The first start on the freshly written cache is not timed.
    runOnce(vellora, true, &cached);
    std::vector<double> seedShell, cachedShell;
    for (int i = 0; i < runs; ++i) {
        if (const Run r = runOnce(vellora, true, &seedOnly); r.shellMs)
            seedShell.push_back(*r.shellMs);
        if (const Run r = runOnce(vellora, true, &cached); r.shellMs)
            cachedShell.push_back(*r.shellMs);
    }
    print("startup.shell_seed_offline_ms", median(seedShell));
    print("startup.shell_cache50k_offline_ms", median(cachedShell));
    // Needs both medians. With 620 ms for the seed and 900 ms for the cache it prints 280; a
    // faster cached start would print a negative number.
    if (const auto seed = median(seedShell), big = median(cachedShell); seed && big)
        std::printf("bench: startup.cache50k_added_ms = %.1f ms\n", *big - *seed);
    // Succeeds only when all seven starts gave a first frame and a shell, and all seven cached
    // starts gave a shell.
    return firstFrame.size() == size_t(runs) && shell.size() == size_t(runs) && cachedShell.size() == size_t(runs) ? 0
                                                                                                                   : 1;
}
