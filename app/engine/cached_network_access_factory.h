#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

// Gives the views' network images (station logos, artwork) a disk cache, so that the logos of a
// catalog are fetched once and then read from disk, also after a restart. The engine may ask for a
// manager from any of its loader threads; each gets its own manager over the same folder.
class CachedNetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit CachedNetworkAccessFactory(QString cacheFolder);

    QNetworkAccessManager* create(QObject* parent) override;

    // The folder under the per-user cache location.
    static QString defaultFolder();
    static constexpr qint64 maximumCacheBytes = 64 * 1024 * 1024;
    // How long an image that its server sends without freshness information is used without asking again.
    static constexpr int freshDays = 7;

private:
    QString m_folder;
};
