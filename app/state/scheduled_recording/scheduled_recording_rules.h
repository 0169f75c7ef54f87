#pragma once

#include "models/catalog/schedule_item.h"
#include "state/scheduled_recording/scheduled_recording_entry.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <chrono>
#include <optional>

// The rules of recording timers: which were missed while the program was not running, how long one
// records, and what a timer row tells; ScheduledRecordingRules.lengthText(m) in QML.
class ScheduledRecordingRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Each enabled recording timer's latest time before `now` that fell after `lastRun` and whose
    // minute is over (a timer in the minute of start still fires), as a missed entry, in list order.
    // Nothing when the program has no earlier run on record or the timers are switched off.
    static QList<ScheduledRecordingEntry> missedSince(
        const QList<ScheduleItem>& items, const std::optional<QDateTime>& lastRun, const QDateTime& now);
    // The latest time of day `time` ("HH:MM") at or before `now`.
    static QDateTime latestAtOrBefore(const QString& time, const QDateTime& now);
    static std::chrono::milliseconds length(const ScheduleItem& item);

    // "45 min", "1 h", "1 h 30 min"; a fraction of a minute in seconds ("30 s").
    Q_INVOKABLE static QString lengthText(double minutes);
    // The minutes from `from` ("HH:MM") until `until`, the next day when it is not later: how a timer
    // that records until a time of day is stored.
    Q_INVOKABLE static int minutesUntil(const QString& from, const QString& until);
    // The newest entry of `entries` (as the state lists them) for the timer `timerId`, or null.
    Q_INVOKABLE static QVariant latestFor(const QVariantList& entries, const QString& timerId);
    // The texts a recording timer's row adds to its length: "recordMuted", "recordOnly" (keys of the
    // text table), none for a timer that plays.
    Q_INVOKABLE static QStringList choiceKeys(const ScheduleItem& item);
    // The key of the text that tells an outcome.
    Q_INVOKABLE static QString outcomeKey(const QString& outcome);
    // The lengths a recording timer offers, in minutes.
    Q_INVOKABLE static QVariantList lengthChoices() { return {15, 30, 60, 90, 120, 180}; }
    // The entries of `entries` whose outcome is missed.
    Q_INVOKABLE static QVariantList missedOf(const QVariantList& entries);
};
