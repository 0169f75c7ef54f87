/*
 * Fills a temporary profile with a generated catalog and builds the environment that sends a child
 * program to that profile. The two methods meet in one folder: the cache is written below data,
 * which XDG_DATA_HOME names, so both paths have to change together.
 */
#include "catalog/bench_profile.h"

#include "catalog/generated_catalog.h"
#include "services/catalog/catalog_store.h"
#include "services/prefs/sqlite_preference_store.h"

#include <QCoroTask>
#include <QDir>

std::optional<double> BenchProfile::cacheCatalog(int stations)
{
    const QString dataDir = m_dir.filePath(QStringLiteral("data/vellora"));
    QDir().mkpath(dataDir);
    SqlitePreferenceStore prefs(dataDir + QStringLiteral("/preferences.sqlite"));
    QCoro::waitFor(prefs.open());
    CatalogStore store(&prefs);
    // The seed moves with the count, so a size gives the same catalog on each run: 50000 stations
    // use seed 20300305.
    const QList<Station> list = generate(stations, 20250305u + quint32(stations));
    const Status saved = QCoro::waitFor(store.save(list, CatalogStore::derivePopular(list),
        QStringLiteral("bench:%1").arg(stations), Timestamp::fromMicrosSinceEpoch(1741132800123456)));
    const std::optional<QString> text = prefs.getString(CatalogStore::stationsKey);
    if (!saved || !text)
        return std::nullopt;
    // Counts UTF-8 bytes, since the QString itself holds two bytes per code unit.
    return double(text->toUtf8().size()) / (1024.0 * 1024.0);
}

QProcessEnvironment BenchProfile::environment(const QString& origin) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserting replaces an inherited value; other system variables pass through.
    env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("VELLORA_SERVICE_ORIGIN"), origin);
    env.insert(QStringLiteral("VELLORA_MPV_AO"), QStringLiteral("null"));
    return env;
}
