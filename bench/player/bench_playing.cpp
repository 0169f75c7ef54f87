// What a playing station costs, side by side with Goodvibes, a lightweight radio player: both play the
// same local stream, each under its own Xvfb with a null audio sink, and the figures are each
// program's share of one core over the same span with its window shown, and its resident memory.
// Vellora is also measured with its window unmapped (as a window manager does on minimize) and
// with the sound off (the level indicator still). Its memory also stands beside its floor, measured
// at the same time on displays of their own: a bare Qt Quick window of its size on the same renderer
// (here Mesa's llvmpipe, which a machine with a GPU does not load), and that window with the engine
// playing the same stream. Last, the memory that 50,000 cached stations add
// to an idle window, against the seed catalog. An optional first argument shortens each span, in
// seconds, for a quick look.
#include "catalog/bench_profile.h"
#include "goals/goal_line.h"
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/outside_window_manager.h"
#include "support/process_readings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name may hold spaces; the fields after it start past its closing parenthesis.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// utime + stime, in seconds (fields 14 and 15 of proc(5); the list starts at field 3).
std::optional<double> cpuSeconds(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    if (fields.size() < 13)
        return std::nullopt;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The shares of one core of several processes over the same span of wall time.
QList<std::optional<double>> cpuPercentOver(const QList<qint64>& pids, int seconds)
{
    QList<std::optional<double>> before;
    for (qint64 pid : pids)
        before << cpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(seconds);
    const double span = double(wall.nsecsElapsed()) / 1e9;
    QList<std::optional<double>> shares;
    for (qsizetype i = 0; i < pids.size(); ++i) {
        const std::optional<double> after = cpuSeconds(pids[i]);
        shares << (before[i] && after ? std::optional(100.0 * (*after - *before[i]) / span) : std::nullopt);
    }
    return shares;
}

// The first process below `root` whose command name is `name`.
std::optional<qint64> descendantNamed(qint64 root, const QByteArray& name)
{
    QList<qint64> frontier{root};
    while (!frontier.isEmpty()) {
        const qint64 parent = frontier.takeFirst();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number)
                continue;
            const QList<QByteArray> fields = statFields(pid);
            if (fields.size() < 2 || fields.at(1).toLongLong() != parent)
                continue;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
                return pid;
            frontier << pid;
        }
    }
    return std::nullopt;
}

// The renderer path measured (VELLORA_RENDERER): the OpenGL path's figures keep their plain names, the
// software path's start with "software.".
QByteArray renderer()
{
    return qEnvironmentVariable("VELLORA_RENDERER") == QLatin1String("software") ? "software" : "opengl";
}

QByteArray named(const QByteArray& name)
{
    return renderer() == "software" ? "software." + name : name;
}

void print(const QByteArray& name, std::optional<double> value, const char* unit)
{
    if (value)
        std::printf("bench: %s = %.2f %s\n", named(name).constData(), *value, unit);
    else
        std::printf("bench: %s = n/a\n", named(name).constData());
    std::fflush(stdout);
}

void goal(const char* name, std::optional<double> value, const char* unit, const char* peer,
    std::optional<double> peerValue, double most)
{
    const QByteArray full = named(name);
    printGoal({full.constData(), value, unit, peer, peerValue, most});
}

void printRatio(const char* name, std::optional<double> value, std::optional<double> base)
{
    std::optional<double> ratio;
    if (value && base && *base > 0)
        ratio = *value / *base;
    print(name, ratio, "x");
}

// A program on its own display (run-isolated), known by the process id of the command named `name`
// below it; stopped with SIGTERM, so that run-isolated tidies up after it.
class IsolatedProgram {
public:
    bool start(const QStringList& command, const QByteArray& name)
    {
        m_process.start(QStringLiteral(VELLORA_SOURCE_DIR "/tests/support/run-isolated"),
            QStringList{QStringLiteral("--gui"), QStringLiteral("--")} + command);
        if (!m_process.waitForStarted(10000))
            return false;
        for (int i = 0; i < 200 && !m_pid; ++i) {
            QThread::msleep(50);
            m_pid = descendantNamed(m_process.processId(), name);
        }
        return m_pid.has_value();
    }

    ~IsolatedProgram() { stop(); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        if (m_pid)
            ::kill(pid_t(*m_pid), SIGTERM);
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess& process() { return m_process; }
    std::optional<qint64> pid() const { return m_pid; }
    std::optional<double> rssMb() const { return m_pid ? ProcessReadings::rssMb(*m_pid) : std::nullopt; }

private:
    QProcess m_process;
    std::optional<qint64> m_pid;
};

// A peer radio or media player on its own display, in its own profile, playing `url` from the start.
// Each gets the session bus its desktop integration expects (dbus-run-session) and writes its settings
// into the profile run-isolated made before it starts; its log goes to a file of the folder.
class PeerPlayer {
public:
    // `settingsPath` is below the folder the variable `settingsBase` names (XDG_CONFIG_HOME, HOME);
    // `arguments` follow the program's name.
    struct Kind {
        const char* label;
        const char* program;
        QString settingsBase;
        QString settingsPath;
        QString settings;
        QStringList arguments;
    };

    bool start(const Kind& kind)
    {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(kind.program));
        if (program.isEmpty() || !m_dir.isValid()) {
            std::fprintf(stderr, "bench_playing: %s is not installed (scripts/bench installs it)\n", kind.program);
            return false;
        }
        QProcess& process = m_program.process();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // GTK's settings from a key file, as on a desktop without dconf.
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        // The peers draw as they would on this machine, whichever path Vellora is measured on.
        env.remove(QStringLiteral("QT_QUICK_BACKEND"));
        env.remove(QStringLiteral("VELLORA_RENDERER"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(m_dir.filePath(QString::fromLatin1(kind.program) + QStringLiteral(".log")));
        const QString script
            = QStringLiteral("file=\"${!1}/$2\" && mkdir -p \"$(dirname \"$file\")\" && printf '%s' \"$3\" >\"$file\" "
                             "&& shift 3 && exec \"$@\"");
        return m_program.start(QStringList{QStringLiteral("dbus-run-session"), QStringLiteral("--"),
                                   QStringLiteral("bash"), QStringLiteral("-c"), script, QStringLiteral("peer"),
                                   kind.settingsBase, kind.settingsPath, kind.settings, program}
                + kind.arguments,
            QByteArray(kind.program).left(15));
    }

    std::optional<qint64> pid() const { return m_program.pid(); }
    std::optional<double> rssMb() const { return m_program.rssMb(); }

private:
    QTemporaryDir m_dir;
    // Stops before the folder of its log goes.
    IsolatedProgram m_program;
};

// Goodvibes (GTK 3, GStreamer) into GStreamer's fakesink, paced like a sound card.
PeerPlayer::Kind goodvibes(const QString& url)
{
    return {"goodvibes", "goodvibes", QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("glib-2.0/settings/keyfile"),
        QStringLiteral("[io/gitlab/Goodvibes/Core]\npipeline-enabled=true\npipeline-string='fakesink sync=true'\n"),
        {url}};
}

// Strawberry (Qt Widgets, GStreamer) playing the address given on its command line. With no sound
// card GStreamer's autoaudiosink falls back to a fakesink that keeps time, as Goodvibes' does; its
// lyrics and cover look-ups, which would ask hosts on the Internet, name no provider.
PeerPlayer::Kind strawberry(const QString& url)
{
    return {"strawberry", "strawberry", QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("strawberry/strawberry.conf"),
        QStringLiteral("[Backend]\noutput=autoaudiosink\n[Lyrics]\nproviders=none\n[Covers]\nproviders=none\n"),
        {QStringLiteral("--play"), url}};
}

// Haruna (Qt 5 Quick, KDE Frameworks, libmpv), the same kind of toolkit and engine as Vellora. Its
// libmpv reads no mpv configuration, and with no output at all it gives up on a sound-only stream and
// opens it again and again; ALSA's null device, as the profile's default, takes its sound.
PeerPlayer::Kind haruna(const QString& url)
{
    return {"haruna", "haruna", QStringLiteral("HOME"), QStringLiteral(".asoundrc"),
        QStringLiteral("pcm.!default { type null }\n"), {url}};
}

// A floor program (floor_bare_window.cpp, floor_player.cpp) on its own display.
class FloorProgram {
public:
    bool start(const QString& program, const QStringList& arguments = {})
    {
        m_program.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.process().setStandardOutputFile(QProcess::nullDevice());
        // The kernel keeps the first 15 bytes of a command's name.
        return m_program.start(QStringList{program} + arguments, QFileInfo(program).fileName().toLocal8Bit().left(15));
    }
    void stop() { m_program.stop(); }
    std::optional<double> rssMb() const { return m_program.rssMb(); }

private:
    IsolatedProgram m_program;
};

bool call(AutomationClient& client, const QString& op, const QJsonArray& args = {})
{
    return client
        .send({{QStringLiteral("cmd"), QStringLiteral("call")}, {QStringLiteral("op"), op},
                  {QStringLiteral("args"), args}},
            30000)
        .value(QStringLiteral("ok"))
        .toBool();
}

double framesSwapped(AutomationClient& client)
{
    return client.state().value(QStringLiteral("framesSwapped")).toDouble();
}

// The resident memory of an idle window whose catalog comes from its cache alone (the service is
// out of reach): `stations` cached stations, or the seed catalog when there are none.
std::optional<double> idleRssMb(int stations, double* textMb)
{
    BenchProfile profile;
    if (stations > 0) {
        const std::optional<double> cached = profile.cacheCatalog(stations);
        if (!cached)
            return std::nullopt;
        *textMb = *cached;
    }
    AutomationClient client(profile.environment(QStringLiteral("http://127.0.0.1:9")));
    if (!client.start())
        return std::nullopt;
    // The state reports its station list as a count of rows.
    const bool shown = client.waitForState(
        [stations](const QJsonObject& s) {
            return s.value(QStringLiteral("shellShown")).toBool()
                && s.value(QStringLiteral("stations")).toInt() >= std::max(1, stations);
        },
        60000);
    QThread::sleep(5);
    const std::optional<double> rss = shown ? ProcessReadings::rssMb(client.process().processId()) : std::nullopt;
    client.quit();
    return rss;
}

// What a large cached catalog adds to the idle program's memory, beside the text it is read from.
void measureCatalogMemory()
{
    double textMb = 0;
    const std::optional<double> seedRss = idleRssMb(0, &textMb);
    const std::optional<double> bigRss = idleRssMb(50000, &textMb);
    print("catalog.idle_rss_seed_mb", seedRss, "MB");
    print("catalog.idle_rss_50k_mb", bigRss, "MB");
    print("catalog.text_50k_mb", textMb, "MB");
    std::optional<double> added;
    if (seedRss && bigRss)
        added = *bigRss - *seedRss;
    printRatio("catalog.rss_50k_added_vs_text", added, textMb);
    goal("catalog.rss_50k_added_mb", added, "MB", "text", textMb, 3.0);
}

} // namespace

// Arguments: the seconds of each CPU measurement (30), or "catalog" for the catalog's memory alone.
// VELLORA_RENDERER=software measures the program and its floors on Qt Quick's software scene graph.
int main(int argc, char** argv)
{
    if (renderer() == "software")
        qputenv("QT_QUICK_BACKEND", "software");
    QCoreApplication app(argc, argv);
    // Without the variable the program would choose its path itself; the figures name the one measured.
    if (!qEnvironmentVariableIsSet("VELLORA_RENDERER"))
        qputenv("VELLORA_RENDERER", "opengl");
    std::printf("renderer path: %s\n", renderer().constData());
    if (argc > 1 && QByteArray(argv[1]) == "catalog") {
        measureCatalogMemory();
        return 0;
    }
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 30;

    DevServiceProcess service;
    if (!service.waitForPort()) {
        std::fprintf(stderr, "bench_playing: the dev service did not start\n");
        return 1;
    }
    // Station 4 of the demo catalog is an endless MP3 stream.
    const QString url = service.origin() + QStringLiteral("/s/4");

    // The peers play the same stream at the same time, each on a display of its own.
    const QList<PeerPlayer::Kind> kinds{goodvibes(url), strawberry(url), haruna(url)};
    std::vector<std::unique_ptr<PeerPlayer>> peers;
    for (const PeerPlayer::Kind& kind : kinds) {
        peers.push_back(std::make_unique<PeerPlayer>());
        if (!peers.back()->start(kind))
            std::fprintf(stderr, "bench_playing: %s did not start\n", kind.label);
    }

    FloorProgram bareWindow;
    FloorProgram windowAndEngine;
    const bool floorsStarted = bareWindow.start(QStringLiteral(FLOOR_BARE_WINDOW_BIN))
        && windowAndEngine.start(QStringLiteral(FLOOR_PLAYER_BIN), {url});
    if (!floorsStarted)
        std::fprintf(stderr, "bench_playing: the floor programs did not start\n");

    const BenchProfile profile;
    AutomationClient client(profile.environment(service.origin()));
    if (!client.start()) {
        std::fprintf(stderr, "bench_playing: vellora did not start\n");
        return 1;
    }
    const bool shown = client.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("shellShown")).toBool() && !s.value(QStringLiteral("catalogRevision")).isNull();
    });
    const bool playing = shown && call(client, QStringLiteral("play"), {4})
        && client.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("isPlaying")).toBool(); });
    if (!playing) {
        std::fprintf(stderr, "bench_playing: the station did not play\n");
        return 1;
    }
    const qint64 pid = client.process().processId();

    // A moment to settle after each change: stream start-up and the indicator's last glide stay out.
    call(client, QStringLiteral("setVolume"), {0.8});
    QThread::sleep(3);
    QList<qint64> measured{pid};
    for (const auto& peer : peers)
        measured << peer->pid().value_or(-1);
    const double framesBeforeShown = framesSwapped(client);
    const auto shownShares = cpuPercentOver(measured, seconds);
    const double shownFrameRate = (framesSwapped(client) - framesBeforeShown) / seconds;
    const std::optional<double> rss = ProcessReadings::rssMb(pid);
    QList<std::optional<double>> peerRss;
    for (const auto& peer : peers)
        peerRss << peer->rssMb();
    const std::optional<double> bareWindowRss = bareWindow.rssMb();
    const std::optional<double> floorRss = windowAndEngine.rssMb();
    bareWindow.stop();
    windowAndEngine.stop();
    std::printf("each span %d s; the peers play the same stream on displays of their own at the same time\n", seconds);
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const QByteArray label(kinds[i].label);
        print("peer." + label + "_cpu_pct", shownShares[i + 1], "%");
        print("peer." + label + "_rss_mb", peerRss[i], "MB");
    }
    print("play.shown_cpu_pct", shownShares[0], "%");
    print("play.shown_window_frames_per_s", shownFrameRate, "frames/s");
    print("play.rss_mb", rss, "MB");
    print("floor.bare_window_rss_mb", bareWindowRss, "MB");
    print("floor.window_and_engine_rss_mb", floorRss, "MB");
    print("floor.engine_added_mb", floorRss && bareWindowRss ? std::optional(*floorRss - *bareWindowRss) : std::nullopt,
        "MB");
    print("play.rss_beyond_floor_mb", rss && floorRss ? std::optional(*rss - *floorRss) : std::nullopt, "MB");

    OutsideWindowManager display;
    const QList<quint32> windows = display.ok() ? display.mappedWindowsOf(pid) : QList<quint32>{};
    display.setMapped(windows, false);
    const bool unmapped = !windows.isEmpty()
        && std::all_of(windows.begin(), windows.end(), [&display](quint32 w) { return display.unmapped(w); })
        && client.waitForState(
            [](const QJsonObject& s) { return !s.value(QStringLiteral("windowExposed")).toBool(true); }, 5000);
    std::optional<double> hidden;
    std::optional<double> hiddenPeer;
    std::optional<double> hiddenFrames;
    if (unmapped) {
        QThread::sleep(3);
        const double framesBefore = framesSwapped(client);
        // The peer's window stays shown: its share is the one a listener's desktop would see.
        const auto shares = cpuPercentOver({pid, measured[1]}, seconds);
        hidden = shares[0];
        hiddenPeer = shares[1];
        hiddenFrames = framesSwapped(client) - framesBefore;
    } else {
        std::fprintf(stderr, "bench_playing: the window could not be unmapped\n");
    }
    print("play.hidden_cpu_pct", hidden, "%");
    print("play.hidden_frames", hiddenFrames, "frames");
    display.setMapped(windows, true);
    const double framesHidden = framesSwapped(client);
    const bool resumed = client.waitForState([framesHidden](const QJsonObject& s) {
        return s.value(QStringLiteral("windowExposed")).toBool()
            && s.value(QStringLiteral("framesSwapped")).toDouble() > framesHidden;
    });
    std::printf("window shown again: %s\n", resumed ? "drawing" : "NOT DRAWING");

    call(client, QStringLiteral("setVolume"), {0.0});
    QThread::sleep(3);
    print("play.muted_cpu_pct", cpuPercentOver({pid}, seconds).first(), "%");
    const bool stillPlaying = client.state().value(QStringLiteral("isPlaying")).toBool();
    client.quit();
    peers.clear();

    printRatio("play.rss_vs_floor", rss, floorRss);
    printRatio("floor.window_and_engine_rss_vs_goodvibes", floorRss, peerRss[0]);
    printRatio("play.rss_vs_haruna", rss, peerRss[2]);
    goal("play.rss_mb", rss, "MB", "strawberry", peerRss[1], 1.0);
    goal("play.shown_cpu_pct", shownShares[0], "%", "goodvibes", shownShares[1], 2.0);
    goal("play.hidden_cpu_pct", hidden, "%", "goodvibes", hiddenPeer, 1.0);

    measureCatalogMemory();
    return playing && stillPlaying && resumed && unmapped ? 0 : 1;
}
