#pragma once

#include "models/catalog/station.h"
#include "services/player/station_player.h"
#include "support/stream_server.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QtTest>

#include <optional>

namespace PlayerTest {

using namespace std::chrono_literals;

// Runs `task` to its end in a nested event loop and answers its result (QCoro::waitFor needs a
// default-constructible result, which Status is not).
template <typename T> T await(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    auto run = [](QCoro::Task<T> inner, std::optional<T>* out) -> QCoro::Task<void> {
        out->emplace(co_await std::move(inner));
    };
    QCoro::waitFor(run(std::move(task), &result));
    return std::move(*result);
}

inline void await(QCoro::Task<void>&& task)
{
    QCoro::waitFor(std::move(task));
}

// A loopback server with the test media: /live/tone.mp3 (endless, ICY titles) and /live/video.ts
// (endless, at its own bit rate; the clip lasts 40 seconds).
inline bool startServer(StreamServer& server)
{
    const QString dir = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
    const QString video = dir + QStringLiteral("/video.ts");
    const int videoRate = int(QFileInfo(video).size() / 40);
    return server.addFile(QStringLiteral("tone.mp3"), dir + QStringLiteral("/tone.mp3"), "audio/mpeg")
        && server.addFile(QStringLiteral("video.ts"), video, "video/mp2t", videoRate) && server.listen();
}

inline Station station(qint64 id, const QString& name, const QString& playUrl,
    std::optional<QString> videoPlayUrl = std::nullopt, std::optional<QString> videoKind = std::nullopt)
{
    Station::Fields f;
    f.id = id;
    f.name = name;
    f.playUrl = playUrl;
    f.hasVideo = videoPlayUrl.has_value() || videoKind.has_value();
    f.videoPlayUrl = std::move(videoPlayUrl);
    f.videoKind = std::move(videoKind);
    return Station(std::move(f)).withResolvedUrl();
}

// The engine's durations, shortened so that the suite stays quick.
inline StationPlayer::Timing shortTiming()
{
    StationPlayer::Timing t;
    t.startLimit = 4000ms;
    t.errorDebounce = 600ms;
    t.resumeGrace = 3000ms;
    t.recordingCheck = 2000ms;
    t.recordingEmptyLimit = 5000ms;
    return t;
}

} // namespace PlayerTest
