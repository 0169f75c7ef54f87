/*
 * Fills a RadioPassport in one of two ways: by tallying the stamps kept locally, or by copying a
 * JSON answer key by key. Both gather everything in a local Fields and move it into the finished
 * object at the end. On the local path a single pass over the stamps yields the counts, and the
 * rank, top lists, highlights and share text are then derived from them, so that order matters. On
 * the JSON path a key of a refused kind ends the reading with an error text. The two list getters
 * at the end wrap the typed lists for QML.
 */
#include "models/listener/radio_passport.h"

#include "models/json_coerce.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using PassportResult = Result<RadioPassport>;

// Builds the failure that fromJson returns, naming the key, the kind found and the kind wanted.
PassportResult wrongKind(QLatin1StringView key, const JsonValue& value, const char* expected)
{
    return PassportResult::failure(QStringLiteral("passport: \"%1\" is a %2, not %3")
                                       .arg(key, QLatin1StringView(value.kindName()), QLatin1StringView(expected)));
}

// Both pointers refer to string literals, so a Rank can be copied freely and owns nothing. The
// bytes are UTF-8 and must be decoded as such.
struct Rank {
    const char* title;
    const char* blurb;
};

// The ranks, highest first; the local passport takes the first whose threshold it reaches.
Rank rankOf(qint64 stamps, qint64 countries, qint64 genres, double hours)
{
    // Must come first: with no stamps the later thresholds all fail and the last return would hand
    // out the beginner's rank.
    if (stamps == 0)
        return {"Passaporto vuoto", "Ogni ascolto diventa un francobollo. Parti da una radio qualsiasi."};
    // One threshold is enough. The tests run from high to low, so 9 stamps from 2 countries with 3
    // genres fail the first three and stop at the fourth, through stamps >= 8.
    if (countries >= 30 || stamps >= 100 || hours >= 100)
        return {"Leggenda radiofonica", "Hai attraversato il mondo delle onde. Il tuo passaporto è da collezione."};
    // Genres and hours count only together here: 20 genres with 5 hours fall through to the next
    // test, where genres >= 12 holds.
    if (countries >= 15 || stamps >= 50 || (genres >= 20 && hours >= 20))
        return {"Ambasciatore", "Diplomazia sonora: tanti paesi, tanti generi, un solo passaporto."};
    if (countries >= 8 || stamps >= 25 || genres >= 12)
        return {"Esploratore", "Non ti fermi alla radio di casa: mappi territori e frequenze."};
    if (countries >= 3 || stamps >= 8 || genres >= 5)
        return {"Viaggiatore", "Hai lasciato la zona di comfort. Continua a collezionare francobolli."};
    return {"Principiante", "Il primo timbro c’è. Il mondo radiofonico ti aspetta."};
}

// The texts by how often they occur, most frequent first, ties by text; the first `limit`.
QStringList mostFrequent(const QHash<QString, int>& counts, qsizetype limit)
{
    // A QHash iterates in no dependable order. Sorting by count and then by text, with each text
    // occurring once, makes the result repeatable: Jazz 2, Pop 3, Ambient 2 gives Pop, Ambient,
    // Jazz.
    QList<std::pair<QString, int>> ordered;
    ordered.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ordered.append({it.key(), it.value()});
    std::sort(ordered.begin(), ordered.end(),
        [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    QStringList top;
    for (qsizetype i = 0; i < std::min(limit, ordered.size()); ++i)
        top.append(ordered.at(i).first);
    return top;
}

// The sort key for the latest stamps. A stamp without a last play uses its first one; with neither
// it gets 0 and sorts behind every stamp played after 1970.
qint64 lastPlayedMicros(const PassportStamp& stamp)
{
    const std::optional<Timestamp> when = stamp.lastPlayedAt() ? stamp.lastPlayedAt() : stamp.firstPlayedAt();
    return when ? when->microsSinceEpoch() : 0;
}

// A list key: each element read by `read`; false when the key holds something else than a list.
template <typename Read> bool readList(const JsonValue& value, Read read)
{
    // An absent list is no error: `read` is not called and the caller's list stays empty.
    if (value.isAbsent())
        return true;
    if (value.kind() != JsonValue::Kind::Array)
        return false;
    for (const QJsonValue& element : value.toQJsonValue().toArray())
        read(element);
    return true;
}

} // namespace

// "Rock, Pop / ;Jazz" gives Rock, Pop and Jazz. Case and repeats are kept, so "Pop, pop" counts as
// two genres in fromLocalStamps.
QStringList RadioPassport::splitGenres(const std::optional<QString>& genre)
{
    static const QRegularExpression separators(QStringLiteral("[,;|/]"));
    QStringList pieces;
    if (!genre)
        return pieces;
    for (const QString& piece : genre->split(separators)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

QString RadioPassport::hoursText(double hours)
{
    // The cast to an integer keeps large values out of exponent notation.
    if (hours >= 10)
        return QString::number(qint64(std::round(hours)));
    // Scaling by ten before rounding keeps one decimal: 5.46 becomes 54.6, then 55, then "5.5".
    return QString::number(std::round(hours * 10) / 10, 'f', 1);
}

// Tallies the stamps once, then derives the rest from the tallies. The share flag and share
// address keep their defaults, off and none.
RadioPassport RadioPassport::fromLocalStamps(
    const QList<PassportStamp>& stamps, const QString& displayName, const QDateTime& now, const QString& publicAddress)
{
    // Midnight on the first of the month, built in local time; `now` has to be local too, or its
    // date could fall in another month.
    const Timestamp monthStart
        = Timestamp::fromDateTime(QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)))
              .value_or(Timestamp());

    QHash<QString, int> countryCounts;
    QHash<QString, int> genreCounts;
    qint64 discoveries = 0;
    qint64 seconds = 0;
    for (const PassportStamp& stamp : stamps) {
        // Countries are compared as stored apart from outer spaces; a blank one adds nothing to
        // the count.
        const QString country = stamp.country().value_or(QString()).trimmed();
        if (!country.isEmpty())
            ++countryCounts[country];
        for (const QString& genre : splitGenres(stamp.genre()))
            ++genreCounts[genre];
        // A first play exactly at the month's start counts; a stamp without a first play is no
        // discovery.
        if (stamp.firstPlayedAt() && stamp.firstPlayedAt()->microsSinceEpoch() >= monthStart.microsSinceEpoch())
            ++discoveries;
        seconds += stamp.seconds();
    }
    // Dividing as double keeps the fraction: 5400 seconds are 1.5 hours.
    const double hours = double(seconds) / 3600;

    Fields f;
    f.displayName = displayName;
    // Counts list entries; stamps of the same station are not merged here.
    f.stamps = stamps.size();
    f.countries = countryCounts.size();
    f.genres = genreCounts.size();
    const Rank rank = rankOf(f.stamps, f.countries, f.genres, hours);
    f.rankTitle = QString::fromUtf8(rank.title);
    f.rankBlurb = QString::fromUtf8(rank.blurb);
    f.topCountries = mostFrequent(countryCounts, 5);
    f.topGenres = mostFrequent(genreCounts, 5);
    // Discoveries and hours have no field of their own, so these figures are where they reach the
    // interface.
    f.highlights = {
        {QStringLiteral("stamps"), QStringLiteral("Francobolli"), QString::number(f.stamps),
            QStringLiteral("radio nella collezione")},
        {QStringLiteral("countries"), QStringLiteral("Paesi"), QString::number(f.countries),
            QStringLiteral("nazioni esplorate")},
        {QStringLiteral("genres"), QStringLiteral("Generi"), QString::number(f.genres),
            QStringLiteral("territori sonori distinti")},
        {QStringLiteral("discoveries"), QStringLiteral("Scoperte"), QString::number(discoveries),
            QStringLiteral("nuove radio questo mese")},
        {QStringLiteral("hours"), QStringLiteral("Ore in onda"), hoursText(hours),
            QStringLiteral("tempo di ascolto accumulato")},
    };

    // The parameter is const, so a copy is sorted. Newest comes first, and the stable sort leaves
    // stamps with equal times in their incoming order.
    QList<PassportStamp> recent = stamps;
    std::stable_sort(recent.begin(), recent.end(),
        [](const PassportStamp& a, const PassportStamp& b) { return lastPlayedMicros(a) > lastPlayedMicros(b); });
    // A shorter list is taken whole.
    f.recentStamps = recent.mid(0, 12);

    // The second line reads, for example, "Viaggiatore: 9 francobolli · 2 paesi · 3 generi".
    f.shareText = displayName + QStringLiteral(" · Passaporto radiofonico Vellora\n") + f.rankTitle
        + QStringLiteral(": ") + QString::number(f.stamps) + QStringLiteral(" francobolli · ")
        + QString::number(f.countries) + QStringLiteral(" paesi · ") + QString::number(f.genres)
        + QStringLiteral(" generi");
    if (discoveries >= 1)
        f.shareText += QStringLiteral(" · ") + QString::number(discoveries) + QStringLiteral(" scoperte questo mese");
    f.shareText += u'\n' + publicAddress;
    return RadioPassport(std::move(f));
}

// The counts and the share flag have no failure path here; the text, number and list keys do.
Result<RadioPassport> RadioPassport::fromJson(const JsonMap& map)
{
    Fields f;
    // Writes `out` in every case and returns false for a kind that is neither text nor absent. An
    // empty text is kept; only a missing one or another kind takes the fallback.
    const auto text = [&map](const char* key, QString fallback, QString& out) {
        const JsonValue& value = map.value(QLatin1StringView(key));
        out = value.isString() ? value.text() : std::move(fallback);
        return value.isString() || value.isAbsent();
    };
    // The tuples hold pointers into `f`, so writing through these copies still fills the fields.
    for (const auto& [key, fallback, out] : {std::tuple{"displayName", QStringLiteral("Ascoltatore"), &f.displayName},
             std::tuple{"rankTitle", QString(), &f.rankTitle}, std::tuple{"rankBlurb", QString(), &f.rankBlurb},
             std::tuple{"shareText", QString(), &f.shareText}}) {
        if (!text(key, fallback, *out))
            return wrongKind(QLatin1StringView(key), map.value(QLatin1StringView(key)), "a text");
    }
    // No fallback here: an absent address stays nullopt, distinct from an empty text.
    const JsonValue& shareUrl = map.value(QLatin1StringView("shareUrl"));
    if (shareUrl.isString())
        f.shareUrl = shareUrl.text();
    else if (!shareUrl.isAbsent())
        return wrongKind(QLatin1StringView("shareUrl"), shareUrl, "a text");
    // This key and listenHours are checked for their kind but not stored; a wrong kind still fails
    // the answer.
    const JsonValue& shareSlug = map.value(QLatin1StringView("shareSlug"));
    if (!shareSlug.isString() && !shareSlug.isAbsent())
        return wrongKind(QLatin1StringView("shareSlug"), shareSlug, "a text");
    const JsonValue& listenHours = map.value(QLatin1StringView("listenHours"));
    if (!listenHours.isNumber() && !listenHours.isAbsent())
        return wrongKind(QLatin1StringView("listenHours"), listenHours, "a number");

    f.stamps = JsonCoerce::asInt(map.value(QLatin1StringView("stamps")));
    f.countries = JsonCoerce::asInt(map.value(QLatin1StringView("countries")));
    f.genres = JsonCoerce::asInt(map.value(QLatin1StringView("genres")));
    // Sharing stays off unless the value is true.
    f.shareEnabled = map.value(QLatin1StringView("shareEnabled")).isTrue();

    // Makes a reader that appends to the given list by reference, so that list must outlive it;
    // readList uses it up at once.
    const auto texts = [](QStringList& out) {
        return [&out](const QJsonValue& element) { out.append(JsonCoerce::asText(element)); };
    };
    for (const auto& [key, out] : {std::pair{"topCountries", &f.topCountries}, std::pair{"topGenres", &f.topGenres}}) {
        if (!readList(map.value(QLatin1StringView(key)), texts(*out)))
            return wrongKind(QLatin1StringView(key), map.value(QLatin1StringView(key)), "a list");
    }

    // Shared by both lists below. readList cannot be stopped from inside, so once an error is set
    // the remaining elements, stamps included, are passed over and the first error survives.
    QString failure;
    const bool highlightsRead = readList(map.value(QLatin1StringView("highlights")), [&](const QJsonValue& element) {
        // Elements that are not objects are skipped without failing the answer.
        if (!element.isObject() || !failure.isEmpty())
            return;
        Result<PassportHighlight> highlight = PassportHighlight::fromJson(JsonMap::fromJsonObject(element.toObject()));
        if (highlight)
            f.highlights.append(std::move(highlight).value());
        else
            failure = highlight.error();
    });
    if (!highlightsRead)
        return wrongKind(QLatin1StringView("highlights"), map.value(QLatin1StringView("highlights")), "a list");
    const bool stampsRead = readList(map.value(QLatin1StringView("recentStamps")), [&](const QJsonValue& element) {
        if (!element.isObject() || !failure.isEmpty())
            return;
        Result<PassportStamp> stamp = PassportStamp::fromJson(JsonMap::fromJsonObject(element.toObject()));
        if (stamp)
            f.recentStamps.append(std::move(stamp).value());
        else
            failure = stamp.error();
    });
    if (!stampsRead)
        return wrongKind(QLatin1StringView("recentStamps"), map.value(QLatin1StringView("recentStamps")), "a list");
    // Checked after both lists, so a recentStamps key of the wrong kind is reported ahead of a bad
    // highlight.
    if (!failure.isEmpty())
        return PassportResult::failure(failure);
    return RadioPassport(std::move(f));
}

// QML receives the highlights as variants, each holding a copy of the value.
QVariantList RadioPassport::highlightList() const
{
    QVariantList list;
    for (const PassportHighlight& highlight : f.highlights)
        list.append(QVariant::fromValue(highlight));
    return list;
}

// Same wrapping for the stamps, in the order of `recentStamps`.
QVariantList RadioPassport::recentStampList() const
{
    QVariantList list;
    for (const PassportStamp& stamp : f.recentStamps)
        list.append(QVariant::fromValue(stamp));
    return list;
}
