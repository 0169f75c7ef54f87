#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The songs page's decisions; SongsRules.dayHeading(...) in QML.
class SongsRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The heading of a day's group: `todayText` or `yesterdayText` for those days (`today` as an ISO
    // date), else the date written long in the language `localeName`. `day` is an ISO date.
    Q_INVOKABLE static QString dayHeading(const QString& day, const QString& today, const QString& todayText,
        const QString& yesterdayText, const QString& localeName);
    // The text key of the empty list's message: nothing kept yet, nothing matching the search, or "" when
    // rows are shown.
    Q_INVOKABLE static QString emptyTextKey(int total, int shown, bool savedList);
};
