#include "widgets/cached_network_access_factory.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace {

// Logo servers often send no freshness information, and the network would then be asked again for
// every logo shown. Such images count as fresh for a week from when they were fetched; an image
// whose server says how long it stays fresh keeps that.
class ImageDiskCache : public QNetworkDiskCache {
public:
    using QNetworkDiskCache::QNetworkDiskCache;

    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override
    {
        if (metaData.expirationDate().isValid())
            return QNetworkDiskCache::prepare(metaData);
        QNetworkCacheMetaData kept(metaData);
        kept.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(CachedNetworkAccessFactory::freshDays));
        return QNetworkDiskCache::prepare(kept);
    }
};

} // namespace

CachedNetworkAccessFactory::CachedNetworkAccessFactory(QString cacheFolder)
    : m_folder(std::move(cacheFolder))
{
}

QNetworkAccessManager* CachedNetworkAccessFactory::create(QObject* parent)
{
    auto* manager = new QNetworkAccessManager(parent);
    auto* cache = new ImageDiskCache(manager);
    cache->setCacheDirectory(m_folder);
    cache->setMaximumCacheSize(maximumCacheBytes);
    manager->setCache(cache);
    return manager;
}

QString CachedNetworkAccessFactory::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}
