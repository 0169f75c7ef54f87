/*
 * Turns a URL into a playback command or a station id, without keeping any state. parseCommand
 * first matches the action words of the program's own scheme and leaves the rest to
 * parseStationId, which tries the query before the path. Path ids must be digits throughout, while
 * query values are stripped down to their digits. Whatever matches no rule yields no value.
 */
#include "services/links/deep_links.h"

#include <QUrlQuery>

#include <algorithm>

namespace {

const QString ownScheme = QStringLiteral("vellora");

// Decoding comes before the split, so an encoded slash separates segments too. Empty parts are
// dropped: "/radio//5/" gives "radio" and "5".
QStringList pathSegments(const QUrl& uri)
{
    return uri.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Only ASCII digits count; QChar::isDigit would also accept those of other scripts.
bool isDecimalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Empty text, 0 and numbers too large for qint64 all give no id.
std::optional<qint64> positive(const QString& digits)
{
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok, 10);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// A whole segment: signs, spaces and any other character make it no id.
std::optional<qint64> wholeNumber(const QString& segment)
{
    if (segment.isEmpty() || !std::all_of(segment.cbegin(), segment.cend(), isDecimalDigit))
        return std::nullopt;
    return positive(segment);
}

// Other characters are skipped, not refused: "id=st-12" gives 12. A value without digits leaves
// empty text, which positive turns down.
std::optional<qint64> queryDigits(const QUrlQuery& query, const QString& key)
{
    if (!query.hasQueryItem(key))
        return std::nullopt;
    QString digits;
    for (const QChar c : query.queryItemValue(key, QUrl::FullyDecoded)) {
        if (isDecimalDigit(c))
            digits.append(c);
    }
    return positive(digits);
}

} // namespace

std::optional<qint64> DeepLinks::parseStationId(const QUrl& uri)
{
    // The query is read for every scheme and wins over the path. An unusable "play" still lets
    // "id" decide: "?play=0&id=5" gives 5.
    const QUrlQuery query(uri);
    if (const auto id = queryDigits(query, QStringLiteral("play")))
        return id;
    if (const auto id = queryDigits(query, QStringLiteral("id")))
        return id;
    const QStringList segments = pathSegments(uri);
    // at() needs a valid index, so each use below checks the size first.
    const auto segment = [&segments](qsizetype i) { return segments.at(i).toLower(); };
    // Each rule that finds no id hands over to the next, so "vellora://play/play/5" still plays 5.
    if (uri.scheme().toLower() == ownScheme) {
        if (uri.host().toLower() == QStringLiteral("play") && !segments.isEmpty()) {
            if (const auto id = wholeNumber(segments.first()))
                return id;
        }
        // Without a host, as in "vellora:/play/5", the word is itself a segment.
        if (segments.size() >= 2 && segment(0) == QStringLiteral("play")) {
            if (const auto id = wholeNumber(segments.at(1)))
                return id;
        }
        if (segments.size() == 1)
            return wholeNumber(segments.first());
        return std::nullopt;
    }
    // The web host is not compared, and segments after the id are ignored: "/radio/12/name" gives
    // 12.
    if (segments.size() >= 2 && (segment(0) == QStringLiteral("q") || segment(0) == QStringLiteral("radio")))
        return wholeNumber(segments.at(1));
    return std::nullopt;
}

std::optional<DeepLinkCommand> DeepLinks::parseCommand(const QUrl& uri)
{
    if (uri.scheme().toLower() == ownScheme) {
        QString action = uri.host().toLower();
        if (action.isEmpty()) {
            const QStringList segments = pathSegments(uri);
            action = segments.isEmpty() ? QString() : segments.first().toLower();
        }
        if (action == QStringLiteral("toggle") || action == QStringLiteral("playpause")
            || action == QStringLiteral("play-pause"))
            return DeepLinkCommand{DeepLinkKind::toggle, std::nullopt};
        if (action == QStringLiteral("stop"))
            return DeepLinkCommand{DeepLinkKind::stop, std::nullopt};
        if (action == QStringLiteral("next") || action == QStringLiteral("next-favorite"))
            return DeepLinkCommand{DeepLinkKind::nextFavorite, std::nullopt};
        if (action == QStringLiteral("play-favorite") || action == QStringLiteral("favorite")
            || action == QStringLiteral("preferita"))
            return DeepLinkCommand{DeepLinkKind::playFavorite, std::nullopt};
        if (action == QStringLiteral("play")) {
            const std::optional<qint64> id = parseStationId(uri);
            return id ? DeepLinkCommand{DeepLinkKind::playStation, id} : DeepLinkCommand{DeepLinkKind::toggle, {}};
        }
    }
    // Web links and own links with an unknown action count only if they carry an id.
    if (const std::optional<qint64> id = parseStationId(uri))
        return DeepLinkCommand{DeepLinkKind::playStation, id};
    return std::nullopt;
}

// The scheme alone decides: the first match is returned even if parseCommand finds nothing in it.
std::optional<QUrl> DeepLinks::firstLink(const QStringList& args)
{
    static const QStringList schemes{ownScheme, QStringLiteral("https"), QStringLiteral("http")};
    for (const QString& arg : args) {
        const QUrl uri(arg.trimmed(), QUrl::StrictMode);
        if (uri.isValid() && schemes.contains(uri.scheme().toLower()))
            return uri;
    }
    return std::nullopt;
}

QString DeepLinks::kindName(DeepLinkKind kind)
{
    // With no default case, compilers can warn when a new kind is not handled here.
    switch (kind) {
    case DeepLinkKind::playStation:
        return QStringLiteral("DeepLinkKind.playStation");
    case DeepLinkKind::toggle:
        return QStringLiteral("DeepLinkKind.toggle");
    case DeepLinkKind::stop:
        return QStringLiteral("DeepLinkKind.stop");
    case DeepLinkKind::nextFavorite:
        return QStringLiteral("DeepLinkKind.nextFavorite");
    case DeepLinkKind::playFavorite:
        return QStringLiteral("DeepLinkKind.playFavorite");
    }
    return {};
}
