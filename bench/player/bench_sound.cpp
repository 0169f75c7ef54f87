// Times the player engine from the play request until the stream is heard (libmpv's playback
// restart; median of 10 alternating runs), with the loudness leveller in the chain and without it.
// The stream server runs on a thread of its own.
#include "models/catalog/station.h"
#include "services/player/mpv_names.h"
#include "services/player/station_player.h"
#include "services/sound/audio_filter_chain.h"
#include "support/stream_server_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int runs = 10;

// Runs a task to completion from plain code: waitFor turns an event loop until the wrapper
// coroutine has stored the value. The optional lets T lack a default constructor.
template <typename T> T await(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    // The task and the output pointer are parameters, not captures, because a coroutine's frame
    // keeps its parameters while captures stay in the lambda object.
    auto run = [](QCoro::Task<T> inner, std::optional<T>* out) -> QCoro::Task<void> {
        out->emplace(co_await std::move(inner));
    };
    QCoro::waitFor(run(std::move(task), &result));
    return std::move(*result);
}

// Waits in an event loop rather than sleeping, so timers and queued signals on this thread are
// still delivered.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Takes its own copy to sort, so the caller's list stays in run order for the listing at the end
// of main. The list must not be empty.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // With 10 values this averages the sorted items at indexes 4 and 5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Empty when the start fails or nothing is heard within 10 seconds; the player is stopped in
// either case.
std::optional<double> firstSoundMs(StationPlayer& player, const Station& station)
{
    QElapsedTimer clock;
    std::optional<double> began;
    // Connected before the request, so a signal that arrives while playStation is still awaited
    // counts too. Only the first one is kept.
    const QMetaObject::Connection watch
        = QObject::connect(&player, &StationPlayer::playbackBegan, &player, [&clock, &began] {
              if (!began)
                  began = clock.nsecsElapsed() / 1e6;
          });
    clock.start();
    const Status started = await(player.playStation(station, false));
    // The handler takes the time, so this polling step does not round the result.
    for (QDeadlineTimer deadline(10000); started && !began && !deadline.hasExpired();)
        spin(1);
    // The handler refers to locals of this function, so it must be gone before they are.
    QObject::disconnect(watch);
    QCoro::waitFor(player.stop());
    spin(200);
    return began;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    StreamServerThread server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_sound: no stream server\n");
        return 1;
    }
    Station::Fields fields;
    fields.id = 1;
    fields.name = QStringLiteral("Bench Radio");
    fields.playUrl = server.url(QStringLiteral("/live/tone.mp3"));
    const Station station = Station(fields).withResolvedUrl();

    StationPlayer player;
    const QString af = QString::fromLatin1(MpvNames::propAf);
    QList<double> levelled;
    QList<double> plain;
    for (int i = 0; i < runs; ++i) {
        // Alternating the two settings spreads any slow drift of the machine over both lists.
        for (const bool leveling : {true, false}) {
            if (!await(player.setOutputProperty(af, AudioFilterChain::filters({leveling, EqualizerCurve()}))).ok()) {
                std::fprintf(stderr, "bench_sound: libmpv refused the chain\n");
                return 1;
            }
            const std::optional<double> ms = firstSoundMs(player, station);
            if (!ms) {
                std::fprintf(stderr, "bench_sound: the stream was never heard\n");
                return 1;
            }
            (leveling ? levelled : plain) << *ms;
        }
    }
    std::printf("bench: sound.first_sound_leveling_off_ms = %.1f ms\n", median(plain));
    std::printf("bench: sound.first_sound_leveling_on_ms = %.1f ms\n", median(levelled));
    // A difference of two medians, so noise can make it negative.
    std::printf("bench: sound.first_sound_leveling_cost_ms = %.1f ms\n", median(levelled) - median(plain));
    std::fflush(stdout);
    for (const auto& [what, values] : {std::pair{"off", plain}, {"on", levelled}}) {
        std::fprintf(stderr, "bench_sound: leveling %s (ms):", what);
        for (double v : values)
            std::fprintf(stderr, " %.1f", v);
        std::fprintf(stderr, "\n");
    }
    player.dispose();
    return 0;
}
