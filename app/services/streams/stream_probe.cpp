/*
 * Opens a GET request to the address and judges it from the first bytes received. probe() builds
 * the request and hands the reply to a ProbeWatch, which gathers the body until it can settle,
 * fixes one outcome and signals the waiting coroutine. If Qt could not read the status line, a
 * second check asks whether the server speaks ICY. The coroutine reads m_limit after its first
 * wait, so the StreamProbe must outlive the task.
 */
#include "services/streams/stream_probe.h"

#include "services/playlists/playlist_document_rules.h"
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

// Settles once, on the first of: bytes of a body that cannot begin a document, a whole document,
// the end of the transfer, or the time limit.
class ProbeWatch : public QObject {
    Q_OBJECT
public:
    ProbeWatch(QNetworkReply* reply, std::chrono::milliseconds limit)
        : m_reply(reply)
    {
        connect(reply, &QNetworkReply::readyRead, this, &ProbeWatch::onReadyRead);
        connect(reply, &QNetworkReply::finished, this, &ProbeWatch::settle);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ProbeWatch::settle);
        m_timer.start(limit);
    }

    const Outcome& outcome() const { return m_outcome; }
    // Qt's HTTP client closed the connection at a status line it could not read.
    bool unreadableStatus() const
    {
        // Status 0 means that no HTTP head was parsed. An empty 200 answer is also NoAnswer, but
        // it keeps its status and so does not lead to the ICY check.
        return m_outcome.kind == Outcome::Kind::NoAnswer && m_outcome.httpStatus == 0
            && (m_reply->error() == QNetworkReply::RemoteHostClosedError
                || m_reply->error() == QNetworkReply::ProtocolFailure);
    }

signals:
    void settled();

private:
    void onReadyRead()
    {
        if (m_settled)
            return;
        // Reading one byte past the limit is what tells an oversized body from one that fits
        // exactly.
        m_body += m_reply->read(PlaylistDocumentRules::maxDocumentBytes + 1 - m_body.size());
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400 || m_body.size() > PlaylistDocumentRules::maxDocumentBytes
            || !PlaylistDocumentRules::mayBeginDocument(m_body))
            settle();
    }

    void settle()
    {
        // The end of the transfer, the timer and onReadyRead() may each get here; the first call
        // decides and later ones change nothing.
        if (m_settled)
            return;
        m_settled = true;
        m_timer.stop();
        // Takes the bytes still waiting in the reply, so that a short body which ended at once is
        // judged whole.
        if (m_body.size() <= PlaylistDocumentRules::maxDocumentBytes)
            m_body += m_reply->read(PlaylistDocumentRules::maxDocumentBytes + 1 - m_body.size());
        m_outcome = judge();
        emit settled();
    }

    Outcome judge() const
    {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400)
            return Outcome::of(Outcome::Kind::HttpError, status);
        if (status == 0 || m_body.isEmpty())
            return Outcome::of(Outcome::Kind::NoAnswer, status);
        const QByteArray rawType = m_reply->rawHeader("Content-Type");
        if (const std::optional<PlaylistFormat> format
            = PlaylistDocumentRules::formatOf(rawType, m_reply->url(), m_body)) {
            // Only a document read to its end is one; a cut one, or one past the size limit, is not.
            const bool whole = m_reply->isFinished() && m_reply->error() == QNetworkReply::NoError
                && m_body.size() <= PlaylistDocumentRules::maxDocumentBytes;
            if (!whole)
                return Outcome::of(Outcome::Kind::NotAStream, status);
            return {Outcome::Kind::Document, status, format, m_body};
        }
        const QString type = QString::fromLatin1(rawType).toLower();
        if (type.startsWith(QLatin1String("text/html")) || type.startsWith(QLatin1String("application/json")))
            return Outcome::of(Outcome::Kind::NotAStream, status);
        // Whatever is left counts as playing, a missing or unusual content type included.
        return Outcome::of(Outcome::Kind::Plays, status);
    }

    QNetworkReply* m_reply;
    QByteArray m_body;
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

QCoro::Task<StreamProbe::Outcome> StreamProbe::probe(QUrl address, QStringList headers) const
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const QString& header : headers) {
        const qsizetype colon = header.indexOf(QLatin1Char(':'));
        // Lines without a colon or without a name are skipped. Only the first colon splits: "X-A:
        // b:c" gives the name "X-A" and the value "b:c".
        if (colon > 0)
            request.setRawHeader(header.left(colon).trimmed().toUtf8(), header.mid(colon + 1).trimmed().toUtf8());
    }
    // Set after the caller's headers, so it replaces an Icy-MetaData among them; 0 asks for sound
    // without titles mixed in.
    request.setRawHeader("Icy-MetaData", "0");
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(m_network->get(request), [](QNetworkReply* r) {
        r->abort();
        r->deleteLater();
    });
    // Declared after the reply and so destroyed before it: the abort() in the reply's deleter no
    // longer reaches the watch.
    ProbeWatch watch(reply.get(), m_limit);
    co_await qCoro(&watch, &ProbeWatch::settled);
    if (watch.unreadableStatus()) {
        const bool icy = co_await ShoutcastStatusProbe::answersIcy(std::move(address), m_limit);
        if (icy)
            co_return Outcome::of(Outcome::Kind::Plays, 200);
    }
    co_return watch.outcome();
}

#include "stream_probe.moc"
