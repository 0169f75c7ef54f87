/*
 * Answers a station directory's HTTP requests from a list in memory. Tests fill the list with
 * add() or addGenerated(), and each request then passes from the HTTP server to answer(), which
 * picks a handler by path. Searches and facet lists only read the stations, while clicks and votes
 * change their counters, which tests read back through clicks() and votes(). Searches are not
 * stored separately but filtered out of the server's own request record.
 */
#include "support/directory_stand_in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <map>

namespace {

// A value that is neither array nor object comes out as an empty object.
QByteArray jsonOf(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

bool isTrue(const QString& value)
{
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

// A missing key gives an empty text, which the handlers take as "not asked for".
QString valueOf(const QUrlQuery& query, const char* key)
{
    return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

} // namespace

DirectoryStandIn::DirectoryStandIn(QObject* parent)
    : QObject(parent)
{
    m_server.setHandler([this](const RecordedRequest& request) { return answer(request); });
}

bool DirectoryStandIn::start()
{
    return m_server.start();
}

void DirectoryStandIn::add(Entry entry)
{
    m_entries.append(std::move(entry));
}

void DirectoryStandIn::addGenerated(int count, const QString& streamUrl)
{
    // Countries and languages share the index i % 4, so Italy goes with italian and France with
    // french.
    static const char* countries[][2] = {{"IT", "Italy"}, {"FR", "France"}, {"DE", "Germany"}, {"ES", "Spain"}};
    static const char* languages[] = {"italian", "french", "german", "spanish"};
    static const char* tags[] = {"jazz", "rock", "news", "pop", "classical"};
    for (int i = 0; i < count; ++i) {
        Entry e;
        // A version 5 UUID is computed from the text, so station i has the same id on every run. A
        // second call to addGenerated() would repeat the ids, and lookups then find the first one.
        e.uuid = QUuid::createUuidV5(QUuid(), QStringLiteral("stand-in %1").arg(i)).toString(QUuid::WithoutBraces);
        // Zero padding makes the order by name match the order by number up to 9999.
        e.name = QStringLiteral("Station %1").arg(i + 1, 4, 10, QLatin1Char('0'));
        e.url = streamUrl;
        e.countryCode = QLatin1String(countries[i % 4][0]);
        e.country = QLatin1String(countries[i % 4][1]);
        e.language = QLatin1String(languages[i % 4]);
        // The two tags differ for every i: station 4 gets tags 4 and 1, classical and rock.
        e.tags = {QLatin1String(tags[i % 5]), QLatin1String(tags[(i + 2) % 5])};
        // The multipliers share no factor with the moduli, which scatters the values: votes run 0,
        // 37, 74, 10 and repeat only after 101 stations, clicks after 997.
        e.votes = (i * 37) % 101;
        e.clickCount = (i * 53) % 997;
        // Runs from -3 to 3, so sorting by trend also meets negative numbers.
        e.clickTrend = (i % 7) - 3;
        // The day stays within 1 to 28, and two digits keep the text order equal to the time
        // order.
        e.lastChange = QStringLiteral("2026-12-%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        m_entries.append(std::move(e));
    }
}

qint64 DirectoryStandIn::clicks(const QString& uuid) const
{
    const int i = indexOf(uuid);
    // -1 tells an unknown station from one with no clicks.
    return i < 0 ? -1 : m_entries[i].clickCount;
}

qint64 DirectoryStandIn::votes(const QString& uuid) const
{
    const int i = indexOf(uuid);
    return i < 0 ? -1 : m_entries[i].votes;
}

QStringList DirectoryStandIn::searches() const
{
    QStringList found;
    for (const RecordedRequest& request : m_server.requests())
        if (request.path() == QLatin1String("/json/stations/search"))
            found.append(request.query().toString(QUrl::FullyDecoded));
    return found;
}

// The first match wins when two entries share an id.
int DirectoryStandIn::indexOf(const QString& uuid) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].uuid == uuid)
            return i;
    return -1;
}

QJsonObject DirectoryStandIn::toJson(const Entry& e)
{
    // The change id is drawn anew on each call, so two answers about the same station differ in
    // this field.
    return QJsonObject{{QStringLiteral("changeuuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("stationuuid"), e.uuid}, {QStringLiteral("name"), e.name}, {QStringLiteral("url"), e.url},
        {QStringLiteral("url_resolved"), e.url}, {QStringLiteral("homepage"), QString()},
        {QStringLiteral("favicon"), e.favicon}, {QStringLiteral("tags"), e.tags.join(QLatin1Char(','))},
        {QStringLiteral("country"), e.country}, {QStringLiteral("countrycode"), e.countryCode},
        {QStringLiteral("state"), QString()}, {QStringLiteral("language"), e.language},
        {QStringLiteral("votes"), e.votes}, {QStringLiteral("lastchangetime"), e.lastChange},
        {QStringLiteral("codec"), e.codec}, {QStringLiteral("bitrate"), e.bitrate}, {QStringLiteral("hls"), 0},
        {QStringLiteral("lastcheckok"), e.working ? 1 : 0}, {QStringLiteral("clickcount"), e.clickCount},
        {QStringLiteral("clicktrend"), e.clickTrend}};
}

ScriptedResponse DirectoryStandIn::answer(const RecordedRequest& request)
{
    const QString path = request.path();
    if (path == QLatin1String("/json/stations/search"))
        return search(request);
    // The whole path must match, so a longer path below one of these lists ends in the 404.
    for (const char* kind : {"countries", "languages", "tags"})
        if (path == QLatin1String("/json/") + QLatin1String(kind))
            return facets(QLatin1String(kind), request);
    // 10 is the length of "/json/url/", so the rest is the station's id; the vote path is one
    // character longer.
    if (path.startsWith(QLatin1String("/json/url/")))
        return click(path.mid(10));
    if (path.startsWith(QLatin1String("/json/vote/")))
        return vote(path.mid(11));
    return ScriptedResponse::text(404, "not found");
}

// Filters, sorts, reverses and then cuts out the page, in that order, so offset and limit count
// within the sorted matches. A station must pass all the filters given.
ScriptedResponse DirectoryStandIn::search(const RecordedRequest& request)
{
    const QUrlQuery q = request.query();
    const QString name = valueOf(q, "name");
    const QString tag = valueOf(q, "tag");
    const QString code = valueOf(q, "countrycode");
    const QString language = valueOf(q, "language");
    const bool hideBroken = isTrue(valueOf(q, "hidebroken"));
    QList<Entry> found;
    for (const Entry& e : m_entries) {
        // A name matches on any part, but a tag, country code or language only as a whole: "jaz"
        // finds a station by name, not by tag.
        if (!name.isEmpty() && !e.name.contains(name, Qt::CaseInsensitive))
            continue;
        if (!tag.isEmpty() && !e.tags.contains(tag, Qt::CaseInsensitive))
            continue;
        if (!code.isEmpty() && e.countryCode.compare(code, Qt::CaseInsensitive) != 0)
            continue;
        if (!language.isEmpty() && e.language.compare(language, Qt::CaseInsensitive) != 0)
            continue;
        if (hideBroken && !e.working)
            continue;
        found.append(e);
    }
    const QString order = valueOf(q, "order");
    const auto key = [&order](const Entry& e) -> QString {
        // Keys are compared as text, so numbers need a fixed width and no minus sign. Adding 2^40
        // makes -3 into 1099511627773 and 3 into 1099511627779, both padded to 16 digits; as plain
        // text "10" would sort before "9".
        const auto number
            = [](qint64 n) { return QStringLiteral("%1").arg(n + (qint64(1) << 40), 16, 10, QLatin1Char('0')); };
        if (order == QLatin1String("votes"))
            return number(e.votes);
        if (order == QLatin1String("clickcount"))
            return number(e.clickCount);
        if (order == QLatin1String("clicktrend"))
            return number(e.clickTrend);
        if (order == QLatin1String("changetimestamp"))
            return e.lastChange;
        // An absent or unknown order sorts by name without regard to case.
        return e.name.toLower();
    };
    std::stable_sort(found.begin(), found.end(), [&key](const Entry& a, const Entry& b) { return key(a) < key(b); });
    // Turns the whole list round, so stations with equal keys also come out in the opposite of the
    // order they were added.
    if (isTrue(valueOf(q, "reverse")))
        std::reverse(found.begin(), found.end());
    // A text that is not a number reads as 0: such an offset starts at the beginning, while such a
    // limit gives an empty page.
    const int offset = std::max(0, valueOf(q, "offset").toInt());
    const QString limitText = valueOf(q, "limit");
    const int limit = limitText.isEmpty() ? 100000 : std::max(0, limitText.toInt());
    QJsonArray array;
    // With 10 matches, offset 8 and limit 5 this gives two stations; an offset past the end gives
    // none.
    for (int i = offset; i < found.size() && array.size() < limit; ++i)
        array.append(toJson(found[i]));
    return ScriptedResponse::json(200, jsonOf(array));
}

ScriptedResponse DirectoryStandIn::facets(const QString& kind, const RecordedRequest& request)
{
    const QUrlQuery q = request.query();
    const bool hideBroken = isTrue(valueOf(q, "hidebroken"));
    // The map keeps its keys sorted, so the list is in name order unless another order is asked
    // for.
    std::map<QString, std::pair<QString, qint64>> counts; // name -> (code, count)
    for (const Entry& e : m_entries) {
        if (hideBroken && !e.working)
            continue;
        if (kind == QLatin1String("countries")) {
            // The first use of a country creates its slot with a count of 0. The code is written
            // again for each station, so the last one seen stays.
            auto& slot = counts[e.country];
            slot.first = e.countryCode;
            ++slot.second;
        } else if (kind == QLatin1String("languages")) {
            ++counts[e.language].second;
        } else {
            // A station counts once for each of its tags, so the counts can add up to more than
            // the number of stations.
            for (const QString& tag : e.tags)
                ++counts[tag].second;
        }
    }
    QList<QJsonObject> list;
    for (const auto& [name, slot] : counts) {
        QJsonObject o{{QStringLiteral("name"), name}, {QStringLiteral("stationcount"), slot.second}};
        if (kind == QLatin1String("countries"))
            o.insert(QStringLiteral("iso_3166_1"), slot.first);
        else if (kind == QLatin1String("languages"))
            o.insert(QStringLiteral("iso_639"), name.left(2));
        list.append(o);
    }
    // The stable sort leaves equal counts in name order; reversing afterwards turns that round
    // too.
    if (valueOf(q, "order") == QLatin1String("stationcount")) {
        std::stable_sort(list.begin(), list.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(QStringLiteral("stationcount")).toInteger()
                < b.value(QStringLiteral("stationcount")).toInteger();
        });
    }
    if (isTrue(valueOf(q, "reverse")))
        std::reverse(list.begin(), list.end());
    const QString limitText = valueOf(q, "limit");
    // No limit means the whole list, and a limit that is not a number gives an empty one.
    const int limit = limitText.isEmpty() ? int(list.size()) : limitText.toInt();
    QJsonArray array;
    for (int i = 0; i < list.size() && i < limit; ++i)
        array.append(list[i]);
    return ScriptedResponse::json(200, jsonOf(array));
}

ScriptedResponse DirectoryStandIn::click(const QString& uuid)
{
    const int i = indexOf(uuid);
    // An unknown station is still HTTP 200; only "ok" in the body tells the failure.
    if (i < 0)
        return ScriptedResponse::json(200, R"({"ok":false,"message":"station not found"})");
    // A reference, so that the count changes in the stored entry and clicks() sees it.
    Entry& e = m_entries[i];
    ++e.clickCount;
    const QJsonObject body{{QStringLiteral("ok"), true},
        {QStringLiteral("message"), QStringLiteral("retrieved station url")}, {QStringLiteral("stationuuid"), e.uuid},
        {QStringLiteral("name"), e.name}, {QStringLiteral("url"), e.url}};
    return ScriptedResponse::json(200, jsonOf(body));
}

ScriptedResponse DirectoryStandIn::vote(const QString& uuid)
{
    const int i = indexOf(uuid);
    if (i < 0)
        return ScriptedResponse::json(200, R"({"ok":false,"message":"station not found"})");
    // Every request comes from 127.0.0.1: one vote per station for the server's lifetime.
    if (m_voted.contains(uuid))
        return ScriptedResponse::json(200, R"({"ok":false,"message":"you are voting for the same station too often"})");
    // Remembered only after the station was found, so a vote for an unknown id leaves no trace.
    m_voted.insert(uuid);
    ++m_entries[i].votes;
    return ScriptedResponse::json(200, R"({"ok":true,"message":"voted for station successfully"})");
}
