#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

// Collects a reply's body while it streams in and stops the transfer once the body passes `limit`:
// at once when the announced length is larger, else when the bytes received are. The HTTP client
// reads only a piece ahead, so the memory held is the limit at most. A child of the reply.
class BoundedAnswer : public QObject {
    Q_OBJECT
public:
    BoundedAnswer(QNetworkReply* reply, qint64 limit);

    bool exceeded() const { return m_exceeded; }
    qint64 limit() const { return m_limit; }
    // The whole body once the reply has finished (empty when it was too large).
    QByteArray takeBody();
    // Why the answer was refused.
    QString exceededMessage() const;

private:
    void checkAnnouncedLength();
    void collect();
    void refuse();

    QNetworkReply* m_reply;
    qint64 m_limit;
    QByteArray m_body;
    bool m_exceeded = false;
};
