/*
 * Turns the list of recording outcomes into compact JSON text and back, so that it can be kept as
 * one string. Reading is all or nothing: the first bad entry discards those already parsed and
 * returns a failure with its reason. Both directions spell out the same keys, so a key renamed in
 * one must be renamed in the other or stored values are lost.
 */
#include "state/scheduled_recording/scheduled_recording_entry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using EntryList = Result<QList<ScheduledRecordingEntry>>;

EntryList ScheduledRecordingEntry::listFromJsonText(const QString& text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return EntryList::failure(parseError.errorString());
    if (!document.isArray())
        return EntryList::failure(QStringLiteral("scheduled recordings: not a JSON array"));
    QList<ScheduledRecordingEntry> entries;
    for (const QJsonValue& element : document.array()) {
        // An element that is not an object becomes an empty one here, so the reads below give
        // empty strings and 0 until the check after them rejects it.
        const QJsonObject o = element.toObject();
        Fields f;
        f.timerId = o.value(QLatin1StringView("timerId")).toString();
        f.time = o.value(QLatin1StringView("time")).toString();
        f.stationName = o.value(QLatin1StringView("stationName")).toString();
        f.dueAt = QDateTime::fromString(o.value(QLatin1StringView("dueAt")).toString(), Qt::ISODate);
        f.outcome = o.value(QLatin1StringView("outcome")).toString();
        f.path = o.value(QLatin1StringView("path")).toString();
        f.lengthSeconds = o.value(QLatin1StringView("lengthSeconds")).toDouble();
        // Only the timer id, a readable due time and an outcome are required; a missing time,
        // station name, path or length is taken as empty or 0.
        if (!element.isObject() || f.timerId.isEmpty() || !f.dueAt.isValid() || f.outcome.isEmpty())
            return EntryList::failure(QStringLiteral("scheduled recordings: an entry is not one"));
        entries.append(ScheduledRecordingEntry(std::move(f)));
    }
    return entries;
}

QString ScheduledRecordingEntry::listToJsonText(const QList<ScheduledRecordingEntry>& entries)
{
    QJsonArray array;
    for (const ScheduledRecordingEntry& e : entries) {
        // Qt::ISODate writes whole seconds, so milliseconds in dueAt do not survive being stored.
        array.append(QJsonObject{{QStringLiteral("timerId"), e.f.timerId}, {QStringLiteral("time"), e.f.time},
            {QStringLiteral("stationName"), e.f.stationName},
            {QStringLiteral("dueAt"), e.f.dueAt.toString(Qt::ISODate)}, {QStringLiteral("outcome"), e.f.outcome},
            {QStringLiteral("path"), e.f.path}, {QStringLiteral("lengthSeconds"), e.f.lengthSeconds}});
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

ScheduledRecordingEntry ScheduledRecordingEntry::withOutcome(QString outcome, QString path, double lengthSeconds) const
{
    // The copy keeps timerId and dueAt, the pair by which ScheduledRecordingState finds the entry
    // to replace.
    Fields changed = f;
    changed.outcome = std::move(outcome);
    changed.path = std::move(path);
    changed.lengthSeconds = lengthSeconds;
    return ScheduledRecordingEntry(std::move(changed));
}
