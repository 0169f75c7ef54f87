/*
 * Builds the display lines for what is on air by falling through candidates until one has text.
 * The functions keep no state and take translated words as arguments. The card's two lines depend
 * on each other: onAirLine runs first, and its result goes into secondLine, which drops a track
 * that would repeat it.
 */
#include "screens/station_sheet/now_playing_rules.h"

namespace NowPlayingRules {

namespace {

const QString separator = QStringLiteral(" · ");

// An empty text counts as missing, so the fallbacks below move on from it as they do from an
// absent one.
bool present(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

bool sameIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString onAirLine(const std::optional<QString>& programLine, const std::optional<QString>& title,
    const std::optional<QString>& host, const QString& genre, const QString& liveStream)
{
    if (present(programLine))
        return *programLine;
    if (present(title))
        return present(host) ? *title + separator + *host : *title;
    if (present(host))
        return *host;
    // A genre of nothing but spaces also falls back to `liveStream`.
    const QString trimmedGenre = genre.trimmed();
    return trimmedGenre.isEmpty() ? liveStream : trimmedGenre;
}

QString secondLine(const std::optional<QString>& trackLine, const QString& onAirLine,
    const std::optional<QString>& title, const std::optional<QString>& host, const QString& withHost,
    const QString& liveStream)
{
    if (!present(trackLine))
        return liveStream;
    // With track "Morning Show", title "morning show" and host "Ana", the result is `withHost`
    // followed by "Ana". A track that repeats the on-air line but not the title ends in
    // `liveStream`.
    const bool isTitle = present(title) && sameIgnoringCase(*trackLine, *title);
    if (!sameIgnoringCase(*trackLine, onAirLine) && !isTitle)
        return *trackLine;
    if (isTitle && present(host))
        return withHost + QLatin1Char(' ') + *host;
    return liveStream;
}

QString barDetailLine(
    const QString& stationName, const std::optional<QString>& programLine, const std::optional<QString>& trackLine)
{
    const QString line = present(programLine) ? *programLine : trackLine.value_or(QString());
    // This comparison is exact, unlike those above: a line that differs from the station's name in
    // case is still shown.
    return line == stationName ? QString() : line;
}

bool showsListenerCount(qint64 count)
{
    return count > 10;
}

QString scheduleLine(const StationProgram& program, const QString& weekdayShort)
{
    QString line = weekdayShort + QLatin1Char(' ') + program.startTime() + QStringLiteral(" — ") + program.title();
    if (present(program.host()))
        line += separator + *program.host();
    return line;
}

} // namespace NowPlayingRules
