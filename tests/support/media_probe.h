#pragma once

#include <QString>

#include <optional>

// What ffprobe reads of a media file, decoding every frame of its first audio stream; nothing when it
// cannot read the file.
struct ProbedAudio {
    QString codec;
    qint64 frames = 0;
    double durationSeconds = 0;

    static std::optional<ProbedAudio> of(const QString& path);
};
