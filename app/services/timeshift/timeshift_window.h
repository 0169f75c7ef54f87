#pragma once

#include <QByteArray>

#include <optional>

// What libmpv's cache holds of a live stream, in the stream's seconds: its oldest and newest moment
// and the play position. `lead` is how far the newest moment runs ahead of the play position when
// the listener is live (what the read-ahead holds then): "behind live" counts from there.
struct TimeshiftWindow {
    double start = 0;
    double end = 0;
    double position = 0;

    // From `demuxer-cache-state` (JSON) and `time-pos`; nothing when the cache holds no range.
    static std::optional<TimeshiftWindow> fromCacheState(const QByteArray& json, double position);

    // The live position: `lead` before the newest moment, never before the play position's range.
    double livePosition(double lead) const;
    qint64 behindLiveMs(double lead) const;
    // Where a move of `offset` seconds from the play position lands, kept within the window.
    double targetFor(double offset, double lead) const;
};
