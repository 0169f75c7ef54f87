/*
 * Reads stations from JSON, writes them back and turns their addresses into absolute ones. Reading
 * fills a Fields, which then sits behind a pointer to const, so a changed station is made by
 * copying the Fields into a new one. The play address passes through `playable` while reading and
 * may stay a bare path such as "/s/7"; the origin is put in front only when a resolved address is
 * asked for.
 */
#include "models/station.h"

#include "models/json_coerce.h"
#include "models/service_origin.h"
#include "util/country_names.h"

namespace {

// The literals' text is laid out at compile time, so toJson does not build it again for each
// station.
const QString keyId = QStringLiteral("id");
const QString keyName = QStringLiteral("name");
const QString keyShortName = QStringLiteral("shortName");
const QString keyPlayUrl = QStringLiteral("playUrl");
const QString keyLogoUrl = QStringLiteral("logoUrl");
const QString keyGenre = QStringLiteral("genre");
const QString keyCountry = QStringLiteral("country");
const QString keyPlayCount = QStringLiteral("playCount");
const QString keyHls = QStringLiteral("hls");
const QString keySecure = QStringLiteral("secure");
const QString keyHasVideo = QStringLiteral("hasVideo");
const QString keyVideoKind = QStringLiteral("videoKind");
const QString keyVideoPlayUrl = QStringLiteral("videoPlayUrl");
const QString keyYoutubeId = QStringLiteral("youtubeId");
const QString keyCreatedAt = QStringLiteral("createdAt");

// One shared empty record, made on first use, gives default stations a valid `d` without an
// allocation each.
const std::shared_ptr<const Station::Fields>& emptyFields()
{
    static const auto empty = std::make_shared<const Station::Fields>();
    return empty;
}

// A text field: a text is taken as it comes, missing or null give absent, anything else fails.
bool readText(const JsonMap& map, QLatin1StringView key, std::optional<QString>& out, QString& error)
{
    const JsonValue& v = map.value(key);
    if (v.isString()) {
        out = v.text();
        return true;
    }
    if (v.isAbsent()) {
        out.reset();
        return true;
    }
    error = QStringLiteral("station: \"%1\" is a %2, not a text").arg(key, QLatin1StringView(v.kindName()));
    return false;
}

// True for absent, empty or whitespace-only text.
bool isBlank(const std::optional<QString>& text)
{
    return !text || QStringView(*text).trimmed().isEmpty();
}

// Keeps the key in the output with a null when there is no text.
JsonValue optionalText(const std::optional<QString>& text)
{
    return text ? JsonValue(*text) : JsonValue(nullptr);
}

} // namespace

Station::Station()
    : d(emptyFields())
{
}

Station::Station(Fields fields)
    : d(std::make_shared<const Fields>(std::move(fields)))
{
}

// A text key of the wrong kind fails the station; numbers and dates go through JsonCoerce, and the
// flags have defaults.
Result<Station> Station::fromJson(const JsonMap& map, bool maskOriginals)
{
    Fields f;
    QString error;
    f.id = JsonCoerce::asInt(map.value(QLatin1StringView("id")));

    std::optional<QString> playUrl;
    if (!readText(map, QLatin1StringView("playUrl"), playUrl, error))
        return Result<Station>::failure(error);
    QString raw = playUrl ? playUrl->trimmed() : QString();
    // streamUrl is looked at only when playUrl is missing or blank, so a streamUrl of the wrong
    // kind does no harm beside a usable playUrl.
    if (raw.isEmpty()) {
        std::optional<QString> streamUrl;
        if (!readText(map, QLatin1StringView("streamUrl"), streamUrl, error))
            return Result<Station>::failure(error);
        raw = streamUrl ? streamUrl->trimmed() : QString();
    }

    std::optional<QString> name;
    std::optional<QString> country;
    // The chain stops at the first key that fails, so `error` describes that one.
    if (!readText(map, QLatin1StringView("name"), name, error)
        || !readText(map, QLatin1StringView("shortName"), f.shortName, error)
        || !readText(map, QLatin1StringView("logoUrl"), f.logoUrl, error)
        || !readText(map, QLatin1StringView("genre"), f.genre, error)
        || !readText(map, QLatin1StringView("country"), country, error)
        || !readText(map, QLatin1StringView("videoKind"), f.videoKind, error)
        || !readText(map, QLatin1StringView("videoPlayUrl"), f.videoPlayUrl, error)
        || !readText(map, QLatin1StringView("youtubeId"), f.youtubeId, error))
        return Result<Station>::failure(error);
    f.name = name.value_or(QString());

    // Only the stored address may be masked; `raw` stays as it came because the HLS test below
    // still needs it.
    f.playUrl = playable(f.id, raw, maskOriginals);
    f.country = CountryNames::normalize(country);
    f.playCount = JsonCoerce::asInt(map.value(QLatin1StringView("playCount")));

    const JsonValue& createdAt = map.value(QLatin1StringView("createdAt"));
    // The capitalised key is consulted only when the usual one is absent, not when its value
    // cannot be read as a date.
    f.createdAt = JsonCoerce::asDate(createdAt.isAbsent() ? map.value(QLatin1StringView("CreatedAt")) : createdAt);

    // Tests `raw`, not f.playUrl: a masked station 7 stores "/s/7", which no longer shows the
    // ".m3u8" ending.
    f.hls = map.value(QLatin1StringView("hls")).isTrue() || raw.contains(QLatin1StringView(".m3u8"), Qt::CaseInsensitive);
    // Secure unless the key says false; a missing key counts as secure.
    f.secure = !map.value(QLatin1StringView("secure")).isFalse();
    // A video address or YouTube id outweighs a false flag.
    f.hasVideo = map.value(QLatin1StringView("hasVideo")).isTrue() || !isBlank(f.videoPlayUrl) || !isBlank(f.youtubeId);
    return Station(std::move(f));
}

Result<Station> Station::fromJson(const QJsonObject& map, bool maskOriginals)
{
    return fromJson(JsonMap::fromJsonObject(map), maskOriginals);
}

// All or nothing: one element that is not an object, or one station that fails, fails the whole
// list.
Result<QList<Station>> Station::listFromJson(const QJsonArray& array, bool maskOriginals)
{
    QList<Station> stations;
    stations.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return Result<QList<Station>>::failure(QStringLiteral("station: a list element is not an object"));
        Result<Station> station = fromJson(element.toObject(), maskOriginals);
        if (!station)
            return Result<QList<Station>>::failure(station.error());
        stations.append(std::move(station).value());
    }
    return stations;
}

JsonMap Station::toJson() const
{
    JsonMap map;
    // Eleven keys are always written and four only when present.
    map.reserve(15);
    map.append(keyId, d->id);
    map.append(keyName, d->name);
    map.append(keyShortName, optionalText(d->shortName));
    map.append(keyPlayUrl, d->playUrl);
    map.append(keyLogoUrl, optionalText(d->logoUrl));
    map.append(keyGenre, optionalText(d->genre));
    map.append(keyCountry, optionalText(d->country));
    map.append(keyPlayCount, d->playCount);
    map.append(keyHls, d->hls);
    map.append(keySecure, d->secure);
    map.append(keyHasVideo, d->hasVideo);
    // From here on absent values are left out, unlike the nulls above.
    if (d->videoKind)
        map.append(keyVideoKind, *d->videoKind);
    if (d->videoPlayUrl)
        map.append(keyVideoPlayUrl, *d->videoPlayUrl);
    if (d->youtubeId)
        map.append(keyYoutubeId, *d->youtubeId);
    if (d->createdAt)
        map.append(keyCreatedAt, d->createdAt->toUtc().toIso8601());
    return map;
}

// The order of the tests decides. With id 7, "/live" stays; an outside address becomes "/s/7" when
// masking and stays otherwise; an empty one becomes "/s/7" either way. Empty with id 0 gives an
// empty text.
QString Station::playable(qint64 id, const QString& raw, bool maskOriginals)
{
    if (raw.startsWith(u'/'))
        return raw;
    // An address with "/s/" anywhere in it is kept even when masking.
    if (raw.contains(QLatin1StringView("/s/")))
        return raw;
    if (maskOriginals && id >= 1)
        return QStringLiteral("/s/") + QString::number(id);
    if (!raw.isEmpty())
        return raw;
    if (id >= 1)
        return QStringLiteral("/s/") + QString::number(id);
    return QString();
}

QString Station::absolute(const QString& address)
{
    return absolute(address, ServiceOrigin::current());
}

// Only addresses starting with "/" get the origin; others come back trimmed. With an empty origin
// the bare path is returned.
QString Station::absolute(const QString& address, const QString& origin)
{
    const QString trimmed = address.trimmed();
    if (!trimmed.startsWith(u'/'))
        return trimmed;
    QStringView base(origin);
    // Avoids a double slash where origin and path meet.
    if (base.endsWith(u'/'))
        base.chop(1);
    return base.toString() + trimmed;
}

QString Station::resolvedStreamUrl() const
{
    return absolute(d->playUrl);
}

std::optional<QString> Station::resolvedVideoPlayUrl() const
{
    if (!d->videoPlayUrl)
        return std::nullopt;
    const QString trimmed = d->videoPlayUrl->trimmed();
    // A blank address counts as none, so callers need not test for empty text.
    if (trimmed.isEmpty())
        return std::nullopt;
    return absolute(trimmed);
}

Station Station::withResolvedUrl() const
{
    // The shared fields are const, so a copy is changed and this station keeps its own addresses.
    Fields f = *d;
    f.playUrl = resolvedStreamUrl();
    f.videoPlayUrl = resolvedVideoPlayUrl();
    return Station(std::move(f));
}

bool Station::isYouTubeVideo() const
{
    // The kind is compared without regard to case; a non-empty id below is enough even when the
    // kind says something else.
    if (d->videoKind && d->videoKind->toLower() == u"youtube")
        return true;
    return d->youtubeId && !d->youtubeId->isEmpty();
}
