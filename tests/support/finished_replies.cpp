#include "support/finished_replies.h"

#include "services/api/network_access.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

FinishedReplies::FinishedReplies()
{
    connect(sharedNetworkAccess(), &QNetworkAccessManager::finished, this, [this](QNetworkReply* reply) {
        const QString path = reply->url().path();
        // A waiter resumes through a call queued as the reply finishes, possibly after this one: the
        // second hop runs after it.
        QMetaObject::invokeMethod(
            this,
            [this, path] {
                QMetaObject::invokeMethod(
                    this, [this, path] { ++m_handled[path]; }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
}
