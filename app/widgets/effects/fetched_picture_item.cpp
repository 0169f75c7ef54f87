/*
 * Fetches a picture, has a subclass's recipe make it on a pool thread, and shows it. Changes only
 * request a polish; updatePolish() compares the key of source and recipe with m_wanted and
 * m_shown, then takes the result from the shared cache or starts a fetch. fetched() passes the
 * bytes to the worker, and made() stores and shows the result. One job runs per item: stopWork()
 * drops it before another begins.
 */
#include "fetched_picture_item.h"

#include <QCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QtConcurrent>

namespace {

constexpr int fetchTimeoutMs = 20000;

// Results by source and recipe, weighed in KiB; the items that show one share its pixels.
QCache<QString, QImage>& madePictures()
{
    // Holds 8 MiB; beyond that the least recently used pictures leave first.
    static QCache<QString, QImage> cache(8 * 1024);
    return cache;
}

int weightKiB(const QImage& image)
{
    // At least 1, so that tiny pictures count too; 400 by 200 at four bytes a pixel weighs 312.
    return int(std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

} // namespace

FetchedPictureItem::FetchedPictureItem(QQuickItem* parent)
    : StillPictureItem(parent)
{
}

FetchedPictureItem::~FetchedPictureItem()
{
    stopWork();
}

void FetchedPictureItem::setSource(const QUrl& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    // Another picture: the old one must not stand in for it.
    m_shown.clear();
    showPicture({});
    remake();
}

void FetchedPictureItem::remake()
{
    polish();
}

void FetchedPictureItem::geometryChange(const QRectF& now, const QRectF& before)
{
    StillPictureItem::geometryChange(now, before);
    if (now.size() != before.size())
        remake();
}

void FetchedPictureItem::itemChange(ItemChange change, const ItemChangeData& data)
{
    StillPictureItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        remake();
}

void FetchedPictureItem::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void FetchedPictureItem::stopWork()
{
    if (m_reply) {
        // Disconnected first, because abort() emits finished, which would run fetched() for a
        // dropped reply.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = nullptr;
    if (m_making) {
        // The worker finishes on its own; its result is dropped.
        m_making->disconnect(this);
        m_making->deleteLater();
        m_making = nullptr;
    }
}

void FetchedPictureItem::updatePolish()
{
    if (m_source.isEmpty()) {
        stopWork();
        m_wanted.clear();
        setStatus(Null);
        return;
    }
    const QSize pixels = pixelSize();
    QQmlEngine* engine = qmlEngine(this);
    // Without a size there is nothing to make yet; geometryChange() asks again when one comes.
    if (pixels.isEmpty() || !engine)
        return;
    Recipe recipe = this->recipe(pixels);
    const QString key = m_source.toString() + QLatin1Char('\n') + recipe.key;
    // This key is already in work or done, so repeated polishes don't restart its fetch.
    if (key == m_wanted)
        return;
    stopWork();
    m_wanted = key;
    // The look went back to the picture still on show: stopping the other job was all there was to
    // do.
    if (key == m_shown)
        return;
    // The cache owns this image, so it is used at once, before a later insert can drop it.
    if (const QImage* cached = madePictures().object(key)) {
        m_shown = key;
        showPicture(*cached);
        setStatus(Ready);
        return;
    }
    m_recipe = std::move(recipe);
    // While a new size is made, the picture of the old one stays, stretched.
    if (m_shown.isEmpty())
        setStatus(Loading);
    QNetworkRequest request(m_source);
    request.setTransferTimeout(fetchTimeoutMs);
    m_reply = engine->networkAccessManager()->get(request);
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::finished, this, &FetchedPictureItem::fetched);
}

void FetchedPictureItem::fetched()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect that was not followed counts as a failure too; a source without an HTTP status
    // reads as 0 and passes.
    if (reply->error() != QNetworkReply::NoError || httpStatus >= 300) {
        // Forgetting the key lets the next polish try the same picture again.
        m_wanted.clear();
        m_shown.clear();
        showPicture({});
        setStatus(Error);
        return;
    }
    m_making = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so that a quick result is not missed.
    connect(m_making, &QFutureWatcherBase::finished, this, &FetchedPictureItem::made);
    // The worker gets its own copy of the function and the bytes, so it can outlive this item.
    m_making->setFuture(QtConcurrent::run(m_recipe.make, reply->readAll()));
}

void FetchedPictureItem::made()
{
    const QImage picture = m_making->result();
    m_making->deleteLater();
    m_making = nullptr;
    if (picture.isNull()) {
        m_wanted.clear();
        m_shown.clear();
        showPicture({});
        setStatus(Error);
        return;
    }
    // m_wanted is still this job's key, since a new key is set only after stopWork() has
    // disconnected the watcher. The cache takes ownership and may delete its image at once if it
    // is too heavy; the local one shares the pixels and stays valid.
    madePictures().insert(m_wanted, new QImage(picture), weightKiB(picture));
    m_shown = m_wanted;
    showPicture(picture);
    setStatus(Ready);
}
