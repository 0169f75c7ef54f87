#pragma once

#include <QNetworkReply>

#include <memory>

class QNetworkAccessManager;

// The process's one HTTP client, created on first use on the UI thread and owned by the application
// object, so that it goes away with it.
QNetworkAccessManager* sharedNetworkAccess();

// Gives up a reply whose time-limited wait ran out: stops the transfer, and drops an answer that came
// just before the limit and is still queued for the waiter that has already left (it would resume it
// after its end).
void abandonReply(QNetworkReply* reply);

// A reply owned by the coroutine that waits for it. It goes with deleteLater: the waiter resumes from
// inside the reply's own event handling, where deleting it at once would pull the rug.
struct DeleteReplyLater {
    void operator()(QNetworkReply* reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteReplyLater>;
