/*
 * Shares one network manager across the process and ends replies that are no longer awaited.
 */
#include "services/api/network_access.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

QNetworkAccessManager* sharedNetworkAccess()
{
    // Becomes null when the application object deletes the manager, so no dangling pointer is
    // returned.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

void abandonReply(QNetworkReply* reply)
{
    QCoreApplication::removePostedEvents(reply, QEvent::MetaCall);
    reply->abort();
}
