// A long listening session: the real program plays a dev-service stream, signed in, with the live chat
// open (its messages arriving, presence pinged), the now-playing poll and the stream's titles running,
// and a message sent now and then. Its resident memory and open descriptors are read at even intervals
// (a minute unless the second argument gives the seconds); the run fails when memory ends more than
// 10 MB above its level after the warm-up, when memory or descriptors keep growing, or when the station
// stops playing. The first argument sets the length in minutes (30 by default); the third the
// timeshift's minutes (0 by default: the flat-memory cache, whatever the program's own default). A fourth
// argument "paused" pauses the station once it plays: the timeshift keeps receiving, so the memory may
// rise by the most its cache holds ahead of the listener, and the run judges that bound instead.
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/listener_accounts.h"
#include "support/process_readings.h"

#include "services/timeshift/timeshift_budget.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int warmUpMinutes = 5;
constexpr double rssLimitMb = 10.0;
// Growth between spans of the run that counts as a slope: 1.5 MB a minute of span, at most 2 MB. The
// unbounded cache grew 2.6 MB a minute; a short run's spans see single steps of about 1 MB.
constexpr double rssMarginMbPerMinute = 1.5;
constexpr double rssMarginMb = 2.0;
constexpr double descriptorMargin = 0.5;

// Lets the engine's events in while the run waits.
void waitFor(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max<qint64>(0, ms), &loop, &QEventLoop::quit);
    loop.exec();
}

bool ok(const QJsonObject& answer)
{
    return answer.value(QStringLiteral("ok")).toBool();
}

void print(const char* name, double value, const char* unit)
{
    std::printf("bench: soak.%s = %.1f %s\n", name, value, unit);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 30;
    const int period = argc > 2 ? std::clamp(QByteArray(argv[2]).toInt(), 5, 60) : 60;
    const int readingsPerMinute = 60 / period;
    const int timeshiftMinutes = argc > 3 ? std::max(0, QByteArray(argv[3]).toInt()) : 0;
    const bool paused = argc > 4 && QByteArray(argv[4]) == "paused";
    // Paused, what is received waits ahead of the listener: at most the cache's forward side, sized at
    // the rate assumed before the stream's own is known (the highest it may take).
    const double pausedAllowanceMb
        = paused ? double(TimeshiftBudget::forStream(timeshiftMinutes, 0).aheadBytes) / (1024 * 1024) : 0.0;
    const double limitMb = rssLimitMb + pausedAllowanceMb;

    DevServiceProcess service(
        {QStringLiteral("--chat-period"), QStringLiteral("5"), QStringLiteral("--title-period"), QStringLiteral("15")});
    if (!service.waitForPort()) {
        std::fprintf(stderr, "soak: the dev service did not start\n");
        return 1;
    }
    const QString email = QStringLiteral("soak@example.test");
    if (ListenerAccounts::signedInToken(service.origin(), email).isEmpty()) {
        std::fprintf(stderr, "soak: no listener account\n");
        return 1;
    }
    QTemporaryDir profile;
    AutomationClient client(AutomationClient::profileEnvironment(profile, service.origin()));
    if (!client.start() || !client.waitForState(ShownState::catalogShown, 60000)) {
        std::fprintf(stderr, "soak: the program did not start\n");
        return 1;
    }
    const QString password = QString::fromLatin1(ListenerAccounts::password);
    const qint64 station = 1;
    if (!ok(client.call(QStringLiteral("setTimeshiftMinutes"), {timeshiftMinutes}))) {
        std::fprintf(stderr, "soak: the timeshift's minutes were refused\n");
        return 1;
    }
    const QJsonObject signedIn = client.call(QStringLiteral("signIn"), {email, password});
    if (!ok(signedIn) || !signedIn.value(QStringLiteral("result")).toString().isEmpty()
        || !ok(client.call(QStringLiteral("play"), {station}))
        || !client.waitForState(ShownState::playing(station), 30000)) {
        std::fprintf(stderr, "soak: could not sign in and play\n");
        return 1;
    }
    if (paused && !ok(client.call(QStringLiteral("togglePlay")))) {
        std::fprintf(stderr, "soak: the station could not be paused\n");
        return 1;
    }
    const qint64 pid = client.process().processId();

    const int readings = minutes * readingsPerMinute;
    // The warm-up: 5 minutes, or a quarter of a shorter run.
    const int warmUp = std::min(warmUpMinutes * readingsPerMinute, readings / 4);
    QList<double> rss;
    QList<double> descriptors;
    int silentReadings = 0;
    std::optional<int> pastLimitAt;
    for (int reading = 0; reading <= readings; ++reading) {
        if (reading > 0) {
            const QDeadlineTimer next(period * 1000);
            if (reading % readingsPerMinute == 0) {
                const QJsonObject sent = client.call(QStringLiteral("sendChat"),
                    {QStringLiteral("Minuto %1 in ascolto").arg(reading / readingsPerMinute)});
                if (!ok(sent) || sent.value(QStringLiteral("result")).toObject().contains(QStringLiteral("error")))
                    std::fprintf(stderr, "soak: the chat message of reading %d was not sent\n", reading);
            }
            waitFor(next.remainingTime());
        }
        const double minute = double(reading) / readingsPerMinute;
        const std::optional<double> mb = ProcessReadings::rssMb(pid);
        const std::optional<int> fds = ProcessReadings::openDescriptors(pid);
        if (!mb || !fds) {
            std::fprintf(stderr, "soak: the program ended at minute %.2f\n", minute);
            return 1;
        }
        const QJsonObject state = client.state();
        const bool playing = ShownState::playing(station)(state);
        const bool heldPaused = paused && !playing
            && state.value(QStringLiteral("currentStationId")).toInteger() == station
            && (reading == 0 || state.value(QStringLiteral("behindLiveMs")).toInteger() > 0);
        silentReadings = playing || heldPaused ? 0 : silentReadings + 1;
        rss << *mb;
        descriptors << double(*fds);
        const double aboveWarmUp = reading >= warmUp ? *mb - rss.at(warmUp) : 0.0;
        if (aboveWarmUp > limitMb && !pastLimitAt)
            pastLimitAt = reading;
        std::printf("soak: minute %.2f rss %.1f MB (%+.1f MB after the warm-up), %d descriptors, %s, %lld chat "
                    "messages, %d present\n",
            minute, *mb, aboveWarmUp, *fds,
            playing          ? "playing"
                : heldPaused ? "paused"
                             : "not playing",
            static_cast<long long>(state.value(QStringLiteral("chatMessages")).toArray().size()),
            state.value(QStringLiteral("presenceCount")).toInt());
        std::fflush(stdout);
        if (silentReadings * period >= 120) {
            std::fprintf(stderr, "soak: the station stopped playing at minute %.2f\n", minute);
            return 1;
        }
    }
    client.quit();

    if (paused)
        print("paused_allowance_mb", pausedAllowanceMb, "MB");
    print("rss_after_warm_up_mb", rss.at(warmUp), "MB");
    print("rss_end_mb", rss.last(), "MB");
    print("rss_peak_mb", *std::max_element(rss.cbegin(), rss.cend()), "MB");
    print("rss_growth_mb", rss.last() - rss.at(warmUp), "MB");
    print("descriptors_after_warm_up", descriptors.at(warmUp), "");
    print("descriptors_end", descriptors.last(), "");
    const double spanMinutes = double(readings - warmUp) / 3 / readingsPerMinute;
    const bool rssGrows = keepsGrowing(rss, warmUp, std::min(rssMarginMb, rssMarginMbPerMinute * spanMinutes));
    const bool descriptorsGrow = keepsGrowing(descriptors, warmUp, descriptorMargin);
    if (pastLimitAt)
        std::fprintf(stderr, "soak: resident memory passed %.0f MB above its level after the warm-up at minute %.2f\n",
            limitMb, double(*pastLimitAt) / readingsPerMinute);
    if (rssGrows)
        std::fprintf(stderr, "soak: resident memory keeps growing\n");
    if (descriptorsGrow)
        std::fprintf(stderr, "soak: open descriptors keep growing\n");
    return pastLimitAt || rssGrows || descriptorsGrow ? 1 : 0;
}
