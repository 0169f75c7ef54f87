// Catalog, stations, schedules, now playing, rankings and analytics.
#include "dev_service.h"

#include "demo_catalog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QSet>
#include <QtEndian>

#include <algorithm>

namespace dev {

namespace {

// Keeps "no number" apart from 0, so callers can supply a default with value_or(). The whole text
// must be a number: "12x" gives no value.
std::optional<qint64> integer(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

HttpResponse notFound(const QString& what)
{
    return HttpResponse::json(404, QJsonObject{{QStringLiteral("error"), what}});
}

// The service's own reading of the many ways its records name a country.
QString countryCode(const QString& country)
{
    static const QHash<QString, QString> aliases{
        {QStringLiteral("italia"), QStringLiteral("IT")},
        {QStringLiteral("italy"), QStringLiteral("IT")},
        {QStringLiteral("ita"), QStringLiteral("IT")},
        {QStringLiteral("united kingdom"), QStringLiteral("GB")},
        {QStringLiteral("england"), QStringLiteral("GB")},
        {QStringLiteral("uk"), QStringLiteral("GB")},
        {QStringLiteral("united states"), QStringLiteral("US")},
        {QStringLiteral("usa"), QStringLiteral("US")},
        {QStringLiteral("united states of america"), QStringLiteral("US")},
        {QStringLiteral("france"), QStringLiteral("FR")},
        {QStringLiteral("francia"), QStringLiteral("FR")},
        {QStringLiteral("spain"), QStringLiteral("ES")},
        {QStringLiteral("españa"), QStringLiteral("ES")},
        {QStringLiteral("spagna"), QStringLiteral("ES")},
        {QStringLiteral("méxico"), QStringLiteral("MX")},
    };
    // The keys above are lower case, so the input is lowered before the lookup. A name without an
    // alias comes back in upper case: "it" becomes "IT", which is a code already, while "Germany"
    // becomes "GERMANY" and matches no preferred country.
    const QString lower = country.trimmed().toLower();
    return aliases.value(lower, lower.toUpper());
}

QSet<QString> preferredCountries(const QString& locale)
{
    // The first two letters decide, so "en-US" and "en" share a set. Languages without a branch
    // below get the Italian one.
    const QString language = locale.trimmed().toLower().left(2);
    if (language == QLatin1String("en"))
        return {"US", "GB", "IE", "AU", "CA", "NZ", "ZA"};
    if (language == QLatin1String("fr"))
        return {"FR", "BE", "CA", "CH", "MC", "LU"};
    if (language == QLatin1String("es"))
        return {"ES", "MX", "AR", "CO", "CL", "PE", "UY", "EC", "VE"};
    return {"IT", "SM", "VA"};
}

// How often a station was played in the window of `days` days that ends `windowsBack` windows ago:
// a steady share of its play count, a daily swing, and the plays recorded here.
qint64 windowPlays(const ServiceStore& store, const QJsonObject& station, int days, int windowsBack)
{
    const qint64 id = station.value(QStringLiteral("id")).toInteger();
    // Whole days since the epoch, so the day changes at midnight UTC.
    const qint64 today = QDateTime::currentSecsSinceEpoch() / 86400;
    // The key names the station, the window length and the day the window ends, so the swing stays
    // the same all day. With day 20000, 7 days and one window back, station 12 gets "12|7|19993",
    // the same key its current window had a week earlier.
    const QByteArray key = QByteArray::number(id) + '|' + QByteArray::number(days) + '|'
        + QByteArray::number(today - windowsBack * days);
    // Reads the first four bytes of the hash in a fixed byte order, so machines of either
    // endianness get the same number.
    const quint32 swing
        = qFromLittleEndian<quint32>(QCryptographicHash::hash(key, QCryptographicHash::Sha1).constData());
    // Takes the play count as one year's worth: 3650 plays over 7 days give a base of 70.
    const qint64 base = store.playCount(station) * days / 365;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Window 0 ends now and window 1 ends where window 0 begins, 604800 seconds ago for 7 days.
    // The cast makes the product 64 bits wide.
    const qint64 to = now - static_cast<qint64>(windowsBack) * days * 86400;
    // For a base of 70 the swing is 0 to 41, as 70 / 2 + 7 is 42. The 7 keeps the divisor above
    // zero for a station with no plays, which then gets 0 to 6.
    return base + swing % (base / 2 + 7) + store.playsBetween(id, to - static_cast<qint64>(days) * 86400, to);
}

} // namespace

void DevService::registerCatalogRoutes(Router& router)
{
    // Literal paths before "/api/stations/{id}".
    router.get(QStringLiteral("/api/stations/catalog"), [this](const HttpRequest& r) { return catalog(r); });
    router.get(QStringLiteral("/api/stations/popular"), [this](const HttpRequest& r) { return popular(r); });
    router.get(QStringLiteral("/api/stations/of-the-day"), [this](const HttpRequest& r) { return stationOfTheDay(r); });
    router.get(QStringLiteral("/api/stations"), [this](const HttpRequest& r) { return pagedStations(r); });
    router.get(QStringLiteral("/api/stations/{id}"), [this](const HttpRequest& r) {
        const auto id = integer(r.params.value(QStringLiteral("id")));
        // Text that is not a number never reaches the store and gets the same 404 as an unknown
        // id.
        const auto station = id ? m_store->station(*id) : std::nullopt;
        if (!station)
            return notFound(QStringLiteral("Stazione non trovata"));
        return HttpResponse::json(200, wireStation(*station, r));
    });
    router.get(QStringLiteral("/api/stations/{id}/schedule"), [this](const HttpRequest& r) {
        const auto id = integer(r.params.value(QStringLiteral("id")));
        const auto station = id ? m_store->station(*id) : std::nullopt;
        if (!station)
            return notFound(QStringLiteral("Stazione non trovata"));
        // The schedule and the answer use the id of the record that was found, not the text from
        // the path.
        const qint64 stationId = station->value(QStringLiteral("id")).toInteger();
        return HttpResponse::json(200,
            QJsonObject{
                {QStringLiteral("stationId"), stationId}, {QStringLiteral("items"), m_store->schedule(stationId)}});
    });
    router.get(
        QStringLiteral("/api/stations/{id}/now-playing"), [this](const HttpRequest& r) { return nowPlaying(r); });
    router.get(QStringLiteral("/api/rankings"), [this](const HttpRequest& r) { return rankings(r); });

    router.post(QStringLiteral("/api/stations/{id}/play"), [this](const HttpRequest& r) {
        const auto id = integer(r.params.value(QStringLiteral("id")));
        const auto station = id ? m_store->station(*id) : std::nullopt;
        if (!station)
            return notFound(QStringLiteral("Stazione non trovata"));
        // Recorded first, so the count in the answer is asked for after this play.
        m_store->recordPlay(station->value(QStringLiteral("id")).toInteger());
        return HttpResponse::json(200,
            QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("playCount"), m_store->playCount(*station)}});
    });
    router.post(QStringLiteral("/api/analytics/listen"), [this](const HttpRequest& r) {
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        // A missing or non-numeric stationId reads as 0 and is refused below along with negative
        // ids. Missing seconds also read as 0 but are accepted.
        const qint64 id = body.value(QStringLiteral("stationId")).toInteger();
        if (id <= 0)
            return HttpResponse::json(
                400, QJsonObject{{QStringLiteral("error"), QStringLiteral("stationId mancante")}});
        m_store->recordListen(id, body.value(QStringLiteral("seconds")).toInteger());
        return HttpResponse::empty(204);
    });
    router.post(QStringLiteral("/api/analytics/launch"), [this](const HttpRequest&) {
        m_store->recordLaunch();
        return HttpResponse::empty(204);
    });
}

HttpResponse DevService::catalog(const HttpRequest& request) const
{
    const QString revision = m_store->revision();
    QJsonObject answer{
        {QStringLiteral("revision"), revision},
        {QStringLiteral("generatedAt"), m_store->generatedAt().toString(Qt::ISODateWithMs)},
        {QStringLiteral("idMerges"), m_store->idMerges()},
    };
    // A client that sends the revision it holds gets a short answer without items when nothing has
    // changed. The id merges are in both forms.
    if (request.queryValue(QStringLiteral("revision")) == revision) {
        answer.insert(QStringLiteral("unchanged"), true);
        return HttpResponse::json(200, answer);
    }
    answer.insert(QStringLiteral("unchanged"), false);
    answer.insert(QStringLiteral("items"), wireStations(allStations(), request));
    return HttpResponse::json(200, answer);
}

HttpResponse DevService::pagedStations(const HttpRequest& request) const
{
    // Pages count from 1; a missing, unreadable or smaller number means the first page.
    const qint64 page = std::max<qint64>(1, integer(request.queryValue(QStringLiteral("page"))).value_or(1));
    // 100 stations unless asked otherwise, and between 1 and 500 whatever is asked.
    const qint64 pageSize
        = std::clamp<qint64>(integer(request.queryValue(QStringLiteral("pageSize"))).value_or(100), 1, 500);
    const QList<QJsonObject> stations = allStations();
    // Page 3 of 100 starts at index 200, so with 250 stations it holds the last 50. A page past
    // the end is an empty list with status 200, and total still tells how many there are.
    const qint64 from = (page - 1) * pageSize;
    const QList<QJsonObject> slice = from < stations.size() ? stations.mid(from, pageSize) : QList<QJsonObject>();
    return HttpResponse::json(200,
        QJsonObject{
            {QStringLiteral("items"), wireStations(slice, request)},
            {QStringLiteral("total"), static_cast<qint64>(stations.size())},
            {QStringLiteral("page"), page},
            {QStringLiteral("pageSize"), pageSize},
        });
}

HttpResponse DevService::popular(const HttpRequest& request) const
{
    // 30 by default, held between 1 and 200; mid() copes with a list shorter than that.
    const qint64 take = std::clamp<qint64>(integer(request.queryValue(QStringLiteral("take"))).value_or(30), 1, 200);
    return HttpResponse::json(
        200, QJsonObject{{QStringLiteral("items"), wireStations(byPlayCount().mid(0, take), request)}});
}

HttpResponse DevService::stationOfTheDay(const HttpRequest& request) const
{
    const QString locale = request.queryValue(QStringLiteral("locale")).trimmed();
    // The server's local date, so the pick changes at local midnight, unlike the UTC days of
    // windowPlays().
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    const QSet<QString> preferred = preferredCountries(locale);
    QList<QJsonObject> candidates;
    for (const QJsonObject& station : allStations()) {
        // Stations marked as failing are passed over, so the station of the day is not one of
        // them.
        if (station.value(QStringLiteral("devStream")).toString() == QLatin1String("fail"))
            continue;
        // Without a locale, stations of all countries are candidates.
        if (locale.isEmpty() || preferred.contains(countryCode(station.value(QStringLiteral("country")).toString())))
            candidates.append(station);
    }
    QJsonObject answer{{QStringLiteral("date"), date}, {QStringLiteral("locale"), locale}};
    // Answers with an explicit null station, and also keeps the remainder below from dividing by
    // zero.
    if (candidates.isEmpty()) {
        answer.insert(QStringLiteral("station"), QJsonValue::Null);
        return HttpResponse::json(200, answer);
    }
    // The date and locale fix the choice, so repeated requests on one day agree as long as the
    // candidates stay the same. A hash value of 1000003 with 250 candidates picks index 3. The
    // locale goes in as sent, so "en" and "en-US" share candidates but can differ in the pick.
    const QByteArray digest
        = QCryptographicHash::hash((date + QLatin1Char('|') + locale).toUtf8(), QCryptographicHash::Sha256);
    const quint32 index = qFromLittleEndian<quint32>(digest.constData()) % static_cast<quint32>(candidates.size());
    answer.insert(QStringLiteral("station"), wireStation(candidates[index], request));
    return HttpResponse::json(200, answer);
}

HttpResponse DevService::nowPlaying(const HttpRequest& request) const
{
    const auto id = integer(request.params.value(QStringLiteral("id")));
    const auto station = id ? m_store->station(*id) : std::nullopt;
    if (!station)
        return notFound(QStringLiteral("Stazione non trovata"));
    // The id also decides who stays silent: multiples of 9, such as 18, answer 204 without a body.
    const qint64 stationId = station->value(QStringLiteral("id")).toInteger();
    // Some stations report nothing at all.
    if (stationId % 9 == 0 || station->value(QStringLiteral("devStream")).toString() == QLatin1String("fail"))
        return HttpResponse::empty(204);

    const QDateTime now = QDateTime::currentDateTime();
    // Qt numbers the days from Monday as 1 to Sunday as 7, so the remainder changes Sunday alone.
    const int weekday = now.date().dayOfWeek() % 7; // 0 = Sunday
    // With two digits for hours and minutes, comparing the strings compares the times: "09:30"
    // sorts before "10:05".
    const QString clock = now.time().toString(QStringLiteral("HH:mm"));
    QJsonObject current;
    // The last match stays. In a schedule sorted by start time that is the programme which began
    // most recently: at 10:05, out of 08:00, 10:00 and 12:00, it is the one of 10:00.
    for (const QJsonValue& value : m_store->schedule(stationId)) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("weekday")).toInteger() == weekday
            && item.value(QStringLiteral("startTime")).toString() <= clock)
            current = item;
    }
    const Track track = trackFor(stationId, currentTitleSlot());
    const QString raw = track.artist + QStringLiteral(" - ") + track.title;
    QJsonObject answer{
        {QStringLiteral("track"), raw},
        {QStringLiteral("artist"), track.artist},
        {QStringLiteral("title"), track.title},
        {QStringLiteral("artworkUrl"), wireStation(*station, request).value(QStringLiteral("logoUrl"))},
        {QStringLiteral("raw"), raw},
        {QStringLiteral("source"), QStringLiteral("icy")},
    };
    // Program and host are present in each answer that has a body; a default QJsonValue is null,
    // which tells the client that there is none.
    answer.insert(QStringLiteral("program"), current.isEmpty() ? QJsonValue() : current.value(QStringLiteral("title")));
    answer.insert(QStringLiteral("host"),
        current.value(QStringLiteral("host")).isString() ? current.value(QStringLiteral("host")) : QJsonValue());
    return HttpResponse::json(200, answer);
}

HttpResponse DevService::rankings(const HttpRequest& request) const
{
    // 0 asks for the all-time chart. The clamp comes before the cast, so the value fits an int.
    const int days
        = static_cast<int>(std::clamp<qint64>(integer(request.queryValue(QStringLiteral("days"))).value_or(7), 0, 365));
    const qint64 take = std::clamp<qint64>(integer(request.queryValue(QStringLiteral("take"))).value_or(30), 1, 200);
    QList<QJsonObject> stations = allStations();
    struct Scored {
        QJsonObject station;
        qint64 current = 0;
        qint64 previous = 0;
    };
    QList<Scored> scored;
    for (const QJsonObject& station : stations) {
        // All-time scores have no earlier window, so previous is the count less the estimate for
        // the last 30 days: 1000 plays with 90 of them recent give 910, a growth of 90. Otherwise
        // the window is compared with the one just before it.
        if (days == 0)
            scored.append({station, m_store->playCount(station),
                m_store->playCount(station) - windowPlays(*m_store, station, 30, 0)});
        else
            scored.append({station, windowPlays(*m_store, station, days, 0), windowPlays(*m_store, station, days, 1)});
    }
    // Both charts sort their own copy of the same scores. The sorts are stable, so stations with
    // equal scores keep the order of allStations().
    QList<Scored> popular = scored;
    std::stable_sort(
        popular.begin(), popular.end(), [](const Scored& a, const Scored& b) { return a.current > b.current; });
    QList<Scored> trending = scored;
    // Ranks by plays gained, not by percentage: 120 after 100 comes before 15 after 5.
    std::stable_sort(trending.begin(), trending.end(),
        [](const Scored& a, const Scored& b) { return a.current - a.previous > b.current - b.previous; });

    QJsonArray popularItems;
    for (const Scored& s : popular.mid(0, take))
        popularItems.append(wireStation(s.station, request));
    QJsonArray trendingItems;
    for (const Scored& s : trending.mid(0, take)) {
        // All-time charts list flat station objects; the others wrap each station, as the real
        // service's two generations of this endpoint do.
        QJsonObject element = days == 0 ? wireStation(s.station, request)
                                        : QJsonObject{{QStringLiteral("station"), wireStation(s.station, request)}};
        // The two counts sit at the top level of the element in both shapes, beside the wrapped
        // station or among its own fields.
        element.insert(QStringLiteral("currentPlays"), s.current);
        element.insert(QStringLiteral("previousPlays"), s.previous);
        trendingItems.append(element);
    }
    return HttpResponse::json(200,
        QJsonObject{
            {QStringLiteral("days"), days},
            {QStringLiteral("popular"), popularItems},
            {QStringLiteral("trending"), trendingItems},
        });
}

} // namespace dev
