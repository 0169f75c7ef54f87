// A long listening session: the real program plays a dev-service stream, signed in, with the live chat
// open (its messages arriving, presence pinged), the now-playing poll and the stream's titles running,
// and a message sent now and then. Its resident memory and open descriptors are read each minute; the
// run fails when either keeps growing, or when the station stops playing. The first argument sets the
// length in minutes (30 by default).
//
// The engine keeps 32 MiB of the stream behind the play position, which at 128 kbit/s takes longer
// than the run to fill: memory grows by design. The floor is the engine alone, in this process, set up
// the same way and playing the same stream; the verdict is on what the program adds beyond it.
#include "services/player/mpv_player.h"
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/listener_accounts.h"
#include "support/process_readings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int warmUpMinutes = 5;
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
    const QJsonObject signedIn = client.call(QStringLiteral("signIn"), {email, password});
    if (!ok(signedIn) || !signedIn.value(QStringLiteral("result")).toString().isEmpty()
        || !ok(client.call(QStringLiteral("play"), {station}))
        || !client.waitForState(ShownState::playing(station), 30000)) {
        std::fprintf(stderr, "soak: could not sign in and play\n");
        return 1;
    }
    const qint64 pid = client.process().processId();

    MpvPlayer engine(MediaPlayer::Config{false});
    bool engineOpened = false;
    QCoro::Task<void> opening = [](MpvPlayer* player, QString url, bool* opened) -> QCoro::Task<void> {
        *opened = (co_await player->open(std::move(url), {})).ok();
    }(&engine, service.origin() + QStringLiteral("/s/%1").arg(station), &engineOpened);
    QDeadlineTimer engineStart(30000);
    while (!engine.playing() && !engineStart.hasExpired())
        waitFor(100);
    if (!engineOpened || !engine.playing()) {
        std::fprintf(stderr, "soak: the engine floor did not play\n");
        return 1;
    }
    const qint64 self = QCoreApplication::applicationPid();

    QList<double> rss;
    QList<double> floorRss;
    QList<double> beyondFloor;
    QList<double> descriptors;
    int silentMinutes = 0;
    for (int minute = 0; minute <= minutes; ++minute) {
        if (minute > 0) {
            const QDeadlineTimer next(60000);
            const QJsonObject sent
                = client.call(QStringLiteral("sendChat"), {QStringLiteral("Minuto %1 in ascolto").arg(minute)});
            if (!ok(sent) || sent.value(QStringLiteral("result")).toObject().contains(QStringLiteral("error")))
                std::fprintf(stderr, "soak: the chat message of minute %d was not sent\n", minute);
            waitFor(next.remainingTime());
        }
        const std::optional<double> mb = ProcessReadings::rssMb(pid);
        const std::optional<int> fds = ProcessReadings::openDescriptors(pid);
        const std::optional<double> floorMb = ProcessReadings::rssMb(self);
        if (!mb || !fds || !floorMb) {
            std::fprintf(stderr, "soak: the program ended at minute %d\n", minute);
            return 1;
        }
        const QJsonObject state = client.state();
        const bool playing = ShownState::playing(station)(state);
        silentMinutes = playing ? 0 : silentMinutes + 1;
        rss << *mb;
        floorRss << *floorMb;
        beyondFloor << *mb - (*floorMb - floorRss.first());
        descriptors << double(*fds);
        std::printf("soak: minute %d rss %.1f MB (engine floor %.1f MB), %d descriptors, %s, %lld chat messages, "
                    "%d present\n",
            minute, *mb, *floorMb, *fds, playing ? "playing" : "not playing",
            static_cast<long long>(state.value(QStringLiteral("chatMessages")).toArray().size()),
            state.value(QStringLiteral("presenceCount")).toInt());
        std::fflush(stdout);
        if (silentMinutes >= 2) {
            std::fprintf(stderr, "soak: the station stopped playing at minute %d\n", minute);
            return 1;
        }
    }
    client.quit();

    const qsizetype warmUp = std::min<qsizetype>(warmUpMinutes, rss.size() / 4);
    print("rss_after_warm_up_mb", rss.at(warmUp), "MB");
    print("rss_end_mb", rss.last(), "MB");
    print("rss_peak_mb", *std::max_element(rss.cbegin(), rss.cend()), "MB");
    print("rss_growth_mb", rss.last() - rss.at(warmUp), "MB");
    print("engine_floor_growth_mb", floorRss.last() - floorRss.at(warmUp), "MB");
    print("rss_growth_beyond_engine_mb", beyondFloor.last() - beyondFloor.at(warmUp), "MB");
    print("descriptors_after_warm_up", descriptors.at(warmUp), "");
    print("descriptors_end", descriptors.last(), "");
    const bool rssGrows = keepsGrowing(beyondFloor, warmUp, rssMarginMb);
    const bool descriptorsGrow = keepsGrowing(descriptors, warmUp, descriptorMargin);
    if (rssGrows)
        std::fprintf(stderr, "soak: resident memory keeps growing beyond the engine's\n");
    if (descriptorsGrow)
        std::fprintf(stderr, "soak: open descriptors keep growing\n");
    return rssGrows || descriptorsGrow ? 1 : 0;
}
