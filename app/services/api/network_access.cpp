#include "services/api/network_access.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {

QPointer<QNetworkAccessManager>& managerSlot()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// At the application's end: requests still under way are aborted and the queued calls that resume
// their waiters are delivered, so that no coroutine stays suspended on a reply that will never come;
// then the manager goes while the application still exists, as its network thread closes its TLS
// sockets through the application's TLS backend.
void closeNetworkAccess()
{
    QPointer<QNetworkAccessManager>& manager = managerSlot();
    if (!manager)
        return;
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) {
        if (reply->isRunning())
            reply->abort();
    }
    // A resumed waiter may queue the next step of its caller; a few rounds deliver a whole chain.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    delete manager.data();
}

} // namespace

QNetworkAccessManager* sharedNetworkAccess()
{
    QPointer<QNetworkAccessManager>& manager = managerSlot();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        qAddPostRoutine(closeNetworkAccess);
    }
    return manager;
}

void abandonReply(QNetworkReply* reply)
{
    QCoreApplication::removePostedEvents(reply, QEvent::MetaCall);
    reply->abort();
}
