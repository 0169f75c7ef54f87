/*
 * Converts the settings between the service's JSON map and the immutable value. Reading fills a
 * Fields key by key and stops at the first key of the wrong kind, so half-read settings never get
 * out, while an absent key keeps the default of its field. Writing puts null for unset options,
 * which reading takes as absent, so they come back unset; an unset time is the exception, as it is
 * written as the current one.
 */
#include "models/listener/listener_settings.h"

#include "models/json_coerce.h"

#include <QJsonArray>

namespace {

using SettingsResult = Result<ListenerSettings>;

// The message puts `expected` in as it stands, so callers pass it with its article, as in "a
// list".
SettingsResult wrongKind(QLatin1StringView key, const JsonValue& value, const char* expected)
{
    return SettingsResult::failure(QStringLiteral("settings: \"%1\" is a %2, not %3")
                                       .arg(key, QLatin1StringView(value.kindName()), QLatin1StringView(expected)));
}

// Reads an optional key of one kind into `out`; false when the key holds another kind.
bool readBool(const JsonValue& value, std::optional<bool>& out)
{
    if (value.isBool())
        out = value.isTrue();
    return value.isBool() || value.isAbsent();
}

// An explicit null keeps "not set" apart from false in the written map.
JsonValue orNull(const std::optional<bool>& value)
{
    return value ? JsonValue(*value) : JsonValue(nullptr);
}

} // namespace

Result<ListenerSettings> ListenerSettings::fromJson(const JsonMap& map)
{
    const QLatin1StringView updatedKey("updatedAt"), favoritesKey("favoriteIds"), scheduleEnabledKey("scheduleEnabled"),
        scheduleKey("schedule"), autoPlayKey("autoPlayEnabled"), localeKey("localeCode"), volumeKey("volume"),
        chatKey("liveChatVisible");
    Fields f;

    const JsonValue& updated = map.value(updatedKey);
    // Only the kind is checked: a text passes whatever it says, and what asDate makes of it is
    // stored without a failure.
    if (!updated.isString() && !updated.isAbsent())
        return wrongKind(updatedKey, updated, "a text");
    f.updatedAt = JsonCoerce::asDate(updated);

    const JsonValue& favorites = map.value(favoritesKey);
    if (favorites.kind() == JsonValue::Kind::Array) {
        for (const QJsonValue& element : favorites.toQJsonValue().toArray()) {
            const std::optional<qint64> id = JsonCoerce::asOptionalInt(element);
            // An id that is unreadable or not above 0 is left out without failing the list: [4, 0,
            // -1] keeps only 4.
            if (id && *id > 0)
                f.favoriteIds.append(*id);
        }
    } else if (!favorites.isAbsent()) {
        return wrongKind(favoritesKey, favorites, "a list");
    }

    const JsonValue& scheduleEnabled = map.value(scheduleEnabledKey);
    // This field is a plain bool and not an optional, so readBool does not fit; an absent key
    // leaves the default true in place.
    if (scheduleEnabled.isBool())
        f.scheduleEnabled = scheduleEnabled.isTrue();
    else if (!scheduleEnabled.isAbsent())
        return wrongKind(scheduleEnabledKey, scheduleEnabled, "a boolean");

    const JsonValue& schedule = map.value(scheduleKey);
    if (schedule.kind() == JsonValue::Kind::Array) {
        for (const QJsonValue& element : schedule.toQJsonValue().toArray()) {
            // An element that is no object is skipped, but an object that ScheduleItem refuses
            // fails the settings as a whole.
            if (!element.isObject())
                continue;
            Result<ScheduleItem> item = ScheduleItem::fromJson(JsonMap::fromJsonObject(element.toObject()));
            if (!item)
                return SettingsResult::failure(item.error());
            f.schedule.append(std::move(item).value());
        }
    } else if (!schedule.isAbsent()) {
        return wrongKind(scheduleKey, schedule, "a list");
    }

    if (!readBool(map.value(autoPlayKey), f.autoPlayEnabled))
        return wrongKind(autoPlayKey, map.value(autoPlayKey), "a boolean");
    // Unlike the other keys, this one has no check of its kind: asOptionalInt alone decides
    // between an id and nothing.
    f.autoPlayStationId = JsonCoerce::asOptionalInt(map.value(QLatin1StringView("autoPlayStationId")));

    const JsonValue& locale = map.value(localeKey);
    if (locale.isString())
        f.localeCode = locale.text();
    else if (!locale.isAbsent())
        return wrongKind(localeKey, locale, "a text");

    const JsonValue& volume = map.value(volumeKey);
    // The number is taken as it comes; no range is applied here.
    if (volume.isNumber())
        f.volume = volume.number();
    else if (!volume.isAbsent())
        return wrongKind(volumeKey, volume, "a number");

    if (!readBool(map.value(chatKey), f.liveChatVisible))
        return wrongKind(chatKey, map.value(chatKey), "a boolean");
    return ListenerSettings(std::move(f));
}

JsonMap ListenerSettings::toJson() const
{
    QJsonArray favorites;
    for (qint64 id : f.favoriteIds)
        favorites.append(id);
    QJsonArray schedule;
    for (const ScheduleItem& item : f.schedule)
        schedule.append(item.toCloudJson().toJsonObject());

    JsonMap map;
    // Matches the nine appends below, which also fix the order of the keys.
    map.reserve(9);
    // An unset time is filled in for the written map only. The object stays without one, so two
    // calls on the same settings can write different times.
    map.append(QStringLiteral("updatedAt"), f.updatedAt.value_or(Timestamp::nowUtc()).toIso8601());
    map.append(QStringLiteral("favoriteIds"), favorites);
    map.append(QStringLiteral("scheduleEnabled"), f.scheduleEnabled);
    map.append(QStringLiteral("schedule"), schedule);
    map.append(QStringLiteral("autoPlayEnabled"), orNull(f.autoPlayEnabled));
    // Both branches are spelled out as JsonValue because a conditional needs one common type,
    // which a qint64 and nullptr do not have.
    map.append(QStringLiteral("autoPlayStationId"),
        f.autoPlayStationId ? JsonValue(*f.autoPlayStationId) : JsonValue(nullptr));
    map.append(QStringLiteral("localeCode"), f.localeCode ? JsonValue(*f.localeCode) : JsonValue(nullptr));
    map.append(QStringLiteral("volume"), f.volume ? JsonValue(*f.volume) : JsonValue(nullptr));
    map.append(QStringLiteral("liveChatVisible"), orNull(f.liveChatVisible));
    return map;
}
