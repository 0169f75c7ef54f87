#pragma once

#include <QByteArray>

#include <chrono>

// Cuts a received MP3 or AAC (ADTS) stream into whole frames and counts the sound they hold, so that
// a copy of a live stream stops at a length of sound rather than of time on the wire (a server's
// first burst, a stall). Bytes before the first frame (an ID3 tag, a partial frame) and between
// frames that do not follow each other are dropped. Other formats are not frames it knows: `locked`
// stays false and the caller falls back to the wall clock.
class AudioFrameClock {
public:
    // Takes received bytes; answers the whole frames among everything taken so far, in order, up to
    // `until` of sound in all, and keeps the rest for the next call.
    QByteArray feed(const QByteArray& bytes, std::chrono::milliseconds until = std::chrono::milliseconds::max());
    // The sound in the frames answered so far.
    std::chrono::milliseconds heard() const { return std::chrono::milliseconds(m_soundNs / 1000000); }
    // Whether frames of a known format were found.
    bool locked() const { return m_locked; }
    // Bytes taken that were neither answered nor kept (noise, cut frames).
    qint64 droppedBytes() const { return m_dropped; }

    struct Frame {
        int bytes = 0;
        int samples = 0;
        int sampleRate = 0;
        // The format, its version and layer, and the sample rate: what a stream's frames share.
        int kind = 0;
    };
    // The frame whose header starts at `data` (at least 7 bytes readable); bytes 0 when it is none.
    static Frame frameAt(const char* data, qsizetype available);

private:
    QByteArray m_pending;
    bool m_locked = false;
    // In nanoseconds, so that rounding per frame does not add up over an hour.
    qint64 m_soundNs = 0;
    qint64 m_dropped = 0;
};
