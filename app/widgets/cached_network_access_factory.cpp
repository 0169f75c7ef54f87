#include "widgets/cached_network_access_factory.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace {

// Logos change rarely and their servers often send no freshness information: a stored copy is used
// without asking the network again; only what is missing is fetched.
class PreferCacheNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* body) override
    {
        if (op != GetOperation)
            return QNetworkAccessManager::createRequest(op, original, body);
        QNetworkRequest request(original);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        return QNetworkAccessManager::createRequest(op, request, body);
    }
};

} // namespace

CachedNetworkAccessFactory::CachedNetworkAccessFactory(QString cacheFolder)
    : m_folder(std::move(cacheFolder))
{
}

QNetworkAccessManager* CachedNetworkAccessFactory::create(QObject* parent)
{
    auto* manager = new PreferCacheNetworkAccessManager(parent);
    auto* cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(m_folder);
    cache->setMaximumCacheSize(maximumCacheBytes);
    manager->setCache(cache);
    return manager;
}

QString CachedNetworkAccessFactory::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}
