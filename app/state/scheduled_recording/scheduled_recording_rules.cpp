/*
 * Calculates what recording timers need: which due times passed unattended, how long a recording
 * lasts, and which text keys and entries are shown for it. The functions are static and work on
 * their arguments alone, so they can be called in any order. missedSince() builds on
 * latestAtOrBefore() and therefore lists a timer at most once, however many days have passed.
 */
#include "state/scheduled_recording/scheduled_recording_rules.h"

#include "state/schedule/schedule_rules.h"

#include <cmath>

// Tries today and goes back one calendar day if that is still ahead: at 08:00, "07:15" gives today
// and "21:30" gives yesterday. Stepping by date instead of by 24 hours keeps the clock time when
// daylight saving changes.
QDateTime ScheduledRecordingRules::latestAtOrBefore(const QString& time, const QDateTime& now)
{
    const QTime at = QTime::fromString(time, QStringLiteral("HH:mm"));
    QDateTime due(now.date(), at, now.timeSpec());
    if (due > now)
        due = QDateTime(now.date().addDays(-1), at, now.timeSpec());
    return due;
}

QList<ScheduledRecordingEntry> ScheduledRecordingRules::missedSince(
    const QList<ScheduleItem>& items, const std::optional<QDateTime>& lastRun, const QDateTime& now)
{
    QList<ScheduledRecordingEntry> missed;
    if (!lastRun)
        return missed;
    for (const ScheduleItem& item : items) {
        if (!item.enabled() || !item.records() || !ScheduleRules::isTimeOfDay(item.time()))
            continue;
        const QDateTime due = latestAtOrBefore(item.time(), now);
        // With a timer at 07:15 and a last run at 07:14:30, a start at 07:15:59 skips it and a
        // start at 07:16:00 lists it. A last run at exactly 07:15:00 skips it too.
        if (due <= *lastRun || due.addSecs(60) > now)
            continue;
        ScheduledRecordingEntry::Fields f;
        f.timerId = item.id();
        f.time = item.time();
        f.stationName = item.stationName();
        f.dueAt = due;
        f.outcome = ScheduledRecordingEntry::missed;
        missed.append(ScheduledRecordingEntry(std::move(f)));
    }
    return missed;
}

std::chrono::milliseconds ScheduledRecordingRules::length(const ScheduleItem& item)
{
    // Minutes may be fractional: 0.5 gives 30000 ms.
    return std::chrono::milliseconds(std::llround(item.recordMinutes() * 60000.0));
}

QString ScheduledRecordingRules::lengthText(double minutes)
{
    if (minutes < 1)
        return QString::number(std::lround(minutes * 60)) + QStringLiteral(" s");
    // Rounding comes before the split, so the rest never reads 60: 119.6 becomes 120 and gives "2
    // h".
    const long whole = std::lround(minutes);
    const long hours = whole / 60;
    const long rest = whole % 60;
    if (hours == 0)
        return QString::number(rest) + QStringLiteral(" min");
    return QString::number(hours) + QStringLiteral(" h")
        + (rest ? QStringLiteral(" ") + QString::number(rest) + QStringLiteral(" min") : QString());
}

int ScheduledRecordingRules::minutesUntil(const QString& from, const QString& until)
{
    const QTime start = QTime::fromString(from, QStringLiteral("HH:mm"));
    const QTime end = QTime::fromString(until, QStringLiteral("HH:mm"));
    if (!start.isValid() || !end.isValid())
        return 0;
    // From 23:30 until 00:15 the difference is -1395 minutes, and a day added makes 45. Equal
    // times give 1440, a full day, so 0 is left to mean a time that cannot be read.
    const int minutes = start.secsTo(end) / 60;
    return minutes > 0 ? minutes : minutes + 24 * 60;
}

QVariant ScheduledRecordingRules::latestFor(const QVariantList& entries, const QString& timerId)
{
    // The first match wins, so the result is the newest only because the list is ordered that way.
    for (const QVariant& value : entries) {
        const auto entry = value.value<ScheduledRecordingEntry>();
        if (entry.timerId() == timerId)
            return value;
    }
    return {};
}

QVariantList ScheduledRecordingRules::missedOf(const QVariantList& entries)
{
    QVariantList out;
    for (const QVariant& value : entries) {
        if (value.value<ScheduledRecordingEntry>().outcome() == ScheduledRecordingEntry::missed)
            out.append(value);
    }
    return out;
}

QStringList ScheduledRecordingRules::choiceKeys(const ScheduleItem& item)
{
    QStringList keys;
    if (!item.records())
        return keys;
    // Not switching outweighs muting: such a timer gives "recordOnly" whatever its mute setting.
    if (!item.switchStation())
        keys.append(QStringLiteral("recordOnly"));
    else if (item.muted())
        keys.append(QStringLiteral("recordMuted"));
    return keys;
}

QString ScheduledRecordingRules::outcomeKey(const QString& outcome)
{
    if (outcome == ScheduledRecordingEntry::missed)
        return QStringLiteral("scheduledRecordingMissed");
    if (outcome == ScheduledRecordingEntry::recording)
        return QStringLiteral("scheduledRecordingRunning");
    if (outcome == ScheduledRecordingEntry::recorded)
        return QStringLiteral("scheduledRecordingDone");
    if (outcome == ScheduledRecordingEntry::incomplete)
        return QStringLiteral("scheduledRecordingIncomplete");
    // Besides `failed`, an unknown outcome from the store ends here, since listFromJsonText() only
    // checks that the outcome is not empty.
    return QStringLiteral("scheduledRecordingFailed");
}
