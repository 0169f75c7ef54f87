/*
 * Reads stations from JSON, packs them into shared immutable records, writes them back as a map or
 * as text, and works out the addresses that playback opens. Input flows from the keys found by
 * slotOf through the kind checks and playable into a Fields, which the constructor packs into a
 * Record. A relay path is kept as a flag and rebuilt from the id on output, and the less common
 * fields sit in a separate block reached through rare(). toJson and writeJson produce the same
 * keys in the same order, so a change to one needs the same change in the other.
 */
#include "models/catalog/station.h"

#include "models/catalog/country_names.h"
#include "models/json_coerce.h"
#include "models/recent_answers.h"
#include "models/service_origin.h"

#include <charconv>

namespace {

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

QString relayPathOf(qint64 id)
{
    return QStringLiteral("/s/") + QString::number(id);
}

// Compares digit by digit without building a string. Only the exact form counts, because playUrl()
// later rebuilds it from the id alone: for id 42, "/s/42" matches, while "/s/042" and "/s/42/" do
// not and must be kept as text.
bool isRelayPathOf(qint64 id, QStringView address)
{
    if (id < 1 || !address.startsWith(u"/s/"))
        return false;
    // A qint64 takes at most 20 characters with its sign, so to_chars cannot run out of room and
    // its error code needs no check.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, id);
    const qsizetype n = r.ptr - digits;
    if (address.size() != 3 + n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (address[3 + i] != QLatin1Char(digits[i]))
            return false;
    }
    return true;
}

// The keys that a station reads, found in one pass over the object.
enum Slot {
    SlotId,
    SlotName,
    SlotShortName,
    SlotPlayUrl,
    SlotStreamUrl,
    SlotLogoUrl,
    SlotGenre,
    SlotCountry,
    SlotPlayCount,
    SlotCreatedAt,
    SlotCreatedAtUpper,
    SlotHls,
    SlotSecure,
    SlotHasVideo,
    SlotVideoKind,
    SlotVideoPlayUrl,
    SlotYoutubeId,
    SlotCount
};

// Indexed by Slot, so the order must follow the enum. A new key needs an entry in both and a case
// in slotOf.
constexpr QStringView slotKeys[SlotCount] = {
    u"id",
    u"name",
    u"shortName",
    u"playUrl",
    u"streamUrl",
    u"logoUrl",
    u"genre",
    u"country",
    u"playCount",
    u"createdAt",
    u"CreatedAt",
    u"hls",
    u"secure",
    u"hasVideo",
    u"videoKind",
    u"videoPlayUrl",
    u"youtubeId",
};

// Returns the slot, or -1 for a key that stations do not read.
int slotOf(const QString& key)
{
    // Picks the one candidate by length and first letters, then compares once.
    int candidate = -1;
    switch (key.size()) {
    case 2:
        candidate = SlotId;
        break;
    case 3:
        candidate = SlotHls;
        break;
    case 4:
        candidate = SlotName;
        break;
    case 5:
        candidate = SlotGenre;
        break;
    case 6:
        candidate = SlotSecure;
        break;
    case 7:
        switch (key.front().unicode()) {
        case u'p':
            candidate = SlotPlayUrl;
            break;
        case u'l':
            candidate = SlotLogoUrl;
            break;
        case u'c':
            candidate = SlotCountry;
            break;
        }
        break;
    case 8:
        candidate = SlotHasVideo;
        break;
    case 9:
        switch (key.front().unicode()) {
        case u's':
            // Both keys have nine letters and start with "s"; the second letter, "h" or "t",
            // separates them.
            candidate = key.at(1) == u'h' ? SlotShortName : SlotStreamUrl;
            break;
        case u'p':
            candidate = SlotPlayCount;
            break;
        case u'c':
            candidate = SlotCreatedAt;
            break;
        case u'C':
            candidate = SlotCreatedAtUpper;
            break;
        case u'v':
            candidate = SlotVideoKind;
            break;
        case u'y':
            candidate = SlotYoutubeId;
            break;
        }
        break;
    case 12:
        candidate = SlotVideoPlayUrl;
        break;
    }
    // The full comparison rejects keys that only share the length: "city" picks SlotName above and
    // ends as -1.
    return candidate >= 0 && QStringView(key) == slotKeys[candidate] ? candidate : -1;
}

// A text key holds a text, or nothing (missing or null); any other kind fails the record.
bool checkText(const JsonValue* v, int slot, QString& error)
{
    // The pointer is null when the key never occurred in the object.
    if (!v || v->isAbsent() || v->isString())
        return true;
    error = QStringLiteral("station: \"%1\" is a %2, not a text").arg(slotKeys[slot], QLatin1StringView(v->kindName()));
    return false;
}

// The view owns no text, so the JSON value must outlive it. A wrong kind looks the same as a
// missing key here, which is why checkText runs first.
QStringView textOf(const JsonValue* v)
{
    return v && v->isString() ? v->textView() : QStringView();
}

// A text field: the text as it comes, absent when missing or null.
bool readText(const JsonValue* v, int slot, std::optional<QString>& out, QString& error)
{
    if (!checkText(v, slot, error))
        return false;
    if (v && v->isString())
        out = v->text();
    return true;
}

// A missing flag counts as off, and a flag of the wrong kind does not fail the station as a text
// key would.
bool isTrue(const JsonValue* v)
{
    return v && v->isTrue();
}

// Whether the address names an HLS playlist: ".m3u8" in any letter case.
bool mentionsM3u8(QStringView address)
{
    const qsizetype n = address.size();
    const QChar* p = address.data();
    // The bound keeps p[i + 4] inside the text; an address shorter than five characters skips the
    // loop.
    for (qsizetype i = 0; i + 5 <= n; ++i) {
        if (p[i] == u'.' && (p[i + 1] == u'm' || p[i + 1] == u'M') && p[i + 2] == u'3'
            && (p[i + 3] == u'u' || p[i + 3] == u'U') && p[i + 4] == u'8')
            return true;
    }
    return false;
}

bool isBlank(const std::optional<QString>& text)
{
    return !text || QStringView(*text).trimmed().isEmpty();
}

// An absent text becomes a JSON null, so its key still appears in the output.
JsonValue optionalText(const std::optional<QString>& text)
{
    return text ? JsonValue(*text) : JsonValue(nullptr);
}

} // namespace

Station::Station()
{
    // Default stations share this one record, so making one allocates nothing after the first, and
    // the accessors can dereference d without a check.
    static const auto empty = std::make_shared<const Record>();
    d = empty;
}

Station::Station(Fields f)
{
    auto r = std::make_shared<Record>();
    r->id = f.id;
    r->playCount = f.playCount;
    r->name = std::move(f.name);
    // Must be decided while f.playUrl still holds the address, since it is cleared or moved away
    // below.
    r->relayPlayUrl = isRelayPathOf(f.id, f.playUrl);
    r->logoUrl = CompactText(f.logoUrl);
    r->genre = std::move(f.genre);
    r->country = std::move(f.country);
    if (f.createdAt) {
        // The flag tells an absent date from one at the epoch, whose microsecond count is also 0.
        r->hasCreatedAt = true;
        r->createdAtMicros = f.createdAt->microsSinceEpoch();
        r->createdAtUtc = f.createdAt->isUtc();
    }
    r->hls = f.hls;
    r->secure = f.secure;
    r->hasVideo = f.hasVideo;
    // Clearing the relay path first lets the next test skip the extra block: id 7 with "/s/7" and
    // no short name or video fields allocates no Rare.
    if (r->relayPlayUrl)
        f.playUrl.clear();
    // The initializers are positional and must follow the order of the members in Rare.
    if (!f.playUrl.isEmpty() || f.shortName || f.videoKind || f.videoPlayUrl || f.youtubeId)
        r->rare = std::make_unique<const Rare>(Rare{std::move(f.playUrl), std::move(f.shortName),
            std::move(f.videoKind), std::move(f.videoPlayUrl), std::move(f.youtubeId)});
    d = std::move(r);
}

// The reference points into this station's record or to the static block, so it must not be kept
// longer than the record lives.
const Station::Rare& Station::rare() const
{
    static const Rare none;
    return d->rare ? *d->rare : none;
}

QString Station::playUrl() const
{
    return d->relayPlayUrl ? relayPathOf(d->id) : rare().playUrl;
}

// The reverse of the constructor, with the relay path written out again. The values are positional
// and must follow the declaration order of Fields.
Station::Fields Station::fields() const
{
    const Rare& r = rare();
    return Fields{d->id, d->name, r.shortName, playUrl(), logoUrl(), d->genre, d->country, d->playCount, createdAt(),
        d->hls, d->secure, d->hasVideo, r.videoKind, r.videoPlayUrl, r.youtubeId};
}

Result<Station> Station::fromJson(const JsonMap& map, bool maskOriginals)
{
    // One pass over the object; a key given twice counts with its last value.
    const JsonValue* slot[SlotCount] = {};
    for (const JsonMap::Field& field : map.fields()) {
        const int i = slotOf(field.first);
        if (i >= 0)
            slot[i] = &field.second;
    }
    // Stands in for keys that were not found, because JsonCoerce is handed a reference rather than
    // a pointer.
    static const JsonValue missing;
    const auto value = [&slot](int i) -> const JsonValue& { return slot[i] ? *slot[i] : missing; };

    Fields f;
    QString error;
    f.id = JsonCoerce::asInt(value(SlotId));

    if (!checkText(slot[SlotPlayUrl], SlotPlayUrl, error))
        return Result<Station>::failure(error);
    // streamUrl counts only when playUrl is missing, null or blank; otherwise it is not even
    // checked, and a wrong kind there does no harm.
    QStringView raw = textOf(slot[SlotPlayUrl]).trimmed();
    if (raw.isEmpty()) {
        if (!checkText(slot[SlotStreamUrl], SlotStreamUrl, error))
            return Result<Station>::failure(error);
        raw = textOf(slot[SlotStreamUrl]).trimmed();
    }

    // The chain stops at the first key of the wrong kind, whose message becomes the failure. Genre
    // and country are only checked here and converted further down.
    std::optional<QString> name;
    if (!readText(slot[SlotName], SlotName, name, error)
        || !readText(slot[SlotShortName], SlotShortName, f.shortName, error)
        || !readText(slot[SlotLogoUrl], SlotLogoUrl, f.logoUrl, error) || !checkText(slot[SlotGenre], SlotGenre, error)
        || !checkText(slot[SlotCountry], SlotCountry, error)
        || !readText(slot[SlotVideoKind], SlotVideoKind, f.videoKind, error)
        || !readText(slot[SlotVideoPlayUrl], SlotVideoPlayUrl, f.videoPlayUrl, error)
        || !readText(slot[SlotYoutubeId], SlotYoutubeId, f.youtubeId, error))
        return Result<Station>::failure(error);
    if (name)
        f.name = std::move(*name);

    // Judged on the raw address, because playable may replace it with a relay path that no longer
    // shows ".m3u8".
    f.hls = isTrue(slot[SlotHls]) || mentionsM3u8(raw);
    f.playUrl = playable(f.id, raw, maskOriginals);
    if (slot[SlotGenre] && slot[SlotGenre]->isString()) {
        // One cache per thread needs no lock. The view is turned into a QString only when the
        // cache calls the lambda.
        thread_local RecentAnswers<QString> genres;
        const QStringView genre = slot[SlotGenre]->textView();
        f.genre = genres.answer(genre, [genre] { return genre.toString(); });
    }
    if (slot[SlotCountry] && slot[SlotCountry]->isString())
        f.country = CountryNames::normalize(slot[SlotCountry]->textView());
    f.playCount = JsonCoerce::asInt(value(SlotPlayCount));
    // The capitalised key is used only when "createdAt" is missing or null.
    f.createdAt
        = JsonCoerce::asDate(value(SlotCreatedAt).isAbsent() ? value(SlotCreatedAtUpper) : value(SlotCreatedAt));
    // Secure unless the key says false outright; a missing key leaves it on.
    f.secure = !(slot[SlotSecure] && slot[SlotSecure]->isFalse());
    // A video address or id that is not blank implies video, even when the flag is false or
    // missing.
    f.hasVideo = isTrue(slot[SlotHasVideo]) || !isBlank(f.videoPlayUrl) || !isBlank(f.youtubeId);
    return Station(std::move(f));
}

Result<Station> Station::fromJson(const QJsonObject& map, bool maskOriginals)
{
    return fromJson(JsonMap::fromJsonObject(map), maskOriginals);
}

Result<QList<Station>> Station::listFromJson(const QJsonArray& array, bool maskOriginals)
{
    QList<Station> stations;
    stations.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return Result<QList<Station>>::failure(QStringLiteral("station: a list element is not an object"));
        Result<Station> station = fromJson(element.toObject(), maskOriginals);
        // The first unreadable element ends the read, and the stations gathered so far are
        // dropped.
        if (!station)
            return Result<QList<Station>>::failure(station.error());
        stations.append(std::move(station).value());
    }
    return stations;
}

JsonMap Station::toJson() const
{
    JsonMap map;
    // Eleven keys are always written, and up to four more when present: the three video texts and
    // the creation date.
    map.reserve(15);
    map.append(keyId, d->id);
    map.append(keyName, d->name);
    map.append(keyShortName, optionalText(shortName()));
    map.append(keyPlayUrl, playUrl());
    map.append(keyLogoUrl, optionalText(logoUrl()));
    map.append(keyGenre, optionalText(d->genre));
    map.append(keyCountry, optionalText(d->country));
    map.append(keyPlayCount, d->playCount);
    map.append(keyHls, d->hls);
    map.append(keySecure, d->secure);
    map.append(keyHasVideo, d->hasVideo);
    if (videoKind())
        map.append(keyVideoKind, *videoKind());
    if (videoPlayUrl())
        map.append(keyVideoPlayUrl, *videoPlayUrl());
    if (youtubeId())
        map.append(keyYoutubeId, *youtubeId());
    if (const std::optional<Timestamp> created = createdAt())
        map.append(keyCreatedAt, created->toUtc().toIso8601());
    return map;
}

namespace {

// The key comes with its quotes, colon and any leading punctuation, and is appended unescaped, so
// pass only literals.
void writeKey(QString& out, QLatin1StringView quotedKeyAndColon)
{
    out.append(quotedKeyAndColon);
}

void writeText(QString& out, QLatin1StringView key, const QString& text)
{
    writeKey(out, key);
    appendJsonString(out, text);
}

void writeOptionalText(QString& out, QLatin1StringView key, const std::optional<QString>& text)
{
    writeKey(out, key);
    if (text)
        appendJsonString(out, *text);
    else
        out.append(QLatin1StringView("null"));
}

void writeInteger(QString& out, QLatin1StringView key, qint64 value)
{
    writeKey(out, key);
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(QLatin1StringView(buffer, r.ptr - buffer));
}

void writeBool(QString& out, QLatin1StringView key, bool value)
{
    writeKey(out, key);
    out.append(value ? QLatin1StringView("true") : QLatin1StringView("false"));
}

} // namespace

void Station::writeJson(QString& out) const
{
    // The id has to come first: its prefix opens the object, and each later prefix starts with a
    // comma.
    writeInteger(out, QLatin1StringView("{\"id\":"), d->id);
    writeText(out, QLatin1StringView(",\"name\":"), d->name);
    writeOptionalText(out, QLatin1StringView(",\"shortName\":"), shortName());
    if (d->relayPlayUrl) {
        // The prefix leaves the string open for the digits, and the next line closes it: id 42
        // gives "/s/42" in quotes.
        writeInteger(out, QLatin1StringView(",\"playUrl\":\"/s/"), d->id);
        out.append(u'"');
    } else {
        writeText(out, QLatin1StringView(",\"playUrl\":"), rare().playUrl);
    }
    writeOptionalText(out, QLatin1StringView(",\"logoUrl\":"), logoUrl());
    writeOptionalText(out, QLatin1StringView(",\"genre\":"), d->genre);
    writeOptionalText(out, QLatin1StringView(",\"country\":"), d->country);
    writeInteger(out, QLatin1StringView(",\"playCount\":"), d->playCount);
    writeBool(out, QLatin1StringView(",\"hls\":"), d->hls);
    writeBool(out, QLatin1StringView(",\"secure\":"), d->secure);
    writeBool(out, QLatin1StringView(",\"hasVideo\":"), d->hasVideo);
    const Rare& r = rare();
    if (r.videoKind)
        writeText(out, QLatin1StringView(",\"videoKind\":"), *r.videoKind);
    if (r.videoPlayUrl)
        writeText(out, QLatin1StringView(",\"videoPlayUrl\":"), *r.videoPlayUrl);
    if (r.youtubeId)
        writeText(out, QLatin1StringView(",\"youtubeId\":"), *r.youtubeId);
    if (const std::optional<Timestamp> created = createdAt()) {
        // This prefix also opens the quote, which is closed after the date.
        writeKey(out, QLatin1StringView(",\"createdAt\":\""));
        created->toUtc().appendIso8601(out);
        out.append(u'"');
    }
    out.append(u'}');
}

// The order of the tests is the rule. For id 12 an outside address becomes "/s/12" with masking
// and stays without it; an empty one becomes "/s/12" either way. Id -3 keeps its address, and with
// an empty one gets an empty text.
QString Station::playable(qint64 id, QStringView raw, bool maskOriginals)
{
    if (raw.startsWith(u'/'))
        return raw.toString();
    if (raw.contains(u"/s/"))
        return raw.toString();
    if (maskOriginals && id >= 1)
        return relayPathOf(id);
    if (!raw.isEmpty())
        return raw.toString();
    // Reached only with an empty address.
    if (id >= 1)
        return relayPathOf(id);
    return QString();
}

QString Station::absolute(const QString& address)
{
    return absolute(address, ServiceOrigin::current());
}

QString Station::absolute(const QString& address, const QString& origin)
{
    const QString trimmed = address.trimmed();
    if (!trimmed.startsWith(u'/'))
        return trimmed;
    // Without a service (its origin refused) a service path names nothing; as it stands it would
    // name a local file.
    if (origin.trimmed().isEmpty())
        return QString();
    // The path brings its own leading slash, so one at the end of the origin would double it.
    QStringView base(origin);
    if (base.endsWith(u'/'))
        base.chop(1);
    return base.toString() + trimmed;
}

QString Station::resolvedStreamUrl() const
{
    return absolute(playUrl());
}

// A blank address counts as absent. A path without a service origin still gives a present but
// empty text, as absolute returns one.
std::optional<QString> Station::resolvedVideoPlayUrl() const
{
    const std::optional<QString>& video = videoPlayUrl();
    if (!video)
        return std::nullopt;
    const QString trimmed = video->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return absolute(trimmed);
}

// Builds a new record, so the result shares none with this station yet still compares equal to it
// by id.
Station Station::withResolvedUrl() const
{
    Fields f = fields();
    f.playUrl = resolvedStreamUrl();
    f.videoPlayUrl = resolvedVideoPlayUrl();
    return Station(std::move(f));
}

// Either sign is enough: the kind in any letter case, or a non-empty id whatever the kind says.
bool Station::isYouTubeVideo() const
{
    const Rare& r = rare();
    if (r.videoKind && r.videoKind->toLower() == u"youtube")
        return true;
    return r.youtubeId && !r.youtubeId->isEmpty();
}
