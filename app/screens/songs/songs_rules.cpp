/*
 * Chooses the songs page's day headings and its empty-list message from values passed in, without
 * reading the clock.
 */
#include "screens/songs/songs_rules.h"

#include <QDate>
#include <QLocale>

QString SongsRules::dayHeading(const QString& day, const QString& today, const QString& todayText,
    const QString& yesterdayText, const QString& localeName)
{
    const QDate date = QDate::fromString(day, Qt::ISODate);
    const QDate now = QDate::fromString(today, Qt::ISODate);
    if (!date.isValid())
        return day;
    if (date == now)
        return todayText;
    // addDays crosses month ends: for today 2023-03-01, yesterday is 2023-02-28. An unreadable
    // `today` matches neither case, and the long date is used.
    if (now.isValid() && date == now.addDays(-1))
        return yesterdayText;
    return QLocale(localeName).toString(date, QLocale::LongFormat);
}

QString SongsRules::emptyTextKey(int total, int shown, bool savedList)
{
    if (shown > 0)
        return {};
    // Songs exist but none is shown: total 12 and shown 0 mean the search hid them.
    if (total > 0)
        return QStringLiteral("songsNoMatch");
    return savedList ? QStringLiteral("songsSavedEmpty") : QStringLiteral("songsEmpty");
}
