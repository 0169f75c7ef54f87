#pragma once

#include "still_picture_item.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QNetworkReply;

// A picture fetched from `source` through the view's network access (and its disk cache), made into what
// the item shows off the UI thread, once per source, size and look: the process keeps recent results.
class FetchedPictureItem : public StillPictureItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    // As Image's: Null without a source, Error when it cannot be fetched or is no picture.
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit FetchedPictureItem(QQuickItem* parent = nullptr);
    ~FetchedPictureItem() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    Status status() const { return m_status; }

signals:
    void sourceChanged();
    void statusChanged();

protected:
    struct Recipe {
        // Tells apart two results of one source in the process's cache.
        QString key;
        // Runs on a worker thread: it may hold only copies.
        std::function<QImage(const QByteArray& bytes)> make;
    };
    // What the item makes of the fetched bytes to be drawn at `pixels`.
    virtual Recipe recipe(QSize pixels) const = 0;
    // A property that changes the result calls this.
    void remake();

    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void updatePolish() override;

private:
    void setStatus(Status status);
    void fetched();
    void made();
    void stopWork();

    QUrl m_source;
    Status m_status = Null;
    QString m_wanted;
    QString m_shown;
    Recipe m_recipe;
    QPointer<QNetworkReply> m_reply;
    QFutureWatcher<QImage>* m_making = nullptr;
};
