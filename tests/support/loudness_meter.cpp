/*
 * Runs ffmpeg as a child process, either to measure a sound or to make test media. ofFile and
 * ofRawOutput build the input arguments and hand them to measure, which discards the decoded sound
 * and reads the figures out of ffmpeg's log. Each run blocks the caller for up to 60 seconds, and
 * a timeout, a crash or a nonzero exit code counts as failure.
 */
#include "support/loudness_meter.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

std::optional<Loudness> measure(QStringList input, double skipSeconds)
{
    QProcess ffmpeg;
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostats")};
    args += input;
    // atrim drops the start before ebur128 sees it, so the skipped seconds count neither in the
    // loudness nor in the peak.
    args += {QStringLiteral("-af"), QStringLiteral("atrim=start=%1,ebur128=peak=sample").arg(skipSeconds),
        QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
    ffmpeg.start(QStringLiteral(VELLORA_FFMPEG_PROGRAM), args);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return std::nullopt;
    // The summary comes last: its "I:" and "Peak:" lines are the last of their kind.
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const auto last = [&](const QString& pattern) -> std::optional<double> {
        QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(log);
        std::optional<double> value;
        while (it.hasNext())
            value = it.next().captured(1).toDouble();
        return value;
    };
    const std::optional<double> integrated = last(QStringLiteral("I:\\s+(-?[0-9.]+|-inf) LUFS"));
    const std::optional<double> peak = last(QStringLiteral("Peak:\\s+(-?[0-9.]+|-inf) dBFS"));
    if (!integrated || !peak)
        return std::nullopt;
    return Loudness{*integrated, *peak};
}

} // namespace

std::optional<Loudness> Loudness::ofFile(const QString& path, double skipSeconds)
{
    return measure({QStringLiteral("-i"), path}, skipSeconds);
}

std::optional<Loudness> Loudness::ofRawOutput(const QString& path, double skipSeconds)
{
    // Raw samples carry no header, so format, rate and channel count have to stand before -i,
    // where ffmpeg applies them to the input.
    return measure({QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"), QString::number(rawRate),
                       QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-i"), path},
        skipSeconds);
}

bool makeMedia(const QString& graph, const QString& outputPath, const QStringList& codecArgs)
{
    QProcess ffmpeg;
    QStringList args{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
        QStringLiteral("-filter_complex"), graph};
    args += codecArgs;
    args.append(outputPath);
    ffmpeg.start(QStringLiteral(VELLORA_FFMPEG_PROGRAM), args);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}
