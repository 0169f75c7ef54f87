// The level indicator's cost in the real window: the program's share of one core while a station
// plays with the indicator moving (volume 0.8), next to the same window while the station plays with
// the sound off (volume 0, indicator still). Each figure is taken over the same span of wall time.
// An optional first argument shortens the span, in seconds, for a quick look.
#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QThread>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// utime + stime of the process, in seconds.
std::optional<double> cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces; the fields after it start past its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Field 14 (utime) and 15 (stime) of proc(5); this list starts at field 3.
    if (fields.size() < 13)
        return std::nullopt;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

std::optional<double> cpuPercentOver(qint64 pid, int seconds)
{
    const std::optional<double> before = cpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(seconds);
    const std::optional<double> after = cpuSeconds(pid);
    if (!before || !after)
        return std::nullopt;
    return 100.0 * (*after - *before) / (double(wall.nsecsElapsed()) / 1e9);
}

void print(const char* name, std::optional<double> value)
{
    if (value)
        std::printf("bench: %s = %.1f %%\n", name, *value);
    else
        std::printf("bench: %s = n/a\n", name);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 30;

    DevServiceProcess service;
    if (!service.waitForPort()) {
        std::fprintf(stderr, "the dev service did not start\n");
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLORA_SERVICE_ORIGIN"), service.origin());
    env.insert(QStringLiteral("VELLORA_MPV_AO"), QStringLiteral("null"));
    AutomationClient client(env);
    if (!client.start()) {
        std::fprintf(stderr, "vellora did not start\n");
        return 1;
    }
    const auto call = [&client](const QString& op, const QJsonArray& args = {}) {
        return client
            .send({{QStringLiteral("cmd"), QStringLiteral("call")}, {QStringLiteral("op"), op},
                      {QStringLiteral("args"), args}},
                30000)
            .value(QStringLiteral("ok"))
            .toBool();
    };
    const bool shown = client.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("shellShown")).toBool() && !s.value(QStringLiteral("catalogRevision")).isNull();
    });
    // Station 4 of the demo catalog is an endless MP3 stream.
    const bool playing = shown && call(QStringLiteral("play"), {4})
        && client.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("isPlaying")).toBool(); });
    if (!playing) {
        std::fprintf(stderr, "the station did not play\n");
        return 1;
    }
    const qint64 pid = client.process().processId();

    // A moment to settle after each change: stream start-up and the indicator's last glide stay out.
    call(QStringLiteral("setVolume"), {0.8});
    QThread::sleep(3);
    const std::optional<double> moving = cpuPercentOver(pid, seconds);
    call(QStringLiteral("setVolume"), {0.0});
    QThread::sleep(3);
    const std::optional<double> still = cpuPercentOver(pid, seconds);
    const bool stillPlaying = client.state().value(QStringLiteral("isPlaying")).toBool();

    std::printf("visualizer cost over %d s each, playing at volume 0.8 and at volume 0\n", seconds);
    print("ui.visualizer_cpu_pct", moving);
    print("ui.idle_cpu_pct", still);
    client.quit();
    return moving && still && stillPlaying ? 0 : 1;
}
