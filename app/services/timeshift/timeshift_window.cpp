/*
 * Reads libmpv's cache state into a window and does the arithmetic of live position, delay and
 * seek target on it.
 */
#include "services/timeshift/timeshift_window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

std::optional<TimeshiftWindow> TimeshiftWindow::fromCacheState(const QByteArray& json, double position)
{
    // Malformed JSON yields an empty object, hence no ranges and no window.
    const QJsonObject state = QJsonDocument::fromJson(json).object();
    const QJsonArray ranges = state.value(QLatin1String("seekable-ranges")).toArray();
    // The range that holds the play position; a live stream has one.
    for (const QJsonValue& value : ranges) {
        const QJsonObject range = value.toObject();
        const QJsonValue start = range.value(QLatin1String("start"));
        const QJsonValue end = range.value(QLatin1String("end"));
        if (!start.isDouble() || !end.isDouble() || !std::isfinite(position))
            continue;
        TimeshiftWindow window{start.toDouble(), end.toDouble(), position};
        if (window.end < window.start)
            continue;
        // One second of slack: a range of 100 to 130 accepts positions from 99 to 131.
        if (position >= window.start - 1 && position <= window.end + 1)
            return window;
    }
    return std::nullopt;
}

double TimeshiftWindow::livePosition(double lead) const
{
    // End 130 and lead 10 give 120; if the range starts only at 125, the result is 125.
    return std::max(start, end - std::max(0.0, lead));
}

qint64 TimeshiftWindow::behindLiveMs(double lead) const
{
    // Live at 120 and playing at 105 gives 15000; playing at 121 gives 0.
    return std::max<qint64>(0, qint64(std::llround((livePosition(lead) - position) * 1000)));
}

double TimeshiftWindow::targetFor(double offset, double lead) const
{
    // The clamp needs start <= livePosition(), which livePosition() guarantees.
    return std::clamp(position + offset, start, livePosition(lead));
}
