#include "services/streams/stream_probe.h"

#include "services/streams/shoutcast_status_probe.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoroSignal>

#include <memory>

namespace {

using Outcome = StreamProbe::Outcome;

// Settles once, on the first of: bytes of a body, the end of the transfer, or the time limit.
class ProbeWatch : public QObject {
    Q_OBJECT
public:
    ProbeWatch(QNetworkReply* reply, std::chrono::milliseconds limit)
        : m_reply(reply)
    {
        connect(reply, &QNetworkReply::readyRead, this, &ProbeWatch::settle);
        connect(reply, &QNetworkReply::finished, this, &ProbeWatch::settle);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ProbeWatch::settle);
        m_timer.start(limit);
    }

    const Outcome& outcome() const { return m_outcome; }
    // Qt's HTTP client closed the connection at a status line it could not read.
    bool unreadableStatus() const
    {
        return m_outcome.kind == Outcome::Kind::NoAnswer && m_outcome.httpStatus == 0
            && (m_reply->error() == QNetworkReply::RemoteHostClosedError
                || m_reply->error() == QNetworkReply::ProtocolFailure);
    }

signals:
    void settled();

private:
    void settle()
    {
        if (m_settled)
            return;
        m_settled = true;
        m_timer.stop();
        m_outcome = judge();
        emit settled();
    }

    Outcome judge() const
    {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400)
            return {Outcome::Kind::HttpError, status};
        if (status == 0 || m_reply->bytesAvailable() == 0)
            return {Outcome::Kind::NoAnswer, status};
        const QString type = m_reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
        if (type.startsWith(QLatin1String("text/html")) || type.startsWith(QLatin1String("application/json")))
            return {Outcome::Kind::NotAStream, status};
        return {Outcome::Kind::Plays, status};
    }

    QNetworkReply* m_reply;
    QTimer m_timer;
    Outcome m_outcome;
    bool m_settled = false;
};

} // namespace

StreamProbe::StreamProbe(QNetworkAccessManager* network, std::chrono::milliseconds limit)
    : m_network(network)
    , m_limit(limit)
{
}

QCoro::Task<StreamProbe::Outcome> StreamProbe::probe(QUrl address) const
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Icy-MetaData", "0");
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(m_network->get(request), [](QNetworkReply* r) {
        r->abort();
        r->deleteLater();
    });
    ProbeWatch watch(reply.get(), m_limit);
    co_await qCoro(&watch, &ProbeWatch::settled);
    if (watch.unreadableStatus()) {
        const bool icy = co_await ShoutcastStatusProbe::answersIcy(std::move(address), m_limit);
        if (icy)
            co_return Outcome{Outcome::Kind::Plays, 200};
    }
    co_return watch.outcome();
}

#include "stream_probe.moc"
