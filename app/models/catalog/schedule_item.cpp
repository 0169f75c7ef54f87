/*
 * Converts schedule items between JSON and values, and makes changed copies of an item. Reading is
 * strict: the first field of a wrong kind ends `fromJson` with a message, and `listFromJsonText`
 * passes that failure on for the whole list. Writing has two forms, `toJson` for the full item and
 * `toCloudJson` for a reduced one. The `with...` functions leave the item they are called on
 * untouched.
 */
#include "models/catalog/schedule_item.h"

#include "models/json_coerce.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// Builds the one message format for a bad field from its key, the kind found and what was
// expected.
Result<ScheduleItem> failure(QLatin1StringView key, const JsonValue& value, const char* expected)
{
    return Result<ScheduleItem>::failure(
        QStringLiteral("schedule item: \"%1\" is a %2, not %3")
            .arg(key, QLatin1StringView(value.kindName()), QLatin1StringView(expected)));
}

} // namespace

// "id" and "time" are required texts, though their content is not checked here. The other fields
// may be missing and then keep the defaults of `Fields`, which is how an item from `toCloudJson`,
// without name or stream, can still be read.
Result<ScheduleItem> ScheduleItem::fromJson(const JsonMap& map)
{
    const QLatin1StringView idKey("id"), timeKey("time"), nameKey("stationName"), urlKey("streamUrl"),
        enabledKey("enabled");
    Fields f;
    const JsonValue& id = map.value(idKey);
    if (!id.isString())
        return failure(idKey, id, "a text");
    f.id = id.text();
    const JsonValue& time = map.value(timeKey);
    if (!time.isString())
        return failure(timeKey, time, "a text");
    f.time = time.text();
    f.stationId = JsonCoerce::asInt(map.value(QLatin1StringView("stationId")));
    // Each key is paired with the address of its field, so one loop body applies the same rule to
    // both: text is stored, absent is skipped, anything else fails.
    for (const auto& [key, out] : {std::pair{nameKey, &f.stationName}, std::pair{urlKey, &f.streamUrl}}) {
        const JsonValue& value = map.value(key);
        if (value.isString())
            *out = value.text();
        else if (!value.isAbsent())
            return failure(key, value, "a text");
    }
    const QLatin1StringView switchKey("switchStation"), mutedKey("muted"), minutesKey("recordMinutes");
    for (const auto& [key, out] :
        {std::pair{enabledKey, &f.enabled}, std::pair{switchKey, &f.switchStation}, std::pair{mutedKey, &f.muted}}) {
        const JsonValue& value = map.value(key);
        if (value.isBool())
            *out = value.isTrue();
        else if (!value.isAbsent())
            return failure(key, value, "a boolean");
    }
    const JsonValue& minutes = map.value(minutesKey);
    if (minutes.isNumber()) {
        f.recordMinutes = minutes.number();
        // The finite test is needed beside the comparison, because NaN < 0 is false and would
        // pass. Zero is accepted.
        if (!std::isfinite(f.recordMinutes) || f.recordMinutes < 0)
            return failure(minutesKey, minutes, "a length of zero or more");
    } else if (!minutes.isAbsent()) {
        return failure(minutesKey, minutes, "a number");
    }
    return ScheduleItem(std::move(f));
}

Result<QList<ScheduleItem>> ScheduleItem::listFromJsonText(const QString& text)
{
    using ListResult = Result<QList<ScheduleItem>>;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return ListResult::failure(parseError.errorString());
    if (!document.isArray())
        return ListResult::failure(QStringLiteral("schedule: not a JSON array"));
    QList<ScheduleItem> items;
    // All or nothing: with three elements and a bad second one, the result is a failure, not a
    // list of the good ones. An empty array gives an empty list.
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            return ListResult::failure(QStringLiteral("schedule: an element is not an object"));
        Result<ScheduleItem> item = fromJson(JsonMap::fromJsonObject(element.toObject()));
        if (!item)
            return ListResult::failure(item.error());
        items.append(std::move(item).value());
    }
    return items;
}

JsonMap ScheduleItem::toJson() const
{
    JsonMap map;
    // Room for the six fields written every time plus the three recording fields.
    map.reserve(9);
    map.append(QStringLiteral("id"), f.id);
    map.append(QStringLiteral("time"), f.time);
    map.append(QStringLiteral("stationId"), f.stationId);
    map.append(QStringLiteral("stationName"), f.stationName);
    map.append(QStringLiteral("streamUrl"), f.streamUrl);
    map.append(QStringLiteral("enabled"), f.enabled);
    // A timer that plays keeps the form older versions wrote.
    if (records()) {
        map.append(QStringLiteral("recordMinutes"), f.recordMinutes);
        map.append(QStringLiteral("switchStation"), f.switchStation);
        map.append(QStringLiteral("muted"), f.muted);
    }
    return map;
}

// Leaves out the station name, the stream address and the recording settings, so reading this form
// back does not restore them.
JsonMap ScheduleItem::toCloudJson() const
{
    JsonMap map;
    map.reserve(4);
    map.append(QStringLiteral("id"), f.id);
    map.append(QStringLiteral("time"), f.time);
    map.append(QStringLiteral("stationId"), f.stationId);
    map.append(QStringLiteral("enabled"), f.enabled);
    return map;
}

QString ScheduleItem::listToJsonText(const QList<ScheduleItem>& items)
{
    QString out(1, u'[');
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The comma goes before each element except the first, so two items give "[a,b]" and an
        // empty list gives "[]".
        if (i > 0)
            out.append(u',');
        items.at(i).toJson().writeJson(out);
    }
    out.append(u']');
    return out;
}

// Copies all fields and changes one; the same pattern serves the functions below.
ScheduleItem ScheduleItem::withEnabled(bool enabled) const
{
    Fields changed = f;
    changed.enabled = enabled;
    return ScheduleItem(std::move(changed));
}

// Takes the length, station switch and mute setting from `other`; id, time, station and enabled
// state stay this item's own.
ScheduleItem ScheduleItem::withRecordingOf(const ScheduleItem& other) const
{
    Fields changed = f;
    changed.recordMinutes = other.f.recordMinutes;
    changed.switchStation = other.f.switchStation;
    changed.muted = other.f.muted;
    return ScheduleItem(std::move(changed));
}

// The station name and stream address are not updated along with the id.
ScheduleItem ScheduleItem::withStationId(qint64 stationId) const
{
    Fields changed = f;
    changed.stationId = stationId;
    return ScheduleItem(std::move(changed));
}
