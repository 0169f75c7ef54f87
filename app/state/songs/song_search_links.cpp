/*
 * Fills a song's parts into address templates and lets only web addresses through. Everything
 * rests on address(): isUsable() and label() try it with a sample title, and cleaned() filters by
 * isUsable().
 */
#include "state/songs/song_search_links.h"

namespace {

QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QStringList SongSearchLinks::defaults()
{
    return {QStringLiteral("https://duckduckgo.com/?q={query}"),
        QStringLiteral("https://musicbrainz.org/search?query={query}&type=recording"),
        QStringLiteral("https://www.youtube.com/results?search_query={query}")};
}

QUrl SongSearchLinks::address(const QString& pattern, const SongTitleParts& parts)
{
    QString text = pattern.trimmed();
    // Percent-encoding turns braces into %7B and %7D, so an artist named {title} is not filled in
    // again by the next replacement.
    text.replace(QLatin1String("{artist}"), encoded(parts.artist));
    text.replace(QLatin1String("{title}"), encoded(parts.title));
    text.replace(QLatin1String("{query}"), encoded(parts.query));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

bool SongSearchLinks::isUsable(const QString& pattern)
{
    return !address(pattern, SongTitleParts::split(QStringLiteral("Artist - Title"))).isEmpty();
}

QStringList SongSearchLinks::cleaned(const QStringList& patterns)
{
    QStringList kept;
    for (const QString& pattern : patterns) {
        const QString trimmed = pattern.trimmed();
        // Trimming comes before the comparison, so two templates that differ only in outer spaces
        // count as one.
        if (isUsable(trimmed) && !kept.contains(trimmed))
            kept.append(trimmed);
    }
    return kept;
}

QString SongSearchLinks::label(const QString& pattern)
{
    QString host = address(pattern, SongTitleParts::split(QStringLiteral("a"))).host();
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    return host;
}
