/*
 * Reads a programme entry from JSON, with both overloads ending in the JsonMap one, where the
 * first text key of the wrong kind fails the entry and the weekday is coerced instead of checked.
 */
#include "models/catalog/station_program.h"

#include "models/json_coerce.h"

namespace {

bool readText(const JsonMap& map, QLatin1StringView key, std::optional<QString>& out, QString& error)
{
    const JsonValue& v = map.value(key);
    if (v.isString()) {
        out = v.text();
        return true;
    }
    if (v.isAbsent()) {
        // Null counts as missing, and the reset drops whatever out held before.
        out.reset();
        return true;
    }
    error = QStringLiteral("program: \"%1\" is a %2, not a text").arg(key, QLatin1StringView(v.kindName()));
    return false;
}

} // namespace

Result<StationProgram> StationProgram::fromJson(const JsonMap& map)
{
    Fields f;
    QString error;
    std::optional<QString> title, startTime;
    if (!readText(map, QLatin1StringView("title"), title, error)
        || !readText(map, QLatin1StringView("host"), f.host, error)
        || !readText(map, QLatin1StringView("startTime"), startTime, error)
        || !readText(map, QLatin1StringView("endTime"), f.endTime, error))
        return Result<StationProgram>::failure(error);
    // A missing title or start time becomes an empty text, while host and endTime stay absent.
    f.title = title.value_or(QString());
    f.startTime = startTime.value_or(QString());
    f.weekday = JsonCoerce::asInt(map.value(QLatin1StringView("weekday")));
    return StationProgram(std::move(f));
}

Result<StationProgram> StationProgram::fromJson(const QJsonObject& map)
{
    return fromJson(JsonMap::fromJsonObject(map));
}
