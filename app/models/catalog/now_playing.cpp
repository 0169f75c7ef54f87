/*
 * Reads the now-playing fields from JSON, passing each through `text` so that missing, blank and
 * non-text values all become absent.
 */
#include "models/catalog/now_playing.h"

namespace {

// "  Jazz Hour " gives "Jazz Hour"; "   " and the number 5 both give absent.
std::optional<QString> text(const JsonMap& map, QLatin1StringView key)
{
    const JsonValue& v = map.value(key);
    if (!v.isString())
        return std::nullopt;
    QString trimmed = v.text().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

NowPlayingInfo NowPlayingInfo::fromJson(const JsonMap& map)
{
    Fields f;
    f.program = text(map, QLatin1StringView("program"));
    f.host = text(map, QLatin1StringView("host"));
    f.track = text(map, QLatin1StringView("track"));
    f.artist = text(map, QLatin1StringView("artist"));
    f.title = text(map, QLatin1StringView("title"));
    f.artworkUrl = text(map, QLatin1StringView("artworkUrl"));
    return NowPlayingInfo(std::move(f));
}

NowPlayingInfo NowPlayingInfo::fromJson(const QJsonObject& map)
{
    // Converts first, so both input types follow the same rules.
    return fromJson(JsonMap::fromJsonObject(map));
}
