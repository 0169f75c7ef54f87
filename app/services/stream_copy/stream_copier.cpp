/*
 * Copies a live stream into a new file, opening it again when it is lost, until enough sound is
 * written or a stop is asked for. Each round of copy resolves the station's address to a stream,
 * opens it and reads in short slices; the bytes pass through the frame clock, or go unchanged once
 * the format proves unknown. The frame clock, the file and the count of reconnects outlive a
 * round, so the parts join into one recording. Both coroutines check after waiting on the network
 * that the object still exists before they touch its members.
 */
#include "services/stream_copy/stream_copier.h"

#include "services/player/playlist_walk.h"
#include "services/playlists/playlist_document_rules.h"
#include "services/playlists/playlist_reader.h"
#include "services/streams/stream_probe.h"
#include "util/log_categories.h"
#include "util/web_address.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoroNetworkReply>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Long enough to tell MP3 or AAC from anything else by its frames.
constexpr qsizetype formatSniffBytes = 64 * 1024;
// The longest single wait, so a stop or a stall is noticed within about a quarter of a second.
constexpr auto readSlice = 250ms;

QNetworkRequest streamRequest(const QString& address, const QStringList& headers)
{
    QNetworkRequest request{QUrl(address)};
    for (const QString& line : headers) {
        const qsizetype colon = line.indexOf(u':');
        // Splits at the first colon, so a value may hold more of them; a line without a name
        // before it is skipped.
        if (colon > 0)
            request.setRawHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toUtf8());
    }
    // The bytes go to a file as they come: no ICY blocks among them.
    request.setRawHeader("Icy-MetaData", "0");
    // A redirect from https to http is refused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    return request;
}

bool isWebPage(const QNetworkReply& reply)
{
    const QByteArray type = reply.rawHeader("Content-Type").toLower();
    return type.startsWith("text/html") || type.startsWith("application/json");
}

} // namespace

StreamCopier::StreamCopier(QNetworkAccessManager* network, QStringList requestHeaders, Timing timing, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_headers(std::move(requestHeaders))
    , m_timing(timing)
{
}

QCoro::Task<std::optional<QString>> StreamCopier::resolve(QString address)
{
    // The object can be destroyed while the probe is awaited; this pointer then turns null and the
    // members must not be read.
    QPointer<StreamCopier> self(this);
    PlaylistWalk walk{address};
    while (const std::optional<PlaylistWalk::Step> step = walk.next()) {
        // Qt would read a local file as readily as a stream: a station's address never names one.
        if (!WebAddress::isWebAddress(QUrl(step->address)))
            continue;
        // An address that cannot be a playlist document is answered without spending a request on
        // it.
        if (!PlaylistDocumentRules::mayBeDocument(QUrl(step->address)))
            co_return step->address;
        const StreamProbe probe(m_network, m_timing.documentLimit);
        QUrl asked(step->address);
        QStringList headers = m_headers;
        const StreamProbe::Outcome answer = co_await probe.probe(std::move(asked), std::move(headers));
        if (!self)
            co_return std::nullopt;
        switch (answer.kind) {
        case StreamProbe::Outcome::Kind::Plays:
            co_return step->address;
        case StreamProbe::Outcome::Kind::Document: {
            // Reading the format relies on a Document outcome carrying one. An unreadable playlist
            // adds nothing, and the walk goes on to its next address.
            const Result<Playlist> playlist = PlaylistReader::read(answer.document, *answer.format);
            if (playlist && PlaylistWalk::mayExpand(*step))
                walk.expand(*step, playlist.value());
            break;
        }
        default:
            break;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<Result<StreamCopier::Copied>> StreamCopier::copy(
    QString address, QString path, std::chrono::milliseconds length)
{
    using CopyResult = Result<Copied>;
    QPointer<StreamCopier> self(this);
    // One copy at a time, since the stop flag and the byte count belong to the object and not to
    // the call.
    if (m_copying)
        co_return CopyResult::failure(QStringLiteral("a copy is running"));
    m_copying = true;
    // A stop asked for before this point is forgotten; it counts only for a copy that has begun.
    m_stopAsked = false;
    m_bytes = 0;
    auto file = std::make_unique<QFile>(path);
    // NewOnly refuses an existing file, so no earlier recording is overwritten, and the removal at
    // the end can only hit a file created here.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_copying = false;
        co_return CopyResult::failure(
            QStringLiteral("cannot create ") + path + QStringLiteral(": ") + file->errorString());
    }

    // Kept across reconnects: the sound goes on counting, and the torn frame a lost connection
    // leaves is dropped once the new bytes do not continue it.
    AudioFrameClock frames;
    QElapsedTimer running;
    running.start();
    Copied copied;
    int reconnectsLeft = m_timing.reconnects;
    bool framed = true;
    std::optional<QString> lastProblem;
    QByteArray unsniffed;
    // Once the format is given up, the length jumps from zero to all the time since the start,
    // waits for connections included.
    const auto heard = [&] { return framed ? frames.heard() : std::chrono::milliseconds(running.elapsed()); };

    while (!m_stopAsked && heard() < length) {
        // Resolved anew each round, as a playlist may name another stream by then.
        const std::optional<QString> stream = co_await resolve(address);
        if (!self)
            co_return CopyResult::failure(QStringLiteral("ended"));
        std::unique_ptr<QNetworkReply> reply;
        if (stream) {
            reply.reset(m_network->get(streamRequest(*stream, m_headers)));
            QElapsedTimer sinceData;
            sinceData.start();
            while (!m_stopAsked && heard() < length) {
                // By the wall clock the wait must not run past the end; with frames, feed itself
                // stops at the length.
                const auto wait = framed ? readSlice : std::min<std::chrono::milliseconds>(readSlice, length - heard());
                co_await qCoro(reply.get()).waitForReadyRead(wait);
                if (!self)
                    co_return CopyResult::failure(QStringLiteral("ended"));
                // Until the headers arrive the status is 0 and the type empty, so neither check
                // ends the loop early.
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status >= 400 || isWebPage(*reply)) {
                    lastProblem = QStringLiteral("the stream answered HTTP %1").arg(status);
                    break;
                }
                const QByteArray received = reply->readAll();
                // The end is looked for only when nothing was left to read, so the last bytes of a
                // finished reply are still used.
                if (received.isEmpty()) {
                    if (reply->isFinished() || sinceData.hasExpired(m_timing.stallLimit.count())) {
                        lastProblem = reply->isFinished() ? QStringLiteral("the stream ended")
                                                          : QStringLiteral("the stream sent nothing");
                        break;
                    }
                    continue;
                }
                sinceData.restart();
                // Until the clock locks, feed answers nothing and may discard bytes, so the raw
                // ones are collected beside it in case they must be written after all.
                QByteArray toWrite = framed ? frames.feed(received, length) : received;
                if (framed && !frames.locked())
                    unsniffed.append(received);
                else
                    unsniffed.clear();
                // Neither MP3 nor AAC: the bytes go as they came, from the first, and the wall clock
                // since the start measures (a server's first burst comes on top).
                if (framed && !frames.locked() && unsniffed.size() >= formatSniffBytes) {
                    framed = false;
                    toWrite = std::exchange(unsniffed, QByteArray());
                }
                // A failed write ends the copy for good, without a reconnect, but what was written
                // so far is kept and reported.
                if (!toWrite.isEmpty() && file->write(toWrite) != toWrite.size()) {
                    const QString error = file->errorString();
                    file->close();
                    m_copying = false;
                    copied.length = heard();
                    copied.bytes = m_bytes;
                    copied.cutShort = QStringLiteral("writing failed: ") + error;
                    co_return copied;
                }
                m_bytes += toWrite.size();
                emit progressed();
            }
            reply->abort();
        } else {
            lastProblem = QStringLiteral("no address of the station answers with a stream");
        }
        if (m_stopAsked || heard() >= length)
            break;
        // With 3 reconnects the stream is tried up to four times; a round in which no address
        // resolved uses one up too.
        if (reconnectsLeft-- <= 0)
            break;
        qCInfo(lcRecording).noquote() << "record-only copy: opening the stream again:"
                                      << lastProblem.value_or(QString());
    }
    file->close();
    m_copying = false;
    copied.length = heard();
    copied.bytes = m_bytes;
    // An empty file is removed, and the last problem seen becomes the reason for the failure.
    if (m_bytes == 0) {
        file->remove();
        co_return CopyResult::failure(lastProblem.value_or(QStringLiteral("nothing was received")));
    }
    if (m_stopAsked)
        copied.cutShort = QStringLiteral("stopped");
    else if (copied.length < length)
        copied.cutShort = lastProblem.value_or(QStringLiteral("the stream was lost"));
    co_return copied;
}
