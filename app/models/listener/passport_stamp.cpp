/*
 * Reads, updates and writes the stamps that add up a listener's plays of a station. Lists go from
 * and to JSON text through fromJson and toJson, one stamp at a time. A first play makes a new
 * stamp, and a later one returns a changed copy, leaving the old stamp as it was. Seconds are
 * limited both when they are read and when a play is added, so a total stays between 0 and
 * maxSeconds from one play to the next.
 */
#include "models/listener/passport_stamp.h"

#include "models/json_coerce.h"

#include <QJsonDocument>

namespace {

using StampResult = Result<PassportStamp>;

// The lower-camel key, or its capitalised spelling when the first is missing or null.
const JsonValue& either(const JsonMap& map, QLatin1StringView key)
{
    const JsonValue& value = map.value(key);
    if (!value.isAbsent())
        return value;
    // Only the first letter changes: "logoUrl" becomes "LogoUrl". The key must not be empty, as
    // its first character is written to.
    QString capitalised = key.toString();
    capitalised[0] = capitalised[0].toUpper();
    return map.value(capitalised);
}

// An absent key succeeds and leaves `out` unset; `error` is filled only when the result is false.
bool readText(const JsonMap& map, QLatin1StringView key, std::optional<QString>& out, QString& error)
{
    const JsonValue& value = either(map, key);
    if (value.isString()) {
        out = value.text();
        return true;
    }
    if (value.isAbsent())
        return true;
    error = QStringLiteral("passport stamp: \"%1\" is a %2, not a text").arg(key, QLatin1StringView(value.kindName()));
    return false;
}

// An unset text leaves its key out instead of writing null; fromJson reads both the same way.
void appendText(JsonMap& map, const QString& key, const std::optional<QString>& value)
{
    if (value)
        map.append(key, *value);
}

void appendInstant(JsonMap& map, const QString& key, const std::optional<Timestamp>& value)
{
    // Converted to UTC first, so the text does not depend on the offset the instant was held in.
    if (value)
        map.append(key, value->toUtc().toIso8601());
}

} // namespace

Result<PassportStamp> PassportStamp::fromJson(const JsonMap& map)
{
    Fields f;
    f.stationId = JsonCoerce::asInt(either(map, QLatin1StringView("stationId")));
    QString error;
    // The chain stops at the first text that fails, so `error` speaks of that key and later ones
    // are not read.
    if (!readText(map, QLatin1StringView("name"), f.name, error)
        || !readText(map, QLatin1StringView("logoUrl"), f.logoUrl, error)
        || !readText(map, QLatin1StringView("country"), f.country, error)
        || !readText(map, QLatin1StringView("genre"), f.genre, error)
        || !readText(map, QLatin1StringView("city"), f.city, error))
        return StampResult::failure(error);
    f.firstPlayedAt = JsonCoerce::asDate(either(map, QLatin1StringView("firstPlayedAt")));
    f.lastPlayedAt = JsonCoerce::asDate(either(map, QLatin1StringView("lastPlayedAt")));
    // Within the stamps' own limit, whatever the stored text says: the totals add the seconds up.
    f.seconds = std::clamp<qint64>(JsonCoerce::asInt(either(map, QLatin1StringView("seconds"))), 0, maxSeconds);
    return PassportStamp(std::move(f));
}

Result<QList<PassportStamp>> PassportStamp::listFromJsonText(const QString& text)
{
    using ListResult = Result<QList<PassportStamp>>;
    // Blank text means no stamps yet; without this test it would fail below, as it is not valid
    // JSON.
    if (text.trimmed().isEmpty())
        return QList<PassportStamp>();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // A syntax error leaves a null document, which is no array either, so this one test covers
    // both broken text and another top-level kind.
    if (!document.isArray())
        return ListResult::failure(QStringLiteral("passport stamps: not a JSON array"));
    QList<PassportStamp> stamps;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            continue;
        Result<PassportStamp> stamp = fromJson(JsonMap::fromJsonObject(element.toObject()));
        if (!stamp)
            return ListResult::failure(stamp.error());
        // fromJson lets a stamp without a usable station id pass; it is dropped here without
        // failing the list.
        if (stamp.value().stationId() > 0)
            stamps.append(std::move(stamp).value());
    }
    return stamps;
}

namespace {

// A negative count adds nothing (-5 becomes 0), and a longer play counts as maxSecondsPerCall.
// Both firstPlay and played go through here.
qint64 secondsOfOnePlay(qint64 seconds)
{
    return std::clamp<qint64>(seconds, 0, PassportStamp::maxSecondsPerCall);
}

// A kept value wins even when it is an empty text; the station fills in only what is unset, so a
// later change of its name does not reach the stamp.
std::optional<QString> orStation(const std::optional<QString>& kept, const std::optional<QString>& current)
{
    return kept ? kept : current;
}

} // namespace

PassportStamp PassportStamp::firstPlay(const Station& station, qint64 seconds, Timestamp now)
{
    Fields f;
    f.stationId = station.id();
    f.name = station.name();
    f.logoUrl = station.logoUrl();
    f.country = station.country();
    f.genre = station.genre();
    // One instant serves as first and last play. The city is not filled in here and stays unset.
    f.firstPlayedAt = now;
    f.lastPlayedAt = now;
    f.seconds = secondsOfOnePlay(seconds);
    return PassportStamp(std::move(f));
}

PassportStamp PassportStamp::played(const Station& station, qint64 seconds, Timestamp now) const
{
    // The copy carries over what is not set below, such as the station id and the city. The id is
    // not compared with the station's, so the caller has to pass the station this stamp belongs
    // to.
    Fields next = f;
    next.name = orStation(f.name, std::optional<QString>(station.name()));
    next.logoUrl = orStation(f.logoUrl, station.logoUrl());
    next.country = orStation(f.country, station.country());
    next.genre = orStation(f.genre, station.genre());
    // A stamp that was read without a first instant takes this play as its first.
    next.firstPlayedAt = f.firstPlayedAt.value_or(now);
    next.lastPlayedAt = now;
    // The play is limited before the sum is: with 100 seconds kept, a play of -5 leaves 100 and
    // does not shorten the total.
    next.seconds = std::clamp<qint64>(f.seconds + secondsOfOnePlay(seconds), 0, maxSeconds);
    return PassportStamp(std::move(next));
}

QString PassportStamp::listToJsonText(const QList<PassportStamp>& stamps)
{
    QString out(1, u'[');
    for (const PassportStamp& stamp : stamps) {
        // The opening bracket alone makes the size 1, so a larger size means a stamp is already
        // written and a comma is due. An empty list gives "[]".
        if (out.size() > 1)
            out.append(u',');
        stamp.toJson().writeJson(out);
    }
    out.append(u']');
    return out;
}

JsonMap PassportStamp::toJson() const
{
    JsonMap map;
    // Nine keys at most: the station id and the seconds are written every time, the other seven
    // only when set.
    map.reserve(9);
    map.append(QStringLiteral("stationId"), f.stationId);
    appendText(map, QStringLiteral("name"), f.name);
    appendText(map, QStringLiteral("logoUrl"), f.logoUrl);
    appendText(map, QStringLiteral("country"), f.country);
    appendText(map, QStringLiteral("genre"), f.genre);
    appendText(map, QStringLiteral("city"), f.city);
    appendInstant(map, QStringLiteral("firstPlayedAt"), f.firstPlayedAt);
    appendInstant(map, QStringLiteral("lastPlayedAt"), f.lastPlayedAt);
    map.append(QStringLiteral("seconds"), f.seconds);
    return map;
}
