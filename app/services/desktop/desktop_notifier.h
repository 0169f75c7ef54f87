#pragma once

#include "services/api/answer_limits.h"

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

// Desktop notifications through the freedesktop notification service on the session bus. Each one
// replaces the one before, so a listener sees the latest title, not a pile of them.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static const QString serviceName;
    static const QString objectPath;
    // Pictures larger than this are not loaded.
    static constexpr qint64 pictureByteLimit = AnswerLimits::picture;

    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Shows `summary` over `body` (plain texts), with the picture at `picture` when it loads in time;
    // without the picture when it does not. Nothing happens without a notification service. Ends once
    // the service has answered, so the next notification replaces this one.
    QCoro::Task<void> show(QString summary, QString body, QUrl picture);

    // The picture as a notification carries it: at most 128 pixels a side, RGBA; null when unreadable.
    static QImage notificationPicture(const QByteArray& bytes);

private:
    QCoro::Task<QImage> fetchPicture(QUrl url);

    QDBusConnection m_bus;
    quint32 m_lastId = 0;
};
