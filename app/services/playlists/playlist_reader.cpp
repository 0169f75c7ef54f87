/*
 * Turns a playlist's bytes into entries with a usable address and skipped ones with a reason. read
 * picks the parser for the format; the parsers find titles and addresses in their own syntax and
 * pass them to add, where refusal decides which list an address joins. Numbered or tagged entries
 * without an address go straight to skipped. One bad entry therefore never fails the read; only a
 * missing section or root element, broken XML or an unknown format does. Nothing is kept between
 * calls.
 */
#include "services/playlists/playlist_reader.h"

#include <QMap>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

#include <optional>

namespace {

using Reason = SkippedPlaylistEntry::Reason;

// Why an address cannot be an own station's, or none when it can.
std::optional<Reason> refusal(const QString& address)
{
    // The exported M3U and PLS files hold one address a line.
    if (std::any_of(address.begin(), address.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return Reason::Malformed;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // "C:\music\a.mp3" parses with the drive letter as its scheme.
    if (scheme.isEmpty() || scheme.size() == 1)
        return Reason::LocalPath;
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return Reason::UnsupportedScheme;
    return std::nullopt;
}

// A refused entry is listed by its address, and its title is dropped.
void add(Playlist& playlist, QString title, QString address)
{
    if (const std::optional<Reason> reason = refusal(address))
        playlist.skipped.append({address, *reason});
    else
        playlist.entries.append({std::move(title), std::move(address)});
}

// The few entities ASX files use; an unknown one stays as written.
QString decodeEntities(QString text)
{
    // "&amp;" must stay last: "&amp;lt;" then becomes the literal text "&lt;", where decoding it
    // first would go on to give "<".
    static const struct {
        const char* entity;
        char16_t character;
    } entities[] = {{"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}, {"&amp;", u'&'}};
    for (const auto& e : entities)
        text.replace(QLatin1String(e.entity), QChar(e.character), Qt::CaseInsensitive);
    return text;
}

QString textOf(const QByteArray& data)
{
    QString text = QString::fromUtf8(data);
    // A byte order mark left in front would keep a first line from matching "#EXTINF:" or
    // "[playlist]", and the ASX root from matching at the start.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

Result<Playlist> PlaylistReader::read(const QByteArray& data, PlaylistFormat format)
{
    switch (format) {
    case PlaylistFormat::M3u:
        return readM3u(textOf(data));
    case PlaylistFormat::Pls:
        return readPls(textOf(data));
    // XSPF is passed on as bytes because the XML reader works out the encoding itself, from the
    // XML declaration for instance.
    case PlaylistFormat::Xspf:
        return readXspf(data);
    case PlaylistFormat::Asx:
        return readAsx(textOf(data));
    }
    return Result<Playlist>::failure(QStringLiteral("unknown playlist format"));
}

// No header is required, so this parser never fails: text without addresses gives an empty
// playlist.
Result<Playlist> PlaylistReader::readM3u(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QLatin1String extinf("#EXTINF:");
    Playlist playlist;
    QString title;
    for (const QString& raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(extinf, Qt::CaseInsensitive)) {
            // "#EXTINF:<length>[ attributes],<title>": the title follows the first comma.
            const qsizetype comma = line.indexOf(QLatin1Char(','));
            // "#EXTINF:-1,News, Live" gives "News, Live". A line without a comma clears a title
            // still waiting for its address.
            title = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
            continue;
        }
        // Other directives and comments leave the waiting title in place for the address below
        // them.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // Taking the title also empties it, so that a following address without its own #EXTINF
        // line does not inherit it.
        add(playlist, std::exchange(title, QString()), line);
    }
    return playlist;
}

Result<Playlist> PlaylistReader::readPls(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression numbered(
        QStringLiteral("^(file|title)(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    struct Numbered {
        std::optional<QString> file;
        QString title;
    };
    bool inPlaylist = false;
    bool sawSection = false;
    int declared = 0;
    // FileN and TitleN may come in any order and far apart, so they are gathered by number first.
    // The map is sorted, which makes the playlist follow the numbers and not the order of the
    // lines.
    QMap<int, Numbered> byNumber;
    for (const QString& raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other section header switches this off again, and keys outside [playlist] are
            // ignored.
            inPlaylist = line.compare(QLatin1String("[playlist]"), Qt::CaseInsensitive) == 0;
            sawSection = sawSection || inPlaylist;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inPlaylist || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.compare(QLatin1String("NumberOfEntries"), Qt::CaseInsensitive) == 0) {
            // A count that is not a number reads as 0 and adds no entries.
            declared = value.toInt();
            continue;
        }
        const QRegularExpressionMatch match = numbered.match(key);
        if (!match.hasMatch())
            continue;
        // The lookup creates the entry, so a title alone is enough to have it reported as missing
        // its address. A repeated key overwrites the earlier value.
        Numbered& entry = byNumber[match.captured(2).toInt()];
        if (match.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
            entry.file = value;
        else
            entry.title = value;
    }
    if (!sawSection)
        return Result<Playlist>::failure(QStringLiteral("no [playlist] section"));
    // Numbers the file declares but never fills count as entries without an address.
    for (int n = 1; n <= std::min(declared, maxDeclaredEntries); ++n)
        byNumber[n];
    Playlist playlist;
    // With NumberOfEntries=3, File1 and Title3, entry 1 goes to add, 2 is skipped as "#2" and 3 is
    // skipped under its title.
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        if (it->file && !it->file->isEmpty())
            add(playlist, it->title, *it->file);
        else
            playlist.skipped.append(
                {it->title.isEmpty() ? QStringLiteral("#%1").arg(it.key()) : it->title, Reason::MissingAddress});
    }
    return playlist;
}

Result<Playlist> PlaylistReader::readXspf(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("playlist"))
        return Result<Playlist>::failure(QStringLiteral("not an XSPF playlist"));
    Playlist playlist;
    int number = 0;
    // Tracks are found at any depth below the root, as the loop looks at every start element.
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement() || xml.name() != QLatin1String("track"))
            continue;
        ++number;
        QString title;
        QString location;
        // This stops at the track's end tag only if each branch consumes its child element whole,
        // as the two read calls and the skip do.
        while (xml.readNextStartElement()) {
            // The first location with text wins; later ones are skipped as unknown elements.
            if (xml.name() == QLatin1String("location") && location.isEmpty())
                location = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            else if (xml.name() == QLatin1String("title"))
                title = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            else
                xml.skipCurrentElement();
        }
        if (location.isEmpty())
            playlist.skipped.append(
                {title.isEmpty() ? QStringLiteral("#%1").arg(number) : title, Reason::MissingAddress});
        else
            add(playlist, title, location);
    }
    // An error anywhere, a cut-off file included, discards the tracks read before it.
    if (xml.hasError())
        return Result<Playlist>::failure(QStringLiteral("XSPF: %1").arg(xml.errorString()));
    return playlist;
}

// ASX is XML in name only: tags in any case, bare "&" in addresses, unclosed elements. It is read by
// its elements' shapes rather than by an XML parser, which would refuse most real files.
Result<Playlist> PlaylistReader::readAsx(const QString& text)
{
    static const QRegularExpression root(
        QStringLiteral("^\\s*(?:<\\?xml[^>]*\\?>\\s*)?<asx[\\s>]"), QRegularExpression::CaseInsensitiveOption);
    // <entryref href="..."/> names another ASX document; <entry> holds <ref href="..."/>.
    static const QRegularExpression entryElement(
        QStringLiteral("<entryref\\b([^>]*)>|<entry\\b[^>]*>(.*?)</entry\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression refElement(
        QStringLiteral("<ref\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    // Group 1 holds a double-quoted value and group 2 a single-quoted one.
    static const QRegularExpression href(
        QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression titleElement(QStringLiteral("<title\\s*>(.*?)</title\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!root.match(text).hasMatch())
        return Result<Playlist>::failure(QStringLiteral("not an ASX playlist"));
    Playlist playlist;
    int number = 0;
    for (auto it = entryElement.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch entry = it.next();
        ++number;
        // A group that took no part in the match starts at -1, so an <entryref> without attributes
        // still counts as a reference.
        const bool isReference = entry.capturedStart(1) >= 0;
        // Only the first <ref> of an entry is used. Without one the captured text is empty, and
        // the entry ends up as missing its address.
        const QString attributes = isReference ? entry.captured(1) : refElement.match(entry.captured(2)).captured(1);
        const QRegularExpressionMatch address = href.match(attributes);
        const QString location
            = decodeEntities((address.capturedStart(1) >= 0 ? address.captured(1) : address.captured(2)).trimmed());
        // The title is searched for inside the entry alone, so the playlist's own title is never
        // taken for a station's.
        const QString title
            = isReference ? QString() : decodeEntities(titleElement.match(entry.captured(2)).captured(1).trimmed());
        if (location.isEmpty())
            playlist.skipped.append(
                {title.isEmpty() ? QStringLiteral("#%1").arg(number) : title, Reason::MissingAddress});
        else
            add(playlist, title, location);
    }
    return playlist;
}
