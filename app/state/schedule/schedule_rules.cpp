/*
 * Works on the timers' "HH:MM" text alone: formats and checks it, sorts by it, and picks the
 * timers due at a given minute. `firstDue` and `sideRecordingsDue` test opposite conditions, so an
 * enabled timer of that minute qualifies for one of them and not for both.
 */
#include "state/schedule/schedule_rules.h"

#include <algorithm>

QString ScheduleRules::timeText(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

bool ScheduleRules::isTimeOfDay(const QString& text)
{
    // Runs first, so that the character lookups below stay within the text.
    if (text.size() != 5 || text.at(2) != u':')
        return false;
    bool hourOk = false, minuteOk = false;
    const int hour = QStringView(text).left(2).toInt(&hourOk);
    const int minute = QStringView(text).right(2).toInt(&minuteOk);
    // `toInt` accepts a sign: "+7:30" would pass as hour 7, so both places of each number must be
    // digits.
    const auto digits = [&text](qsizetype i) { return text.at(i).isDigit() && text.at(i + 1).isDigit(); };
    return hourOk && minuteOk && digits(0) && digits(3) && hour < 24 && minute < 60;
}

QString ScheduleRules::minuteKey(const QDateTime& local)
{
    const QDate date = local.date();
    const QTime time = local.time();
    return QStringLiteral("%1-%2-%3-%4")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(timeText(time.hour(), time.minute()));
}

QList<ScheduleItem> ScheduleRules::sortedByTime(QList<ScheduleItem> items)
{
    // Zero-filled text sorts as time does: "09:05" comes before "10:00". The sort is stable, so
    // timers of equal time stay in the order given, and that order decides which one `firstDue`
    // returns.
    std::stable_sort(items.begin(), items.end(),
        [](const ScheduleItem& a, const ScheduleItem& b) { return QString::compare(a.time(), b.time()) < 0; });
    return items;
}

std::optional<ScheduleItem> ScheduleRules::firstDue(const QList<ScheduleItem>& items, const QString& timeText)
{
    const auto it = std::find_if(items.cbegin(), items.cend(), [&timeText](const ScheduleItem& item) {
        return item.enabled() && item.time() == timeText && (!item.records() || item.switchStation());
    });
    return it == items.cend() ? std::nullopt : std::optional<ScheduleItem>(*it);
}

QList<ScheduleItem> ScheduleRules::sideRecordingsDue(const QList<ScheduleItem>& items, const QString& timeText)
{
    QList<ScheduleItem> due;
    for (const ScheduleItem& item : items) {
        if (item.enabled() && item.time() == timeText && item.records() && !item.switchStation())
            due.append(item);
    }
    return due;
}
