/*
 * Gathers a reply's body piece by piece under a size limit. Both the announced length and the
 * received bytes can lead to refuse, which drops the body and aborts the transfer.
 */
#include "services/api/bounded_answer.h"

#include "services/api/answer_limits.h"
#include "util/heap_release.h"

#include <QNetworkReply>

BoundedAnswer::BoundedAnswer(QNetworkReply* reply, qint64 limit)
    : QObject(reply)
    , m_reply(reply)
    , m_limit(limit)
{
    reply->setReadBufferSize(AnswerLimits::readPiece);
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedAnswer::checkAnnouncedLength);
    connect(reply, &QIODevice::readyRead, this, &BoundedAnswer::collect);
}

QByteArray BoundedAnswer::takeBody()
{
    // Fetches bytes still waiting in the reply; the exchange then leaves m_body empty.
    collect();
    return std::exchange(m_body, QByteArray());
}

QString BoundedAnswer::exceededMessage() const
{
    return QStringLiteral("the answer is larger than %1 bytes").arg(m_limit);
}

void BoundedAnswer::checkAnnouncedLength()
{
    bool known = false;
    // A missing or unreadable length leaves known false, and collect alone enforces the limit.
    const qint64 announced = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
    if (known && announced > m_limit)
        refuse();
}

void BoundedAnswer::collect()
{
    if (m_exceeded)
        return;
    const qint64 available = m_reply->bytesAvailable();
    if (available <= 0)
        return;
    // Checked before reading: with limit 100 and 90 held, 10 more fit and 11 refuse.
    if (m_body.size() + available > m_limit) {
        refuse();
        return;
    }
    m_body.append(m_reply->read(available));
}

void BoundedAnswer::refuse()
{
    if (m_exceeded)
        return;
    // Set before abort, which emits finished, so handlers already see the refusal.
    m_exceeded = true;
    // The allocator would keep the pages of a body of megabytes for itself.
    const bool held = m_body.size() > AnswerLimits::MiB;
    m_body = QByteArray();
    if (held)
        releaseFreedHeap();
    m_reply->abort();
}
