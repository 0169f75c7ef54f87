/*
 * Recognises MPEG audio and ADTS headers and cuts a byte stream at them, adding up the sound of
 * each frame it answers. feed appends to the pending bytes, asks frameAt at each position and
 * accepts a frame only when enough frames of the same kind follow. What is accepted or dropped
 * leaves the buffer; an undecided rest waits for the next call, so the chunks may be split
 * anywhere.
 */
#include "services/stream_copy/audio_frame_clock.h"

#include <array>
#include <limits>

namespace {

// An ADTS header without its checksum is this long; an MPEG header is shorter but shares the
// limit.
constexpr qsizetype headerBytes = 7;

// kbit/s by [MPEG-1 or not][layer - 1][index].
constexpr std::array<std::array<std::array<int, 16>, 3>, 2> bitrates{{
    {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}}},
    {{{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}},
}};

constexpr std::array<int, 13> adtsRates{
    96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

AudioFrameClock::Frame mpegFrame(const unsigned char* b)
{
    const int version = (b[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = 4 - ((b[1] >> 1) & 3); // 1, 2, 3; 4 is reserved
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    if (version == 1 || layer == 4 || rateIndex == 3)
        return {};
    const int kbps = bitrates[version == 3 ? 0 : 1][layer - 1][bitrateIndex];
    // Index 0 (free format) and index 15 (forbidden) give no bitrate, so no frame length can be
    // worked out.
    if (kbps == 0)
        return {};
    static constexpr std::array<int, 3> mpeg1Rates{44100, 48000, 32000};
    const int sampleRate = mpeg1Rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int padding = (b[2] >> 1) & 1;
    const int samples = layer == 1 ? 384 : (layer == 3 && version != 3) ? 576 : 1152;
    // MPEG-1 layer 3 at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 is 417 bytes, 418 with
    // padding.
    const int bytes
        = layer == 1 ? (12 * kbps * 1000 / sampleRate + padding) * 4 : samples / 8 * kbps * 1000 / sampleRate + padding;
    // Bitrate, padding and the checksum bit stay out of the kind, so frames of a variable bitrate
    // stream still match. The value stays under 0x10000, the bit that marks ADTS.
    return {bytes, samples, sampleRate, (b[1] & 0xFE) << 8 | (b[2] & 0x0C)};
}

AudioFrameClock::Frame adtsFrame(const unsigned char* b)
{
    const int rateIndex = (b[2] >> 2) & 0xF;
    if (rateIndex >= int(adtsRates.size()))
        return {};
    const int bytes = ((b[3] & 3) << 11) | (b[4] << 3) | (b[5] >> 5);
    const int headerSize = (b[1] & 1) ? 7 : 9;
    if (bytes <= headerSize)
        return {};
    return {bytes, 1024 * ((b[6] & 3) + 1), adtsRates[rateIndex], 0x10000 | rateIndex};
}

} // namespace

AudioFrameClock::Frame AudioFrameClock::frameAt(const char* data, qsizetype available)
{
    if (available < headerBytes)
        return {};
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    if (b[0] != 0xFF)
        return {};
    // This test must come first: an ADTS header also passes the looser MPEG test below. Its layer
    // bits are 00, which MPEG audio reserves.
    if ((b[1] & 0xF6) == 0xF0)
        return adtsFrame(b);
    if ((b[1] & 0xE0) == 0xE0)
        return mpegFrame(b);
    return {};
}

QByteArray AudioFrameClock::feed(const QByteArray& bytes, std::chrono::milliseconds until)
{
    // Multiplying the largest millisecond count by a million would overflow.
    const qint64 untilNs = until == std::chrono::milliseconds::max() ? std::numeric_limits<qint64>::max()
                                                                     : qint64(until.count()) * 1000000;
    m_pending.append(bytes);
    QByteArray out;
    qsizetype at = 0;
    const qsizetype size = m_pending.size();
    const char* data = m_pending.constData();
    while (size - at >= headerBytes && m_soundNs < untilNs) {
        const Frame frame = frameAt(data + at, size - at);
        if (frame.bytes == 0) {
            // Searching for a frame, byte by byte.
            ++at;
            ++m_dropped;
            continue;
        }
        // A frame counts once the next one of its kind starts right after it (the first once three
        // do), so that a sync pattern in noise, a tag or another format is not taken for sound; the
        // last frame waits for its successor.
        const int following = m_locked ? 1 : 3;
        qsizetype next = at + frame.bytes;
        int found = 0;
        while (found < following && size - next >= headerBytes) {
            const Frame after = frameAt(data + next, size - next);
            if (after.kind != frame.kind)
                break;
            ++found;
            next += after.bytes;
        }
        // Too few bytes to decide: the candidate stays pending instead of being dropped.
        if (found < following && size - next < headerBytes)
            break;
        if (found < following) {
            ++at;
            ++m_dropped;
            continue;
        }
        m_locked = true;
        out.append(data + at, frame.bytes);
        // 1152 samples at 44100 Hz add 26122448 ns. The limit is checked before a frame, so the
        // last one may pass it by less than its own length.
        m_soundNs += qint64(frame.samples) * 1000000000 / frame.sampleRate;
        at += frame.bytes;
    }
    m_pending.remove(0, at);
    return out;
}
