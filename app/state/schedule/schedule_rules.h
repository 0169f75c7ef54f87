#pragma once

#include "models/catalog/schedule_item.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

// The timers' rules of time; ScheduleRules.timeText(h, m) in QML.
class ScheduleRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Two-digit hour, ":", two-digit minute.
    Q_INVOKABLE static QString timeText(int hour, int minute);
    // Whether `text` is a time of day in that form, 00:00 to 23:59.
    Q_INVOKABLE static bool isTimeOfDay(const QString& text);

    // The minute a timer fires in: year-month-day-HH:MM, the date not zero-filled (2025-3-5-07:30).
    static QString minuteKey(const QDateTime& local);
    // The timers sorted by their time text; equal times keep no particular order.
    static QList<ScheduleItem> sortedByTime(QList<ScheduleItem> items);
    // The first enabled timer at `timeText` that plays its station (one that records on the side
    // does not), in list order.
    static std::optional<ScheduleItem> firstDue(const QList<ScheduleItem>& items, const QString& timeText);
    // The enabled timers at `timeText` that record without switching, in list order.
    static QList<ScheduleItem> sideRecordingsDue(const QList<ScheduleItem>& items, const QString& timeText);
};
