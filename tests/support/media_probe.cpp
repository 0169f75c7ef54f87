/*
 * Runs ffprobe on a file as a child process, waits for it, and turns its JSON report into a codec
 * name, a frame count and a duration.
 */
#include "support/media_probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

std::optional<ProbedAudio> ProbedAudio::of(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral(VELLORA_FFPROBE_PROGRAM),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
            QStringLiteral("-count_frames"), QStringLiteral("-show_entries"),
            QStringLiteral("stream=codec_name,nb_read_frames:format=duration"), QStringLiteral("-of"),
            QStringLiteral("json"), path});
    // The wait also fails when the program could not be started. The exit status is tested before
    // the exit code because the code means nothing after a crash.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
    if (streams.isEmpty())
        return std::nullopt;
    const QJsonObject stream = streams.first().toObject();
    // Text that is missing or no number converts to 0, so a zero count or duration can also mean
    // that ffprobe did not report it.
    ProbedAudio audio;
    audio.codec = stream.value(QStringLiteral("codec_name")).toString();
    // ffprobe writes its counts and times as strings.
    audio.frames = stream.value(QStringLiteral("nb_read_frames")).toString().toLongLong();
    audio.durationSeconds
        = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    return audio;
}
