#include "engine/cached_network_access_factory.h"

#include "services/api/answer_limits.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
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

// Images come from any station's server: one that sends more than a picture's bytes fails to load.
class PictureNetworkAccess : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
            if (received > AnswerLimits::picture || total > AnswerLimits::picture)
                reply->abort();
        });
        return reply;
    }
};

} // namespace

CachedNetworkAccessFactory::CachedNetworkAccessFactory(QString cacheFolder)
    : m_folder(std::move(cacheFolder))
{
}

QNetworkAccessManager* CachedNetworkAccessFactory::create(QObject* parent)
{
    auto* manager = new PictureNetworkAccess(parent);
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
