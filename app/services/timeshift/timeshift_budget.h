#pragma once

#include "services/player/mpv_player.h"

#include <QtGlobal>

// How much of a stream libmpv's demuxer cache keeps for the timeshift: the minutes asked, at the
// stream's bit rate, never over a hard cap in bytes. Off (0 minutes) is the engine's flat-memory cache.
struct TimeshiftBudget {
    // The cache that holds with the timeshift off (MpvPlayer's configuration).
    static constexpr int offAheadSeconds = MpvPlayer::cacheAheadSeconds;
    static constexpr qint64 offAheadBytes = MpvPlayer::demuxerAheadBytes;
    static constexpr qint64 offBackBytes = MpvPlayer::demuxerBackBytes;
    // What one side of the cache may hold at most, whatever the minutes and the rate; a cap below
    // the off values wins over them, but never goes under the least that keeps titles told.
    static constexpr qint64 defaultCapBytes = 48 * 1024 * 1024;
    static constexpr qint64 leastCapBytes = 256 * 1024;
    // The rate assumed until the stream's own is known: high, so that no minute is missing.
    static constexpr int assumedBitsPerSecond = 320000;
    static constexpr int maxMinutes = 120;

    int minutes = 0;
    qint64 backBytes = offBackBytes;
    qint64 aheadBytes = offAheadBytes;
    int aheadSeconds = offAheadSeconds;

    bool enabled() const { return minutes > 0; }

    // `bitsPerSecond` <= 0 takes the assumed rate; minutes are clamped to 0..maxMinutes.
    static TimeshiftBudget forStream(int minutes, int bitsPerSecond, qint64 capBytes = defaultCapBytes);
};
