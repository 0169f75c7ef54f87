/*
 * Shows desktop notifications over D-Bus, with an optional picture fetched from the web. show
 * first awaits fetchPicture, which yields a null image on failure so that the text still goes out,
 * then sends the Notify call and awaits its answer. The id in that answer is kept in m_lastId and
 * sent with the next call, so one notification is updated instead of many piling up. Both waits
 * can outlast the notifier, so show checks that it still exists after each.
 */
#include "services/desktop/desktop_notifier.h"

#include "services/api/network_access.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoroNetworkReply>
#include <QCoroSignal>

#include <chrono>
#include <memory>

namespace {

constexpr int pictureSide = 128;
constexpr std::chrono::milliseconds pictureTimeLimit{5000};

// The "image-data" hint: width, height, row stride, alpha, bits per sample, channels, pixels.
struct NotificationImage {
    QImage image;
};

// Alpha, 8 bits and 4 channels are written as constants, so the image must already be RGBA8888, as
// notificationPicture leaves it. The field order is the hint's wire format and must not change.
QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& picture)
{
    const QImage& image = picture.image;
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    argument.endStructure();
    return argument;
}

// Registering the type with D-Bus needs both operators, though pictures are only sent here.
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage&)
{
    return argument;
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(NotificationImage)

const QString DesktopNotifier::serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString DesktopNotifier::objectPath = QStringLiteral("/org/freedesktop/Notifications");

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    qDBusRegisterMetaType<NotificationImage>();
}

QImage DesktopNotifier::notificationPicture(const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return {};
    // Only larger pictures are scaled, keeping their shape: 600 by 300 becomes 128 by 64, while 64
    // by 64 stays as it is.
    if (image.width() > pictureSide || image.height() > pictureSide)
        image = image.scaled(pictureSide, pictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGBA8888);
}

QCoro::Task<QImage> DesktopNotifier::fetchPicture(QUrl url)
{
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        co_return QImage();
    QNetworkRequest request(url);
    ReplyPtr reply(sharedNetworkAccess()->get(request));
    QNetworkReply* raw = reply.get();
    // The total is -1 while the server gives no length, so the received count is checked as well.
    // An abort surfaces as a reply error below and gives a null image.
    connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
        if (received > pictureByteLimit || total > pictureByteLimit)
            raw->abort();
    });
    const QPointer<QNetworkReply> alive(raw);
    // Named, not a temporary inside the co_await (g++ 12).
    auto waiter = qCoro(raw);
    const bool finished = co_await waiter.waitForFinished(pictureTimeLimit);
    // If the reply was destroyed during the wait, the owning pointer must let go of it, or it
    // would be deleted a second time.
    if (!alive) {
        (void)reply.release();
        co_return QImage();
    }
    if (!finished) {
        abandonReply(raw);
        co_return QImage();
    }
    if (reply->error() != QNetworkReply::NoError)
        co_return QImage();
    co_return notificationPicture(reply->readAll());
}

QCoro::Task<void> DesktopNotifier::show(QString summary, QString body, QUrl picture)
{
    if (!m_bus.isConnected())
        co_return;
    QPointer<DesktopNotifier> self(this);
    QImage image;
    if (!picture.isEmpty()) {
        image = co_await fetchPicture(picture);
        if (!self)
            co_return;
    }
    QVariantMap hints{{QStringLiteral("category"), QStringLiteral("x-vellora.title")}};
    if (!image.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(NotificationImage{image}));
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, QStringLiteral("Notify"));
    // Servers may read the body as markup: the texts come from the stream, so they are escaped.
    call << QStringLiteral("Vellora") << m_lastId << QStringLiteral("vellora") << summary << body.toHtmlEscaped()
         << QStringList() << hints << -1;
    // The answer names the notification the next one replaces: a show ends once it is known.
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    if (!self)
        co_return;
    // On an error answer the previous id stays in place for the next call.
    const QDBusPendingReply<quint32> reply = watcher;
    if (reply.isValid())
        m_lastId = reply.value();
}
