#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Measures sound with FFmpeg's ebur128 filter: the integrated loudness (LUFS) and the sample peak
// (dBFS) of a file, after its first `skipSeconds`.
struct Loudness {
    double integratedLufs = 0;
    double peakDbfs = 0;

    // A file FFmpeg reads by itself (a WAV, an MP3).
    static std::optional<Loudness> ofFile(const QString& path, double skipSeconds = 0);
    // Raw signed 16-bit stereo samples at 44.1 kHz, as the engine's output is captured.
    static std::optional<Loudness> ofRawOutput(const QString& path, double skipSeconds = 0);

    // The raw format of ofRawOutput, as libmpv's options.
    static constexpr char rawFormat[] = "s16";
    static constexpr int rawRate = 44100;
    static constexpr char rawChannels[] = "stereo";
};

// Makes test media with ffmpeg from a filter graph of sources; false when ffmpeg fails.
bool makeMedia(const QString& graph, const QString& outputPath, const QStringList& codecArgs = {});
