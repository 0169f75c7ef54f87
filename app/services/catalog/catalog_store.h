#pragma once

#include "models/catalog/station.h"
#include "models/result.h"
#include "models/timestamp.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class PreferenceStore;

// The result of loading the catalog.
struct LocalCatalog {
    QList<Station> stations; // stored order (cache) or sorted by name (seed)
    QList<Station> popular;
    std::optional<QString> revision; // absent for the seed
    std::optional<Timestamp> syncedAt; // absent for the seed

    bool isNotEmpty() const { return !stations.isEmpty(); }
};

// Keeps the last synchronised catalog in the preference store and reads it back, falls back to the
// seed catalog shipped with the application, and derives a popular list. It holds no state of its
// own. JSON texts are parsed and the stations built on a worker thread; a save encodes on the calling
// (UI) thread in slices short enough to keep the interface drawing. The preference store must
// outlive every call.
class CatalogStore {
public:
    static inline const QString stationsKey = QStringLiteral("catalog_stations_v1");
    static inline const QString popularKey = QStringLiteral("catalog_popular_v1");
    static inline const QString revisionKey = QStringLiteral("catalog_revision_v1");
    static inline const QString syncedAtKey = QStringLiteral("catalog_synced_at_v1");
    // The seed asset "assets/catalog/stations.seed.json" in the application's resources.
    static inline const QString defaultSeedPath = QStringLiteral(":/assets/catalog/stations.seed.json");
    static constexpr int popularSize = 15;

    explicit CatalogStore(PreferenceStore* prefs, QString seedPath = defaultSeedPath);

    // The cached catalog; absent when nothing usable is cached. A cache that cannot be read is
    // reported as absent and left as it is.
    QCoro::Task<std::optional<LocalCatalog>> loadCached();

    // Replaces the cached catalog: four writes in order, each on disk before the next starts.
    QCoro::Task<Status> save(QList<Station> stations, QList<Station> popular, QString revision, Timestamp syncedAt);

    // The seed catalog, sorted by name, with ids from stableId where the seed gives none.
    QCoro::Task<Result<LocalCatalog>> loadSeedFallback();

    // The 15 stations with the highest play counts, ties by lower-cased name (UTF-16 order).
    static QList<Station> derivePopular(const QList<Station>& stations);

    // FNV-1a over the UTF-16 code units, cut to 31 bits after each step; "abc" gives 88168267.
    static qint64 stableId(QStringView name);

    // The JSON text of a list of stations, as stored under the catalog keys.
    static QString encodeStations(const QList<Station>& stations);

    // Longest stretch the UI thread spends encoding before it lets the event loop run.
    static constexpr int sliceBudgetMs = 6;

private:
    PreferenceStore* m_prefs;
    QString m_seedPath;
    // Expires with the store, so that a save still encoding stops before it writes.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
