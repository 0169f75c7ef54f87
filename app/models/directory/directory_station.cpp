/*
 * Reads community directory stations from JSON, checks and tidies them, and converts them to the
 * offline JSON form and to the Station record. Both the server's list and a stored object go
 * through fromJson, so toJson has to write what fromJson accepts. Checking the addresses comes
 * before anything that calls playAddress, because that method simply prefers a non-empty resolved
 * address.
 */
#include "models/directory/directory_station.h"

#include "models/json_coerce.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>
#include <QUuid>

namespace {

// A text, or null/absent as empty; any other kind is a reading failure named after the key.
bool readText(const QJsonObject& object, const char* key, QString& out, QString& error)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // The output is left as it was, which is empty for the fresh fields that fromJson passes in.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString()) {
        error = QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key));
        return false;
    }
    out = value.toString().trimmed();
    return true;
}

bool isWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// Keeps the order of first appearance and compares with case: "rock, jazz,,rock" gives "rock" and
// "jazz", while "Rock" would be a tag of its own.
QStringList tagsOf(const QString& text)
{
    QStringList tags;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString tag = part.trimmed();
        if (!tag.isEmpty() && !tags.contains(tag))
            tags.append(tag);
    }
    return tags;
}

} // namespace

QString DirectoryStation::canonicalUuid(const QString& text)
{
    // Only the 36-character form: QUuid reads past trailing text, which must not reach a path.
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 36)
        return QString();
    // Writing the parsed uuid out again and comparing it with the input proves that the whole text
    // was read. Case is ignored in the comparison, so upper-case input is accepted and returned in
    // lower case.
    const QUuid uuid = QUuid::fromString(trimmed);
    const QString canonical = uuid.toString(QUuid::WithoutBraces);
    return uuid.isNull() || canonical.compare(trimmed, Qt::CaseInsensitive) != 0 ? QString() : canonical;
}

Result<DirectoryStation> DirectoryStation::fromJson(const QJsonObject& object)
{
    DirectoryStation s;
    QString error;
    QString uuid;
    QString tags;
    // The chain stops at the first key of a wrong kind, so the error names that key and later keys
    // are not read.
    const bool texts = readText(object, "stationuuid", uuid, error) && readText(object, "name", s.name, error)
        && readText(object, "url", s.url, error) && readText(object, "url_resolved", s.resolvedUrl, error)
        && readText(object, "homepage", s.homepage, error) && readText(object, "favicon", s.favicon, error)
        && readText(object, "tags", tags, error) && readText(object, "country", s.country, error)
        && readText(object, "countrycode", s.countryCode, error) && readText(object, "language", s.language, error)
        && readText(object, "codec", s.codec, error);
    if (!texts)
        return Result<DirectoryStation>::failure(error);
    s.uuid = canonicalUuid(uuid);
    if (s.uuid.isEmpty())
        return Result<DirectoryStation>::failure(QStringLiteral("no valid \"stationuuid\""));
    // An unusable resolved address is dropped first, so that the next check can tell whether a
    // playable address remains. A bad "url" is tolerated as long as the resolved one is good.
    if (!isWebAddress(s.resolvedUrl))
        s.resolvedUrl.clear();
    if (!isWebAddress(s.url) && s.resolvedUrl.isEmpty())
        return Result<DirectoryStation>::failure(QStringLiteral("no http(s) address for %1").arg(s.uuid));
    if (!isWebAddress(s.favicon))
        s.favicon.clear();
    if (s.name.isEmpty())
        s.name = QUrl(s.playAddress()).host();
    s.tags = tagsOf(tags);
    s.countryCode = s.countryCode.toUpper();
    s.bitrate = std::max<qint64>(0, JsonCoerce::asInt(object.value(QLatin1String("bitrate"))));
    s.votes = std::max<qint64>(0, JsonCoerce::asInt(object.value(QLatin1String("votes"))));
    s.clickCount = std::max<qint64>(0, JsonCoerce::asInt(object.value(QLatin1String("clickcount"))));
    // Unlike the counts above, the trend may be negative and is not raised to 0.
    s.clickTrend = JsonCoerce::asInt(object.value(QLatin1String("clicktrend")));
    s.hls = JsonCoerce::asInt(object.value(QLatin1String("hls"))) != 0;
    const QJsonValue check = object.value(QLatin1String("lastcheckok"));
    // A station without a check result counts as working; only a value that is given and coerces
    // to 0 marks it as failed.
    s.lastCheckOk = check.isUndefined() || check.isNull() || JsonCoerce::asInt(check) != 0;
    return s;
}

Result<QList<DirectoryStation>> DirectoryStation::listFromJson(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Result<QList<DirectoryStation>>::failure(parseError.errorString());
    if (!document.isArray())
        return Result<QList<DirectoryStation>>::failure(QStringLiteral("the answer is not a list"));
    const QJsonArray array = document.array();
    QList<DirectoryStation> stations;
    stations.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return Result<QList<DirectoryStation>>::failure(QStringLiteral("a station is not an object"));
        Result<DirectoryStation> station = fromJson(element.toObject());
        // One bad station fails the list with that station's own error, and the stations read
        // before it are discarded.
        if (!station)
            return Result<QList<DirectoryStation>>::failure(station.error());
        stations.append(std::move(station).value());
    }
    return stations;
}

QJsonObject DirectoryStation::toJson() const
{
    // The two flags are written as 1 and 0 because fromJson reads them through asInt, which gives
    // 0 for a JSON true. Tags read by fromJson contain no comma, so the joined text splits back
    // into the same tags.
    return QJsonObject{{QStringLiteral("stationuuid"), uuid}, {QStringLiteral("name"), name},
        {QStringLiteral("url"), url}, {QStringLiteral("url_resolved"), resolvedUrl},
        {QStringLiteral("homepage"), homepage}, {QStringLiteral("favicon"), favicon},
        {QStringLiteral("tags"), tags.join(QLatin1Char(','))}, {QStringLiteral("country"), country},
        {QStringLiteral("countrycode"), countryCode}, {QStringLiteral("language"), language},
        {QStringLiteral("codec"), codec}, {QStringLiteral("bitrate"), bitrate}, {QStringLiteral("votes"), votes},
        {QStringLiteral("clickcount"), clickCount}, {QStringLiteral("clicktrend"), clickTrend},
        {QStringLiteral("hls"), hls ? 1 : 0}, {QStringLiteral("lastcheckok"), lastCheckOk ? 1 : 0}};
}

QString DirectoryStation::playAddress() const
{
    return resolvedUrl.isEmpty() ? url : resolvedUrl;
}

// Carries over only what the Station record is given here; the uuid, votes, codec and bitrate, for
// example, stay behind. The caller chooses the local id.
Station DirectoryStation::toStation(qint64 id) const
{
    Station::Fields f;
    f.id = id;
    f.name = name;
    f.playUrl = playAddress();
    if (!favicon.isEmpty())
        f.logoUrl = favicon;
    // Only the first three tags form the genre: "rock", "jazz", "pop" and "folk" give "rock, jazz,
    // pop".
    if (!tags.isEmpty())
        f.genre = tags.mid(0, 3).join(QStringLiteral(", "));
    if (!country.isEmpty())
        f.country = country;
    f.playCount = clickCount;
    f.hls = hls;
    // Judged by the address that will be played, so an http "url" with an https resolved address
    // counts as secure.
    f.secure = QUrl(f.playUrl).scheme() == QLatin1String("https");
    return Station(std::move(f));
}
