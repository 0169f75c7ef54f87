#include "services/catalog/catalog_store.h"

#include "services/prefs/preference_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

#include <algorithm>
#include <chrono>
#include <numeric>

Q_LOGGING_CATEGORY(lcCatalog, "vellora.catalog")

namespace {

struct DecodedCache {
    Result<QList<JsonMap>> stations = Result<QList<JsonMap>>::failure({});
    std::optional<Result<QList<JsonMap>>> popular; // absent when no popular list is stored
};

// Lets the event loop run once, so that a long job on the UI thread never holds it for a frame.
QCoro::Task<void> yieldToEventLoop()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// Builds the stations from decoded maps on the calling thread, in slices. seedIds gives entries
// without an id the stable id of their name.
QCoro::Task<Result<QList<Station>>> buildStations(QList<JsonMap> maps, bool maskOriginals, bool seedIds)
{
    QList<Station> stations;
    stations.reserve(maps.size());
    QElapsedTimer slice;
    slice.start();
    for (qsizetype i = 0; i < maps.size(); ++i) {
        if ((i & 63) == 63 && slice.elapsed() >= CatalogStore::sliceBudgetMs) {
            co_await yieldToEventLoop();
            slice.restart();
        }
        const JsonMap* map = &maps.at(i);
        JsonMap withId;
        if (seedIds && map->value(QLatin1StringView("id")).isAbsent()) {
            withId = *map;
            const JsonValue& name = map->value(QLatin1StringView("name"));
            withId.insert(QStringLiteral("id"), CatalogStore::stableId(name.isString() ? name.text() : QString()));
            map = &withId;
        }
        Result<Station> station = Station::fromJson(*map, maskOriginals);
        if (!station)
            co_return Result<QList<Station>>::failure(QStringLiteral("element %1: %2").arg(i).arg(station.error()));
        stations.append(std::move(station).value());
    }
    co_return stations;
}

QCoro::Task<QString> encodeInSlices(QList<Station> stations)
{
    QString out;
    // Roughly what a station takes, so the text grows without copying.
    out.reserve(stations.size() * 320 + 2);
    out.append(u'[');
    QElapsedTimer slice;
    slice.start();
    for (qsizetype i = 0; i < stations.size(); ++i) {
        if ((i & 63) == 63 && slice.elapsed() >= CatalogStore::sliceBudgetMs) {
            co_await yieldToEventLoop();
            slice.restart();
        }
        if (i > 0)
            out.append(u',');
        stations.at(i).toJson().writeJson(out);
    }
    out.append(u']');
    out.squeeze();
    co_return out;
}

} // namespace

CatalogStore::CatalogStore(PreferenceStore* prefs, QString seedPath)
    : m_prefs(prefs)
    , m_seedPath(std::move(seedPath))
{
}

Result<QList<JsonMap>> CatalogStore::decodeJsonMaps(const QString& text)
{
    return parseJsonMapArray(text);
}

QString CatalogStore::encodeStations(const QList<Station>& stations)
{
    QString out;
    out.reserve(stations.size() * 320 + 2);
    out.append(u'[');
    for (qsizetype i = 0; i < stations.size(); ++i) {
        if (i > 0)
            out.append(u',');
        stations.at(i).toJson().writeJson(out);
    }
    out.append(u']');
    return out;
}

QCoro::Task<std::optional<LocalCatalog>> CatalogStore::loadCached()
{
    // Everything is read from the store before the first suspension.
    const std::optional<QString> stationsText = m_prefs->getString(stationsKey);
    if (!stationsText || stationsText->isEmpty())
        co_return std::nullopt;
    std::optional<QString> popularText = m_prefs->getString(popularKey);
    if (popularText && popularText->isEmpty())
        popularText.reset();
    const std::optional<QString> revision = m_prefs->getString(revisionKey);
    const std::optional<QString> syncedAtText = m_prefs->getString(syncedAtKey);

    QFuture<DecodedCache> decoding = QtConcurrent::run([stations = *stationsText, popular = popularText] {
        DecodedCache decoded;
        decoded.stations = decodeJsonMaps(stations);
        if (decoded.stations && !decoded.stations->isEmpty() && popular)
            decoded.popular = decodeJsonMaps(*popular);
        return decoded;
    });
    DecodedCache decoded = co_await decoding;
    if (!decoded.stations) {
        qCInfo(lcCatalog).noquote() << "cached catalog unreadable:" << decoded.stations.error();
        co_return std::nullopt;
    }
    if (decoded.stations->isEmpty())
        co_return std::nullopt;

    LocalCatalog catalog;
    QList<JsonMap> stationMaps = std::move(decoded.stations).value();
    Result<QList<Station>> stations = co_await buildStations(std::move(stationMaps), true, false);
    if (!stations) {
        qCInfo(lcCatalog).noquote() << "cached catalog unreadable:" << stations.error();
        co_return std::nullopt;
    }
    catalog.stations = std::move(stations).value();

    if (decoded.popular) {
        if (!*decoded.popular) {
            qCInfo(lcCatalog).noquote() << "cached popular list unreadable:" << decoded.popular->error();
            co_return std::nullopt;
        }
        QList<JsonMap> popularMaps = std::move(*decoded.popular).value();
        Result<QList<Station>> popular = co_await buildStations(std::move(popularMaps), true, false);
        if (!popular) {
            qCInfo(lcCatalog).noquote() << "cached popular list unreadable:" << popular.error();
            co_return std::nullopt;
        }
        catalog.popular = std::move(popular).value();
    } else {
        catalog.popular = derivePopular(catalog.stations);
    }

    if (syncedAtText)
        catalog.syncedAt = Timestamp::parseIso8601(*syncedAtText);
    catalog.revision = revision;
    co_return catalog;
}

QCoro::Task<Status> CatalogStore::save(QList<Station> stations, QList<Station> popular, QString revision,
                                       Timestamp syncedAt)
{
    PreferenceStore* prefs = m_prefs;
    const QString stationsText = co_await encodeInSlices(std::move(stations));
    const QString popularText = co_await encodeInSlices(std::move(popular));
    const QString syncedAtText = syncedAt.toIso8601();

    const std::pair<const QString*, const QString*> writes[] = {
        {&stationsKey, &stationsText},
        {&popularKey, &popularText},
        {&revisionKey, &revision},
        {&syncedAtKey, &syncedAtText},
    };
    for (const auto& [key, value] : writes) {
        QFuture<void> written = prefs->setString(*key, *value);
        co_await written;
        if (written.isCanceled())
            co_return Status::failure(QStringLiteral("writing %1 failed").arg(*key));
    }
    co_return statusOk();
}

QCoro::Task<Result<LocalCatalog>> CatalogStore::loadSeedFallback()
{
    QFuture<Result<QList<JsonMap>>> decoding = QtConcurrent::run([path = m_seedPath] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Result<QList<JsonMap>>::failure(QStringLiteral("seed catalog %1: %2").arg(path, file.errorString()));
        return decodeJsonMaps(QString::fromUtf8(file.readAll()));
    });
    Result<QList<JsonMap>> decoded = co_await decoding;
    if (!decoded)
        co_return Result<LocalCatalog>::failure(decoded.error());

    QList<JsonMap> maps = std::move(decoded).value();
    Result<QList<Station>> built = co_await buildStations(std::move(maps), false, true);
    if (!built)
        co_return Result<LocalCatalog>::failure(QStringLiteral("seed catalog: %1").arg(built.error()));

    QList<Station> stations = std::move(built).value();
    QList<QString> lowerNames;
    lowerNames.reserve(stations.size());
    for (const Station& s : std::as_const(stations))
        lowerNames.append(s.name().toLower());
    QList<qsizetype> order(stations.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&lowerNames](qsizetype a, qsizetype b) { return lowerNames.at(a) < lowerNames.at(b); });

    LocalCatalog catalog;
    catalog.stations.reserve(stations.size());
    for (qsizetype i : std::as_const(order))
        catalog.stations.append(stations.at(i));
    catalog.popular = derivePopular(catalog.stations);
    co_return catalog;
}

QList<Station> CatalogStore::derivePopular(const QList<Station>& stations)
{
    const qsizetype n = std::min<qsizetype>(popularSize, stations.size());
    if (n == 0)
        return {};
    // Only stations whose count reaches the n-th highest can be in the list, so the names of the
    // others are never lower-cased.
    QList<qint64> counts;
    counts.reserve(stations.size());
    for (const Station& s : stations)
        counts.append(s.playCount());
    std::nth_element(counts.begin(), counts.begin() + (n - 1), counts.end(), std::greater<qint64>());
    const qint64 threshold = counts.at(n - 1);

    struct Candidate {
        qint64 count;
        QString lowerName;
        qsizetype index;
    };
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < stations.size(); ++i) {
        const Station& s = stations.at(i);
        if (s.playCount() >= threshold)
            candidates.push_back({s.playCount(), s.name().toLower(), i});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.count != b.count)
            return a.count > b.count;
        return a.lowerName < b.lowerName;
    });
    QList<Station> popular;
    popular.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        popular.append(stations.at(candidates[size_t(i)].index));
    return popular;
}

qint64 CatalogStore::stableId(QStringView name)
{
    quint64 h = 0xcbf29ce484222325ULL;
    for (QChar c : name)
        h = ((h ^ c.unicode()) * 435ULL) & 0x7fffffffULL;
    return h == 0 ? 1 : qint64(h);
}
